// The motion handler's matrix helpers against hand-computed values, a part's move, and
// the rate accumulator on a counter the test drives.
#include <gtest/gtest.h>
#include <math.h>
#include "ratestep.h"
#include "swmath.h"

namespace {

const double kPi = 3.14159265358979323846;

void ExpectMatrix(const double* expected, const double* got, int n, const char* what) {
    for (int i = 0; i < n; ++i) EXPECT_NEAR(expected[i], got[i], 1e-9) << what << " element " << i;
}

TEST(SwMath, RotationFromAnglesTurnsAboutEachAxisAsRowVectorsDo) {
    const double h = kPi / 2;
    const struct {
        const char* what;
        double a, b, c;
        double m[9];
    } cases[] = {
        {"none", 0, 0, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"x 90", h, 0, 0, {1, 0, 0, 0, 0, 1, 0, -1, 0}},
        {"y 90", 0, h, 0, {0, 0, -1, 0, 1, 0, 1, 0, 0}},
        {"z 90", 0, 0, h, {0, 1, 0, -1, 0, 0, 0, 0, 1}},
        {"mixed", 0.1, 0.2, 0.3,
         {0.936293363584, 0.289629477626, -0.198669330795, -0.275095847318, 0.956425085849, 0.097843395007,
          0.218350663146, -0.036957013525, 0.975170327202}},
    };
    for (const auto& c : cases) {
        double m[16];
        vlnsw::RotationFromAngles(m, c.a, c.b, c.c);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(c.m[3 * i + j], m[4 * i + j], 1e-9) << c.what << " " << i << j;
            EXPECT_EQ(0.0, m[4 * i + 3]) << c.what;
            EXPECT_EQ(0.0, m[12 + i]) << c.what;
        }
        EXPECT_EQ(1.0, m[15]) << c.what;
    }
}

TEST(SwMath, RotationAboutAxisTurnsByTwoAndAHalfTimesTheComponentAlongTheAxis) {
    const double c1 = cos(1.0), s1 = sin(1.0);
    double identity[16], xTurn[16];
    vlnsw::SetIdentity4(identity);
    vlnsw::RotationFromAngles(xTurn, kPi / 2, 0, 0);   // the view turned about x: model z is view -y
    const struct {
        const char* what;
        double r[3];
        double axis[3];
        const double* view;
        double m[9];
    } cases[] = {
        {"z axis", {0.1, 0.3, 0.4}, {0, 0, 1}, identity, {c1, s1, 0, -s1, c1, 0, 0, 0, 1}},
        {"longer z axis", {0, 0, 0.4}, {0, 0, 5}, identity, {c1, s1, 0, -s1, c1, 0, 0, 0, 1}},
        {"across the axis", {0, 0.4, 0}, {1, 0, 0}, identity, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"zero axis", {0.2, 0.3, 0.4}, {0, 0, 0}, identity, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        // model z in the view is -y: an Ry of 0.4 turns about -y by -1, that is about y by 1
        {"turned view", {0, 0.4, 0}, {0, 0, 1}, xTurn, {c1, 0, -s1, 0, 1, 0, s1, 0, c1}},
    };
    for (const auto& c : cases) {
        double m[16];
        vlnsw::RotationAboutAxis(m, c.r[0], c.r[1], c.r[2], c.axis, c.view);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(c.m[3 * i + j], m[4 * i + j], 1e-9) << c.what << " " << i << j;
        EXPECT_EQ(1.0, m[15]) << c.what;
    }
    // The turned-view case is the plain rotation about y by 1.
    double m[16], y[16];
    const double axis[3] = {0, 0, 1};
    vlnsw::RotationAboutAxis(m, 0, 0.4, 0, axis, xTurn);
    vlnsw::RotationFromAngles(y, 0, 1.0, 0);
    ExpectMatrix(y, m, 16, "about y");
}

TEST(SwMath, VectorAndMatrixProducts) {
    const double zero[4] = {0, 0, 0, 0};
    double n[4] = {1, 1, 1, 1};
    vlnsw::Normalize4(n, zero);
    ExpectMatrix(zero, n, 4, "zero normalised");
    const double v[4] = {3, 0, 4, 0};
    EXPECT_DOUBLE_EQ(5.0, vlnsw::Length4(v));
    vlnsw::Normalize4(n, v);
    const double unit[4] = {0.6, 0, 0.8, 0};
    ExpectMatrix(unit, n, 4, "normalised");

    // A translation in the last row moves a point (w = 1) but not a direction (w = 0).
    const double m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    double p[4] = {1, 2, 3, 1}, d[4] = {1, 2, 3, 0};
    vlnsw::RowTimesMatrix4(p, p, m);
    vlnsw::RowTimesMatrix4(d, d, m);
    const double pe[4] = {8, 21, 33, 1}, de[4] = {-2, 1, 3, 0};
    ExpectMatrix(pe, p, 4, "point");
    ExpectMatrix(de, d, 4, "direction");
    double col[4] = {1, 2, 3, 1};
    vlnsw::MatrixTimesColumn4(col, m, col);
    const double ce[4] = {2, -1, 3, 10 + 40 + 90 + 1};
    ExpectMatrix(ce, col, 4, "column");

    double a[16], b[16], c[16];
    vlnsw::RotationFromAngles(a, 0, 0, kPi / 2);
    vlnsw::Copy4(b, m);
    vlnsw::Multiply4(c, a, b);   // z 90 then m: rows of a times m
    const double ce16[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    ExpectMatrix(ce16, c, 16, "product");

    const double r3[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    const double v3[3] = {1, 2, 3};
    double row[3], column[3];
    vlnsw::RowTimesMatrix3(row, v3, r3);
    vlnsw::MatrixTimesColumn3(column, r3, v3);
    const double re[3] = {-2, 1, 3}, cole[3] = {2, -1, 3};
    ExpectMatrix(re, row, 3, "row 3");
    ExpectMatrix(cole, column, 3, "column 3");
}

TEST(SwMath, ComposeMoveTurnsTheViewsMotionIntoModelAxes) {
    // Component turned 90 degrees about z, at (1, 2, 3), scale 2, extras 7 8 9.
    const double x[16] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3, 2, 7, 8, 9};
    double view[16];
    vlnsw::SetIdentity4(view);
    const double t[3] = {0.5, 0, 0}, r[3] = {0, 0, 0};
    double out[16];
    vlnsw::ComposeMove(out, x, t, r, view);
    const double moved[16] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1.5, 2, 3, 2, 7, 8, 9};
    ExpectMatrix(moved, out, 16, "translation only");

    // The view turned 90 degrees about x: view y is model -z (V . column).
    vlnsw::RotationFromAngles(view, kPi / 2, 0, 0);
    const double up[3] = {0, 1, 0};
    vlnsw::ComposeMove(out, x, up, r, view);
    const double lifted[16] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 2, 2, 7, 8, 9};
    ExpectMatrix(lifted, out, 16, "turned view");

    // A turn about the view's z (model z here) after the old rotation.
    vlnsw::SetIdentity4(view);
    const double none[3] = {0, 0, 0}, turn[3] = {0, 0, kPi / 2};
    vlnsw::ComposeMove(out, x, none, turn, view);
    const double turned[16] = {-1, 0, 0, 0, -1, 0, 0, 0, 1, 1, 2, 3, 2, 7, 8, 9};
    ExpectMatrix(turned, out, 16, "rotation");
}

// A counter that moves on by a set number of ticks (1 ms each) at every reading.
class SteppedCounter : public vlnsw::PerformanceCounter {
public:
    int64_t now = 0, step = 40;
    int64_t Now() override { return now += step; }
    int64_t Frequency() override { return 1000; }
};

class Rate : public ::testing::Test {
protected:
    void SetUp() override { previous_ = vlnsw::SetPerformanceCounter(&counter); }
    void TearDown() override { vlnsw::SetPerformanceCounter(previous_); }
    SteppedCounter counter;
    vlnsw::PerformanceCounter* previous_ = nullptr;
};

TEST_F(Rate, StepsFollowTheTimeWeightedSum) {
    const struct {
        const char* what;
        int64_t tick;
        int values[4];
        int steps[4];
        int left;
    } cases[] = {
        {"50 every 40 ms", 40, {50, 50, 0, 0}, {0, 1, 0, 0}, 20},
        {"the first value only starts", 40, {1000, 0, 0, 0}, {0, 0, 0, 0}, 1000},
        {"large", 40, {1000, 1000, 0, 0}, {0, 24, 0, 0}, 80},
        {"twice the time counts twice", 80, {50, 50, 0, 0}, {0, 1, 0, 0}, 70},
        {"negative truncates toward zero", 40, {-50, -50, 0, 0}, {0, -1, 0, 0}, -19},
        {"a zero leaves the sum", 40, {50, 0, 50, 0}, {0, 0, 1, 0}, 20},   // and reads no time
    };
    for (const auto& c : cases) {
        counter.step = c.tick;
        vlnsw::CRateAccumulator rate(80);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.steps[i], rate.Step(c.values[i])) << c.what << " value " << i;
        EXPECT_EQ(c.left, rate.Accumulated()) << c.what;
    }
}

// A stream whose rest was lost goes on after a pause: one value gives at most the bound,
// and what lies beyond it is dropped.
TEST_F(Rate, OneValueGivesAtMostTheBound) {
    const struct {
        const char* what;
        int first;
        int64_t pause;
        int second;
        int steps;
        int left;
    } cases[] = {
        {"just the bound", 80, 40, 2560, 32, 80},
        {"one more is dropped", 80, 40, 2641, 32, 1},
        {"a minute", 350, 60000, 350, 32, 70},
        {"a minute down", -350, 60000, -350, -32, -69},
        {"a year", 30000, 1000LL * 3600 * 24 * 365, 30000, 32, 80},
    };
    ASSERT_EQ(32, vlnsw::CRateAccumulator::kMaxSteps);
    for (const auto& c : cases) {
        vlnsw::CRateAccumulator rate(80);
        counter.step = 40;
        EXPECT_EQ(0, rate.Step(c.first)) << c.what;
        counter.step = c.pause;
        EXPECT_EQ(c.steps, rate.Step(c.second)) << c.what;
        EXPECT_EQ(c.left, rate.Accumulated()) << c.what;
        // The stream goes on at its rate.
        counter.step = 40;
        EXPECT_EQ(c.steps > 0 ? 2 : -2, rate.Step(c.second > 0 ? 160 : -160)) << c.what;
    }
}

TEST_F(Rate, ALongPauseStaysWithinTheSumsRange) {
    vlnsw::CRateAccumulator rate(80);
    EXPECT_EQ(0, rate.Step(30000));
    counter.step = 1000LL * 3600 * 24 * 365;   // a year
    const int steps = rate.Step(30000);
    EXPECT_GT(steps, 0);
    EXPECT_LE(rate.Accumulated(), 80);
    rate.Reset();
    EXPECT_EQ(0, rate.Accumulated());
}

}  // namespace
