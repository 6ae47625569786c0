#include "pacing.h"
#include <string.h>

namespace hidport {
namespace {

class WindowsClock : public PacingClock {
public:
    uint32_t NowMs() override { return GetTickCount(); }
    bool Wait(HANDLE event, DWORD timeoutMs) override {
        return WaitForSingleObject(event, timeoutMs) == WAIT_OBJECT_0;
    }
};

}  // namespace

PacingClock& RealClock() {
    static WindowsClock clock;
    return clock;
}

uint32_t PeriodFromRate(bool read, int32_t rate) {
    // A rate that cannot give a period of at least 1 ms, and a negative one, keep the default.
    if (!read || rate <= 0 || 1000 / rate == 0) return 16;
    return 1000u / (uint32_t)rate;
}

uint32_t MapButtons(uint16_t pid, uint32_t r) {
    if (pid != 0xC625) r &= ~0x1000u;
    uint32_t w = r << 1;
    switch (pid) {
    case 0x5000: case 0xC620: case 0xC621:
        if (w & 0x1800u) w = (w & ~0x1800u) | ((w & 0x1800u) << 19);
        return w;
    case 0xC603: case 0xC623: case 0xC602: case 0xC607: case 0xC605: case 0xC606: case 0xC616:
        return (w & 0x1FFu) | ((w & ~0x1FFu) << 2);
    case 0xC625:
        return (w & 0x3FEu) | ((w & ~0x3FFu) << 5);
    default:
        return 0;
    }
}

Pacer::Pacer(PacerHost& host, PacingClock& clock, uint32_t periodMs, uint16_t productId)
    : host_(host), clock_(clock), period_(periodMs ? periodMs : 16), idleLimit_(1000 / period_),
      productId_(productId), reportSpacing_(period_ - period_ / 4) {
    event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    record_.u.motion.period = -1;
}

Pacer::~Pacer() {
    if (event_) CloseHandle(event_);
}

void Pacer::Signal() {
    if (!event_) return;  // without its event the pacer takes no reports
    if (!SetEvent(event_)) host_.Log(L"ObHidPort: SetEvent error\n");
}

// The pacing thread copies only the latest state. A cap that returns to rest and moves
// on, or a button pressed and released, before the thread runs would leave no zero or no
// button event; so each report pair that completes at rest and each button report of
// the served device is also remembered, in order, and the thread turns every one of
// them into its event.
void Pacer::PushMark(bool zero, uint32_t buttons) {
    AcquireSRWLockExclusive(&marksLock_);
    if (markCount_ == kMarks) {   // the thread has stalled for long: the oldest goes
        markHead_ = (markHead_ + 1) % kMarks;
        --markCount_;
    }
    marks_[(markHead_ + markCount_) % kMarks] = {zero, buttons};
    ++markCount_;
    ReleaseSRWLockExclusive(&marksLock_);
}

size_t Pacer::TakeMarks(Mark* out) {
    AcquireSRWLockExclusive(&marksLock_);
    size_t n = markCount_;
    for (size_t i = 0; i < n; ++i) out[i] = marks_[(markHead_ + i) % kMarks];
    markHead_ = markCount_ = 0;
    ReleaseSRWLockExclusive(&marksLock_);
    return n;
}

static bool AtRest(const OBState& s) { return !s.tx && !s.ty && !s.tz && !s.rx && !s.ry && !s.rz; }

void Pacer::OnSeparateReport(const OBState& state, bool slot0) {
    switch (state.reportId) {
    case 1:
    case 2: {
        uint32_t bit = state.reportId == 1 ? kTranslation : kRotation;
        if (slot0 && event_) {
            // The report that brings the cap to rest marks it, once; the mark goes before
            // the flag, so a pass that sees the flag finds it.
            if (!AtRest(state)) {
                restMarked_ = false;
            } else if (!restMarked_) {
                restMarked_ = true;
                PushMark(true, 0);
                flags_.fetch_or(kMarked);
            }
        }
        flags_.fetch_or(bit);
        break;
    }
    case 3:
        if (slot0 && event_) {
            PushMark(false, state.buttons);
            flags_.fetch_or(kMarked);
        } else {
            flags_.fetch_or(kButtons);
        }
        break;
    default: break;
    }
    Signal();
}

void Pacer::OnCombinedReport(const OBState& state) {
    uint32_t w = state.buttons;
    uint32_t c = ((w & 0xFFu) | ((w & 0xFFFFFF00u) << 2)) << 1;
    if (c == recordButtons_.load()) flags_.fetch_or(kTranslation | kRotation);
    else flags_.fetch_or(kButtons);
    Signal();
}

void Pacer::Stop() {
    stop_ = true;
    if (event_) SetEvent(event_);
}

void Pacer::Run() {
    while (!stop_) Iterate();
}

void Pacer::Iterate() {
    bool signalled = false;
    // An owed wake that comes before the next tick ends the wait on its own.
    DWORD wait = timeout_;
    bool owedWake = false;
    if (owed_ && wait != 0) {
        DWORD owed = UntilOwedWake(clock_.NowMs());
        if (wait == INFINITE || owed < wait) wait = owed, owedWake = true;
    }
    if (wait != 0) {
        signalled = clock_.Wait(event_, wait);
        // Only a wait that saw the event resets it: a report that comes just as the wait
        // times out keeps the event set and wakes the next pass. The change flags are
        // read after the reset, so nothing signalled after it is missed either.
        if (signalled) ResetEvent(event_);
    }
    uint32_t now = clock_.NowMs();
    if (stop_) return;
    if (signalled) {
        Signalled(now);
    } else if (owedWake) {
        Wake(now, true);
        if (timeout_ != INFINITE) timeout_ = UntilDeadline(now);
    } else {
        TimedOut(now);
    }
}

DWORD Pacer::UntilDeadline(uint32_t now) const {
    DWORD t = (int32_t)(deadline_ - now) >= 0 ? deadline_ - now : 0;
    return t > period_ ? 0 : t;
}

void Pacer::SetAxes(int32_t tx, int32_t ty, int32_t tz, int32_t rx, int32_t ry, int32_t rz) {
    ZiMotionData& m = record_.u.motion;
    m.tx = tx; m.ty = ty; m.tz = tz;
    m.rx = rx; m.ry = ry; m.rz = rz;
}

bool Pacer::AxesZero() const {
    const ZiMotionData& m = record_.u.motion;
    return !m.tx && !m.ty && !m.tz && !m.rx && !m.ry && !m.rz;
}

void Pacer::QueueRecord() {
    recordButtons_ = record_.u.motion.buttonsCurrent;
    host_.Queue(record_);
}

// Waking the server. The events are the ones the period and the reports make; only the
// moment the server learns of them is chosen here. A report's motion wakes the server as
// it is queued, unless a report woke it less than three quarters of a period ago, or
// anything less than a quarter; then it is owed and wakes the server as soon as that
// much time has passed. A tick's repeat wakes the server only when a period has passed
// since the last wake (a period and a quarter after a report's wake, so that a report
// running a little late is not beaten by a repeat of older values); otherwise it goes
// with the next wake. So a cap that reports once a period has every report delivered as
// it comes, and motion wakes the server about once a period, never more often than once
// in three quarters of one on average. Zero, button and orientation events wake the
// server at once.
bool Pacer::ReportMayWake(uint32_t now) const {
    return !woken_ || (now - lastReportWake_ >= reportSpacing_ && now - lastWake_ >= period_ / 4);
}

bool Pacer::TickMayWake(uint32_t now) const {
    if (owed_) return ReportMayWake(now);
    return !woken_ || now - lastWake_ >= period_ + (lastWakeByReport_ ? period_ / 4 : 0);
}

DWORD Pacer::UntilOwedWake(uint32_t now) const {
    uint32_t byReports = lastReportWake_ + reportSpacing_, byAny = lastWake_ + period_ / 4;
    uint32_t due = (int32_t)(byReports - byAny) > 0 ? byReports : byAny;
    return (int32_t)(due - now) > 0 ? due - now : 0;
}

void Pacer::Wake(uint32_t now, bool byReport) {
    lastWake_ = now;
    if (byReport || !woken_) lastReportWake_ = now;
    woken_ = true;
    lastWakeByReport_ = byReport;
    owed_ = false;
    host_.SignalWaitHandle();
}

void Pacer::TimedOut(uint32_t now) {
    if (record_.type == ZI_EVENT_MOTION) {
        timeout_ = period_;
        deadline_ = now + period_;
        if (idle_ >= idleLimit_) {
            idle_ = idleLimit_;
            SetAxes(0, 0, 0, 0, 0, 0);
        } else {
            ++idle_;
            OBState s;
            if (host_.Slot0State(&s)) SetAxes(s.tx, s.ty, s.tz, s.rx, s.ry, s.rz);
        }
        record_.type = AxesZero() ? ZI_EVENT_ZERO : ZI_EVENT_MOTION;
        if (record_.type == ZI_EVENT_ZERO) timeout_ = INFINITE;
        record_.u.motion.period = (int32_t)period_;
        QueueRecord();
        if (record_.type == ZI_EVENT_MOTION && !TickMayWake(now)) return;
    } else {
        timeout_ = INFINITE;
    }
    Wake(now, owed_);
}

void Pacer::QueueButtons(uint32_t r) {
    bool orientationKey = productId_ != 0xC625;
    if (orientationKey && (r & 0x1000u) && host_.Orientation() == 0) {
        record_.type = ZI_EVENT_ORIENTATION;
        record_.u.orientation = 1;
        host_.SetOrientation(1);
    } else if (orientationKey && !(r & 0x1000u) && host_.Orientation() == 1) {
        record_.type = ZI_EVENT_ORIENTATION;
        record_.u.orientation = 0;
        host_.SetOrientation(0);
    } else {
        record_.type = ZI_EVENT_BUTTON;
        ZiMotionData& m = record_.u.motion;
        m.buttonsCurrent = MapButtons(productId_, r);
        m.buttonsLast = m.buttonsPressed = m.buttonsReleased = 0;
        SetAxes(0, 0, 0, 0, 0, 0);
        m.period = 0;
    }
    timeout_ = 0;
    QueueRecord();
}

void Pacer::Signalled(uint32_t now) {
    // The flags are read before the state is copied: a report that sets a flag has been
    // decoded before, so the copy holds at least what the flags announce. A flag set
    // after this read signals again and is handled on the next pass. Marks are taken
    // after the flags as well: a mark always precedes its flag.
    uint32_t flags = flags_.load();
    Mark marks[kMarks];
    size_t markCount = 0;
    if (flags & kMarked) {
        flags_.fetch_and(~(uint32_t)kMarked);
        markCount = TakeMarks(marks);
    }
    OBState s;
    if (host_.Slot0State(&s)) copy_ = s;
    idle_ = 0;
    ZiMotionData& m = record_.u.motion;

    // A return to rest that newer reports have overtaken still reaches the server, before
    // the motion that follows it.
    bool restMarked = false;
    for (size_t i = 0; i < markCount; ++i) restMarked = restMarked || marks[i].zero;
    bool copyAtRest = AtRest(copy_);
    if (restMarked && !copyAtRest) {
        record_.type = ZI_EVENT_ZERO;
        SetAxes(0, 0, 0, 0, 0, 0);
        m.period = (int32_t)period_;
        m.buttonsLast = m.buttonsCurrent = m.buttonsPressed = m.buttonsReleased = 0;
        QueueRecord();
        Wake(now, true);
    }

    uint32_t axes = flags & (kTranslation | kRotation);
    if (axes == (kTranslation | kRotation) || (restMarked && copyAtRest)) {
        // A marked rest ends the pair it belongs to, complete or not.
        flags_.fetch_and(~(kTranslation | kRotation));
        SetAxes(copy_.tx, copy_.ty, copy_.tz, copy_.rx, copy_.ry, copy_.rz);
        record_.type = AxesZero() ? ZI_EVENT_ZERO : ZI_EVENT_MOTION;
        m.period = (int32_t)period_;
        m.buttonsLast = m.buttonsCurrent = m.buttonsPressed = m.buttonsReleased = 0;
        timeout_ = timeout_ == INFINITE ? 0 : UntilDeadline(now);
        QueueRecord();
        if (record_.type == ZI_EVENT_ZERO || ReportMayWake(now)) Wake(now, true);
        else owed_ = true;
    } else if (axes && timeout_ != INFINITE) {
        timeout_ = UntilDeadline(now);
    }

    // Button changes in the order they came; the combined reports' by the latest state.
    for (size_t i = 0; i < markCount; ++i)
        if (!marks[i].zero) QueueButtons(marks[i].buttons);
    if (flags & kButtons) {
        flags_.fetch_and(~(uint32_t)kButtons);
        QueueButtons(copy_.buttons);
    }
}

}  // namespace hidport
