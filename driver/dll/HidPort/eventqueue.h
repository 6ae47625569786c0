// The locked queue that hands events from the pacing thread to the server thread.
// It is bounded: when full, the oldest motion event makes room; button, zero and
// orientation events are never dropped.
#pragma once
#include <windows.h>
#include <deque>
#include <memory>
#include "hvtdata.h"

namespace hidport {

class EventQueue {
public:
    static constexpr size_t kDefaultCapacity = 1024;
    explicit EventQueue(size_t capacity = kDefaultCapacity);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Appends a copy; false when the event was dropped (no room for a motion event,
    // or no memory).
    bool Push(const ZiHvtEvent& event);
    // Removes the oldest event into out; false when the queue is empty. left (when
    // given) receives the number of events still queued after the removal.
    bool Pop(ZiHvtEvent* out, size_t* left = nullptr);
    size_t Size();
    size_t Dropped();  // motion events dropped or replaced so far

private:
    CRITICAL_SECTION lock_;
    std::deque<std::unique_ptr<ZiHvtEvent>> events_;
    size_t capacity_;
    size_t dropped_ = 0;
};

}  // namespace hidport
