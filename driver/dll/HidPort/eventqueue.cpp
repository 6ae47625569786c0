#include "eventqueue.h"
#include <new>
#include <string.h>

namespace hidport {
namespace {
bool IsMotion(const ZiHvtEvent& e) { return e.type == ZI_EVENT_MOTION || e.type == ZI_EVENT_COMBO; }
}

EventQueue::EventQueue(size_t capacity) : capacity_(capacity ? capacity : 1) { InitializeCriticalSection(&lock_); }
EventQueue::~EventQueue() { DeleteCriticalSection(&lock_); }

bool EventQueue::Push(const ZiHvtEvent& event) {
    std::unique_ptr<ZiHvtEvent> copy(new (std::nothrow) ZiHvtEvent);
    if (!copy) return false;
    memcpy(copy.get(), &event, sizeof(ZiHvtEvent));
    EnterCriticalSection(&lock_);
    bool stored = true;
    if (events_.size() >= capacity_ && IsMotion(event)) {
        // Make room by giving up the oldest motion; without one the new motion goes.
        auto oldest = events_.begin();
        while (oldest != events_.end() && !IsMotion(**oldest)) ++oldest;
        if (oldest != events_.end()) events_.erase(oldest);
        else stored = false;
        ++dropped_;
    }
    if (stored) {
        try {
            events_.push_back(std::move(copy));
        } catch (const std::bad_alloc&) {
            stored = false;
        }
    }
    LeaveCriticalSection(&lock_);
    return stored;
}

bool EventQueue::Pop(ZiHvtEvent* out, size_t* left) {
    std::unique_ptr<ZiHvtEvent> first;
    EnterCriticalSection(&lock_);
    if (!events_.empty()) {
        first = std::move(events_.front());
        events_.pop_front();
    }
    if (left) *left = events_.size();
    LeaveCriticalSection(&lock_);
    if (!first) return false;
    memcpy(out, first.get(), sizeof(ZiHvtEvent));
    return true;
}

size_t EventQueue::Size() {
    EnterCriticalSection(&lock_);
    size_t n = events_.size();
    LeaveCriticalSection(&lock_);
    return n;
}

size_t EventQueue::Dropped() {
    EnterCriticalSection(&lock_);
    size_t n = dropped_;
    LeaveCriticalSection(&lock_);
    return n;
}

}  // namespace hidport
