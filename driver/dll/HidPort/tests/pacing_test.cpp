// The pacing thread's work, driven step by step with a fake clock: burst counts,
// periods, zero events, buttons and orientation.
#include <gtest/gtest.h>
#include <functional>
#include <vector>
#include "pacing.h"

using namespace hidport;

namespace {

class FakeClock : public PacingClock {
public:
    uint32_t now = 100000;
    std::vector<DWORD> waits;   // timeouts the pacer asked for
    bool blockedForever = false;
    std::function<void()> atTimeout;  // runs once as a wait times out
    uint32_t NowMs() override { return now; }
    bool Wait(HANDLE event, DWORD timeout) override {
        waits.push_back(timeout);
        if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0) return true;
        if (timeout == INFINITE) {
            blockedForever = true;
            return false;
        }
        now += timeout;
        if (atTimeout) {
            auto once = atTimeout;
            atTimeout = nullptr;
            once();
        }
        return false;
    }
};

class FakeHost : public PacerHost {
public:
    OBState state{};
    bool slotFilled = true;
    std::vector<ZiHvtEvent> queued;
    int signals = 0;
    int32_t orientation = 0;
    std::function<void()> duringCopy;  // runs while the pacer copies the state
    bool Slot0State(OBState* out) override {
        if (!slotFilled) return false;
        *out = state;
        if (duringCopy) {
            auto once = duringCopy;
            duringCopy = nullptr;
            once();
        }
        return true;
    }
    void Queue(const ZiHvtEvent& e) override { queued.push_back(e); }
    void SignalWaitHandle() override { ++signals; }
    int32_t Orientation() override { return orientation; }
    void SetOrientation(int32_t v) override { orientation = v; }
    void Log(const wchar_t*) override {}
};

class PacingTest : public testing::Test {
protected:
    void Make(uint16_t pid, uint32_t period = 16) { pacer_.reset(new Pacer(host_, clock_, period, pid)); }
    void Axes(int tx, int ty, int tz, int rx, int ry, int rz) {
        host_.state.tx = tx; host_.state.ty = ty; host_.state.tz = tz;
        host_.state.rx = rx; host_.state.ry = ry; host_.state.rz = rz;
    }
    void Separate(uint8_t id) {
        host_.state.reportId = id;
        pacer_->OnSeparateReport(host_.state);
    }
    void ButtonsReport(uint32_t word) {
        host_.state.buttons = word;
        Separate(3);
    }
    // Runs passes until the pacer would wait without limit for the next report.
    int RunUntilIdle(int limit = 1000) {
        int passes = 0;
        while (passes < limit && (pacer_->Timeout() != INFINITE || WaitForSingleObject(Event(), 0) == WAIT_OBJECT_0)) {
            pacer_->Iterate();
            ++passes;
        }
        return passes;
    }
    HANDLE Event() { return pacer_->Event(); }
    std::vector<uint32_t> Types() {
        std::vector<uint32_t> t;
        for (auto& e : host_.queued) t.push_back(e.type);
        return t;
    }

    FakeClock clock_;
    FakeHost host_;
    std::unique_ptr<Pacer> pacer_;
};

TEST_F(PacingTest, PeriodAndIdleLimitFromTheRateSetting) {
    struct { bool read; int32_t rate; uint32_t period; } cases[] = {
        {false, 125, 16}, {true, 0, 16}, {true, 1, 1000}, {true, 62, 16}, {true, 125, 8},
        {true, 1000, 1}, {true, 1001, 16}, {true, 100000, 16}, {true, -5, 16}, {true, -1000, 16},
    };
    for (auto& c : cases) EXPECT_EQ(PeriodFromRate(c.read, c.rate), c.period) << c.read << " " << c.rate;
    Make(0xC621, 16);
    EXPECT_EQ(pacer_->IdleLimit(), 62u);
    Make(0xC621, 8);
    EXPECT_EQ(pacer_->IdleLimit(), 125u);
}

TEST_F(PacingTest, TranslationAloneGivesNoEvent) {
    Make(0xC621);
    Axes(10, 20, 30, 0, 0, 0);
    Separate(1);
    Separate(1);
    pacer_->Iterate();
    EXPECT_TRUE(host_.queued.empty());
    EXPECT_EQ(pacer_->Timeout(), INFINITE);
    // The rotation report completes the pair.
    Separate(2);
    pacer_->Iterate();
    ASSERT_EQ(host_.queued.size(), 1u);
    EXPECT_EQ(host_.queued[0].type, (uint32_t)ZI_EVENT_MOTION);
    EXPECT_EQ(host_.queued[0].u.motion.tx, 10);
}

// One deflection, then silence: the report's motion, one right after it, a motion per
// period until the idle limit, then one zero event and the timer stops.
TEST_F(PacingTest, BurstAfterTheLastReport) {
    struct { uint32_t period; } cases[] = {{16}, {8}, {1000}};
    for (auto& c : cases) {
        host_.queued.clear();
        clock_.waits.clear();
        Make(0xC621, c.period);
        const uint32_t limit = 1000 / c.period;
        Axes(-5, 6, 7, 8, 9, -10);
        Separate(1);
        Separate(2);
        pacer_->Iterate();
        clock_.waits.clear();
        uint32_t start = clock_.now;
        RunUntilIdle();
        EXPECT_FALSE(clock_.blockedForever);
        ASSERT_EQ(host_.queued.size(), limit + 2) << c.period;
        for (size_t i = 0; i + 1 < host_.queued.size(); ++i) {
            const ZiHvtEvent& e = host_.queued[i];
            EXPECT_EQ(e.type, (uint32_t)ZI_EVENT_MOTION) << i;
            EXPECT_EQ(e.u.motion.period, (int32_t)c.period) << i;
            EXPECT_EQ(e.u.motion.tx, -5);
            EXPECT_EQ(e.u.motion.rz, -10);
        }
        const ZiHvtEvent& last = host_.queued.back();
        EXPECT_EQ(last.type, (uint32_t)ZI_EVENT_ZERO);
        EXPECT_EQ(last.u.motion.tx, 0);
        EXPECT_EQ(last.u.motion.period, (int32_t)c.period);
        EXPECT_EQ(pacer_->Timeout(), INFINITE);
        // Every timer wait was one period; the burst lasted the idle limit in periods.
        ASSERT_FALSE(clock_.waits.empty());
        for (DWORD w : clock_.waits) EXPECT_EQ(w, c.period);
        EXPECT_EQ(clock_.now - start, limit * c.period);
    }
}

TEST_F(PacingTest, ReportsDuringTheBurstKeepItGoingAndFollowTheCap) {
    Make(0xC621);
    Axes(1, 1, 1, 1, 1, 1);
    Separate(1);
    Separate(2);
    pacer_->Iterate();   // report pair
    pacer_->Iterate();   // right after it
    pacer_->Iterate();   // one period later
    ASSERT_EQ(host_.queued.size(), 3u);
    // A new pair half a period into the next wait restarts the idle count.
    clock_.now += 5;
    Axes(2, 2, 2, 2, 2, 2);
    Separate(1);
    Separate(2);
    pacer_->Iterate();
    ASSERT_EQ(host_.queued.size(), 4u);
    EXPECT_EQ(host_.queued[3].u.motion.tx, 2);
    EXPECT_EQ(pacer_->Timeout(), 11u);   // the rest of the period
    // Cap back at rest: a zero event, then the timer stops.
    Axes(0, 0, 0, 0, 0, 0);
    Separate(1);
    Separate(2);
    RunUntilIdle();
    EXPECT_EQ(host_.queued.back().type, (uint32_t)ZI_EVENT_ZERO);
    EXPECT_EQ(pacer_->Timeout(), INFINITE);
    size_t n = host_.queued.size();
    EXPECT_EQ(host_.queued[n - 2].type, (uint32_t)ZI_EVENT_MOTION);
}

TEST_F(PacingTest, TheWaitHandleIsSignalledAfterQueueing) {
    Make(0xC621);
    Axes(3, 0, 0, 0, 0, 0);
    Separate(1);
    Separate(2);
    pacer_->Iterate();
    EXPECT_EQ(host_.signals, 0);   // queued, signalled on the pass right after
    pacer_->Iterate();
    EXPECT_EQ(host_.signals, 1);
    RunUntilIdle();
    EXPECT_EQ(host_.signals, 1 + 62);
}

TEST_F(PacingTest, ButtonEvents) {
    struct { uint16_t pid; uint32_t r; uint32_t word; } cases[] = {
        {0xC621, 0x0C00, 0xC0000000}, {0xC625, 0x0200, 0x8000}, {0xC623, 0x0001, 0x2}, {0xC620, 0x0000, 0x0},
    };
    for (auto& c : cases) {
        host_.queued.clear();
        Make(c.pid);
        Axes(5, 5, 5, 5, 5, 5);
        ButtonsReport(c.r);
        RunUntilIdle();
        ASSERT_EQ(host_.queued.size(), 1u) << std::hex << c.pid;
        const ZiHvtEvent& e = host_.queued[0];
        EXPECT_EQ(e.type, (uint32_t)ZI_EVENT_BUTTON);
        EXPECT_EQ(e.u.motion.buttonsCurrent, c.word) << std::hex << c.pid;
        EXPECT_EQ(e.u.motion.buttonsLast, 0u);
        EXPECT_EQ(e.u.motion.buttonsPressed, 0u);
        EXPECT_EQ(e.u.motion.buttonsReleased, 0u);
        EXPECT_EQ(e.u.motion.tx, 0);
        EXPECT_EQ(e.u.motion.period, 0);
    }
}

TEST_F(PacingTest, HandednessSwitchGivesOrientationEvents) {
    Make(0xC621);
    ButtonsReport(0x1000 | 0x1);
    RunUntilIdle();
    ButtonsReport(0x1);
    RunUntilIdle();
    ButtonsReport(0x2);
    RunUntilIdle();
    ASSERT_EQ(host_.queued.size(), 3u);
    EXPECT_EQ(host_.queued[0].type, (uint32_t)ZI_EVENT_ORIENTATION);
    EXPECT_EQ(host_.queued[0].u.orientation, 1u);
    EXPECT_EQ(host_.queued[1].type, (uint32_t)ZI_EVENT_ORIENTATION);
    EXPECT_EQ(host_.queued[1].u.orientation, 0u);
    EXPECT_EQ(host_.queued[2].type, (uint32_t)ZI_EVENT_BUTTON);
    EXPECT_EQ(host_.queued[2].u.motion.buttonsCurrent, 0x4u);
    EXPECT_EQ(host_.orientation, 0);
    // The Helmora's bit 0x1000 is a button.
    host_.queued.clear();
    Make(0xC625);
    ButtonsReport(0x1000);
    RunUntilIdle();
    ASSERT_EQ(host_.queued.size(), 1u);
    EXPECT_EQ(host_.queued[0].type, (uint32_t)ZI_EVENT_BUTTON);
}

TEST_F(PacingTest, CombinedReportsWithAButtonHeldWhileMoving) {
    Make(0xC606);
    host_.state.buttons = 0x1;
    Axes(4, 4, 4, 4, 4, 4);
    // Each combined report: buttons differ from the last event's word -> button event,
    // same word -> motion event (whose word is 0 again).
    for (int i = 0; i < 4; ++i) {
        pacer_->OnCombinedReport(host_.state);
        pacer_->Iterate();
        if (pacer_->Timeout() == 0) pacer_->Iterate();
    }
    std::vector<uint32_t> expected = {ZI_EVENT_BUTTON, ZI_EVENT_MOTION, ZI_EVENT_MOTION,
                                      ZI_EVENT_BUTTON, ZI_EVENT_MOTION, ZI_EVENT_MOTION};
    EXPECT_EQ(Types(), expected);
    EXPECT_EQ(host_.queued[0].u.motion.buttonsCurrent, 0x2u);
    EXPECT_EQ(host_.queued[3].u.motion.buttonsCurrent, 0x2u);
    EXPECT_EQ(host_.queued[1].u.motion.tx, 4);
}

TEST_F(PacingTest, EmptySlotKeepsTheLastCopy) {
    Make(0xC621);
    Axes(9, 0, 0, 0, 0, 0);
    Separate(1);
    Separate(2);
    pacer_->Iterate();
    host_.slotFilled = false;
    Separate(1);
    Separate(2);
    pacer_->Iterate();
    ASSERT_EQ(host_.queued.size(), 2u);
    EXPECT_EQ(host_.queued[1].u.motion.tx, 9);
}

// A rotation report that completes the pair while the pacer copies the state must not
// yield a motion event without its rotation values.
TEST_F(PacingTest, PairCompletedDuringTheCopy) {
    Make(0xC621);
    Axes(5, 0, 0, 0, 0, 0);
    Separate(1);
    host_.duringCopy = [this] {
        Axes(5, 0, 0, 7, 0, 0);
        Separate(2);
    };
    pacer_->Iterate();
    RunUntilIdle(3);
    ASSERT_FALSE(host_.queued.empty());
    for (const ZiHvtEvent& e : host_.queued) {
        EXPECT_EQ(e.u.motion.tx, 5);
        EXPECT_EQ(e.u.motion.rx, 7);
    }
}

// A button report that comes just as a period times out still makes its event.
TEST_F(PacingTest, ReportAtTheMomentOfATimeout) {
    Make(0xC621);
    Axes(5, 5, 5, 5, 5, 5);
    Separate(1);
    Separate(2);
    pacer_->Iterate();   // report pair
    pacer_->Iterate();   // right after it; the timer runs
    clock_.atTimeout = [this] { ButtonsReport(0x1); };
    pacer_->Iterate();   // times out while the button report arrives
    Axes(0, 0, 0, 0, 0, 0);
    for (int i = 0; i < 200 && !clock_.blockedForever; ++i) {
        if (pacer_->Timeout() == INFINITE && WaitForSingleObject(Event(), 0) != WAIT_OBJECT_0) break;
        pacer_->Iterate();
    }
    EXPECT_FALSE(clock_.blockedForever);
    int buttons = 0;
    for (auto& e : host_.queued)
        if (e.type == ZI_EVENT_BUTTON) {
            ++buttons;
            EXPECT_EQ(e.u.motion.buttonsCurrent, 0x2u);
        }
    EXPECT_EQ(buttons, 1);
}

}  // namespace
