// The locked queue that hands events from the pacing thread to the server thread.
// It is bounded: when full, the oldest motion event makes room; button, zero and
// orientation events are never dropped. The blocks of removed events are kept for the
// next ones, so a running device allocates nothing per event.
#pragma once
#include <windows.h>
#include <memory>
#include <vector>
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
    typedef std::unique_ptr<ZiHvtEvent> Block;
    Block& At(size_t i) { return ring_[(head_ + i) % ring_.size()]; }
    bool Grow();                // doubles the ring; false without memory
    void Spare(Block block);    // keeps a block for a later event, or frees it

    CRITICAL_SECTION lock_;
    std::vector<Block> ring_;   // the queued events from head_ on, count_ of them
    size_t head_ = 0, count_ = 0;
    std::vector<Block> spares_;
    size_t capacity_;
    size_t dropped_ = 0;
};

}  // namespace hidport
