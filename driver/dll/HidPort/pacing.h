// The pacing thread: turns the latest state of the device in slot 0 into motion, zero,
// button and orientation events, at a fixed period while the cap is deflected.
#pragma once
#include <windows.h>
#include <atomic>
#include <stdint.h>
#include "hvtdata.h"
#include "obstate.h"

namespace hidport {

// Time source of the pacing thread; tests substitute a fake one.
class PacingClock {
public:
    virtual ~PacingClock() = default;
    virtual uint32_t NowMs() = 0;
    // Waits for the event up to timeoutMs (INFINITE: without limit); true when signalled.
    virtual bool Wait(HANDLE event, DWORD timeoutMs) = 0;
};
PacingClock& RealClock();

// What the pacing thread needs of the layer.
class PacerHost {
public:
    virtual ~PacerHost() = default;
    virtual bool Slot0State(OBState* out) = 0;   // false: slot 0 is empty
    virtual void Queue(const ZiHvtEvent& event) = 0;
    virtual void SignalWaitHandle() = 0;         // only while the layer is open
    virtual int32_t Orientation() = 0;
    virtual void SetOrientation(int32_t value) = 0;
    virtual void Log(const wchar_t* text) = 0;
};

// Period in milliseconds from the data-rate setting (read: whether it could be read).
uint32_t PeriodFromRate(bool read, int32_t rate);

// The event's button word from the device's button word r.
uint32_t MapButtons(uint16_t productId, uint32_t r);

class Pacer {
public:
    Pacer(PacerHost& host, PacingClock& clock, uint32_t periodMs, uint16_t productId);
    ~Pacer();
    Pacer(const Pacer&) = delete;
    Pacer& operator=(const Pacer&) = delete;

    // Report hooks, called by the reader threads after each decoded report. slot0: the
    // report is the served device's (only its returns to rest and button changes are
    // remembered in order, see pacing.cpp).
    void OnSeparateReport(const OBState& state, bool slot0 = true);
    void OnCombinedReport(const OBState& state);

    // One wait and what follows it.
    void Iterate();
    // Iterates until Stop.
    void Run();
    void Stop();

    uint32_t Period() const { return period_; }
    uint32_t IdleLimit() const { return idleLimit_; }
    DWORD Timeout() const { return timeout_; }
    HANDLE Event() const { return event_; }

private:
    // A return to rest (zero) or a button word, in the order the reports brought them.
    struct Mark {
        bool zero;
        uint32_t buttons;
    };
    static constexpr size_t kMarks = 64;
    void PushMark(bool zero, uint32_t buttons);
    size_t TakeMarks(Mark* out);
    void QueueButtons(uint32_t r);

    void Signal();
    // Waking the server (see pacing.cpp).
    void Wake(uint32_t now, bool byReport);
    bool ReportMayWake(uint32_t now) const;
    bool TickMayWake(uint32_t now) const;
    DWORD UntilOwedWake(uint32_t now) const;
    void TimedOut(uint32_t now);
    void Signalled(uint32_t now);
    DWORD UntilDeadline(uint32_t now) const;
    void SetAxes(int32_t tx, int32_t ty, int32_t tz, int32_t rx, int32_t ry, int32_t rz);
    bool AxesZero() const;
    void QueueRecord();

    enum : uint32_t { kTranslation = 1, kRotation = 2, kButtons = 4, kMarked = 8 };

    PacerHost& host_;
    PacingClock& clock_;
    const uint32_t period_;
    const uint32_t idleLimit_;
    const uint16_t productId_;
    HANDLE event_;
    std::atomic<uint32_t> flags_{0};
    std::atomic<uint32_t> recordButtons_{0};  // buttons current of the record, read by the hooks
    std::atomic<bool> stop_{false};
    SRWLOCK marksLock_ = SRWLOCK_INIT;
    Mark marks_[kMarks];
    size_t markHead_ = 0, markCount_ = 0;
    bool restMarked_ = true;   // reader side: the rest last reached is marked (the state starts at rest)
    DWORD timeout_ = INFINITE;
    uint32_t deadline_ = 0;
    uint32_t idle_ = 0;
    const uint32_t reportSpacing_;  // the shortest time between a wake and a report's wake
    uint32_t lastWake_ = 0;
    uint32_t lastReportWake_ = 0;
    bool woken_ = false;            // the server has been woken at least once
    bool lastWakeByReport_ = false;
    bool owed_ = false;             // a report's motion waits for the next wake
    OBState copy_{};
    ZiHvtEvent record_{};
};

}  // namespace hidport
