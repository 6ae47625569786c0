// Event pacing (-eps): the latest motion or zero event is held and sent once per time
// slot of 1000 / eps milliseconds, its axes re-scaled to the slot's length. Pure logic:
// the caller supplies the clock readings.
#pragma once
#include <stdint.h>
#include "hvtdata.h"

struct OvClockTime {
    int64_t seconds;  // both 0: not read yet
    int32_t millis;
};

struct OvPacing {
    OvClockTime lastTime;
    int64_t remaining;   // milliseconds left in the current slot
    ZiHvtEvent held;     // type 0: nothing held
    uint32_t zeroSent;
};

inline bool OvPacingActive(int32_t eps) { return eps >= 1 && eps < 1000; }

void OvPacingReset(OvPacing* p);
void OvPacingClearHeld(OvPacing* p);
// How long the next wait may last; 0: the slot is used up, run the slot handler now.
int64_t OvPacingChooseWait(OvPacing* p, int32_t eps, OvClockTime now);
// After the slot handler ran: a fresh slot starts at now.
void OvPacingSlotDone(OvPacing* p, int32_t eps, OvClockTime now);
// Motion, combination and zero events are held (true); others pass (false).
bool OvPacingHold(OvPacing* p, const ZiHvtEvent* event);
// The event for the ending slot, or false when nothing is to be sent.
bool OvPacingSlotEvent(OvPacing* p, int32_t eps, ZiHvtEvent* out);
