/*
 * Maps a device type to one of the constant layouts and, by a separate switch, to its fit-view
 * button. The two switches group the types differently: OV_DEVICE_TACTIMO_PLUS and
 * OV_DEVICE_TACTIMO_XT fit the view with button 8 but are drawn with kOther. A new device type
 * therefore has to be considered in both.
 */
#include "cadkit/devicelayout.h"
#include "hvtdata.h"

namespace cadkit {

namespace {

// Entries without an initialiser are null, here those of buttons 13 to 21; ButtonLabel depends on
// that.
const DeviceLayout kLetters = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"A", L"B", L"C"},
                               PICTURE_TWELVE_LETTERS};
const DeviceLayout kNine = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"*"}, PICTURE_NINE};
const DeviceLayout kFour = {{L"1", L"2", L"3", L"4"}, PICTURE_FOUR};
const DeviceLayout kTwelve = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10", L"11", L"12"},
                              PICTURE_TWELVE};
const DeviceLayout kEight = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8"}, PICTURE_EIGHT};
const DeviceLayout kConfig = {{L"1", L"2", L"3", L"4", L"5", L"6", L"T", L"L", L"R", L"F", L"Esc", L"Alt", L"Shift",
                               L"Ctrl", L"Fit"},
                              PICTURE_CONFIG};
const DeviceLayout kOther = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"*", L"+", L"_"}, PICTURE_OTHER};

}  // namespace

const DeviceLayout& DeviceLayoutOf(int deviceType) {
    switch (deviceType) {
    case OV_DEVICE_ORB4000:
    case OV_DEVICE_ORB5:
    case OV_DEVICE_ORB5A:
        return kLetters;
    case OV_DEVICE_TACTIMO_CLASSIC:
    case OV_DEVICE_TACTIMO_CLASSIC_PROMO:
        return kNine;
    case OV_DEVICE_DRAFTEL:
    case OV_DEVICE_SERIAL_DRAFTEL:
        return kFour;
    case OV_DEVICE_WAYVANE:
    case OV_DEVICE_WAYVANE2:
        return kTwelve;
    case OV_DEVICE_ROAMETT:
    case OV_DEVICE_ROAMETT1:
        return kEight;
    case OV_DEVICE_HELMORA:
        return kConfig;
    // Unknown types end here too, so the returned reference is valid for any number.
    default:
        return kOther;
    }
}

const wchar_t* ButtonLabel(const DeviceLayout& layout, int button) {
    // The range is tested before the array is read: for kLetters button 12 reads entry 11, "C",
    // button 13 finds null and button 22 is never looked up.
    const wchar_t* label = button >= 1 && button <= kLayoutButtons ? layout.labels[button - 1] : nullptr;
    return label ? label : L"";
}

int FitViewButton(int deviceType) {
    switch (deviceType) {
    case OV_DEVICE_ORB4000:
    case OV_DEVICE_ORB5:
    case OV_DEVICE_ORB5A:
        return 12;
    case OV_DEVICE_TACTIMO_CLASSIC:
    case OV_DEVICE_TACTIMO_PLUS:
    case OV_DEVICE_TACTIMO_XT:
    case OV_DEVICE_TACTIMO_CLASSIC_PROMO:
    case OV_DEVICE_ROAMETT:
    case OV_DEVICE_ROAMETT1:
        return 8;
    default:
        return 0;
    }
}

}  // namespace cadkit
