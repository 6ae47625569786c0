// Event pacing on a fake clock.
#include "pacing.h"
#include <gtest/gtest.h>

namespace {

OvClockTime At(int64_t ms) { return OvClockTime{1000000 + ms / 1000, (int32_t)(ms % 1000)}; }

ZiHvtEvent Motion(uint32_t type, int32_t tx, int32_t period) {
    ZiHvtEvent e = {};
    e.type = type;
    e.u.motion.tx = tx;
    e.u.motion.ry = -tx;
    e.u.motion.period = period;
    e.u.motion.buttonsCurrent = 0x10;
    return e;
}

TEST(Pacing, ActiveBetweenOneAndNineHundredNinetyNine) {
    EXPECT_FALSE(OvPacingActive(-1));
    EXPECT_FALSE(OvPacingActive(0));
    EXPECT_TRUE(OvPacingActive(1));
    EXPECT_TRUE(OvPacingActive(999));
    EXPECT_FALSE(OvPacingActive(1000));
}

TEST(Pacing, HeldMotionIsScaledToTheSlotAndTruncated) {
    struct Case { int32_t eps, tx, period, expectTx, expectPeriod; } cases[] = {
        {10, 100, 16, 625, 100}, {10, -33, 16, -206, 100}, {60, 100, 16, 100, 16}, {20, 7, 100, 3, 50},
    };
    for (const Case& c : cases) {
        OvPacing p;
        OvPacingReset(&p);
        ZiHvtEvent e = Motion(ZI_EVENT_MOTION, c.tx, c.period);
        ASSERT_TRUE(OvPacingHold(&p, &e));
        ZiHvtEvent out;
        ASSERT_TRUE(OvPacingSlotEvent(&p, c.eps, &out));
        EXPECT_EQ(c.expectTx, out.u.motion.tx) << c.eps << " " << c.tx;
        EXPECT_EQ(-c.expectTx, out.u.motion.ry);
        EXPECT_EQ(c.expectPeriod, out.u.motion.period);
        EXPECT_EQ(0x10u, out.u.motion.buttonsCurrent);
        // Sent again in the next slot until something replaces it.
        ASSERT_TRUE(OvPacingSlotEvent(&p, c.eps, &out));
    }
}

TEST(Pacing, CombinationIsResentAsMotionAndOthersPass) {
    OvPacing p;
    OvPacingReset(&p);
    ZiHvtEvent combo = Motion(ZI_EVENT_COMBO, 10, 10);
    ASSERT_TRUE(OvPacingHold(&p, &combo));
    ZiHvtEvent out;
    ASSERT_TRUE(OvPacingSlotEvent(&p, 10, &out));
    EXPECT_EQ((uint32_t)ZI_EVENT_MOTION, out.type);
    ZiHvtEvent button = Motion(ZI_EVENT_BUTTON, 0, 0);
    EXPECT_FALSE(OvPacingHold(&p, &button));
}

TEST(Pacing, ZeroIsSentOnceUntilMotionReturns) {
    OvPacing p;
    OvPacingReset(&p);
    ZiHvtEvent out;
    EXPECT_FALSE(OvPacingSlotEvent(&p, 10, &out));  // nothing held
    ZiHvtEvent rest = Motion(ZI_EVENT_MOTION, 0, 16);
    rest.u.motion.ry = 0;
    ASSERT_TRUE(OvPacingHold(&p, &rest));
    ASSERT_TRUE(OvPacingSlotEvent(&p, 10, &out));
    EXPECT_EQ((uint32_t)ZI_EVENT_ZERO, out.type);
    EXPECT_EQ(100, out.u.motion.period);
    EXPECT_FALSE(OvPacingSlotEvent(&p, 10, &out));
    ZiHvtEvent zero = Motion(ZI_EVENT_ZERO, 0, 16);
    zero.u.motion.ry = 0;
    ASSERT_TRUE(OvPacingHold(&p, &zero));
    EXPECT_FALSE(OvPacingSlotEvent(&p, 10, &out));  // still sent already
    ZiHvtEvent move = Motion(ZI_EVENT_MOTION, 5, 16);
    ASSERT_TRUE(OvPacingHold(&p, &move));
    ASSERT_TRUE(OvPacingHold(&p, &zero));
    ASSERT_TRUE(OvPacingSlotEvent(&p, 10, &out));  // a new rest after motion goes out again
    EXPECT_EQ((uint32_t)ZI_EVENT_ZERO, out.type);
}

// Runs the loop's slot bookkeeping on a fake clock: every wait that ends by time-out
// takes exactly the time chosen, other wakes happen at the given times.
TEST(Pacing, OneSlotHandlerRunPerSlot) {
    OvPacing p;
    OvPacingReset(&p);
    const int32_t eps = 10;
    int64_t now = 0;
    int slots = 0;
    std::vector<int64_t> wakes = {30, 250, 251, 420};  // device events between slots
    size_t nextWake = 0;
    while (now < 1000) {
        int64_t wait = OvPacingChooseWait(&p, eps, At(now));
        if (wait > 0 && nextWake < wakes.size() && wakes[nextWake] < now + wait) {
            now = wakes[nextWake++];  // woken early: not a slot end
            continue;
        }
        now += wait;
        ++slots;
        OvPacingSlotDone(&p, eps, At(now));
    }
    // Ten slots of 100 ms in one second, whatever woke the loop in between.
    EXPECT_EQ(10, slots);
}

TEST(Pacing, SlowPassesStartAFreshSlot) {
    OvPacing p;
    OvPacingReset(&p);
    EXPECT_EQ(100, OvPacingChooseWait(&p, 10, At(0)));
    OvPacingSlotDone(&p, 10, At(100));
    // The next pass begins 5 ms after the slot ended: 95 ms are left, not 0.
    EXPECT_EQ(95, OvPacingChooseWait(&p, 10, At(105)));
    // A pass that begins after the whole slot has gone runs the handler at once.
    EXPECT_EQ(0, OvPacingChooseWait(&p, 10, At(300)));
}

}  // namespace
