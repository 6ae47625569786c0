// The viewer's plain pieces: the neck's model under device input, the relaxation, the
// detail level, the command line and the projection's aspect.
#include <gtest/gtest.h>
#include <math.h>
#include "cmdline.h"
#include "device.h"
#include "hvtdata.h"
#include "scene.h"

using namespace ridavud;

namespace {

const double kPi = 3.14159265358979323846;

// Inside the fixture the name Model means this class, so the model's own type has to be written
// ridavud::Model.
class Model : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole struct is replaced because ResetModel alone would carry averages, phase and
        // rest flag over from the test before.
        g_model = ridavud::Model{};
        g_axes = AxisInput{};
        g_stats = FrameStats{};
        ResetModel();
    }
    // Input comes before relaxation, as RelaxModel acts on the rest flag that ApplyDeviceInput has
    // just set; while an input is held it returns at once.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ApplyDeviceInput();
            RelaxModel();
        }
    }
};

TEST_F(Model, ConstantPullStretchesAndThinsEveryNeckSegment) {
    StoreAxes(0, 100, 0, 0, 0, 0);
    // Ten frames fill the ten-entry history, so the average equals the load of a single frame.
    Frames(10);
    // Ty 100 is doubled to 200 and scaled to 0.2; 10 * 0.2 over a cross-section of pi gives 2 /
    // pi.
    EXPECT_NEAR(2 / kPi, g_model.histories[0].average, 1e-6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(1 + (2 / kPi * 2.25) / 5, g_model.segments[i].scaleY, 1e-5) << i;
        EXPECT_NEAR(1 - 0.33 * 2 / kPi * 2, g_model.segments[i].scaleX, 1e-5) << i;
        EXPECT_NEAR(g_model.segments[i].scaleX, g_model.segments[i].scaleZ, 1e-6);
    }
    EXPECT_NEAR(2 / kPi * 2.25 / 5 * 2.25, g_model.segments[5].offset, 1e-5);
    EXPECT_FALSE(IsModelSettled());
}

TEST_F(Model, BendsGrowWithTheSquareAndTwistLinearlyAlongTheNeck) {
    StoreAxes(100, 0, 0, 0, 50, 0);   // Tx bends about z, Ry twists
    Frames(10);
    double r = g_model.histories[2].average, q = g_model.histories[1].average;
    // 100 * 0.002 = 0.2, pushed negated.
    EXPECT_NEAR(-0.2, r, 1e-6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(i * i * r / 5 * 180 / kPi, g_model.segments[i].angleZ, 1e-3) << i;
        EXPECT_NEAR(i * q / 5 * 180 / kPi, g_model.segments[i].angleY, 1e-3) << i;
    }
    // Keeps the twist comparison above from passing merely because both sides are zero.
    EXPECT_NE(0.0, q);
}

TEST_F(Model, InputIsClampedOnTheLimitedAxesOnly) {
    StoreAxes(1000, 0, 0, 0, 0, 0);
    Frames(10);
    EXPECT_NEAR(-0.8, g_model.histories[2].average, 1e-6);   // 400 * 0.002, pushed negated
    // No reset is needed between inputs: ten new frames replace every entry, and a nonzero input
    // never lets the model come to rest.
    StoreAxes(0, 0, 0, 0, 5000, 0);
    Frames(10);
    double clamped = g_model.histories[1].average;
    StoreAxes(0, 0, 0, 0, 100, 0);   // 2 * 100 = 200, the limit itself
    Frames(10);
    EXPECT_NEAR(clamped, g_model.histories[1].average, 1e-9);
    // Rx only keeps the model from resting.
    StoreAxes(0, 0, 0, 1000, 0, 0);
    Frames(3);
    EXPECT_EQ(0, g_model.atRest);
}

TEST_F(Model, ReleasedCapSpringsBackAndSettles) {
    StoreAxes(0, 100, 0, 0, 0, 0);
    Frames(10);
    double before = g_model.histories[0].average;
    StoreAxes(0, 0, 0, 0, 0, 0);   // a zero event
    ApplyDeviceInput();             // still loads zeros; at rest only afterwards
    // One zero has replaced one of ten equal entries, which leaves nine tenths of the average.
    EXPECT_NEAR(before * 0.9, g_model.histories[0].average, 1e-9);
    EXPECT_EQ(1, g_model.atRest);
    RelaxModel();
    EXPECT_NEAR(before * 0.9 * 0.95, g_model.histories[0].average, 1e-9);
    int frames = 1;
    // From about 0.573, shrinking by 5 percent a frame, the average falls below 0.01 after 79
    // relaxations. The cap of 500 only stops an endless loop.
    while (!IsModelSettled() && frames < 500) {
        ApplyDeviceInput();
        RelaxModel();
        ++frames;
    }
    EXPECT_TRUE(IsModelSettled());
    EXPECT_LT(frames, 100);
    // The entries were zeroed by UpdateModel on the first call at rest, while the average decayed
    // on its own in RelaxModel.
    for (double e : g_model.histories[0].entries) EXPECT_EQ(0.0, e);
}

TEST_F(Model, ResetShowsTheNeutralPoseButKeepsTheAverages) {
    StoreAxes(0, 100, 0, 0, 0, 0);
    Frames(10);
    double average = g_model.histories[0].average;
    ResetModel();
    EXPECT_EQ(1.0f, g_model.segments[2].scaleY);
    EXPECT_EQ(0.0f, g_model.segments[5].offset);
    EXPECT_EQ(average, g_model.histories[0].average);
}

TEST_F(Model, DeviceEventsDriveTheInput) {
    const int32_t axes[6] = {1, -2, 3, -4, 5, -6};
    ApplyDeviceEvent(ZI_EVENT_MOTION, -1, axes);
    EXPECT_EQ(-6.0f, g_axes.v[5]);
    ApplyDeviceEvent(ZI_EVENT_BUTTON, 3, axes);   // another button: nothing
    EXPECT_EQ(1.0f, g_axes.v[0]);
    // The axes passed along are nonzero, so this shows that a zero event ignores them.
    ApplyDeviceEvent(ZI_EVENT_ZERO, -1, axes);
    for (float v : g_axes.v) EXPECT_EQ(0.0f, v);
    StoreAxes(0, 100, 0, 0, 0, 0);
    Frames(10);
    ApplyDeviceEvent(ZI_EVENT_BUTTON, 31, axes);  // resets the figure
    // Before the button this scale was about 1.29.
    EXPECT_EQ(1.0f, g_model.segments[0].scaleY);
}

TEST(FrameStatistics, LevelMovesEveryTenFramesWithinItsBounds) {
    g_stats = FrameStats{};
    // The start time must not be 0, which UpdateDetailLevel takes as no earlier time.
    uint32_t t = 1000;
    UpdateDetailLevel(t);
    UpdateDetailLevel(t);   // zero elapsed: not recorded
    EXPECT_EQ(0, g_stats.count);
    // Ten durations of 100 complete one window; its average is above 60, so the level drops by one
    // and one sample is added.
    for (int i = 0; i < 10; ++i) UpdateDetailLevel(t += 100);
    EXPECT_EQ(-1, g_stats.level);
    EXPECT_EQ(1.0f, g_stats.samples);
    EXPECT_EQ(100.0f, g_stats.totalTime);
    // 400 calls make 40 windows, far more than the steps left to the bound, so the level has to
    // stop there.
    for (int i = 0; i < 400; ++i) UpdateDetailLevel(t += 100);
    EXPECT_EQ(-11, g_stats.level);
    for (int i = 0; i < 400; ++i) UpdateDetailLevel(t += 10);
    EXPECT_EQ(11, g_stats.level);
    for (int i = 0; i < 30; ++i) UpdateDetailLevel(t += 45);   // within 30..60: stays
    EXPECT_EQ(11, g_stats.level);
    EXPECT_EQ(120, DetailOf(11).headSlices);
    EXPECT_FALSE(DetailOf(-2).texture);
    EXPECT_TRUE(DetailOf(-6).lighting);
    EXPECT_FALSE(DetailOf(-7).lighting);
    EXPECT_EQ(3, DetailOf(-99).headSlices);
    // The output is not checked; with samples recorded, the call runs through all the formatting.
    ReportStatistics();
}

TEST(Projection, AWindowOfHeightZeroKeepsAFiniteAspect) {
    EXPECT_FLOAT_EQ(2.0f, SceneAspect(1024, 512));
    EXPECT_FLOAT_EQ(300.0f, SceneAspect(300, 0));
    EXPECT_TRUE(std::isfinite(SceneAspect(0, 0)));
}

struct LineCase {
    const wchar_t* line;
    int polygon, depth, antialias, width, height;
    float fov;
};

TEST(CommandLine, LaterSwitchesOfTheTableWinAndValuesFollowTheirSwitch) {
    // The first two cases swap the switches and expect the same result, so their order on the line
    // does not decide. A value switch at the end of the line, with no value after it, leaves the
    // default.
    const LineCase cases[] = {
        {L"ridavud.exe -wireframe -shaded", 0, 1, 0, 512, 512, 60},
        {L"ridavud.exe -shaded -wireframe", 0, 1, 0, 512, 512, 60},
        {L"ridavud.exe -wireframe", 1, 1, 0, 512, 512, 60},
        {L"ridavud.exe -width 800 -3dfx", 0, 1, 0, 640, 480, 60},
        {L"ridavud.exe -height 300 -width", 0, 1, 0, 512, 300, 60},
        {L"ridavud.exe -greater -less -niceantia -fov 45.5", 0, 3, 2, 512, 512, 45.5f},
        {L"ridavud.exe -fov", 0, 1, 0, 512, 512, 60},
    };
    for (const LineCase& c : cases) {
        // Fresh settings for each case, so the expected defaults are not disturbed by the case
        // before.
        SceneSettings s;
        ProgramSettings p;
        ParseCommandLine(c.line, &s, &p);
        std::wstring w(c.line);
        // Narrowing character by character is enough here because the lines are plain ASCII; the
        // copy only labels failures.
        std::string line(w.begin(), w.end());
        EXPECT_EQ(c.polygon, s.polygonMode) << line;
        EXPECT_EQ(c.depth, s.depthMode) << line;
        EXPECT_EQ(c.antialias, s.antialiasing) << line;
        EXPECT_EQ(c.width, p.width) << line;
        EXPECT_EQ(c.height, p.height) << line;
        EXPECT_FLOAT_EQ(c.fov, s.fieldOfView) << line;
    }
}

TEST(CommandLine, TheCaptionIsCutToItsBuffer) {
    SceneSettings s;
    ProgramSettings p;
    ParseCommandLine(L"ridavud.exe -name Demo", &s, &p);
    EXPECT_STREQ(L"Demo", p.caption);
    std::wstring longName(300, L'x');
    ParseCommandLine((L"ridavud.exe -name " + longName + L" -lit").c_str(), &s, &p);
    // 79 characters and the terminator remain of the 300 given.
    EXPECT_EQ(79u, wcslen(p.caption));
    EXPECT_EQ(std::wstring(79, L'x'), std::wstring(p.caption));
    ProgramSettings q;
    ParseCommandLine(L"ridavud.exe -name", &s, &q);
    EXPECT_STREQ(L"ridavud", q.caption);
}

}  // namespace
