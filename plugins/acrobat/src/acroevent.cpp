/*
 * Turns the driver's two packed words, or a button number, into one event record; the axes become
 * floats so that the speed factors can scale them in place without losing fractions.
 */
#include "acroevent.h"
#include "vwmprotocol.h"

CAcroEvent::CAcroEvent() : type(ZERO_MOTION), tx(0), ty(0), tz(0), rx(0), ry(0), rz(0), button(-1) {}

CAcroEvent::CAcroEvent(WPARAM translation, LPARAM rotation) : CAcroEvent()
{
    const uint32_t t = (uint32_t)translation, r = (uint32_t)rotation;
    int32_t x, y, z;
    VwmUnpackTriple(t, &x, &y, &z);
    tx = (float)x, ty = (float)y, tz = (float)z;
    VwmUnpackTriple(r, &x, &y, &z);
    rx = (float)x, ry = (float)y, rz = (float)z;
    type = (t != 0 || r != 0) ? MOTION : ZERO_MOTION;
}

CAcroEvent CAcroEvent::Button(int32_t number)
{
    CAcroEvent e;
    e.type = BUTTON;
    e.button = number;
    return e;
}
