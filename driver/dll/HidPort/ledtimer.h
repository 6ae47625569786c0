// One periodic timer thread: calls a callback every interval until stopped. It waits on
// a stop event, so stopping is prompt.
#pragma once
#include <windows.h>
#include <atomic>

namespace hidport {

class IntervalTimer {
public:
    typedef void (*Callback)(void* context);

    IntervalTimer();
    ~IntervalTimer();
    IntervalTimer(const IntervalTimer&) = delete;
    IntervalTimer& operator=(const IntervalTimer&) = delete;

    // True when started; false for a null callback or while a timer runs.
    bool Start(Callback callback, void* context, DWORD intervalMs);
    // True when a timer ran; returns after its thread has ended.
    bool Stop();
    bool Running() const { return running_; }

private:
    static DWORD WINAPI Main(void* self);

    HANDLE stopEvent_;
    HANDLE thread_ = nullptr;
    std::atomic<bool> running_{false};
    Callback callback_ = nullptr;
    void* context_ = nullptr;
    DWORD interval_ = 0;
};

}  // namespace hidport
