/*
 * Start launches a thread that alternates between waiting out the interval and calling back; Stop
 * sets the event that ends the wait, then joins the thread.
 */
#include "ledtimer.h"

namespace hidport {

IntervalTimer::IntervalTimer() { stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr); }

IntervalTimer::~IntervalTimer() {
    Stop();
    if (stopEvent_) CloseHandle(stopEvent_);
}

bool IntervalTimer::Start(Callback callback, void* context, DWORD intervalMs) {
    if (!callback || thread_ || !stopEvent_) return false;
    callback_ = callback;
    context_ = context;
    interval_ = intervalMs;
    // The manual-reset event is still set after a Stop and would end the new thread at once.
    ResetEvent(stopEvent_);
    running_ = true;
    thread_ = CreateThread(nullptr, 0, Main, this, 0, nullptr);
    if (!thread_) running_ = false;
    return thread_ != nullptr;
}

bool IntervalTimer::Stop() {
    if (!thread_) return false;
    running_ = false;
    SetEvent(stopEvent_);
    // Stop must not be called from the callback, as the thread would wait for itself.
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
    return true;
}

DWORD WINAPI IntervalTimer::Main(void* param) {
    IntervalTimer* self = static_cast<IntervalTimer*>(param);
    while (self->running_) {
        // The callback's own duration adds to the interval.
        if (WaitForSingleObject(self->stopEvent_, self->interval_) != WAIT_TIMEOUT) break;
        if (self->running_) self->callback_(self->context_);
    }
    return 0;
}

}  // namespace hidport
