// The Default adapter and its wheel thread, with windows of kofapps: what it claims, the
// wheel thread's pace and positions, and the wheel standing in for scroll-bar lines in
// browser windows.
#include <gtest/gtest.h>
#include "adaptertest.h"
#include "basetest.h"
#include "defaultplugin.h"
#include "uirecorder.h"
#include "wheelthread.h"

namespace {

using kofadtest::Logged;
using kofadtest::Motion;
using koftest::Apps;

// The expected times fit 500 ms less 2.4 ms for each unit of the value's size, with a floor of 20
// ms. A value of 100 gives 260 ms; 208 would give 0.8 ms and is held at 20 ms. The sign makes no
// difference.
TEST(KofWheelThread, DueTimeFollowsTheValue)
{
    struct Case {
        int value;
        LONGLONG due;  // 100-ns units, relative
    } cases[] = {
        {100, -2600000}, {-100, -2600000}, {1, -4976000}, {150, -1400000},
        {200, -200000},  {-200, -200000},  {350, -200000}, {208, -200000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.due, KofWheelDueTime(c.value)) << c.value;
}

TEST(KofWheelThread, PositionIsTheCursorOrTheWindowsMiddle)
{
    // The middle of this window is (200, 300). Each coordinate is judged alone: a cursor at (50,
    // 250) is outside only horizontally, so x becomes 200 and y stays 250.
    RECT window = {100, 200, 300, 400};
    struct Case {
        POINT cursor, expected;
    } cases[] = {
        {{150, 250}, {150, 250}},  // inside
        {{50, 250}, {200, 250}},   // left of it
        {{350, 250}, {200, 250}},  // right of it
        {{150, 150}, {150, 300}},  // above
        {{10, 900}, {200, 300}},   // outside on both
    };
    for (const Case& c : cases) {
        POINT at = KofWheelPosition(c.cursor, window);
        EXPECT_EQ(c.expected.x, at.x) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(c.expected.y, at.y) << c.cursor.x << "," << c.cursor.y;
    }
    EXPECT_EQ(-120, KofWheelDelta(1));
    // Zero counts with the positive values here, so only a negative value turns the wheel the
    // other way.
    EXPECT_EQ(-120, KofWheelDelta(0));
    EXPECT_EQ(120, KofWheelDelta(-1));
}

// Doc and Moz both have the vertical scroll-bar style (0x200000), so the scroll test tells them
// apart by class and not by a missing scroll bar. Some class names are written in unusual letter
// case on purpose for the match test.
const char kWindows[] =
    "window Frame KofFrame - 40 40 700 500\n"
    "window Doc KofDoc Frame 10 10 300 300 style=0x200000\n"
    "window Moz MozillaWindowClass Frame 320 10 300 300 style=0x200000\n"
    "window Reader KofReader - 40 560 300 100\n"
    "window View AVL_AVView Reader 0 0 100 50\n"
    "window Amber Amber+External+View Reader 120 0 100 50\n"
    "window Desk Progman - 800 560 100 100\n"
    "window Tray Shell_TrayWnd - 800 680 100 50\n"
    "window Other kofother - 400 560 100 100\n"
    "window OtherChild avl_avpage Other 0 0 50 50\n"
    "front Frame\n";

// Starts the windows before the recorder and the plug-in and destroys them in reverse order, so
// the plug-in does not outlive the windows it works on.
class KofDefault : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(apps.Ready());
        ASSERT_TRUE(kofadtest::WaitFront(apps["Frame"]));
    }
    Apps apps{kWindows};
    uirecord::UiRecorder recorder;
    CKof_DefaultPlugin plugin;
};

TEST_F(KofDefault, ClaimsEveryForeignWindowWithTheLowestScore)
{
    // Created by the test process itself, and placed off the screen so that it covers none of the
    // other windows.
    HWND own = koftest::LocalWindow(L"KofOwn", L"own", nullptr, RECT{-2000, -2000, -1900, -1900});
    struct Case {
        HWND window;
        int score;
    } cases[] = {
        {own, 0},                        // a window of the host process
        {apps["Doc"], 1},  {apps["Frame"], 1}, {apps["Other"], 1},
        {apps["View"], 20},              // an Acrobat document view
        {apps["Amber"], 20}, {apps["OtherChild"], 20},  // any letter case
        {apps["Desk"], 0}, {apps["Tray"], 0},           // the desktop and the task bar
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.score, plugin.match(c.window)) << koftest::Narrow(CKofHWND(c.window).GetClassNameW());
    DestroyWindow(own);
}

TEST_F(KofDefault, HandlesThatAreNotWindowsAndTheDesktopScoreZero)
{
    auto cases = koftest::NotWindows();
    // HWND_MESSAGE is a special parent value and not the handle of an ordinary window, so it is
    // added to the shared list of bad handles.
    cases.push_back({"the message-only parent", HWND_MESSAGE});
    for (const auto& c : cases)
        EXPECT_EQ(0, plugin.match(c.window)) << c.what;
}

TEST_F(KofDefault, WheelStepsFollowTheValueUntilZero)
{
    CKof_WheelThread& wheel = plugin.getWheelThread();
    // The index is taken before the post, so a wheel line from an earlier step cannot satisfy the
    // wait.
    size_t seen = apps.Log().size();
    wheel.post(apps["Moz"], 300);
    EXPECT_TRUE(Logged(apps, "Moz wheel -120", seen));
    seen = apps.Log().size();
    // Posted while the wheel is still turning: a new value must change the direction without a
    // stop in between.
    wheel.post(apps["Moz"], -300);
    EXPECT_TRUE(Logged(apps, "Moz wheel 120", seen));
    wheel.post(apps["Moz"], 0);
    // Leaves time for a step already under way to reach the log before the count is taken. At the
    // pace of -300, one step every 20 ms, the 300 ms that follow would hold about fifteen more.
    Sleep(100);
    size_t stopped = apps.Log().size();
    Sleep(300);
    EXPECT_EQ(stopped, apps.Log().size()) << "no step after a value of 0";
}

TEST_F(KofDefault, ScrollUsesTheWheelInBrowsersAndLinesElsewhere)
{
    // Over a browser window: wheel steps, no scroll messages.
    recorder.cursor = apps.Centre("Moz");
    size_t seen = apps.Log().size();
    plugin.IScrollUpDown(Motion(300));
    EXPECT_EQ(apps["Moz"], plugin.getPanFocus().m_hWnd);
    EXPECT_TRUE(Logged(apps, "Moz wheel -120", seen));
    // An event without motion ends the gesture, which must also release the pan focus.
    plugin.IScrollUpDown(CKof_Event());
    EXPECT_FALSE(plugin.getPanFocus().HasWindow());
    // LinesFrom does not wait, but the wheel line has already arrived by now, so a scroll message
    // sent along with it would normally show.
    EXPECT_TRUE(kofadtest::LinesFrom(apps, seen, "Moz vscroll").empty());
    // Over a document with a scroll bar: scroll-bar lines.
    Sleep(100);
    recorder.cursor = apps.Centre("Doc");
    seen = apps.Log().size();
    // A single motion need not produce a line, so motions are repeated until one is logged, at
    // most 20 times with a wait of up to 20 ms before each. The 1 in the expected line is
    // SB_LINEDOWN.
    for (int i = 0; i < 20 && !Logged(apps, "Doc vscroll 1 0 0", seen, 20); ++i)
        plugin.IScrollUpDown(Motion(300));
    EXPECT_TRUE(Logged(apps, "Doc vscroll 1 0 0", seen));
    plugin.IScrollUpDown(CKof_Event());
    EXPECT_TRUE(kofadtest::LinesFrom(apps, seen, "Doc wheel").empty());
}

TEST_F(KofDefault, WheelFunctionFollowsThePanFocus)
{
    // Doc has a scroll bar and gets scroll lines from IScrollUpDown, yet IWheelUpDown must send it
    // wheel steps. The value of -250 also checks the upward direction.
    recorder.cursor = apps.Centre("Doc");
    size_t seen = apps.Log().size();
    plugin.IWheelUpDown(Motion(-250));
    EXPECT_EQ(apps["Doc"], plugin.getPanFocus().m_hWnd);
    EXPECT_TRUE(Logged(apps, "Doc wheel 120", seen));
    plugin.IWheelUpDown(CKof_Event());
    EXPECT_FALSE(plugin.getPanFocus().HasWindow());
}

}  // namespace
