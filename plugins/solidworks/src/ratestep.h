// CRateAccumulator: turns a stream of device values into whole steps at a rate that
// does not depend on how often the values come: each value counts as much as the time
// since the previous one, in units of 40 ms, and a step is taken each time the sum passes
// the threshold. One value gives at most kMaxSteps steps: a stream that broke off without
// its Reset (a rest event lost) and goes on after a long pause would otherwise give the
// whole pause's worth at once; what lies beyond them is dropped.
//
// The performance counter is read through a seam (PerformanceCounter): the system's by
// default; a test installs its own in this module with SetPerformanceCounter, or, in the
// add-in's test build, through the export SwCounterSeamInstall.
//
// Lifecycle: construct (reads the counter's frequency) -> Step for every value, Reset
// whenever the stream breaks off. One thread (the host's user-interface thread).
#pragma once
#include <windows.h>
#include <stdint.h>

namespace vlnsw {

class PerformanceCounter {
public:
    virtual ~PerformanceCounter() = default;
    virtual int64_t Now() = 0;
    virtual int64_t Frequency() = 0;
};

// The counter in use in this module; SetPerformanceCounter(null) restores the system's.
PerformanceCounter& Counter();
PerformanceCounter* SetPerformanceCounter(PerformanceCounter* counter);

class CRateAccumulator {
public:
    static constexpr int kMaxSteps = 32;

    explicit CRateAccumulator(int32_t threshold);

    // The signed number of steps for the value (0 for 0, which leaves the state alone), at
    // most kMaxSteps either way.
    int Step(int32_t value);
    // The sum back to 0 (the next value starts a new stream).
    void Reset() { accumulator_ = 0; }
    int32_t Accumulated() const { return accumulator_; }

private:
    int64_t last_ = 0;
    double frequency_;
    int32_t accumulator_ = 0;
    int32_t threshold_;
};

}  // namespace vlnsw

extern "C" vlnsw::PerformanceCounter* WINAPI SwCounterSeamInstall(vlnsw::PerformanceCounter* counter);
