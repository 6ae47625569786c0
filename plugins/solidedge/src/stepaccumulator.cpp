/*
 * Integrates a signed rate over the counter's time and gives it out as whole steps, carrying what
 * is left in accumulated_ from one sample to the next.
 */
#include "stepaccumulator.h"
#include <windows.h>
#include <math.h>
#include "cadkit/ratesteps.h"

CStepAccumulator::Counter CStepAccumulator::PerformanceCounter() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return {[] {
                LARGE_INTEGER now;
                QueryPerformanceCounter(&now);
                return static_cast<int64_t>(now.QuadPart);
            },
            static_cast<double>(f.QuadPart)};
}

CStepAccumulator::CStepAccumulator(int threshold, Counter counter) : counter_(std::move(counter)), threshold_(threshold) {}

int CStepAccumulator::Step(int value) {
    // The clock is left alone too, so the next non-zero value is charged for the whole time since
    // the last counted sample.
    if (value == 0) return 0;
    const int64_t now = counter_.now();
    if (!started_) {
        last_ = now;
        accumulated_ = 0;
        started_ = true;
        return 0;
    }
    // In seconds. With a threshold of 80, a value of 100 held for 0.1 s adds trunc(250.5) = 250,
    // enough for three steps.
    const double elapsed = static_cast<double>(now - last_) / counter_.frequency;
    // In double: a stream that goes on after a long pause must not overflow the sum.
    const double sum = static_cast<double>(accumulated_) + trunc(elapsed * 25.0 * value + 0.5);
    const int steps = cadkit::RateSteps(sum, threshold_, &accumulated_);
    last_ = now;
    return steps;
}
