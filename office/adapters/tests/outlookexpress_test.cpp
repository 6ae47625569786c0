// The Outlook Express adapter against fake windows in kofapps: its three kinds of root
// window, and the message preview that keeps its pan focus while the cursor moves into
// its children.
#include <gtest/gtest.h>
#include "adaptertest.h"
#include "outlookexpressplugin.h"
#include "uirecorder.h"

namespace {

using kofadtest::Motion;
using koftest::Apps;

// Main holds two subtrees, Preview with its child Quote and Folders with its child Inner, while
// Book, Note and Other are roots of their own. The four windows with a range share the same style
// and vertical range, so a different outcome for Quote and for Inner comes from their parents and
// not from their scroll state. The fixture waits until Main is in front, and the tests then look
// windows up by the ids given here.
const char kWindows[] =
    "window Main Outlook+Express+Browser+Class - 20 20 600 400\n"
    "window Preview Internet+Explorer_Server Main 10 10 300 300 style=0x200000\n"
    "range Preview vert 0 100 10 50\n"
    "window Quote KofQuote Preview 20 20 200 100 style=0x200000\n"
    "range Quote vert 0 100 10 50\n"
    "window Folders KofFolders Main 320 10 250 300 style=0x200000\n"
    "range Folders vert 0 100 10 50\n"
    "window Inner KofInner Folders 10 10 100 100 style=0x200000\n"
    "range Inner vert 0 100 10 50\n"
    "window Book WABBrowseView - 640 20 200 200\n"
    "window BookList KofList Book 0 0 100 100\n"
    "window Note ATH_Note - 640 240 200 200\n"
    "window Other KofOther - 20 460 200 100\n"
    "front Main\n";

class KofOutlookExpress : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(apps.Ready());
        ASSERT_TRUE(kofadtest::WaitFront(apps["Main"]));
    }
    // Members are destroyed in reverse order, so the plugin goes first, then the recorder, and the
    // fake windows last.
    Apps apps{kWindows};
    uirecord::UiRecorder recorder;
    CKof_OutlookExpressPlugin plugin;
};

TEST_F(KofOutlookExpress, ItsThreeRootsScoreTen)
{
    struct Case {
        const char* id;
        int score;
    } cases[] = {{"Main", 10}, {"Quote", 10}, {"Book", 10}, {"BookList", 10}, {"Note", 10}, {"Other", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.score, plugin.match(apps[c.id])) << c.id;
}

TEST_F(KofOutlookExpress, APartOfThePreviewKeepsThePreview)
{
    plugin.setPanFocus(CKofWindow(apps["Preview"]));
    // The cursor is over Quote, which is scrollable itself, while the pan focus was set to its
    // parent.
    recorder.cursor = apps.Centre("Quote");
    plugin.IAutoScrollUpDown(Motion(300));
    EXPECT_EQ(apps["Preview"], plugin.getPanFocus().m_hWnd) << "kept";
    ASSERT_FALSE(recorder.Inputs().empty()) << "the preview autoscrolls";
    EXPECT_EQ((DWORD)MOUSEEVENTF_MIDDLEDOWN, recorder.Inputs()[0].inputs[0].mi.dwFlags & MOUSEEVENTF_MIDDLEDOWN);
    // An event without motion ends the scrolling and drops the pan focus.
    plugin.IAutoScrollUpDown(CKof_Event());
    EXPECT_FALSE(plugin.getPanFocus().HasWindow());

    // A child of another window takes over, scrolled by lines.
    plugin.setPanFocus(CKofWindow(apps["Folders"]));
    recorder.cursor = apps.Centre("Inner");
    // Taken before the first event, so that the search below starts at lines logged from here on.
    size_t seen = apps.Log().size();
    // One event need not amount to a whole line, so events are repeated until the scroll message
    // shows up, 200 at most.
    for (int i = 0; i < 200 && !kofadtest::Logged(apps, "Inner vscroll 1 0 0", seen, 5); ++i)
        plugin.IAutoScrollUpDown(Motion(300));
    EXPECT_EQ(apps["Inner"], plugin.getPanFocus().m_hWnd);
    EXPECT_TRUE(kofadtest::Logged(apps, "Inner vscroll 1 0 0", seen));
    plugin.IAutoScrollUpDown(CKof_Event());
}

}  // namespace
