/*
 * Checks how motion and button events are built and read, and how a motion controller reduces a
 * motion to its dominant axis. The event tests work on CKvoEvent alone. The controller tests pass
 * events to FilterMotion, which changes the event in place and keeps the chosen axis in
 * m_nDominantAxis, so the result of one call depends on the calls before it. The last test goes
 * through OnResumed and OnSuspended instead and looks at the events that arrive in OnMotion.
 */
#include <vector>
#include "fwtest.h"
#include "kvoframework/kvomotioncontroller.h"

namespace {

TEST(Event, Constructors)
{
    CKvoEvent zero;
    EXPECT_EQ(CKvoEvent::ZERO, zero.m_nType);
    EXPECT_EQ(-1, zero.m_nPressed);
    EXPECT_EQ(-1, zero.m_nReleased);
    EXPECT_EQ(CKvoEvent::ZERO, CKvoEvent(0, 0, 0, 0, 0, 0).m_nType);
    CKvoEvent moving(0, 0, 1, 0, 0, 0);
    EXPECT_EQ(CKvoEvent::MOTION, moving.m_nType);
    CKvoEvent raw(-1024, 1023, -512, 7, -8, 511);
    const double expected[6] = {-1024, 1023, -512, 7, -8, 511};   // unscaled
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], raw.GetAxis(i));
    EXPECT_EQ(-1, raw.m_nPressed);
    // A button event fills one of the two fields and leaves the other at -1: press 16 gives 16 and
    // -1, release 3 gives -1 and 3.
    CKvoEvent press(16, true), release(3, false);
    EXPECT_EQ(CKvoEvent::BUTTON, press.m_nType);
    EXPECT_EQ(16, press.m_nPressed);
    EXPECT_EQ(-1, press.m_nReleased);
    EXPECT_EQ(-1, release.m_nPressed);
    EXPECT_EQ(3, release.m_nReleased);
    EXPECT_EQ(0.0, release.GetAxis(2));
}

TEST(Event, AxisAccessOutsideTheSixAxes)
{
    CKvoEvent e(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(0.0, e.GetAxis(6));
    EXPECT_EQ(0.0, e.GetAxis(-1));
    // Writes outside 0 to 5 must be dropped without touching a neighbour; the axes hold 1 to 6, so
    // a stray 9 would show up in the loop below.
    e.SetAxis(-1, 9.0);
    e.SetAxis(6, 9.0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(i + 1.0, e.GetAxis(i));
    e.SetAxis(5, -2.5);
    EXPECT_EQ(-2.5, e.GetAxis(5));
    e.Reset();
    EXPECT_EQ(CKvoEvent::ZERO, e.m_nType);
    EXPECT_EQ(0.0, e.GetAxis(0));
}

// Records a copy of each motion it receives. OnMotion returns 7, unlike the other overrides, so a
// caller's result can be traced back to it.
class Controller : public CKvoMotionController {
public:
    std::vector<CKvoEvent> motions;
    int OnButton(CKvoEvent&) override { return 1; }
    int OnConnected() override { return 1; }
    int OnFunctionsChanged() override { return 1; }
    int OnMotion(CKvoEvent& e) override
    {
        motions.push_back(e);
        return 7;
    }
    int OnButtonFunctionChanged(int, const CKvoFunction&) override { return 1; }
    int OnUnusedNotification1() override { return 0; }
    int OnDominantChanged(int) override { return 1; }
    int OnTranslationsChanged(int) override { return 1; }
    int OnRotationsChanged(int) override { return 1; }
    int OnUnusedNotification2() override { return 0; }
    int OnSensitivityChanged(float) override { return 1; }
};

// One dominant filtering: the axes before, the axis remembered before, the axes after
// and the axis remembered after.
struct DominantCase {
    const char* what;
    double in[6];
    int rememberedBefore;
    double out[6];
    int rememberedAfter;
};

TEST(Controller, DominantFilterCases)
{
    // Added to 1.0 in double precision this still gives a larger number, but rounded to float the
    // sum is 1.0 again. The last case therefore counts as a tie, and the remembered Ty stays.
    const float tiny = 1e-9f;
    const DominantCase cases[] = {
        {"all equal: the remembered Tx", {4, 4, 4, 4, 4, 4}, 0, {4, 0, 0, 0, 0, 0}, 0},
        {"tie with the remembered Ry", {5, 0, 0, 0, -5, 0}, 4, {0, 0, 0, 0, -5, 0}, 4},
        {"Tx and Rz equal, remembered Ty at 0: Tx", {3, 0, 0, 0, 0, 3}, 1, {3, 0, 0, 0, 0, 0}, 0},
        {"strictly larger wins", {1, -2, 0, 9, 0, 0}, 0, {0, 0, 0, 9, 0, 0}, 3},
        {"negative magnitudes", {1, 0, -7, 0, 6, 0}, 5, {0, 0, -7, 0, 0, 0}, 2},
        {"below single precision: a tie", {1.0 + tiny, 1.0, 0, 0, 0, 0}, 1, {0, 1.0, 0, 0, 0, 0}, 1},
    };
    for (const DominantCase& dc : cases) {
        SCOPED_TRACE(dc.what);
        Controller c;
        c.m_bDominantFilter = 1;
        c.m_nDominantAxis = dc.rememberedBefore;
        // Built with a nonzero axis so that the type is MOTION; a ZERO event would reset the
        // remembered axis instead of being filtered.
        CKvoEvent e(1, 0, 0, 0, 0, 0);
        for (int i = 0; i < 6; ++i)
            e.SetAxis(i, dc.in[i]);
        EXPECT_TRUE(c.FilterMotion(e));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(dc.out[i], e.GetAxis(i)) << "axis " << i;
        EXPECT_EQ(dc.rememberedAfter, c.m_nDominantAxis);
    }
}

TEST(Controller, TheChoiceIsStickyUntilAnotherAxisIsStrictlyLarger)
{
    Controller c;
    c.m_bDominantFilter = 1;
    CKvoEvent a(0, 0, 0, 0, 8, 0);
    c.FilterMotion(a);
    EXPECT_EQ(4, c.m_nDominantAxis);
    CKvoEvent b(8, 0, 0, 0, 8, 0);   // Tx only ties
    c.FilterMotion(b);
    EXPECT_EQ(0.0, b.GetAxis(0));
    EXPECT_EQ(8.0, b.GetAxis(4));
    CKvoEvent d(9, 0, 0, 0, 8, 0);
    c.FilterMotion(d);
    EXPECT_EQ(0, c.m_nDominantAxis);
    EXPECT_EQ(0.0, d.GetAxis(4));
}

TEST(Controller, ZeroEventResetsTheAxisEvenWithTheFilterOff)
{
    Controller c;
    c.m_nDominantAxis = 5;
    CKvoEvent moving(1, 2, 3, 4, 5, 6);
    c.FilterMotion(moving);   // filter off: untouched
    EXPECT_EQ(2.0, moving.GetAxis(1));
    EXPECT_EQ(5, c.m_nDominantAxis);
    CKvoEvent zero;
    c.FilterMotion(zero);
    EXPECT_EQ(0, c.m_nDominantAxis);
}

TEST(Controller, ResumeAndSuspendDeliverAZeroEvent)
{
    Controller c;
    // Starts away from 0, so the 0 expected below shows that the remembered axis was reset on the
    // way.
    c.m_nDominantAxis = 3;
    EXPECT_EQ(7, c.OnResumed());
    EXPECT_EQ(7, c.OnSuspended());
    // Stops the test here if the count is wrong, before motions[0] is read.
    ASSERT_EQ(2u, c.motions.size());
    EXPECT_EQ(CKvoEvent::ZERO, c.motions[0].m_nType);
    EXPECT_EQ(0, c.m_nDominantAxis);
    CKvoEvent e;
    EXPECT_EQ(1, c.AcceptButton(e));
}

}  // namespace
