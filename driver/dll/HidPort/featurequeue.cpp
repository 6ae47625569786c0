/*
 * Holds copies of reports in arrival order behind a critical section, so that one thread can queue
 * while another sends; a full list refuses the newcomer and keeps the older reports.
 */
#include "featurequeue.h"

namespace hidport {

FeatureQueue::FeatureQueue() { InitializeCriticalSection(&lock_); }

FeatureQueue::~FeatureQueue() { DeleteCriticalSection(&lock_); }

bool FeatureQueue::Push(const uint8_t* report, uint32_t length) {
    EnterCriticalSection(&lock_);
    bool room = reports_.size() < kCapacity;
    if (room) reports_.emplace_back(report, report + length);
    LeaveCriticalSection(&lock_);
    return room;
}

bool FeatureQueue::Pop(std::vector<uint8_t>* out) {
    EnterCriticalSection(&lock_);
    bool any = !reports_.empty();
    if (any) {
        *out = std::move(reports_.front());
        // The front vector has been moved from, so its empty shell must go before the lock is
        // released.
        reports_.pop_front();
    }
    LeaveCriticalSection(&lock_);
    return any;
}

void FeatureQueue::Clear() {
    EnterCriticalSection(&lock_);
    reports_.clear();
    LeaveCriticalSection(&lock_);
}

size_t FeatureQueue::Size() {
    EnterCriticalSection(&lock_);
    size_t n = reports_.size();
    LeaveCriticalSection(&lock_);
    return n;
}

}  // namespace hidport
