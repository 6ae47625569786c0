// The Word adapter against a fake Word in kofapps: its windows, the version read by
// match, line scrolling through SmallScroll, autoscroll from version 10 on, the zoom box
// and the deactivation/activation pair of an application missing from the table.
#include <gtest/gtest.h>
#include "adaptertest.h"
#include "kofadapters/kofautomation.h"
#include "uirecorder.h"
#include "wordplugin.h"

namespace {

using kofadtest::Logged;
using kofadtest::Motion;
using koftest::Apps;

// Doc is the document pane, and Ruler has the same scroll style but another class, which lets the
// tests tell the pane's own handling from the general one. The script is completed with a version
// and a zoom box text, and the adapter learns the version through match, so tests that depend on
// it call match first. Scrolling and zooming are then checked in the log of automation calls, and
// mouse input in the recorder.
const char kWindows[] =
    "window Word OpusApp - 40 40 700 500 activation\n"
    "window Doc _WwG Word 10 10 400 400 style=0x200000\n"
    "window Ruler _WwC Word 420 10 100 100 style=0x200000\n"
    "window Lower kofframe+opusapp+x - 760 40 200 200\n"
    "window LowerChild KofPart Lower 0 0 50 50\n"
    "window Note KofNote - 760 300 200 100\n"
    "front Word\n";

// For "9.0" and "100%" the added line reads "automation word Word 9.0 100%".
std::string Script(const std::string& version, const std::string& box)
{
    return std::string(kWindows) + "automation word Word " + version + " " + box + "\n";
}

// Used as a prefix: tests append the arguments to look for one exact call, or use it alone to find
// calls with whatever arguments.
const char kSmallScroll[] = "word.pane.call 0x00000014";

class KofWord : public ::testing::Test {
protected:
    explicit KofWord(const std::string& version = "9.0") : apps(Script(version, "100%")) {}
    void SetUp() override
    {
        ASSERT_TRUE(apps.Ready());
        ASSERT_TRUE(kofadtest::WaitFront(apps["Word"]));
    }
    // The zoom box's text, as a user would type it.
    void SetZoomBox(const wchar_t* text)
    {
        // Goes through Word's own objects, so the write is logged as a put on the box like one of
        // the adapter's. Tests that count puts have to allow for it.
        comkit::ComPtr<IDispatch> app;
        ASSERT_EQ(S_OK, KofActiveObject(L"Word.Application", &app));
        comkit::Variant missing = comkit::Variant::Omitted();
        KofDisp(KofDisp(KofDisp(app).Object(L"CommandBars")).CallObject(L"FindControl", {4, 1733, missing, missing}))
            .Put(L"Text", text);
    }
    Apps apps;
    uirecord::UiRecorder recorder;
    CKof_WordPlugin plugin;
};

class KofWord10 : public KofWord {
protected:
    KofWord10() : KofWord("10.0") {}
};

TEST_F(KofWord, MatchesItsWindowsAndReadsTheVersion)
{
    struct Case {
        const char* id;
        int score;
    } cases[] = {{"Doc", 20}, {"Word", 10}, {"Ruler", 10}, {"LowerChild", 10}, {"Lower", 10}, {"Note", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.score, plugin.match(apps[c.id])) << c.id;
    EXPECT_EQ(9, plugin.getVersion());
    EXPECT_TRUE(Logged(apps, "word.app.get 0x00000001"));
    // The Word window was scripted to log its activation, so an empty list does show that none
    // took place.
    EXPECT_TRUE(kofadtest::LinesFrom(apps, 0, "Word activateapp").empty()) << "a registered Word is not woken";
}

TEST_F(KofWord10, VersionTenAutoscrollsTheDocumentPane)
{
    // The version is read during match, and without this call the choice of autoscroll would have
    // nothing to go by.
    plugin.match(apps["Doc"]);
    ASSERT_EQ(10, plugin.getVersion());
    recorder.cursor = apps.Centre("Doc");
    plugin.IAutoScrollUpDown(Motion(300));
    ASSERT_FALSE(recorder.Inputs().empty()) << "the autoscroll starts with a middle click";
    EXPECT_EQ((DWORD)MOUSEEVENTF_MIDDLEDOWN, recorder.Inputs()[0].inputs[0].mi.dwFlags & MOUSEEVENTF_MIDDLEDOWN);
    // Stops the autoscroll before the fixture is taken down.
    plugin.IAutoScrollUpDown(CKof_Event());
}

TEST_F(KofWord, VersionNineScrollsLinesThroughSmallScroll)
{
    plugin.match(apps["Doc"]);
    recorder.cursor = apps.Centre("Doc");
    size_t seen = apps.Log().size();
    plugin.IAutoScrollUpDown(Motion(350));
    EXPECT_EQ(apps["Doc"], plugin.getPanFocus().m_hWnd);
    // 350 hundredths make 3 lines, and the first event already sends them.
    EXPECT_TRUE(Logged(apps, std::string(kSmallScroll) + "(I4 3, missing, missing, missing)", seen));
    // No middle click here, unlike version 10.
    EXPECT_TRUE(recorder.Inputs().empty());
    plugin.IAutoScrollUpDown(CKof_Event());
    EXPECT_FALSE(plugin.getPanFocus().HasWindow());
}

TEST_F(KofWord, SmallScrollTakesHundredthsAndStillCallsBelowOneHundred)
{
    plugin.setPanFocus(CKofWindow(apps["Doc"]));
    // Values are cut toward zero: -250 gives -2 and not -3, and 99 gives a call with 0. A vertical
    // step goes in the first argument. A horizontal one goes in the third, with the two vertical
    // arguments sent as 0.
    struct Case {
        int value;
        const char* arguments;
        bool vertical;
    } cases[] = {
        {-250, "(I4 -2, missing, missing, missing)", true},
        {99, "(I4 0, missing, missing, missing)", true},
        {350, "(I4 0, I4 0, I4 3, missing)", false},
        {-150, "(I4 0, I4 0, I4 -1, missing)", false},
    };
    for (const Case& c : cases) {
        size_t seen = apps.Log().size();
        std::string line = std::string(kSmallScroll) + c.arguments;
        // Events are repeated because a single one need not produce the call at once.
        for (int i = 0; i < 200 && !Logged(apps, line, seen, 5); ++i) {
            if (c.vertical)
                plugin.lineUpDown(Motion(c.value));
            else
                plugin.lineLeftRight(Motion(c.value));
        }
        EXPECT_TRUE(Logged(apps, line, seen)) << c.value;
    }
}

TEST_F(KofWord, OutsideTheDocumentPaneTheBaseScrolls)
{
    // Ruler has the vertical scroll style, so its refusal must come from something other than a
    // missing scroll bar.
    CKofWindow ruler(apps["Ruler"]);
    EXPECT_FALSE(plugin.isWindowScrollable(ruler, KOF_VSCROLL));
    // With the frame as pan focus, a line event must not turn into a SmallScroll of the document.
    plugin.setPanFocus(CKofWindow(apps["Word"]));
    size_t seen = apps.Log().size();
    plugin.lineUpDown(Motion(350));
    Sleep(200);
    EXPECT_TRUE(kofadtest::LinesFrom(apps, seen, kSmallScroll).empty());
}

TEST_F(KofWord, ZoomBoxStepsWithinItsLimits)
{
    size_t seen = apps.Log().size();
    // The step is 350 / 25 = 14, and a negative value adds it: 100 + 14 = 114.
    EXPECT_EQ(S_OK, plugin.zoomJob(-350));  // 100 % zooms in by 14
    EXPECT_TRUE(Logged(apps, "word.box.put 0x00000028 = BSTR \"114\"", seen));
    SetZoomBox(L"500%");
    // Marked anew after the test's own write of 500%, so that of the two writes made by the test
    // just the 5% one is counted below.
    seen = apps.Log().size();
    EXPECT_EQ(S_OK, plugin.zoomJob(-350));  // at the top already
    EXPECT_EQ(S_OK, plugin.zoomJob(0));     // nothing to do
    SetZoomBox(L"5%");                      // below the range: never written
    EXPECT_EQ(S_OK, plugin.zoomJob(350));
    Sleep(200);
    EXPECT_EQ(1u, kofadtest::LinesFrom(apps, seen, "word.box.put").size()) << "only the test's own";
}

TEST_F(KofWord, ZoomHandlerPostsToTheWorker)
{
    size_t seen = apps.Log().size();
    // The opposite sign takes the same step off: 100 - 14 = 86. The work is done on another
    // thread, so the result is looked for in the log and not right after the call.
    plugin.zoomInOut(CKof_Event(350, 0, 0, 0, 0, 0, -1, 0));  // full deflection zooms out
    EXPECT_TRUE(Logged(apps, "word.box.put 0x00000028 = BSTR \"86\"", seen));
}

}  // namespace
