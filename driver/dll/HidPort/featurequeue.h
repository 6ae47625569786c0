// The feature reports waiting for an interface's writer thread: a bounded, locked list.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <deque>
#include <vector>

namespace hidport {

class FeatureQueue {
public:
    static const size_t kCapacity = 25;

    FeatureQueue();
    ~FeatureQueue();
    FeatureQueue(const FeatureQueue&) = delete;
    FeatureQueue& operator=(const FeatureQueue&) = delete;

    // Appends a copy of the report; false (the report dropped) when the list is full.
    bool Push(const uint8_t* report, uint32_t length);
    // Removes the oldest report; false when none is pending.
    bool Pop(std::vector<uint8_t>* out);
    void Clear();
    size_t Size();

private:
    CRITICAL_SECTION lock_;
    std::deque<std::vector<uint8_t>> reports_;
};

}  // namespace hidport
