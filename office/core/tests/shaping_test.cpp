// Motion shaping of the adapter base: the two response curves, the dead band with its
// hysteresis and the quantiser of a browser's autoscroll levels.
#include <gtest/gtest.h>
#include <array>
#include <math.h>
#include <vector>
#include "basetest.h"

namespace {

using koftest::TestPlugin;

std::array<int, 6> Axes(const CKof_Event& e)
{
    std::array<int, 6> a;
    e.getMotionData(a.data());
    return a;
}

TEST(KofShaping, TheGentleCurveDampsSmallDeflections)
{
    TestPlugin plugin;
    struct Case {
        int x, y;
        int type, outX, outY;
    } cases[] = {
        {12, 0, KOF_EVENT_NONE, 0, 0},   // k = 0, 12 / 13 = 0: a zero event
        {350, 0, KOF_EVENT_MOTION, 363, 0},  // k = 100
        {-350, 0, KOF_EVENT_MOTION, -363, 0},
        {1000, 0, KOF_EVENT_MOTION, 1038, 0},  // k stays at 100
        {70, 70, KOF_EVENT_MOTION, 10, 10},    // k = 8: (70 + 70) / 13
        {130, 0, KOF_EVENT_MOTION, 26, 0},     // k = 13: (211 + 130) / 13
    };
    for (const Case& c : cases) {
        CKof_Event e(c.x, c.y, 0, 0, 0, 0, -1, 0);
        CKof_Event& same = plugin.nonLinearTransformation(e);
        EXPECT_EQ(&e, &same);
        EXPECT_EQ(c.type, e.getEventType()) << c.x;
        EXPECT_EQ((std::array<int, 6>{c.outX, c.outY, 0, 0, 0, 0}), Axes(e)) << c.x;
    }
    // The other axes stay as they are and keep the event moving.
    CKof_Event twist(12, 0, 40, 0, 0, 5, -1, 0);
    plugin.nonLinearTransformation(twist);
    EXPECT_EQ((std::array<int, 6>{0, 0, 40, 0, 0, 5}), Axes(twist));
    EXPECT_EQ(40, twist.getVectorLength());
}

TEST(KofShaping, TheExponentialCurveJoinsTheIdentityAtFullDeflection)
{
    TestPlugin plugin;
    double e4 = exp(4.0);
    struct Case {
        int x, y, minimum;
        double scale;
        int outX, outY;
    } cases[] = {
        {175, 0, 0, 1.0, 41, 0},    // 350 (e^2 - 1) / (e^4 - 1) = 41.7
        {400, 0, 0, 1.0, 400, 0},   // past the full deflection: unchanged
        {350, 0, 0, 1.0, 350, 0},
        {0, -175, 0, 1.0, 0, -41},
        {105, 140, 0, 1.0, 0, 0},   // length 175: the same gain on both axes
        {175, 0, 0, 2.0, 175, 0},   // scaled to 350
    };
    double gain = 350 * (exp(2.0) - 1) / (e4 - 1) / 175;
    cases[4].outX = (int)(105 * gain);
    cases[4].outY = (int)(140 * gain);
    for (const Case& c : cases) {
        CKof_Event e(c.x, c.y, 0, 7, 0, 0, -1, 0);
        plugin.nonLinearTransformationExp(e, c.minimum, c.scale);
        EXPECT_EQ((std::array<int, 6>{c.outX, c.outY, 0, 7, 0, 0}), Axes(e)) << c.x << " " << c.y;
    }
    // A minimum lifts the start of the curve.
    CKof_Event small(10, 0, 0, 0, 0, 0, -1, 0);
    plugin.nonLinearTransformationExp(small, 50, 1.0);
    EXPECT_GE(small.getAxis(0), 50);
    // Other events pass unchanged.
    CKof_Event press(0, 0, 0, 0, 0, 0, 3, 1);
    plugin.nonLinearTransformationExp(press, 0, 1.0);
    EXPECT_TRUE(press.isButtonPressEvent());
}

TEST(KofShaping, TheDeadBandFollowsTheInputAtItsRadius)
{
    TestPlugin plugin;
    EXPECT_DOUBLE_EQ(2.0, plugin.Radius());
    struct Step {
        int x, y;
        bool inside;
        int outX, outY;
    } steps[] = {
        {1, 1, true, 0, 0},     // length 1.41 from rest
        {10, 0, false, 8, 0},   // dragged to 2 short of the input
        {9, 1, true, 8, 0},     // within 2 of (8, 0)
        {4, 0, false, 6, 0},    // back the other way: 2 beyond
        {0, 0, false, 0, 0},    // all zero recentres
        {-10, 0, false, -8, 0},
    };
    for (const Step& s : steps) {
        int a[2] = {s.x, s.y};
        EXPECT_EQ(s.inside, plugin.motionDeadband(a)) << s.x << " " << s.y;
        EXPECT_EQ(s.outX, a[0]) << s.x << " " << s.y;
        EXPECT_EQ(s.outY, a[1]) << s.x << " " << s.y;
    }
    EXPECT_FALSE(plugin.motionDeadband(nullptr));
    int a[2] = {1, 1};
    EXPECT_TRUE(plugin.motionDeadband(a));  // from rest again
    plugin.setMotionDeadband(0.5);
    a[0] = 1;
    a[1] = 1;
    EXPECT_FALSE(plugin.motionDeadband(a));
}

// The values one axis takes over calls of the quantiser with the same input.
std::vector<int> Quantised(TestPlugin& plugin, int value, int calls)
{
    std::vector<int> out;
    plugin.ieMotionTransformation(nullptr);
    for (int i = 0; i < calls; ++i) {
        int a[2] = {value, 0};
        plugin.ieMotionTransformation(a);
        out.push_back(a[0]);
    }
    return out;
}

TEST(KofShaping, TheQuantiserAlternatesBetweenTheNeighbouringLevels)
{
    TestPlugin plugin;
    EXPECT_EQ((std::vector<int>{24, 24, 24, 24}), Quantised(plugin, 30, 4));    // v' = 20: only low steps
    EXPECT_EQ((std::vector<int>{24, 44, 24, 44}), Quantised(plugin, 45, 4));    // v' = 30: one low, one high
    EXPECT_EQ((std::vector<int>{-24, -44, -24, -44}), Quantised(plugin, -45, 4));
    struct Case {
        int value;
        std::vector<int> levels;
    } cases[] = {
        {3, {4, 4, 4, 4}},                                // v' 2, r 2: nine low steps become only low steps
        {54, {44, 44, 44, 44}},                           // v' 36, r 16: four high steps become only high steps
        {52, {24, 44, 44, 24, 44, 44, 24, 44}},           // v' 34, r 14: one low, two high
        {38, {24, 44, 24, 24, 24, 44, 24, 24}},           // v' 25, r 5: three low, one high
        {42, {24, 44, 24, 44, 24, 24, 44, 24}},           // v' 28, r 8: a tie doubles to three low, two high
        {20, {4, 24, 24, 4, 24, 24, 4, 24}},              // v' 13, r 13: a tie doubles to one low, two high
        {600, {404, 404, 404}},                           // v' 400: no upper limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.levels, Quantised(plugin, c.value, (int)c.levels.size())) << c.value;
}

TEST(KofShaping, AZeroInputRestartsTheCycleAndAnAxisAtZeroStillGetsItsLevel)
{
    TestPlugin plugin;
    int a[2] = {45, 0};
    plugin.ieMotionTransformation(a);
    EXPECT_EQ(24, a[0]);
    EXPECT_EQ(4, a[1]);  // axis 0 changed first, so axis 1 is quantised too
    int zero[2] = {0, 0};
    plugin.ieMotionTransformation(zero);
    EXPECT_EQ(0, zero[0]);
    EXPECT_EQ(0, zero[1]);
    int b[2] = {45, 0};
    plugin.ieMotionTransformation(b);
    EXPECT_EQ(24, b[0]);  // low first again
}

}  // namespace
