// The display commands of the display-equipped model, on one device record: creation at
// open, the out-of-band display sub-commands, the filter icons, the closing reports and
// the carry-over to a device that takes the record's place.
#pragma once
#include "hidinterface.h"
#include "hvtdata.h"

namespace hidport {

// Display sub-commands of the out-of-band record.
enum : uint8_t {
    kOobButtonText = 6,
    kOobInfoText = 7,
    kOobRefresh = 8,
    kOobLayout = 9,
    kOobLevel = 10,
};

// Creates the display with the default layout (2 columns, 3 rows, 1 line, text line).
void LcdCreate(HidInterface& device);
// Runs display sub-command 6 to 10 of the record; nothing without a display, except the
// layout command, which creates one.
void LcdCommand(HidInterface& device, const ZiHvtEvent& event);
void LcdSetFilterIcons(HidInterface& device, bool translations, bool rotations, bool dominant);
void LcdClose(HidInterface& device);
// A returning device: "Reconnecting..." for a second, and the whole screen sent.
void LcdReconnecting(HidInterface& device);
// The new record takes over what the old one's display shows (layout, permanent text
// and button texts); its screen is sent when the old record is gone (LcdSendFrame).
void LcdCarryOver(HidInterface& from, HidInterface& to);
void LcdSendFrame(HidInterface& device, bool force);

}  // namespace hidport
