// Line and thumb scrolling of the pan focus, on windows of the test program (a window's
// own standard scroll bar can only be read within its process under Wine): which window
// gets which message, the pace of the line steps, and where the thumb may go.
#include <gtest/gtest.h>
#include "basetest.h"

namespace {

using koftest::LocalLog;
using koftest::LocalWindow;
using koftest::TestPlugin;

RECT At(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

CKof_Event Motion(int a0, int a1 = 0) { return CKof_Event(a0, a1, 0, 0, 0, 0, -1, 0); }

void SetRange(HWND window, int bar, int minimum, int maximum, UINT page, int position)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    info.nMin = minimum;
    info.nMax = maximum;
    info.nPage = page;
    info.nPos = position;
    SetScrollInfo(window, bar, &info, FALSE);
}

class KofScrolling : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalLog().clear();
        frame = LocalWindow(L"KofFrame", L"frame", nullptr, At(-3000, 10, 600, 400));  // off the screen
        pane = LocalWindow(L"KofPane", L"pane", frame, At(10, 10, 300, 300), WS_VSCROLL | WS_HSCROLL);
        bar = LocalWindow(L"ScrollBar", L"bar", frame, At(320, 10, 16, 300), SBS_VERT);
        ASSERT_NE(nullptr, bar);
        // The thumb accumulators are shared by the process: a non-motion event resets them.
        plugin.thumbPan(CKof_Event());
    }
    void TearDown() override { DestroyWindow(frame); }
    // The messages that the events sent, one event after another.
    std::vector<std::string> Feed(void (CKof_Plugin::*operation)(const CKof_Event&), const CKof_Event& e, int times)
    {
        LocalLog().clear();
        for (int i = 0; i < times; ++i)
            (plugin.*operation)(e);
        return LocalLog();
    }
    CKofWindow PaneWithBar()
    {
        CKofWindow w(pane);
        CKofHWND control(bar);
        control.SetStyle(KOF_VSCROLL);
        w.SetScrollbar(control);
        return w;
    }
    TestPlugin plugin;
    HWND frame = nullptr, pane = nullptr, bar = nullptr;
};

typedef std::vector<std::string> Lines;

TEST_F(KofScrolling, ALineStepIsDueAfterHalfAPeriodAndSmallValuesCountAsTheBottomOfTheRange)
{
    plugin.setPanFocus(CKofWindow(pane));
    // Values below 60 count as 60: one step a second at 100 events a second, the first
    // after half of that (a reset leaves the trigger at half its threshold).
    EXPECT_EQ(Lines{}, Feed(&CKof_Plugin::lineUpDown, Motion(10), 49));
    EXPECT_EQ(Lines{"pane vscroll 1 0 0"}, Feed(&CKof_Plugin::lineUpDown, Motion(10), 1));
    EXPECT_EQ(Lines{}, Feed(&CKof_Plugin::lineUpDown, Motion(-59), 99));
    EXPECT_EQ(Lines{"pane vscroll 0 0 0"}, Feed(&CKof_Plugin::lineUpDown, Motion(-59), 1));
    // A zero event resets the trigger and sends nothing.
    EXPECT_EQ(Lines{}, Feed(&CKof_Plugin::lineUpDown, CKof_Event(), 1));
    EXPECT_EQ(Lines{}, Feed(&CKof_Plugin::lineUpDown, Motion(1), 49));
    EXPECT_EQ(Lines{"pane vscroll 1 0 0"}, Feed(&CKof_Plugin::lineUpDown, Motion(1), 1));
    // A full deflection steps every other event; beyond it every event, one line each.
    plugin.lineUpDown(CKof_Event(0, 0, 0, 0, 0, 0, 1, 1));  // a button event resets as well
    EXPECT_EQ(Lines(2, "pane vscroll 1 0 0"), Feed(&CKof_Plugin::lineUpDown, Motion(350), 4));
    EXPECT_EQ(Lines(3, "pane vscroll 0 0 0"), Feed(&CKof_Plugin::lineUpDown, Motion(-2000), 3));
}

TEST_F(KofScrolling, ALineGoesToTheBarsParentWithTheBarOrToTheWindowItself)
{
    plugin.setPanFocus(PaneWithBar());
    EXPECT_EQ(Lines{"frame vscroll 1 0 bar"}, Feed(&CKof_Plugin::lineUpDown, Motion(400), 1));
    // Horizontally the pane has no control: its own bar, lParam 0, on trigger 0.
    EXPECT_EQ(Lines{"pane hscroll 0 0 0"}, Feed(&CKof_Plugin::lineLeftRight, Motion(-400), 1));
    // Pan: axis 0 across, axis 1 along.
    plugin.linePan(CKof_Event());
    EXPECT_EQ((Lines{"pane hscroll 1 0 0", "frame vscroll 0 0 bar"}), Feed(&CKof_Plugin::linePan, Motion(400, -400), 1));
}

TEST_F(KofScrolling, TheThumbMovesByTheAccumulatedValueWithinItsLimits)
{
    plugin.setPanFocus(CKofWindow(pane));
    SetRange(pane, SB_VERT, 0, 100, 10, 50);  // 200 units a position
    EXPECT_EQ(Lines{}, Feed(&CKof_Plugin::thumbUpDown, Motion(150), 1));
    EXPECT_EQ(Lines{"pane vscroll 5 51 0"}, Feed(&CKof_Plugin::thumbUpDown, Motion(150), 1));  // 100 stay
    EXPECT_EQ(Lines{"pane vscroll 5 49 0"}, Feed(&CKof_Plugin::thumbUpDown, Motion(-300), 1));  // -200: one back
    // Past the end: nMax - nPage; before the start: nMin + 1, not nMin.
    EXPECT_EQ(Lines{"pane vscroll 5 90 0"}, Feed(&CKof_Plugin::thumbUpDown, Motion(20000), 1));
    EXPECT_EQ(Lines{"pane vscroll 5 1 0"}, Feed(&CKof_Plugin::thumbUpDown, Motion(-20000), 1));
    // Already there: no message.
    SetRange(pane, SB_VERT, 0, 100, 10, 90);
    EXPECT_EQ(Lines{}, Feed(&CKof_Plugin::thumbUpDown, Motion(20000), 1));
    SetRange(pane, SB_VERT, 0, 100, 10, 1);
    EXPECT_EQ(Lines{}, Feed(&CKof_Plugin::thumbUpDown, Motion(-20000), 1));
    // A non-motion event empties the accumulator.
    SetRange(pane, SB_VERT, 0, 100, 10, 50);
    Feed(&CKof_Plugin::thumbUpDown, Motion(199), 1);
    plugin.thumbUpDown(CKof_Event());
    EXPECT_EQ(Lines{}, Feed(&CKof_Plugin::thumbUpDown, Motion(199), 1));
}

TEST_F(KofScrolling, AControlIsReadAndAddressedAndAnEmptyRangeTakesTheDivisor80)
{
    plugin.setPanFocus(PaneWithBar());
    SetRange(bar, SB_CTL, 0, 200, 20, 100);  // 100 units a position
    EXPECT_EQ(Lines{"frame vscroll 5 101 bar"}, Feed(&CKof_Plugin::thumbUpDown, Motion(100), 1));

    // An empty range: 100 units make one step of 80 (the position cannot move), 20 stay.
    SetRange(bar, SB_CTL, 5, 5, 0, 5);
    EXPECT_EQ(Lines{}, Feed(&CKof_Plugin::thumbUpDown, Motion(100), 1));
    SetRange(bar, SB_CTL, 0, 1000, 0, 500);  // 20 units a position
    EXPECT_EQ(Lines{"frame vscroll 5 501 bar"}, Feed(&CKof_Plugin::thumbUpDown, Motion(1), 1));

    // Pan: the horizontal part reads the pane's own horizontal bar.
    SetRange(pane, SB_HORZ, 0, 100, 0, 10);
    SetRange(bar, SB_CTL, 0, 200, 20, 100);
    plugin.thumbPan(CKof_Event());
    EXPECT_EQ((Lines{"pane hscroll 5 9 0", "frame vscroll 5 102 bar"}), Feed(&CKof_Plugin::thumbPan, Motion(-200, 200), 1));
}

}  // namespace
