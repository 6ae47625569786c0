// The pan focus among windows of kofapps in front: which window the cursor (the seams'
// cursor, the foreground being real) makes the pan focus, in the order of the
// candidates, and how the wrappers follow it and let it go.
#include <gtest/gtest.h>
#include "basetest.h"
#include "kofrun.h"

namespace {

using koftest::Apps;
using koftest::TestPlugin;

// A frame in front: a document pane that scrolls by its own style, a plain pane, a grid
// with a scroll-bar control beside it, a command bar and a part of it, a list with the
// keyboard focus, and a browser's overlay element that is the only child of its box.
const char kWindows[] =
    "window Frame KofFrame - 40 40 720 560\n"
    "window Doc KofDoc Frame 10 10 300 300 style=0x300000\n"
    "window Plain KofPlain Frame 320 10 150 150\n"
    "window Grid KofGrid Frame 10 320 300 100\n"
    "window GridBar ScrollBar Frame 310 320 16 100 style=1\n"
    "window Ribbon MsoCommandBar Frame 480 10 150 100 style=0x200000\n"
    "window RibbonPart KofPart Ribbon 0 0 100 50 style=0x200000\n"
    "window List KofList Frame 480 200 150 150 style=0x200000\n"
    "window Box KofBox Frame 320 200 150 150\n"
    "window Overlay MSHTML40_Origin_Class Box 0 0 150 150\n"
    "window Inner KofInner Overlay 10 10 100 100\n"
    "front Frame\n"
    "focus List\n";

class KofPanFocus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(apps.Ready()); }
    // The window the pan-focus search chooses with the cursor over the window.
    HWND ChosenOver(const std::string& id, DWORD flags = KOF_VSCROLL)
    {
        recorder.cursor = apps.Centre(id);
        CKofWindow chosen;
        HWND result = plugin.getMouseCursorPanFocus(chosen, flags);
        EXPECT_EQ(result, chosen.m_hWnd);
        return result;
    }
    Apps apps{kWindows};
    koftest::InputForwarder recorder;
    TestPlugin plugin;
};

TEST_F(KofPanFocus, TheCandidatesComeInTheirOrder)
{
    // 1. The window under the cursor.
    EXPECT_EQ(apps["Doc"], ChosenOver("Doc"));
    // 2. Not scrollable there: the pan focus, a child of the active window.
    plugin.setPanFocus(CKofWindow(apps["Grid"]));
    CKofWindow chosen;
    recorder.cursor = apps.Centre("Plain");
    EXPECT_EQ(apps["Grid"], plugin.getMouseCursorPanFocus(chosen, KOF_VSCROLL));
    EXPECT_EQ(apps["GridBar"], chosen.GetVScrollbar().m_hWnd);  // its bar was found for it
    // 3. The earlier pan focus.
    plugin.setPanFocus(CKofWindow(apps["Doc"]));
    plugin.setPanFocus(CKofWindow(apps["Plain"]));
    EXPECT_EQ(apps["Doc"], ChosenOver("Plain"));
    // 4. The focus window.
    TestPlugin fresh;
    recorder.cursor = apps.Centre("Plain");
    EXPECT_EQ(apps["List"], fresh.getMouseCursorPanFocus(chosen, KOF_VSCROLL));
    // Nothing passes: the window is emptied.
    recorder.cursor = apps.Centre("Plain");
    chosen = apps["Doc"];
    EXPECT_EQ(nullptr, fresh.getMouseCursorPanFocus(chosen, KOF_HSCROLL));
    EXPECT_FALSE(chosen.HasWindow());
}

TEST_F(KofPanFocus, CommandBarsNeverScrollAndABarStandsForItsWindow)
{
    EXPECT_EQ(apps["List"], ChosenOver("Ribbon"));      // the focus window instead
    EXPECT_EQ(apps["List"], ChosenOver("RibbonPart"));  // a part of one neither
    CKofWindow ribbon(apps["Ribbon"]);
    EXPECT_FALSE(plugin.isWindowScrollable(ribbon, KOF_VSCROLL));
    // The scroll bar under the cursor gives way to the window it scrolls.
    EXPECT_EQ(apps["Grid"], ChosenOver("GridBar"));
    EXPECT_EQ(apps["Grid"], plugin.findScrollbarParent(apps["GridBar"]));
    CKofWindow bar(apps["GridBar"]);
    EXPECT_FALSE(plugin.isWindowScrollable(bar, KOF_VSCROLL));
    // Under a browser's overlay element with nothing behind it, the search goes on into
    // the element.
    recorder.cursor = apps.Centre("Inner");
    EXPECT_EQ(apps["Inner"], plugin.getWindowUnderCursor());
    EXPECT_EQ(nullptr, plugin.getActiveWindowFromPoint(POINT{-5000, -5000}));
}

TEST_F(KofPanFocus, TheWrapperFollowsTheCursorAndLetsGoAtRest)
{
    size_t seen = apps.Log().size();
    CKof_Event push(400, 0, 0, 0, 0, 0, -1, 0);
    recorder.cursor = apps.Centre("Doc");
    plugin.ILineUpDown(push);
    EXPECT_EQ(apps["Doc"], plugin.getPanFocus().m_hWnd);
    auto log = apps.WaitLog("Doc vscroll 1 0 0", 3000, seen);
    EXPECT_TRUE(koftest::Has(log, "Doc vscroll 1 0 0"));
    // Over the grid: the document ends first (a zero event resets its trigger, so the
    // grid's first step comes at once), then the grid scrolls through its bar.
    recorder.cursor = apps.Centre("Grid");
    plugin.ILineUpDown(push);
    EXPECT_EQ(apps["Grid"], plugin.getPanFocus().m_hWnd);
    log = apps.WaitLog("Frame vscroll 1 0 GridBar", 3000, seen);
    EXPECT_TRUE(koftest::Has(log, "Frame vscroll 1 0 GridBar"));
    // At rest the pan focus is dropped; the next motion searches afresh.
    plugin.ILineUpDown(CKof_Event());
    EXPECT_FALSE(plugin.getPanFocus().HasWindow());
    EXPECT_EQ(apps["Grid"], plugin.getPreviousPanFocus(0).m_hWnd);
    // A button event lets go as well; without a pan focus nothing is driven.
    recorder.cursor = apps.Centre("Doc");
    plugin.IThumbUpDown(push);
    plugin.IThumbUpDown(CKof_Event(0, 0, 0, 0, 0, 0, 2, 1));
    EXPECT_FALSE(plugin.getPanFocus().HasWindow());
}

}  // namespace
