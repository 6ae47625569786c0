// The view mover against the fake host's page view: zoom limits, pan remainders, the
// centre kept while zooming, the axes, the speed buttons and the port.
#include <math.h>
#include "acrotest.h"
#include "acroviewmover.h"

namespace {

using namespace acrotest;

// Sets the port reply and the scales directly, so these tests need no driver, window or handshake.
class Mover : public CAcroViewMover {
public:
    Mover() : CAcroViewMover(fakeacro::Table()) {}
    void SetPort(LPARAM port) { m_portReply = port; }
    void SetScales(float translation, float rotation) {
        m_transScale = translation;
        m_rotScale = rotation;
    }
};

// Each test gets a new mover, but within a test it outlives the Reset calls: its pan remainders
// carry over from case to case while the fake view starts again.
class AcroViewMover : public ::testing::Test {
protected:
    void SetUp() override { fakeacro::Reset(); }
    fakeacro::View& view = fakeacro::State();
    Mover mover;
};

const AcroFixed kPercent8 = 5243;   // 0.08 in 16.16

struct ZoomCase {
    AcroFixed zoom;
    // A natural logarithm: the new zoom is the old one times e to the step, rounded to 16.16. From
    // 65536, log 2 gives 131072 and 1/4096 gives 65552, while 1/262144 gives 65536.25, which
    // rounds back to 65536 and so makes no zoom call.
    double step;
    AcroFixed expected;   // 0: no zoom call
};

TEST_F(AcroViewMover, ZoomStepsWithinTheLimitsAndOnlyWhenTheValueChanges) {
    const ZoomCase cases[] = {
        {65536, log(2.0), 131072},
        {65536, -log(2.0), 32768},
        {kPercent8, -0.1, 0},                       // 8 %: no further out
        {kPercent8, log(2.0), 10486},               // but in
        {(AcroFixed)(15.85 * 65536), 0.1, 0},       // no further in
        {(AcroFixed)(15.85 * 65536), -log(2.0), 519373},
        {65536, 1.0 / (4096 * 64), 0},              // the 16.16 value stays 65536
        {65536, 1.0 / 4096, 65552},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom) + " " + std::to_string(c.step));
        fakeacro::Reset();
        view.zoom = c.zoom;
        mover.Move(0, 0, c.step);
        EXPECT_EQ(c.expected ? 1 : 0, fakeacro::CountCalls("zoom "));
        EXPECT_EQ(c.expected ? 1 : 0, fakeacro::CountCalls("refresh"));
        if (c.expected) {
            // Entry 0 is the "prepare" that a step begins with, so the zoom comes next.
            EXPECT_EQ("zoom " + std::to_string(c.expected), fakeacro::Calls()[1]);
        }
        EXPECT_EQ(c.expected ? c.expected : c.zoom, view.zoom);
        // The view is scrolled and drawn in every case, the refresh last.
        EXPECT_EQ(1, fakeacro::CountCalls("scroll "));
        EXPECT_EQ(c.expected ? "refresh" : "draw", fakeacro::Calls().back());
    }
}

TEST_F(AcroViewMover, PanRemaindersAreCarriedAcrossSteps) {
    // At 100 % ten steps of a quarter pixel scroll by 2 pixels and keep a half.
    for (int i = 0; i < 10; ++i) mover.Move(0.25, -0.25, 0);
    // Ten quarters make 2.5: 2 is scrolled and 0.5 stays. Two more steps reach 3, which gives the
    // third pixel below. A positive x pan lowers scrollX while a positive y pan raises scrollY,
    // hence both are negative here.
    EXPECT_EQ(-2, view.scrollX);
    EXPECT_EQ(-2, view.scrollY);
    EXPECT_EQ(10, fakeacro::CountCalls("scroll "));
    EXPECT_EQ(10, fakeacro::CountCalls("draw"));
    EXPECT_EQ(0, fakeacro::CountCalls("zoom "));
    mover.Move(0.25, -0.25, 0);
    EXPECT_EQ(-2, view.scrollX);
    mover.Move(0.25, -0.25, 0);
    EXPECT_EQ(-3, view.scrollX);
    EXPECT_EQ(-3, view.scrollY);
}

TEST_F(AcroViewMover, PansSlowerByTheFourthRootOfTheZoom) {
    view.zoom = 16 * 65536;   // s = 2
    // Divided by s, each step of 1 is half a pixel, so four of them make 2.
    for (int i = 0; i < 4; ++i) mover.Move(1, 0, 0);
    EXPECT_EQ(-2, view.scrollX);
    EXPECT_EQ(0, view.scrollY);
}

TEST_F(AcroViewMover, ThePagePointAtTheCentreStaysThereWhileZooming) {
    view.aperture = {10, 20, 811, 621};
    view.scrollX = 137;
    view.scrollY = 59;
    const double cx = 10 + 801 / 2, cy = 20 + 601 / 2;
    for (double step : {0.3, 0.3, -0.9, 0.05}) {
        double h0, v0;
        fakeacro::PageAt(cx, cy, &h0, &v0);
        mover.Move(0, 0, step);
        double h, v;
        fakeacro::PageAt(cx, cy, &h, &v);
        // One screen pixel in page units at the new zoom, for instance 0.5 at 200 %.
        const double pixel = 65536.0 / view.zoom;
        EXPECT_NEAR(h0, h, pixel) << step;
        EXPECT_NEAR(v0, v, pixel) << step;
    }
    EXPECT_EQ(4, fakeacro::CountCalls("zoom "));
}

TEST_F(AcroViewMover, AStepIsDroppedWithoutAViewAPageViewOrWhileTheHostIsBlocked) {
    view.active = false;
    mover.Move(3, 3, 0.5);
    // Each condition is restored before the next is set, so each must stop the step by itself,
    // before even the "prepare" call.
    view.active = true;
    view.blocked = true;
    mover.Move(3, 3, 0.5);
    view.blocked = false;
    view.hasPage = false;
    mover.Move(3, 3, 0.5);
    EXPECT_TRUE(fakeacro::Calls().empty());
}

TEST_F(AcroViewMover, AZoomOfZeroFromTheHostDropsTheStep) {
    for (AcroFixed zoom : {0, -65536}) {
        fakeacro::Reset();
        view.zoom = zoom;
        mover.Move(4, 4, 0.5);
        EXPECT_EQ(std::vector<std::string>{"prepare"}, fakeacro::Calls()) << zoom;
    }
    // The remainders were not touched either.
    fakeacro::Reset();
    // From an empty remainder four quarters make exactly one pixel; a pan of 4 kept from the
    // dropped steps would add to it. The reset above also replaces the last case's negative zoom.
    for (int i = 0; i < 4; ++i) mover.Move(0.25, 0, 0);
    EXPECT_EQ(-1, view.scrollX);
}

// Eight counts make one pixel at 100 %: Tx = -80 gives panX 80 and a scroll of -10. The axis
// values are multiples of 8, so no remainder passes to the next case, which uses the same mover.
struct AxisCase {
    float tx, ty, tz, rx, ry, rz;
    double scrollX, scrollY;   // change of the scroll offset
    bool zooms;
};

TEST_F(AcroViewMover, MotionPansByTheDominantPairOrZooms) {
    mover.SetPort(VWM_PORT_USB);
    const AxisCase cases[] = {
        {-80, 0, 0, 0, 0, 0, -10, 0, false},    // push: panX = -Tx
        {0, 0, 40, 0, 0, 0, 0, 5, false},       // panY = Tz
        {16, 8, -16, 0, 0, 0, 2, -2, false},    // pan wins over a smaller zoom
        {0, -400, 0, 0, 0, 0, 0, 0, true},      // pull up: zoom = -Ty
        {8, -400, 0, 0, 0, 0, 0, 0, true},
        {8, 0, 0, 40, 0, 80, -10, 5, false},     // the twist dominates: panX = Rz, panY = Rx
        {0, 0, 0, 0, 0, 0, 0, 0, false},        // the zero event: drawn where it is
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.tx) + " " + std::to_string(c.ty) + " " + std::to_string(c.rz));
        fakeacro::Reset();
        CAcroEvent e(0, 0);
        e.type = 2;
        e.tx = c.tx, e.ty = c.ty, e.tz = c.tz, e.rx = c.rx, e.ry = c.ry, e.rz = c.rz;
        EXPECT_EQ(1, mover.OnMotion(e));
        EXPECT_EQ(c.zooms ? 1 : 0, fakeacro::CountCalls("zoom "));
        if (!c.zooms) {
            EXPECT_EQ(c.scrollX, view.scrollX);
            EXPECT_EQ(c.scrollY, view.scrollY);
        } else {
            EXPECT_GT(view.zoom, 65536);
        }
        EXPECT_EQ(1, fakeacro::CountCalls("draw"));
    }
    mover.axisMode = 0;   // Tx, Ty pan and Tz zooms
    fakeacro::Reset();
    // Its type stays at the default 4 and it still pans: the mover goes by the axis values.
    CAcroEvent e;
    e.tx = 16, e.ty = 8;
    mover.OnMotion(e);
    EXPECT_EQ(-2, view.scrollX);
    EXPECT_EQ(1, view.scrollY);
}

TEST_F(AcroViewMover, NothingMovesUnlessThePortReplyIs0) {
    CAcroEvent push;
    push.type = 2;
    push.tx = -80;
    // -1 is the value before a reply has come. 0x10000 has zeros in its low 16 bits, so a
    // comparison cut to 16 bits would take it for 0.
    for (LPARAM port : {(LPARAM)-1, (LPARAM)VwmSerialPort(1), (LPARAM)VwmSerialPort(3), (LPARAM)0x10000}) {
        mover.SetPort(port);
        EXPECT_EQ(1, mover.OnMotion(push));
        EXPECT_EQ(1, mover.OnButton(CAcroEvent::Button(6)));
        EXPECT_EQ(1.0f, mover.GetTransScale());
    }
    EXPECT_TRUE(fakeacro::Calls().empty());
    mover.SetPort(VWM_PORT_USB);
    mover.OnMotion(push);
    EXPECT_EQ(1, fakeacro::CountCalls("scroll "));
}

struct SpeedCase {
    float before;
    int32_t button;
    float after;
};

// Button 6 doubles a value under 64 and otherwise sets 64, so 40 goes past the bound to 80 and the
// next press brings it back to 64. Button 5 halves a value above 1/64 and otherwise sets 1/64, so
// 0.02 falls to 0.01 and then rises to 1/64. Button 7 sets 1; 4 and 8 change nothing.
TEST_F(AcroViewMover, SpeedButtonsCheckTheirBoundOnTheOldValue) {
    mover.SetPort(VWM_PORT_USB);
    const SpeedCase cases[] = {
        {1, 6, 2},   {40, 6, 80},       {64, 6, 64},       {80, 6, 64},    {1, 5, 0.5f}, {0.02f, 5, 0.01f},
        {0.01f, 5, 1.0f / 64}, {1.0f / 64, 5, 1.0f / 64}, {80, 7, 1}, {0.25f, 7, 1}, {3, 4, 3}, {3, 8, 3},
    };
    for (const SpeedCase& c : cases) {
        mover.SetScales(c.before, c.before * 2);
        mover.OnButton(CAcroEvent::Button(c.button));
        EXPECT_FLOAT_EQ(c.after, mover.GetTransScale()) << c.before << " button " << c.button;
    }
    // The rotation scale steps alike, from its own value.
    mover.SetScales(1, 40);
    mover.OnButton(CAcroEvent::Button(6));
    EXPECT_FLOAT_EQ(2, mover.GetTransScale());
    EXPECT_FLOAT_EQ(80, mover.GetRotScale());
    mover.OnButton(CAcroEvent::Button(7));
    EXPECT_FLOAT_EQ(1, mover.GetRotScale());
}

}  // namespace
