// The Windows Explorer adapter against a fake Explorer in kofapps: the file list inside a
// web-view folder scrolled instead of the page, the chain of fallbacks when the cursor is
// over nothing scrollable, and the cursor-key gates.
#include <gtest/gtest.h>
#include "adaptertest.h"
#include "explorerplugin.h"
#include "uirecorder.h"

namespace {

using kofadtest::Logged;
using kofadtest::Motion;
using koftest::Apps;

const char kWindows[] =
    "window Ex ExploreWClass - 40 40 700 450\n"
    "window Tree !SysTreeView32 Ex 10 10 200 300 style=0x200000\n"
    "range Tree vert 0 100 10 0\n"
    "window Web Internet+Explorer Ex 220 10 460 400 style=0x200000\n"
    "range Web vert 0 100 10 0\n"
    "window Embed ATL+Shell+Embedding Web 0 0 460 300\n"
    "window List !SysListView32 Embed 10 10 400 280 style=0x200000\n"
    "range List vert 0 100 10 0\n"
    "window Plain KofPlain Ex 10 320 200 60\n"
    "window Side KofSide Ex 10 390 200 40 style=0x200000\n"
    "range Side vert 0 100 10 0\n"
    "window Cab CabinetWClass - 760 40 300 300\n"
    "window CabList !SysListView32 Cab 10 10 200 200 style=0x200000\n"
    "range CabList vert 0 100 10 0\n"
    "window Other KofOther - 760 400 200 100\n"
    "window OtherChild ExploreWClassic Other 0 0 50 50\n"
    "front Ex\n";

class KofExplorer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(apps.Ready());
        ASSERT_TRUE(kofadtest::WaitFront(apps["Ex"]));
    }
    HWND PanFocusWith(POINT cursor)
    {
        recorder.cursor = cursor;
        CKofWindow found;
        plugin.getMouseCursorPanFocus(found, KOF_VSCROLL);
        return found.m_hWnd;
    }
    Apps apps{kWindows};
    uirecord::UiRecorder recorder;
    CKof_ExplorerPlugin plugin;
};

TEST_F(KofExplorer, MatchesBothFrameClasses)
{
    struct Case {
        const char* id;
        int score;
    } cases[] = {{"Ex", 10}, {"List", 10}, {"Tree", 10}, {"CabList", 10}, {"Other", 0}, {"OtherChild", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.score, plugin.match(apps[c.id])) << c.id;
}

TEST_F(KofExplorer, OverAWebViewFolderItsFileListScrolls)
{
    // The web view's own area below its embedding.
    RECT web;
    GetWindowRect(apps["Web"], &web);
    recorder.cursor = POINT{(web.left + web.right) / 2, web.bottom - 40};
    CKofWindow page(apps["Web"]);
    EXPECT_FALSE(plugin.isWindowScrollable(page, KOF_VSCROLL)) << "the page around the list";
    size_t seen = apps.Log().size();
    for (int i = 0; i < 200 && !Logged(apps, "List vscroll 1 0 0", seen, 5); ++i)
        plugin.ILineUpDown(Motion(300));
    EXPECT_TRUE(Logged(apps, "List vscroll 1 0 0", seen));
    EXPECT_EQ(apps["List"], plugin.getPanFocus().m_hWnd);
    EXPECT_TRUE(kofadtest::LinesFrom(apps, seen, "Web vscroll").empty());
    plugin.ILineUpDown(CKof_Event());
}

TEST_F(KofExplorer, OverNothingScrollableTheChainDecides)
{
    POINT plain = apps.Centre("Plain");
    // Nothing before: the focus window (the frame, not scrollable), then the folder tree.
    EXPECT_EQ(apps["Tree"], PanFocusWith(plain));
    ASSERT_TRUE(kofadtest::SetFocusOf(apps["Side"]));
    EXPECT_EQ(apps["Side"], PanFocusWith(plain)) << "the keyboard focus window";
    // The pan focus inside the active window is reused.
    plugin.setPanFocus(CKofWindow(apps["List"]));
    EXPECT_EQ(apps["List"], PanFocusWith(plain));
    // One in another window is passed over, the earlier one of the active window taken.
    plugin.setPanFocus(CKofWindow(apps["CabList"]));
    EXPECT_EQ(apps["List"], PanFocusWith(plain));
    // Over a scrollable window that window wins.
    EXPECT_EQ(apps["Tree"], PanFocusWith(apps.Centre("Tree")));
}

TEST(KofExplorerChain, WithoutATreeTheFirstListView)
{
    Apps apps(
        "window Cab CabinetWClass - 40 40 400 300\n"
        "window Plain KofPlain Cab 10 10 100 50\n"
        "window Files !SysListView32 Cab 10 70 300 200 style=0x200000\n"
        "range Files vert 0 100 10 0\n"
        "front Cab\n");
    ASSERT_TRUE(apps.Ready());
    ASSERT_TRUE(kofadtest::WaitFront(apps["Cab"]));
    uirecord::UiRecorder recorder;
    CKof_ExplorerPlugin plugin;
    recorder.cursor = apps.Centre("Plain");
    CKofWindow found;
    EXPECT_EQ(apps["Files"], plugin.getMouseCursorPanFocus(found, KOF_VSCROLL));
    EXPECT_EQ(apps["Files"], found.m_hWnd);
}

struct Gates : CKof_ExplorerPlugin {
    using CKof_Plugin::m_triggers;
};

TEST(KofExplorerGates, CursorKeysGetTheFixedRepeatRate)
{
    Gates plugin;
    for (int i : {2, 3}) {
        EXPECT_EQ(1, plugin.m_triggers[i].m_minRate) << i;
        EXPECT_EQ(5, plugin.m_triggers[i].m_maxRate) << i;
    }
    for (int i : {0, 1})
        EXPECT_EQ(plugin.getEventRate(), plugin.m_triggers[i].m_maxRate) << i;
}

TEST(KofExplorerButtons, ButtonTwoGoesForwardAndButtonFourBack)
{
    uirecord::UiRecorder recorder;
    EXPECT_EQ(VK_RIGHT, kofadtest::PressButton<CKof_ExplorerPlugin>(recorder, 2));
    EXPECT_EQ(VK_LEFT, kofadtest::PressButton<CKof_ExplorerPlugin>(recorder, 4));
}

}  // namespace
