// The motion steps of the event filter that come before the motion pipeline, on the
// six signed counts Tx, Ty, Tz, Rx, Ry, Rz of a motion event.
#pragma once
#include <stdint.h>
#include "tlconfig.h"

// True when no axis exceeds the dead band (a negative dead band counts as 0).
bool OvWithinDeadBand(const int32_t axes[TL_AXES], int32_t deadBand);
// Takes about the dead band off the longer of the translation and rotation vectors;
// both keep their directions.
void OvRadialShrink(int32_t axes[TL_AXES], int32_t deadBand);
// The response curve with the given exponent: a vector of length 500 gets factor 3,
// shorter ones less.
void OvResponseCurve(int32_t axes[TL_AXES], float factor);
