/*
 * Paces events by holding the newest motion or zero event and releasing it at the end of a time
 * slot. The caller asks OvPacingChooseWait how long to wait, passes arriving events to
 * OvPacingHold, and at 0 takes OvPacingSlotEvent and then calls OvPacingSlotDone. All state is in
 * the caller's OvPacing, and eps must be at least 1 because it is a divisor.
 */
#include "pacing.h"
#include <string.h>

void OvPacingReset(OvPacing* p) { memset(p, 0, sizeof *p); }

void OvPacingClearHeld(OvPacing* p) {
    memset(&p->held, 0, sizeof p->held);
}

// With eps 50 a slot is 20 ms: the first call returns 20, a call 5 ms later returns 15, and one 15
// ms after that returns 0.
int64_t OvPacingChooseWait(OvPacing* p, int32_t eps, OvClockTime now) {
    int64_t slot = 1000 / eps;
    int64_t elapsed = 0;
    if (p->lastTime.seconds != 0 || p->lastTime.millis != 0) {
        elapsed = (now.seconds - p->lastTime.seconds) * 1000 + (now.millis - p->lastTime.millis);
    } else {
        p->remaining = slot;
    }
    p->lastTime = now;
    p->remaining -= elapsed;
    if (p->remaining > 0) return p->remaining;
    return 0;
}

// The slot clock restarts when the slot ends: a wait that ran a whole slot is not
// counted a second time against the next one.
void OvPacingSlotDone(OvPacing* p, int32_t eps, OvClockTime now) {
    p->remaining = 1000 / eps;
    p->lastTime = now;
}

static bool AxesZero(const ZiMotionData& m) {
    return m.tx == 0 && m.ty == 0 && m.tz == 0 && m.rx == 0 && m.ry == 0 && m.rz == 0;
}

bool OvPacingHold(OvPacing* p, const ZiHvtEvent* e) {
    switch (e->type) {
    case ZI_EVENT_MOTION:
    case ZI_EVENT_COMBO:
        p->held = *e;
        if (AxesZero(e->u.motion)) p->held.type = ZI_EVENT_ZERO;
        else p->zeroSent = 0;
        return true;
    case ZI_EVENT_ZERO:
        p->held = *e;
        return true;
    default:
        return false;
    }
}

bool OvPacingSlotEvent(OvPacing* p, int32_t eps, ZiHvtEvent* out) {
    int32_t slot = 1000 / eps;
    if (p->held.type == 0) return false;
    if (p->held.type == ZI_EVENT_ZERO) {
        if (p->zeroSent) return false;
        p->zeroSent = 1;
        *out = p->held;
        out->type = ZI_EVENT_ZERO;
        out->u.motion.period = slot;
        return true;
    }
    *out = p->held;
    out->type = ZI_EVENT_MOTION;
    int32_t period = p->held.u.motion.period;
    // A motion of tx 100 over a period of 10 becomes 200 in a 20 ms slot. A period of 0 counts as
    // one slot, which avoids the division by zero and leaves the axes as they are.
    float ratio = (float)slot / (float)(period != 0 ? period : slot);
    ZiMotionData& m = out->u.motion;
    int32_t* axes[6] = {&m.tx, &m.ty, &m.tz, &m.rx, &m.ry, &m.rz};
    for (int32_t* a : axes) *a = (int32_t)((float)*a * ratio);
    m.period = slot;
    return true;
}
