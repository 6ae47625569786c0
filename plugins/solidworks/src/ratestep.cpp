/*
 * Weighs device values by the counter time between them and turns the sum into signed steps. Step
 * keeps the unspent part in accumulator_ and the time in last_ for the next call; an accumulator_
 * of 0 marks a new stream.
 */
#include "ratestep.h"
#include <math.h>
#include <atomic>

namespace vlnsw {

namespace {

class SystemCounter : public PerformanceCounter {
public:
    int64_t Now() override {
        LARGE_INTEGER now = {};
        QueryPerformanceCounter(&now);
        return now.QuadPart;
    }
    int64_t Frequency() override {
        LARGE_INTEGER frequency = {};
        QueryPerformanceFrequency(&frequency);
        return frequency.QuadPart;
    }
};

std::atomic<PerformanceCounter*> g_counter{nullptr};

}  // namespace

PerformanceCounter& Counter() {
    static SystemCounter system;
    PerformanceCounter* installed = g_counter.load();
    return installed ? *installed : system;
}

PerformanceCounter* SetPerformanceCounter(PerformanceCounter* counter) { return g_counter.exchange(counter); }

CRateAccumulator::CRateAccumulator(int32_t threshold)
    : frequency_(static_cast<double>(Counter().Frequency())), threshold_(threshold) {
    // Keeps Step from dividing by zero when the counter gives no frequency.
    if (!(frequency_ > 0)) frequency_ = 1.0;
}

int CRateAccumulator::Step(int32_t value) {
    if (value == 0) return 0;
    const int64_t now = Counter().Now();
    int steps = 0;
    if (accumulator_ == 0) {
        // A stream's first value has no previous time to weigh it by: it counts in full and gives
        // no step.
        accumulator_ = value;
    } else {
        // At 1000 counts a second, 20 counts and a value of 100 give 50.5, truncated to 50.
        const double weighted = static_cast<double>(now - last_) / frequency_ / 0.04 * value + 0.5;
        const double sum = static_cast<double>(accumulator_) + trunc(weighted);
        const double size = fabs(sum);
        if (size > threshold_) {
            // Each threshold taken off toward zero is a step, until at most one is left.
            double rest = fmod(size, threshold_);
            // With a threshold of 100, a sum of 250 gives 2 steps and leaves 50; 200 gives 1 and
            // leaves 100.
            if (rest == 0) rest = threshold_;
            const double whole = (size - rest) / threshold_;
            steps = whole < kMaxSteps ? static_cast<int>(whole) : kMaxSteps;
            if (sum < 0) steps = -steps;
            accumulator_ = static_cast<int32_t>(sum < 0 ? -rest : rest);
        } else {
            accumulator_ = static_cast<int32_t>(sum);
        }
    }
    last_ = now;
    return steps;
}

}  // namespace vlnsw

extern "C" vlnsw::PerformanceCounter* WINAPI SwCounterSeamInstall(vlnsw::PerformanceCounter* counter) {
    return vlnsw::SetPerformanceCounter(counter);
}
