// The Internet Explorer adapter against a fake browser in kofapps: its scores, pages
// autoscrolled and other windows scrolled by lines, the zoom's Ctrl and wheel, and the
// crossed history buttons.
#include <gtest/gtest.h>
#include "adaptertest.h"
#include "msiexplorerplugin.h"
#include "uirecorder.h"

namespace {

using kofadtest::Logged;
using kofadtest::Motion;
using koftest::Apps;

// Events go straight into a plug-in in the test, and its effects are caught in two places: scroll
// messages in the log of the fake browser, and mouse and key input in the recorder, which also
// supplies the cursor position and the state of held keys. What the plug-in does depends on the
// window under the cursor for scrolling and on the keyboard focus for zooming, so the script
// starts with the focus in the page.
const char kWindows[] =
    "window IE IEFrame - 40 40 700 450\n"
    "window Address Edit IE 10 5 400 20\n"
    "window Page Internet+Explorer_Server IE 10 40 400 380 style=0x200000\n"
    "window Frame KofFrame Page 20 20 200 100 style=0x200000\n"
    "window Origin MSHTML40_Origin_Class Page 300 300 20 20 hidden\n"
    "window Side KofSide IE 420 40 150 380 style=0x200000\n"
    "range Side vert 0 100 10 50\n"
    "window Find KofFindDialog IE 600 10 60 60\n"
    "window Other KofOther - 760 40 200 200\n"
    "window Lookalike internet+explorer_serverx Other 0 0 50 50\n"
    "front IE\n"
    "focus Page\n";

class KofInternetExplorer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(apps.Ready());
        ASSERT_TRUE(kofadtest::WaitFront(apps["IE"]));
    }
    Apps apps{kWindows};
    uirecord::UiRecorder recorder;
    CKof_MSIExplorerPlugin plugin;
};

// Frame lies inside the page and still scores 9: only the page window itself gets 10. Lookalike
// differs from the page's class by one trailing letter and sits in a foreign window, so a loose
// comparison of class names would show here.
TEST_F(KofInternetExplorer, PagesScoreTenAndTheBrowsersOtherWindowsNine)
{
    struct Case {
        const char* id;
        int score;
    } cases[] = {{"Page", 10}, {"IE", 9}, {"Address", 9}, {"Side", 9}, {"Find", 9}, {"Frame", 9},
                 {"Other", 0}, {"Lookalike", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.score, plugin.match(apps[c.id])) << c.id;
}

TEST_F(KofInternetExplorer, OtherWindowsScrollByLinesAndPagesAutoscroll)
{
    recorder.cursor = apps.Centre("Side");
    size_t seen = apps.Log().size();
    // A single push need not complete a line, so it is repeated until the message shows, at most
    // 200 times with a short wait each.
    for (int i = 0; i < 200 && !Logged(apps, "Side vscroll 1 0 0", seen, 5); ++i)
        plugin.IAutoScrollUpDown(Motion(300));
    EXPECT_TRUE(Logged(apps, "Side vscroll 1 0 0", seen));
    EXPECT_TRUE(recorder.Inputs().empty()) << "no middle click beside the page";

    // Onto the page: the autoscroll starts with a middle click.
    recorder.cursor = apps.Centre("Page");
    plugin.IAutoScrollUpDown(Motion(300));
    EXPECT_EQ(apps["Page"], plugin.getPanFocus().m_hWnd);
    ASSERT_FALSE(recorder.Inputs().empty());
    EXPECT_EQ((DWORD)MOUSEEVENTF_MIDDLEDOWN, recorder.Inputs()[0].inputs[0].mi.dwFlags & MOUSEEVENTF_MIDDLEDOWN);

    // Into a part of the page: the page is left (it gets its zero event), no exception.
    recorder.cursor = apps.Centre("Frame");
    plugin.IAutoScrollUpDown(Motion(300));
    EXPECT_EQ(apps["Frame"], plugin.getPanFocus().m_hWnd);
    plugin.IAutoScrollUpDown(CKof_Event());
    EXPECT_FALSE(plugin.getPanFocus().HasWindow());
}

TEST_F(KofInternetExplorer, ZoomIsCtrlAroundOneWheelRecordInThePageOnly)
{
    plugin.zoomInOut(Motion(350));
    ASSERT_EQ(3u, recorder.Inputs().size());
    EXPECT_EQ(VK_CONTROL, recorder.Inputs()[0].inputs[0].ki.wVk);
    EXPECT_EQ(0u, recorder.Inputs()[0].inputs[0].ki.dwFlags & KEYEVENTF_KEYUP);
    EXPECT_EQ((DWORD)MOUSEEVENTF_WHEEL, recorder.Inputs()[1].inputs[0].mi.dwFlags);
    // A tenth of the push of 350. The negative case below compares as DWORD because mouseData is
    // unsigned.
    EXPECT_EQ(35u, recorder.Inputs()[1].inputs[0].mi.mouseData);
    EXPECT_EQ(VK_CONTROL, recorder.Inputs()[2].inputs[0].ki.wVk);
    EXPECT_EQ((DWORD)KEYEVENTF_KEYUP, recorder.Inputs()[2].inputs[0].ki.dwFlags & KEYEVENTF_KEYUP);

    // A Ctrl the user holds is neither pressed nor released; zero events do nothing.
    recorder.SetAsyncKeyState(VK_CONTROL, (SHORT)0x8000);
    plugin.zoomInOut(Motion(-350));
    plugin.zoomInOut(CKof_Event());
    // Three calls from the first zoom plus one lone wheel call; pressing Ctrl again would give
    // six, and a reaction to the zero event more than four.
    ASSERT_EQ(4u, recorder.Inputs().size());
    EXPECT_EQ((DWORD)MOUSEEVENTF_WHEEL, recorder.Inputs()[3].inputs[0].mi.dwFlags);
    EXPECT_EQ((DWORD)-35, recorder.Inputs()[3].inputs[0].mi.mouseData);
}

TEST_F(KofInternetExplorer, NoZoomWhileTheFocusIsInTheAddressBar)
{
    // The script puts the focus in the page, so moving it is the one difference from the zoom that
    // works.
    ASSERT_TRUE(kofadtest::SetFocusOf(apps["Address"]));
    plugin.zoomInOut(Motion(350));
    EXPECT_TRUE(recorder.Inputs().empty());
}

TEST(KofInternetExplorerButtons, ButtonTwoGoesForwardAndButtonFourBack)
{
    uirecord::UiRecorder recorder;
    EXPECT_EQ(VK_RIGHT, kofadtest::PressButton<CKof_MSIExplorerPlugin>(recorder, 2));
    EXPECT_EQ(VK_LEFT, kofadtest::PressButton<CKof_MSIExplorerPlugin>(recorder, 4));
}

}  // namespace
