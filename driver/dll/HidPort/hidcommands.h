// What the USB layer sends to a device: set-up feature reports, beep, rezero, and the
// LED and mode output reports, by product id and firmware version.
#pragma once
#include <stdint.h>
#include "hidinterface.h"

namespace hidport {

// Results of the commands below.
enum : uint32_t {
    kCmdDone = 0,         // sent, or nothing for this model
    kCmdNoBuffer = 2,     // no report buffer could be made
    kCmdOldFirmware = 9,  // the firmware lacks the report
};

// The last LED bytes {value, LED 1, LED 2, LED 3} sent (all 0 at first).
struct LedMemory {
    uint8_t bytes[4] = {0, 0, 0, 0};
};

// The feature reports of the set-up sequence that come before the LED state.
void QueueSetupReports(HidInterface& device);
// One beep.
uint32_t BeepOnce(HidInterface& device, LedMemory& leds);
uint32_t Rezero(HidInterface& device);
// LED state: with setLeds the given bytes are shown and remembered, without it the
// remembered ones; with setValue the old-firmware models also get leds[0] as value.
uint32_t SetLedState(HidInterface& device, LedMemory& memory, const uint8_t leds[4], bool setLeds, bool setValue);
uint32_t SetModeState(HidInterface& device, const uint8_t modes[4]);

}  // namespace hidport
