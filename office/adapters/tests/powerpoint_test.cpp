// The PowerPoint adapter against a fake PowerPoint in kofapps: the slide pane's scroll
// bars in its "paneClass" siblings, scroll messages posted to the bar's parent, and the
// zoom with its fallback to a multiple of 100.
#include <gtest/gtest.h>
#include "adaptertest.h"
#include "kofadapters/kofautomation.h"
#include "powerpointplugin.h"
#include "uirecorder.h"

namespace {

using kofadtest::Logged;
using kofadtest::Motion;
using koftest::Apps;

// Two slide panes: one whose first "paneClass" sibling has no scroll bar and whose second
// has a vertical one, and one without siblings.
const char kWindows[] =
    "window Show PP10FrameClass - 40 40 700 500\n"
    "window Area mdiClass Show 0 0 650 450\n"
    "window Slide paneClassDC Area 10 10 300 300\n"
    "window Pane1 paneClass Area 320 10 100 100\n"
    "window Pane2 paneClass Area 430 10 100 300\n"
    "window Bar2 ScrollBar Pane2 80 0 16 300 style=1\n"
    "range Bar2 ctl 0 100 10 0\n"
    "top Pane2\n"  // the siblings' order: Slide, Pane1, Pane2
    "top Pane1\n"
    "top Slide\n"
    "window Lone KofLone Show 10 330 300 100\n"
    "window Slide2 paneClassDC Lone 0 0 100 100\n"
    "window Other pp11frameclassx - 760 40 200 200\n"
    "window OtherChild KofOther Other 0 0 50 50\n"
    "window Note KofNote - 760 300 200 100\n"
    "front Show\n";

class KofPowerPoint : public ::testing::Test {
protected:
    explicit KofPowerPoint(const std::string& automation = "automation powerpoint 66 refuse 89\n")
        : apps(std::string(kWindows) + automation)
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(apps.Ready());
        ASSERT_TRUE(kofadtest::WaitFront(apps["Show"]));
    }
    void SetZoom(int zoom)
    {
        comkit::ComPtr<IDispatch> app;
        ASSERT_EQ(S_OK, KofActiveObject(L"PowerPoint.Application", &app));
        KofDisp(KofDisp(KofDisp(app).Object(L"ActiveWindow")).Object(L"View")).Put(L"Zoom", zoom);
    }
    Apps apps;
    uirecord::UiRecorder recorder;
    CKof_PowerPointPlugin plugin;
};

TEST_F(KofPowerPoint, MatchesItsPanesAndFrames)
{
    struct Case {
        const char* id;
        int score;
    } cases[] = {{"Slide", 20}, {"Pane1", 20}, {"Area", 10}, {"Show", 10}, {"OtherChild", 10}, {"Note", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.score, plugin.match(apps[c.id])) << c.id;
}

TEST_F(KofPowerPoint, TheSlidePaneScrollsThroughASiblingsBar)
{
    CKofWindow slide(apps["Slide"]);
    ASSERT_TRUE(plugin.isWindowScrollable(slide, KOF_VSCROLL));
    EXPECT_EQ(apps["Bar2"], slide.GetVScrollbar().m_hWnd) << "the second sibling's bar";
    CKofWindow lone(apps["Slide2"]);
    EXPECT_FALSE(plugin.isWindowScrollable(lone, KOF_VSCROLL));
    CKofWindow pane(apps["Pane2"]), area(apps["Area"]);
    EXPECT_FALSE(plugin.isWindowScrollable(pane, KOF_VSCROLL));
    EXPECT_FALSE(plugin.isWindowScrollable(area, KOF_VSCROLL));

    // Lines are posted to the bar's parent, down for positive values and up for negative.
    plugin.setPanFocus(slide);
    for (int value : {300, -300}) {
        std::string line = std::string("Pane2 vscroll ") + (value > 0 ? "1" : "0") + " 0 Bar2";
        size_t seen = apps.Log().size();
        plugin.lineUpDown(CKof_Event());
        for (int i = 0; i < 200 && !Logged(apps, line, seen, 5); ++i)
            plugin.lineUpDown(Motion(value));
        EXPECT_TRUE(Logged(apps, line, seen)) << line;
    }
    // Without a horizontal bar nothing is sent.
    size_t seen = apps.Log().size();
    for (int i = 0; i < 50; ++i)
        plugin.lineLeftRight(Motion(300));
    Sleep(100);
    EXPECT_TRUE(kofadtest::LinesFrom(apps, seen, "Pane2 hscroll").empty());
}

TEST_F(KofPowerPoint, ARefusedZoomFallsBackToTheHundredBelow)
{
    size_t seen = apps.Log().size();
    EXPECT_EQ(S_OK, plugin.zoomJob(-350));  // 66 + 23 = 89, refused; then 0
    EXPECT_EQ((std::vector<std::string>{"pp.view.put 0x00000003 = I4 89", "pp.view.put 0x00000003 = I4 0"}),
              kofadtest::LinesFrom(apps, seen, "pp.view.put"));
}

TEST_F(KofPowerPoint, AtTheTopNothingIsWritten)
{
    SetZoom(400);
    size_t seen = apps.Log().size();
    EXPECT_EQ(S_OK, plugin.zoomJob(-350));
    EXPECT_EQ(S_OK, plugin.zoomJob(0));
    Sleep(100);
    EXPECT_TRUE(kofadtest::LinesFrom(apps, seen, "pp.view.put").empty());
    SetZoom(100);
    seen = apps.Log().size();
    EXPECT_EQ(S_OK, plugin.zoomJob(350));  // 100 - 35
    EXPECT_EQ(std::vector<std::string>{"pp.view.put 0x00000003 = I4 65"}, kofadtest::LinesFrom(apps, seen, "pp.view.put"));
}

}  // namespace
