/*
 * Answers identity questions about a device from fixed tables and switches, with no state of its
 * own. Interfaces, models and report hooks are looked up by product id, while button names and
 * pictures are looked up by device type; the type in a Model row leads from the first group to the
 * second. References and strings handed out point to static data, so callers never free them.
 */
#include "hidmodels.h"
#include "hvtdata.h"

namespace hidport {

// The order of the tests matters: the forbidden vendor is caught before the usage page is looked
// at, so such a device is Forbidden whatever interface it shows. Of the rest only page 1 passes,
// with usage 8 (multi-axis) or, for some products, also usage 4 (joystick). For example,
// 0x046D/0xC603 with usage 4 is Accepted, but 0xC620 with usage 4 is Rejected.
AcceptResult AcceptInterface(uint16_t vid, uint16_t pid, uint16_t page, uint16_t usage) {
    if (vid == 0x15DE) return AcceptResult::Forbidden;
    if (page != 1) return AcceptResult::Rejected;
    bool multiAxis = usage == 8;
    bool joystick = usage == 4;
    if (vid == 0x0672) return pid == 0x5000 && multiAxis ? AcceptResult::Accepted : AcceptResult::Rejected;
    if (vid != 0x046D) return AcceptResult::Rejected;
    switch (pid) {
    case 0xC620:
    case 0xC621:
    case 0xC623:
    case 0xC625:
        return multiAxis ? AcceptResult::Accepted : AcceptResult::Rejected;
    case 0xC603:
    case 0xC605:
    case 0xC606:
    case 0xC607:
    case 0xC616:
        return multiAxis || joystick ? AcceptResult::Accepted : AcceptResult::Rejected;
    default:
        return AcceptResult::Rejected;
    }
}

namespace {

// ModelOf takes the first row that matches, so a product id should appear once. Rows may share a
// type, and then share button names and picture, as 0x5000 and 0xC620 do.
const Model kModels[] = {
    {0x5000, OV_DEVICE_ORB4000, 12, L"Orbalon 4000", true},
    {0xC620, OV_DEVICE_ORB4000, 12, L"Orbalon 4000", true},
    {0xC603, OV_DEVICE_TACTIMO_PLUS, 11, L"Tactimo Plus", true},
    {0xC605, OV_DEVICE_DRAFTEL, 4, L"Draftel", true},
    {0xC607, OV_DEVICE_KESTROW, 4, L"Kestrow", true},
    {0xC606, OV_DEVICE_TACTIMO_CLASSIC, 9, L"Tactimo Classic", true},
    {0xC616, OV_DEVICE_TACTIMO_CLASSIC_PROMO, 9, L"Promotion Tactimo Classic", true},
    {0xC621, OV_DEVICE_ORB5, 12, L"Orbalon ORB5", true},
    {0xC623, OV_DEVICE_ROAMETT, 8, L"Roamett", true},
    {0xC625, OV_DEVICE_HELMORA, 21, L"Helmora", true},
    // Never accepted by the interface filter; kept so the model is named should it appear.
    {0xC602, OV_DEVICE_JOLTRAM, 0, L"Joltram", true},
};
const Model kUnknown = {0, OV_DEVICE_UNKNOWN, 0, L"Unknown", false};

const char* const kOrbNames[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C"};
const char* const kClassicNames[] = {"1", "2", "3", "4", "5", "6", "7", "8", "*"};
const char* const kPlusNames[] = {"1", "2", "3", "4", "5", "6", "7", "8", "*", "L", "R"};
const char* const kHelmoraNames[] = {"1", "2", "3", "4", "5", "6", "T", "L", "R", "F", "Esc",
                                     "Alt", "Shift", "Ctr", "Fit", "Panel", "- Scale", "+ Scale",
                                     "Dom", "3D Lock", "Config"};

template <size_t N>
const char* Pick(const char* const (&names)[N], uint32_t button, uint32_t count = N) {
    // Buttons count from 1. Testing for 0 first keeps button - 1 from wrapping round, and the test
    // against N protects the array if count is larger. With kOrbNames and a count of 4, button 4
    // gives "4" and button 5 gives null.
    return button >= 1 && button <= count && button <= N ? names[button - 1] : nullptr;
}

}  // namespace

const Model& ModelOf(uint16_t pid) {
    for (const Model& m : kModels)
        if (m.productId == pid) return m;
    return kUnknown;
}

// Only 0xC603 depends on the firmware: major 1 gives Combined, major 2 gives Separate.
ReportHook HookOf(const Model& model, int32_t major) {
    switch (model.productId) {
    case 0x5000: case 0xC620: case 0xC621: case 0xC623: case 0xC625:
        return ReportHook::Separate;
    case 0xC603:
        return major >= 2 ? ReportHook::Separate : ReportHook::Combined;
    case 0xC605: case 0xC607: case 0xC606: case 0xC616: case 0xC602:
        return ReportHook::Combined;
    default:
        return ReportHook::None;
    }
}

// Each hex digit is one decimal digit: 0x0226 gives major 0 * 10 + 2 = 2 and minor 2 * 10 + 6 =
// 26.
int32_t FirmwareMajor(uint16_t v) { return ((v >> 12) & 0xF) * 10 + ((v >> 8) & 0xF); }
int32_t FirmwareMinor(uint16_t v) { return ((v >> 4) & 0xF) * 10 + (v & 0xF); }

const char* ButtonName(int32_t type, uint32_t button) {
    switch (type) {
    case OV_DEVICE_ORB4000: case OV_DEVICE_ORB5: return Pick(kOrbNames, button);
    case OV_DEVICE_TACTIMO_CLASSIC: case OV_DEVICE_TACTIMO_CLASSIC_PROMO: return Pick(kClassicNames, button);
    case OV_DEVICE_TACTIMO_PLUS: return Pick(kPlusNames, button);
    case OV_DEVICE_DRAFTEL: case OV_DEVICE_KESTROW: return Pick(kOrbNames, button, 4);
    case OV_DEVICE_ROAMETT: return Pick(kOrbNames, button, 8);
    case OV_DEVICE_HELMORA: return Pick(kHelmoraNames, button);
    default: return nullptr;
    }
}

const char* ImageFileName(int32_t type) {
    switch (type) {
    case OV_DEVICE_ORB4000: case OV_DEVICE_ORB5: return "ORB5Image.BMP";
    case OV_DEVICE_TACTIMO_CLASSIC: case OV_DEVICE_TACTIMO_CLASSIC_PROMO: return "TACImage.BMP";
    case OV_DEVICE_TACTIMO_PLUS: return "TAPImage.BMP";
    case OV_DEVICE_DRAFTEL: case OV_DEVICE_KESTROW: return "DRImage.BMP";
    case OV_DEVICE_ROAMETT: return "ROImage.BMP";
    case OV_DEVICE_HELMORA: return "HMImage.BMP";
    // Unlike ButtonName, an unknown type still gets a usable string here, not null.
    default: return "UnknownKvoImage.BMP";
    }
}

}  // namespace hidport
