#include "ratestep.h"
#include <math.h>
#include <atomic>
#include "cadkit/ratesteps.h"

namespace vlnsw {

static_assert(CRateAccumulator::kMaxSteps == cadkit::kMaxRateSteps, "one bound of the steps");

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
    if (!(frequency_ > 0)) frequency_ = 1.0;
}

int CRateAccumulator::Step(int32_t value) {
    if (value == 0) return 0;
    const int64_t now = Counter().Now();
    int steps = 0;
    if (accumulator_ == 0) {
        accumulator_ = value;
    } else {
        const double weighted = static_cast<double>(now - last_) / frequency_ / 0.04 * value + 0.5;
        steps = cadkit::RateSteps(static_cast<double>(accumulator_) + trunc(weighted), threshold_, &accumulator_);
    }
    last_ = now;
    return steps;
}

}  // namespace vlnsw

extern "C" vlnsw::PerformanceCounter* WINAPI SwCounterSeamInstall(vlnsw::PerformanceCounter* counter) {
    return vlnsw::SetPerformanceCounter(counter);
}
