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
    : host_(host), clock_(clock), period_(periodMs ? periodMs : 16), idleLimit_(1000 / (periodMs ? periodMs : 16)),
      productId_(productId) {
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

void Pacer::OnSeparateReport(const OBState& state) {
    switch (state.reportId) {
    case 1: flags_.fetch_or(kTranslation); break;
    case 2: flags_.fetch_or(kRotation); break;
    case 3: flags_.fetch_or(kButtons); break;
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
    if (timeout_ != 0) {
        signalled = clock_.Wait(event_, timeout_);
        // Only a wait that saw the event resets it: a report that comes just as the wait
        // times out keeps the event set and wakes the next pass. The change flags are
        // read after the reset, so nothing signalled after it is missed either.
        if (signalled) ResetEvent(event_);
    }
    uint32_t now = clock_.NowMs();
    if (stop_) return;
    if (signalled) Signalled(now);
    else TimedOut(now);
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
    } else {
        timeout_ = INFINITE;
    }
    host_.SignalWaitHandle();
}

void Pacer::Signalled(uint32_t now) {
    // The flags are read before the state is copied: a report that sets a flag has been
    // decoded before, so the copy holds at least what the flags announce. A flag set
    // after this read signals again and is handled on the next pass.
    uint32_t flags = flags_.load();
    OBState s;
    if (host_.Slot0State(&s)) copy_ = s;
    idle_ = 0;

    uint32_t axes = flags & (kTranslation | kRotation);
    if (axes == (kTranslation | kRotation)) {
        flags_.fetch_and(~(kTranslation | kRotation));
        SetAxes(copy_.tx, copy_.ty, copy_.tz, copy_.rx, copy_.ry, copy_.rz);
        record_.type = AxesZero() ? ZI_EVENT_ZERO : ZI_EVENT_MOTION;
        ZiMotionData& m = record_.u.motion;
        m.period = (int32_t)period_;
        m.buttonsLast = m.buttonsCurrent = m.buttonsPressed = m.buttonsReleased = 0;
        timeout_ = timeout_ == INFINITE ? 0 : UntilDeadline(now);
        QueueRecord();
    } else if (axes && timeout_ != INFINITE) {
        timeout_ = UntilDeadline(now);
    }

    if (flags & kButtons) {
        flags_.fetch_and(~(uint32_t)kButtons);
        uint32_t r = copy_.buttons;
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
}

}  // namespace hidport
