// The device family as the USB layer knows it: which HID interfaces it accepts and
// what each model is (type, buttons, name, report hook, button names, picture).
#pragma once
#include <stdint.h>

namespace hidport {

enum class ReportHook { None, Separate, Combined };

enum class AcceptResult {
    Rejected,
    Accepted,
    Forbidden,  // a vendor whose presence ends the process
};

// Whether an interface with these ids and top-level usage belongs to the family.
AcceptResult AcceptInterface(uint16_t vendorId, uint16_t productId, uint16_t usagePage, uint16_t usage);

struct Model {
    uint16_t productId;
    int32_t type;
    int32_t buttons;
    const wchar_t* name;
    bool known;  // false for the catch-all row of products outside the table
};

// The model of a product id; the catch-all row (type 0, "Unknown") for any other.
const Model& ModelOf(uint16_t productId);

// The report hook a model uses with the given firmware major number.
ReportHook HookOf(const Model& model, int32_t firmwareMajor);

// Firmware major and minor numbers from the binary-coded version number.
int32_t FirmwareMajor(uint16_t version);
int32_t FirmwareMinor(uint16_t version);

// Name of button n (from 1) of a device type; null when the type has no names or n is
// outside them.
const char* ButtonName(int32_t type, uint32_t button);

// File name of the picture of a device type.
const char* ImageFileName(int32_t type);

}  // namespace hidport
