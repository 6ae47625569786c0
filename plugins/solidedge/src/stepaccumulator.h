// Paced steps from a signed rate: the time since the previous step times 25 times the
// value accumulates, and each full threshold of it is one step (used for list
// scrolling), at most 32 steps per value (cadkit/ratesteps.h: a stream whose reset was
// lost and that goes on after a long pause gives no flood). The counter is the
// performance counter unless a test gives its own.
//
// Lifecycle: construct (reads the counter's frequency) -> Step per sample -> Reset when
// the motion ends (the next Step only starts the clock). One thread.
#pragma once
#include <stdint.h>
#include <functional>

class CStepAccumulator {
public:
    struct Counter {
        std::function<int64_t()> now;
        double frequency;   // counts per second
    };
    static Counter PerformanceCounter();

    explicit CStepAccumulator(int threshold = 80, Counter counter = PerformanceCounter());

    // The signed number of steps for this sample; 0 for a value of 0 (nothing changes)
    // and for the first step after a reset.
    int Step(int value);
    void Reset() { started_ = false; }

    int Accumulated() const { return accumulated_; }

private:
    Counter counter_;
    bool started_ = false;
    int64_t last_ = 0;
    int32_t accumulated_ = 0;
    int threshold_;
};
