#include "stepaccumulator.h"
#include <windows.h>
#include <stdlib.h>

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
    if (value == 0) return 0;
    const int64_t now = counter_.now();
    if (!started_) {
        last_ = now;
        accumulated_ = 0;
        started_ = true;
        return 0;
    }
    const double elapsed = static_cast<double>(now - last_) / counter_.frequency;
    accumulated_ += static_cast<int>(elapsed * 25.0 * value + 0.5);
    int steps = 0;
    while (abs(accumulated_) > threshold_) {
        if (accumulated_ > 0) {
            accumulated_ -= threshold_;
            ++steps;
        } else {
            accumulated_ += threshold_;
            --steps;
        }
    }
    last_ = now;
    return steps;
}
