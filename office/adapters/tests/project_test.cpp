// The Project adapter against a fake Project in kofapps (always 10, the two members match
// calls, the zoom gate's pace, a zoom step per sign and the entire-project fallback), and
// the automation adapters' answer to an application missing from the running-object
// table and to one that stopped answering.
#include <gtest/gtest.h>
#include "adaptertest.h"
#include <atomic>
#include <memory>
#include <thread>
#include "excelplugin.h"
#include "outlookplugin.h"
#include "powerpointplugin.h"
#include "projectplugin.h"
#include "uirecorder.h"
#include "wordplugin.h"

namespace {

using kofadtest::Logged;
using koftest::Apps;

// A Plan window with one child, and a Note that belongs to no Project, serve the fixture, whose
// constructor appends the automation line that decides how the fake application answers. Those
// tests read the log, where each automation call appears with its member number and arguments. The
// two host tests further down write scripts of their own with windows of several Office
// applications, and there match is checked when automation cannot be reached or does not return.
const char kWindows[] =
    "window Plan JWinproj-WhimperMainClass - 40 40 600 400\n"
    "window Gantt KofGantt Plan 10 10 300 300\n"
    "window Note KofNote - 700 40 200 100\n"
    "front Plan\n";

class KofProject : public ::testing::Test {
protected:
    // The automation line is a parameter so that a derived fixture can run the same windows
    // against an application that answers differently.
    explicit KofProject(const std::string& automation = "automation project\n") : apps(std::string(kWindows) + automation) {}
    void SetUp() override
    {
        ASSERT_TRUE(apps.Ready());
        ASSERT_TRUE(kofadtest::WaitFront(apps["Plan"]));
    }
    Apps apps;
    uirecord::UiRecorder recorder;
    CKof_ProjectPlugin plugin;
};

// The 307 in the script is the member that the log shows in hexadecimal as 0x00000133.
class KofProjectWithout307 : public KofProject {
protected:
    KofProjectWithout307() : KofProject("automation project no307\n") {}
};

TEST_F(KofProject, AlwaysTenAndAsksTheApplicationOnEveryMatch)
{
    EXPECT_EQ(10, plugin.match(apps["Gantt"]));
    // Both lines come from the single match above: a property read on the application, then a call
    // on the object it led to.
    EXPECT_TRUE(Logged(apps, "project.app.get 0x0000138A"));
    EXPECT_TRUE(Logged(apps, "project.object.call 0x0000000D"));
    EXPECT_EQ(10, plugin.match(apps["Plan"]));
    EXPECT_EQ(0, plugin.match(apps["Note"]));
}

TEST_F(KofProject, TheZoomGateStepsOneToFiveTimesASecond)
{
    // At 350 the gate opens on 5 of 100 events, at 50 on one. A value of 10 also gives one, so a
    // slow motion does not fall below one step a second.
    struct Case {
        int value, fires;
    } cases[] = {{350, 5}, {50, 1}, {10, 1}};
    for (const Case& c : cases) {
        plugin.zoomInOut(CKof_Event());  // resets the gate
        int fires = 0;
        // The loop has no wait in it, so the gate must go by the number of events and not by the
        // clock: 100 events stand for a second, 10 ms apiece.
        for (int i = 0; i < 100; ++i)  // one second of events
            fires += plugin.getZoomGate().IsTriggered(c.value) ? 1 : 0;
        EXPECT_EQ(c.fires, fires) << c.value;
    }
}

TEST_F(KofProject, OneZoomStepPerSign)
{
    // Comparing the whole list checks three things at once: a positive value calls 0x000007F3, a
    // negative one 0x000007F4, in that order, and zero adds no call.
    size_t seen = apps.Log().size();
    EXPECT_EQ(S_OK, plugin.zoomJob(120));
    EXPECT_EQ(S_OK, plugin.zoomJob(-120));
    EXPECT_EQ(S_OK, plugin.zoomJob(0));
    EXPECT_EQ((std::vector<std::string>{"project.app.call 0x000007F3", "project.app.call 0x000007F4"}),
              kofadtest::LinesFrom(apps, seen, "project.app.call"));
}

TEST_F(KofProject, ShowsTheEntireProject)
{
    size_t seen = apps.Log().size();
    plugin.zoomEntireProject(kofadtest::Press(5));
    EXPECT_EQ(std::vector<std::string>{"project.app.call 0x00000133(missing, I4 1, missing, missing)"},
              kofadtest::LinesFrom(apps, seen, "project.app.call"));
}

TEST_F(KofProjectWithout307, FallsBackToTheShortMember)
{
    // The refused call is logged as well, so the list shows the order: the four-argument member is
    // tried first, and the two-argument one follows when that fails.
    size_t seen = apps.Log().size();
    plugin.zoomEntireProject(kofadtest::Press(5));
    EXPECT_EQ((std::vector<std::string>{"project.app.call 0x00000133(missing, I4 1, missing, missing)",
                                        "project.app.call 0x00000134(missing, I4 1)"}),
              kofadtest::LinesFrom(apps, seen, "project.app.call"));
}

TEST(KofAutomationHosts, MissingFromTheTableKeepTheirScoreAndWakeTheApplication)
{
    // The script has no automation line for any of the four applications, so a lookup by their
    // names finds nothing. Office applications commonly enter themselves in the running-object
    // table when they lose activation, which is what the off and on messages bring about.
    Apps apps(
        "window Word OpusApp - 40 40 300 200 activation\n"
        "window Doc _WwG Word 10 10 100 100\n"
        "window Book XLMAIN - 360 40 300 200 activation\n"
        "window Sheet EXCEL7 Book 10 10 100 100\n"
        "window Show PP10FrameClass - 40 300 300 200 activation\n"
        "window Slide paneClassDC Show 10 10 100 100\n"
        "window Plan JWinproj-WhimperMainClass - 360 300 300 200 activation\n"
        "window Gantt KofGantt Plan 10 10 100 100\n"
        "automation progids\n"
        "front Book\n");
    ASSERT_TRUE(apps.Ready());
    uirecord::UiRecorder recorder;
    CKof_WordPlugin word;
    CKof_ExcelPlugin excel;
    CKof_PowerPointPlugin powerpoint;
    CKof_ProjectPlugin project;
    // The root is listed beside the window because match is asked about a child, while the
    // activation messages are expected at the top-level window. Word appears twice, for the pane's
    // score and the frame's.
    struct Case {
        CKof_Plugin* plugin;
        const char* window;
        const char* root;
        int score;
    } cases[] = {
        {&word, "Doc", "Word", 20}, {&word, "Word", "Word", 10},        {&excel, "Sheet", "Book", 20},
        {&powerpoint, "Slide", "Show", 20}, {&project, "Gantt", "Plan", 10},
    };
    for (const Case& c : cases) {
        size_t seen = apps.Log().size();
        EXPECT_EQ(c.score, c.plugin->match(apps[c.window])) << c.window;
        // The deactivation has to come before the activation. The mark taken for this case keeps
        // the messages of the previous one out of the search.
        std::string off = std::string(c.root) + " activateapp 0 thread", on = std::string(c.root) + " activateapp 1 0";
        auto lines = apps.WaitLog(on, 3000, seen);
        // The check that the first index is not negative is needed: without it a missing
        // deactivation line could pass as one that came early.
        int first = koftest::IndexOf(lines, off);
        EXPECT_LE(0, first) << c.window;
        // The search for the activation starts at the deactivation, so an earlier activation does
        // not count.
        EXPECT_LT(first, koftest::IndexOf(lines, on, first)) << c.window;
    }
}

// match on a thread of its own, in an apartment as the host's thread is: the score, or -1
// when it gave none within the time (the thread is then left to the caller).
int MatchWithin(CKof_Plugin& plugin, HWND window, DWORD timeoutMs, std::vector<std::thread>& threads)
{
    // Shared ownership lets a late thread store its score after this function has timed out and
    // returned. The plugin is captured by reference instead, so it must outlive the thread.
    auto score = std::make_shared<std::atomic<int>>(-1);
    threads.emplace_back([&plugin, window, score] {
        // COM is initialised per thread, so the new thread needs an apartment before match makes
        // its calls.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        score->store(plugin.match(window));
        CoUninitialize();
    });
    DWORD start = GetTickCount();
    // Scores are zero or more, so a negative value means that match has not returned. The unsigned
    // difference of tick counts stays right when the counter wraps.
    while (score->load() < 0 && GetTickCount() - start < timeoutMs)
        Sleep(10);
    return score->load();
}

// Applications in front whose process has stopped answering: each automation adapter's
// match still answers with its score (the calls that wait on the application are given
// up), and at once when asked again.
TEST(KofAutomationHosts, AHungApplicationDoesNotHoldUpMatch)
{
    // Declared before the threads that refer to them, and still alive when those are joined at the
    // end.
    CKof_WordPlugin word;
    CKof_ExcelPlugin excel;
    CKof_PowerPointPlugin powerpoint;
    CKof_OutlookPlugin outlook;
    CKof_ProjectPlugin project;
    // Held by pointer so that the test can end the application midway, while the adapters live on.
    auto apps = std::make_unique<Apps>(
        "window Word OpusApp - 40 40 300 200\n"
        "window Doc _WwG Word 10 10 100 100\n"
        "window Book XLMAIN - 360 40 300 200\n"
        "window Sheet EXCEL7 Book 10 10 100 100\n"
        "window Show PP10FrameClass - 40 300 300 200\n"
        "window Slide paneClassDC Show 10 10 100 100\n"
        "window Mail rctrl_renwnd32 - 360 300 300 200\n"
        "window Plan JWinproj-WhimperMainClass - 700 40 300 200\n"
        "window Gantt KofGantt Plan 10 10 100 100\n"
        "automation word Word 9.0 100%\n"
        "automation excel x1 Book active\n"
        "automation powerpoint 100\n"
        "automation outlook\n"
        "automation project\n"
        "front Book\n");
    ASSERT_TRUE(apps->Ready());
    // Posted and not sent, because a sent message would make the test itself wait for the window
    // that stops answering. The log line then confirms that the hang has begun before any match is
    // timed.
    PostMessageW((*apps)["Word"], WM_APP + 2, 0, 0);
    ASSERT_TRUE(kofadtest::Logged(*apps, "Word hangs"));
    struct Case {
        CKof_Plugin* plugin;
        const char* window;
        int score;
    } cases[] = {
        {&word, "Doc", 20}, {&excel, "Sheet", 20}, {&powerpoint, "Slide", 20}, {&outlook, "Mail", 10}, {&project, "Gantt", 10},
    };
    std::vector<std::thread> threads;
    for (const Case& c : cases) {
        // The limit bounds a match that never returns, which would give -1 and fail the
        // comparison. The second call meets whatever state the first one left in the adapter.
        EXPECT_EQ(c.score, MatchWithin(*c.plugin, (*apps)[c.window], 15000, threads)) << c.window;
        EXPECT_EQ(c.score, MatchWithin(*c.plugin, (*apps)[c.window], 15000, threads)) << c.window << ", again";
    }
    // Ending the application ends the calls that waited on it: every thread ends.
    apps.reset();
    // Destroying a joinable std::thread terminates the process, so they all have to be joined,
    // late ones included.
    for (std::thread& t : threads)
        t.join();
    DWORD start = GetTickCount();
    bool stopped = false;
    // The single & is deliberate in effect: it evaluates every operand, so each round asks all
    // five adapters to stop. With && the first one still busy would keep the rest from being
    // asked.
    while (!stopped && GetTickCount() - start < 30000)
        stopped = word.stopThreads() & excel.stopThreads() & powerpoint.stopThreads() & outlook.stopThreads() &
                  project.stopThreads();
    EXPECT_TRUE(stopped);
}

}  // namespace
