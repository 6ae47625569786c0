// The device as the CAD add-ins' button-mapping panels draw it: the label of each of its
// buttons (an empty label: the device has no such button) and which of the device
// pictures shows it; and the button their first default configuration gives the fitting
// of the view. Each add-in keeps the pictures among its own resources.
//
// Lifecycle: none; constant tables, any thread.
#pragma once

namespace cadkit {

const int kLayoutButtons = 21;

enum DevicePicture {
    PICTURE_TWELVE_LETTERS,   // buttons 1-9 and A-C (another drawing when the extra value is not 0)
    PICTURE_NINE,
    PICTURE_FOUR,
    PICTURE_TWELVE,
    PICTURE_EIGHT,
    PICTURE_CONFIG,           // the device with configurations
    PICTURE_OTHER,
};

struct DeviceLayout {
    const wchar_t* labels[kLayoutButtons];   // button n's label is entry n - 1; null: none
    DevicePicture picture;
};

// The layout of a device family (OV_DEVICE_*); every family not drawn is PICTURE_OTHER's.
const DeviceLayout& DeviceLayoutOf(int deviceType);
// The label of button n (1 to 21): "" for a button the device does not have.
const wchar_t* ButtonLabel(const DeviceLayout& layout, int button);
// The button that fits the view in the add-ins' first default configuration: 12 on the
// twelve-button families, 8 on the Tactimo and Roamett families; 0 for every other.
int FitViewButton(int deviceType);

}  // namespace cadkit
