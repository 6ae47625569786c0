/*
 * Works on the magnitude and puts the sign back at the end.
 */
#include "cadkit/ratesteps.h"
#include <math.h>

namespace cadkit {

int RateSteps(double sum, int32_t threshold, int32_t* rest) {
    const double size = fabs(sum);
    if (!(size > threshold)) {
        *rest = static_cast<int32_t>(sum);
        return 0;
    }
    double left = fmod(size, threshold);
    // An exact multiple keeps one threshold: 160 by 80 gives one step, rest 80.
    if (left == 0) left = threshold;
    const double whole = (size - left) / threshold;
    const int steps = whole < kMaxRateSteps ? static_cast<int>(whole) : kMaxRateSteps;
    *rest = static_cast<int32_t>(sum < 0 ? -left : left);
    return sum < 0 ? -steps : steps;
}

}  // namespace cadkit
