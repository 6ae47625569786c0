// The pacing thread's work, driven step by step with a fake clock: burst counts,
// periods, zero events, buttons and orientation.
#include <gtest/gtest.h>
#include <algorithm>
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
    // A report that arrives at arrivalAt during a wait: the wait ends there, signalled.
    std::function<void()> arrival;
    uint32_t arrivalAt = 0;
    uint32_t NowMs() override { return now; }
    bool Wait(HANDLE event, DWORD timeout) override {
        waits.push_back(timeout);
        if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0) return true;
        if (arrival && (timeout == INFINITE || (int32_t)(arrivalAt - now) <= (int32_t)timeout)) {
            if ((int32_t)(arrivalAt - now) > 0) now = arrivalAt;
            auto once = arrival;
            arrival = nullptr;
            once();
            return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
        }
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
    struct Wake {
        uint32_t at;      // clock reading
        size_t queued;    // events queued by then
    };
    OBState state{};
    bool slotFilled = true;
    std::vector<ZiHvtEvent> queued;
    int signals = 0;
    const FakeClock* clock = nullptr;
    std::vector<Wake> wakes;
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
    void SignalWaitHandle() override {
        ++signals;
        if (clock) wakes.push_back({clock->now, queued.size()});
    }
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
    EXPECT_EQ(host_.signals, 1);   // the first report wakes the server as it is queued
    pacer_->Iterate();
    EXPECT_EQ(host_.signals, 1);   // the repeat right after it goes with the next wake
    RunUntilIdle();
    // Then one wake per period, the zero's the last. The tick a period after a report's
    // wake leaves room for a next report that runs late: its repeat goes with the
    // second tick.
    EXPECT_EQ(host_.signals, 1 + 61);
    EXPECT_EQ(host_.queued.back().type, (uint32_t)ZI_EVENT_ZERO);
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

// The reader can run ahead of the pacing thread: a return to rest followed at once by a
// button change and new motion, all before the thread's next pass, still gives the zero
// event (before the new motion) and the button event; two button changes in one pass
// give two button events, in order.
TEST_F(PacingTest, RestAndButtonsOvertakenBeforeAPassAreNotLost) {
    Make(0xC623);
    Axes(5, 5, 5, 5, 5, 5);
    Separate(1);
    Separate(2);
    pacer_->Iterate();
    pacer_->Iterate();
    host_.queued.clear();
    // Zero pair split by nothing, a press, the next pair: one pass sees them all.
    Axes(0, 0, 0, 0, 0, 0);
    Separate(1);
    Separate(2);
    ButtonsReport(0x1);
    Axes(7, 7, 7, 7, 7, 7);
    Separate(1);
    Separate(2);
    ButtonsReport(0x0);
    pacer_->Iterate();
    std::vector<uint32_t> expected = {ZI_EVENT_ZERO, ZI_EVENT_MOTION, ZI_EVENT_BUTTON, ZI_EVENT_BUTTON};
    ASSERT_EQ(Types(), expected);
    EXPECT_EQ(host_.queued[0].u.motion.tx, 0);
    EXPECT_EQ(host_.queued[1].u.motion.tx, 7);
    EXPECT_EQ(host_.queued[2].u.motion.buttonsCurrent, 0x2u);
    EXPECT_EQ(host_.queued[3].u.motion.buttonsCurrent, 0x0u);
    // A zero pair split across two passes is one zero event, as before.
    host_.queued.clear();
    RunUntilIdle();
    host_.queued.clear();
    Axes(0, 0, 0, 7, 7, 7);
    Separate(1);
    pacer_->Iterate();
    Axes(0, 0, 0, 0, 0, 0);
    Separate(2);
    RunUntilIdle();
    ASSERT_EQ(Types(), std::vector<uint32_t>{ZI_EVENT_ZERO});
    // A pass that takes the zero pair's translation together with the rotation of the
    // pair before it, the zero pair's rotation coming alone after it: still a zero.
    Axes(5, 5, 5, 5, 5, 5);
    Separate(1);
    Separate(2);
    RunUntilIdle(3);
    host_.queued.clear();
    Axes(5, 5, 5, 5, 5, 5);
    Separate(1);
    Separate(2);
    Axes(0, 0, 0, 5, 5, 5);
    Separate(1);
    pacer_->Iterate();
    Axes(0, 0, 0, 0, 0, 0);
    Separate(2);
    pacer_->Iterate();
    ASSERT_FALSE(host_.queued.empty());
    EXPECT_EQ(host_.queued.back().type, (uint32_t)ZI_EVENT_ZERO);
    RunUntilIdle();
    EXPECT_EQ(host_.queued.back().type, (uint32_t)ZI_EVENT_ZERO);
    size_t zeros = 0;
    for (auto& e : host_.queued) zeros += e.type == ZI_EVENT_ZERO;
    EXPECT_EQ(zeros, 1u);
}

// A cap that sends report pairs at the given times (relative to the first), each pair
// with new values, then rests. For every pair: how long after its arrival the server was
// woken with its event queued.
struct Arrival {
    uint32_t at;
    size_t index;   // the pair's event in the queue
};

class WakeTest : public PacingTest {
protected:
    std::vector<Arrival> Train(uint32_t period, const std::vector<uint32_t>& times) {
        Make(0xC621, period);
        host_.clock = &clock_;
        std::vector<Arrival> arrivals;
        const uint32_t start = clock_.now + 1000;
        for (size_t k = 0; k < times.size(); ++k) {
            bool arrived = false;
            clock_.arrivalAt = start + times[k];
            clock_.arrival = [&, k] {
                arrivals.push_back({clock_.now, host_.queued.size()});
                Axes((int)k + 1, 1, 1, 1, 1, 1);
                Separate(1);
                Separate(2);
                arrived = true;
            };
            // The pass whose wait the pair ends also takes it.
            for (int passes = 0; !arrived && passes < 10000; ++passes) pacer_->Iterate();
        }
        RunUntilIdle(5000);
        return arrivals;
    }
    // Milliseconds from each arrival to the wake that found its event queued.
    std::vector<uint32_t> Latencies(const std::vector<Arrival>& arrivals) {
        std::vector<uint32_t> out;
        for (const Arrival& a : arrivals) {
            uint32_t latency = 0xFFFFFFFF;
            for (const auto& w : host_.wakes)
                if (w.queued > a.index && (int32_t)(w.at - a.at) >= 0) {
                    latency = w.at - a.at;
                    break;
                }
            out.push_back(latency);
        }
        return out;
    }
    uint32_t ShortestGapBetweenWakes() {
        uint32_t gap = 0xFFFFFFFF;
        for (size_t i = 1; i < host_.wakes.size(); ++i)
            gap = std::min(gap, host_.wakes[i].at - host_.wakes[i - 1].at);
        return gap;
    }
    // Times k * spacing plus the offsets in turn.
    static std::vector<uint32_t> Times(int count, uint32_t spacing, const std::vector<int>& offsets) {
        std::vector<uint32_t> t;
        for (int k = 0; k < count; ++k) t.push_back((uint32_t)((int)(k * spacing) + offsets[k % offsets.size()]));
        return t;
    }
};

// Pairs that come once a period, early or late by a little, each wake the server as they
// are queued, whatever their phase against the period's ticks; the ticks' repeats then
// wake nobody, so the server is still woken once per pair.
TEST_F(WakeTest, PairsOncePerPeriodAreDeliveredAsTheyCome) {
    struct Case {
        uint32_t period, spacing;
        std::vector<int> offsets;
    } cases[] = {
        {16, 16, {0}},
        {16, 16, {3, 0, 4, 2, 5, 1}},       // each pair late by up to a quarter period
        {16, 16, {0, 4, 0, 4, 0, 4}},
        {16, 17, {0}},                       // a device a little slower than the period
        {16, 20, {0, 2}},
        {8, 8, {0, 2, 1, 0, 2}},
        {1, 2, {0}},                         // shortest period, pairs every 2 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << c.period << " spacing " << c.spacing);
        host_ = FakeHost();
        clock_ = FakeClock();
        std::vector<Arrival> arrivals = Train(c.period, Times(40, c.spacing, c.offsets));
        std::vector<uint32_t> latencies = Latencies(arrivals);
        ASSERT_EQ(latencies.size(), 40u);
        for (size_t k = 0; k < latencies.size(); ++k) EXPECT_EQ(latencies[k], 0u) << "pair " << k;
        // The wakes while the pairs flow are the pairs' own (with a period of 1 ms the
        // ticks between pairs 2 ms apart wake the server as well).
        size_t duringTrain = 0;
        for (const auto& w : host_.wakes) duringTrain += w.at <= arrivals.back().at;
        if (c.period > 1) EXPECT_EQ(duringTrain, arrivals.size());

        else EXPECT_LE(duringTrain, 2 * arrivals.size());
    }
}

// A device faster than the period: the server is woken at most once in three quarters of
// a period; a pair that comes sooner waits for that moment, not for the next tick.
TEST_F(WakeTest, FasterPairsAreRateLimited) {
    std::vector<Arrival> arrivals = Train(16, Times(60, 5, {0}));
    std::vector<uint32_t> latencies = Latencies(arrivals);
    EXPECT_GE(ShortestGapBetweenWakes(), 12u);

    uint32_t worst = 0;
    for (uint32_t l : latencies) worst = std::max(worst, l);
    EXPECT_LE(worst, 12u);
    // 60 pairs over 300 ms: about one wake per 12 ms, far fewer than pairs.
    size_t duringTrain = 0;
    for (const auto& w : host_.wakes) duringTrain += w.at <= arrivals.back().at;
    EXPECT_LE(duringTrain, 300u / 12 + 1);
    EXPECT_GE(duringTrain, 300u / 16);
}

// A pair that runs late lets the tick wake the server with its repeat; the pair itself
// still wakes the server as it comes, a quarter period or more after that wake.
TEST_F(WakeTest, ALatePairAfterATickStillWakesAtOnce) {
    std::vector<Arrival> arrivals = Train(16, {0, 12, 40});
    std::vector<uint32_t> latencies = Latencies(arrivals);
    EXPECT_EQ(latencies, (std::vector<uint32_t>{0, 0, 0}));
    ASSERT_GE(host_.wakes.size(), 4u);
    EXPECT_EQ(host_.wakes[2].at - arrivals[0].at, 32u);   // the tick's repeat
    EXPECT_EQ(host_.wakes[3].at - arrivals[0].at, 40u);
}

// A pair five milliseconds after a wake is queued at once and wakes the server at three
// quarters of the period, before the tick (at a full period) would have.
TEST_F(WakeTest, APairTooSoonIsOwedUntilThreeQuartersOfAPeriod) {
    std::vector<Arrival> arrivals = Train(16, {0, 5});
    ASSERT_EQ(arrivals.size(), 2u);
    std::vector<uint32_t> latencies = Latencies(arrivals);
    EXPECT_EQ(latencies[0], 0u);
    EXPECT_EQ(latencies[1], 7u);
    EXPECT_EQ(host_.queued[arrivals[1].index].type, (uint32_t)ZI_EVENT_MOTION);
    EXPECT_EQ(host_.queued[arrivals[1].index].u.motion.tx, 2);
    // The pair's event comes before the repeat of the tick that follows it.
    EXPECT_EQ(host_.queued[arrivals[1].index + 1].u.motion.tx, 2);
    EXPECT_EQ(host_.wakes[1].queued, arrivals[1].index + 1);
}

}  // namespace
