/*
 * Keeps events in a ring of owned blocks, indexed from the oldest one, and holds a critical
 * section for the whole of each push and pop. A push takes a spare block or allocates one, copies
 * the event in and links it at the end; a pop copies the event out and gives the block back to the
 * spares. The ring starts at 64 places and doubles when the waiting events fill it.
 */
#include "eventqueue.h"
#include <new>
#include <string.h>

namespace hidport {
namespace {
bool IsMotion(const ZiHvtEvent& e) { return e.type == ZI_EVENT_MOTION || e.type == ZI_EVENT_COMBO; }

const size_t kSpares = 64;     // blocks kept for later events
const size_t kFirstRing = 64;
}

EventQueue::EventQueue(size_t capacity) : capacity_(capacity ? capacity : 1) {
    InitializeCriticalSection(&lock_);
    ring_.resize(kFirstRing);
    spares_.reserve(kSpares);
}
EventQueue::~EventQueue() { DeleteCriticalSection(&lock_); }

// Moves the events in queue order to the front of the larger ring, so head_ restarts at 0. At()
// still reads the old ring in the loop, hence the swap after it; a failed allocation leaves the
// queue as it was.
bool EventQueue::Grow() {
    std::vector<Block> bigger;
    try {
        bigger.resize(ring_.size() * 2);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (size_t i = 0; i < count_; ++i) bigger[i] = std::move(At(i));
    ring_.swap(bigger);
    head_ = 0;
    return true;
}

void EventQueue::Spare(Block block) {
    if (block && spares_.size() < kSpares) spares_.push_back(std::move(block));
}

bool EventQueue::Push(const ZiHvtEvent& event) {
    EnterCriticalSection(&lock_);
    Block block;
    if (!spares_.empty()) {
        block = std::move(spares_.back());
        spares_.pop_back();
    } else {
        block.reset(new (std::nothrow) ZiHvtEvent);
    }
    bool stored = block != nullptr;
    // Capacity limits motion only: a button event that finds 1024 of 1024 queued is stored as
    // number 1025, after Grow has doubled the ring.
    if (stored && count_ >= capacity_ && IsMotion(event)) {
        // Make room by giving up the oldest motion; without one the new motion goes.
        size_t oldest = 0;
        while (oldest < count_ && !IsMotion(*At(oldest))) ++oldest;
        if (oldest < count_) {
            Block gone = std::move(At(oldest));
            // Later events move one place towards the head, so their order is kept.
            for (size_t i = oldest; i + 1 < count_; ++i) At(i) = std::move(At(i + 1));
            --count_;
            Spare(std::move(gone));
        } else {
            stored = false;
        }
        ++dropped_;
    }
    if (stored && count_ == ring_.size()) stored = Grow();
    if (stored) {
        memcpy(block.get(), &event, sizeof(ZiHvtEvent));
        At(count_) = std::move(block);
        ++count_;
    } else {
        Spare(std::move(block));
    }
    LeaveCriticalSection(&lock_);
    return stored;
}

bool EventQueue::Pop(ZiHvtEvent* out, size_t* left) {
    EnterCriticalSection(&lock_);
    bool got = count_ > 0;
    if (got) {
        Block first = std::move(At(0));
        head_ = (head_ + 1) % ring_.size();
        --count_;
        memcpy(out, first.get(), sizeof(ZiHvtEvent));
        Spare(std::move(first));
    }
    if (left) *left = count_;
    LeaveCriticalSection(&lock_);
    return got;
}

size_t EventQueue::Size() {
    EnterCriticalSection(&lock_);
    size_t n = count_;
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
