// The whole steps a rate accumulator takes: the one rule of the CAD add-ins' paced
// scrolling (Solid Edge's step accumulator, SolidWorks' rate accumulator). Each keeps its
// own way of starting a stream and of weighting a value by the time since the previous
// one; the sum they reach is turned into steps here: each threshold taken off toward zero
// is a step, until at most one threshold is left. One value gives at most kMaxRateSteps
// steps: a stream that broke off without its reset (a rest event lost) and goes on after
// a long pause would otherwise give the whole pause's worth at once; what lies beyond
// them is dropped.
//
// Lifecycle: none; a pure function, on the accumulator's thread.
#pragma once
#include <stdint.h>

namespace cadkit {

const int kMaxRateSteps = 32;

// The signed steps for the sum (any size: a double, so that a long pause cannot
// overflow it) and a threshold above 0; *rest becomes what stays accumulated (at most
// the threshold either way).
int RateSteps(double sum, int32_t threshold, int32_t* rest);

}  // namespace cadkit
