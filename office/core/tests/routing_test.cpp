// Routing of the built core in kofhost, with test adapters and windows of kofapps: which
// adapter the window under the cursor goes to, the cache of that choice, the zero event
// for the adapter that loses the events, and the adapters' workers running functions.
#include <gtest/gtest.h>
#include "kofrun.h"

using koftest::Apps;
using koftest::Has;
using koftest::HostRun;
using koftest::IndexOf;
using koftest::Starting;

namespace {

// A frame in front with two panes side by side, each under a window that does not count
// (disabled, hidden), an element of the class that stands for a browser's overlay above
// a third pane, and a pane that nobody claims.
const char kWindows[] =
    "window Frame KofFrame - 40 40 600 400\n"
    "window PaneA KofPaneA Frame 10 10 120 120\n"
    "window PaneB KofPaneB Frame 150 10 120 120\n"
    "window Behind KofBehind Frame 290 10 120 120\n"
    "window Origin MSHTML40_Origin_Class Frame 290 10 120 120\n"
    "window Nobody KofNobody Frame 10 200 120 120\n"
    "window Scroll KofScroll Frame 150 200 120 120 style=0x200000\n"
    "window Shield KofShield Frame 10 10 120 120 disabled\n"  // above PaneA, disabled
    "window Ghost KofGhost Frame 150 10 120 120 hidden\n"     // above PaneB, hidden
    "top Behind\ntop Origin\ntop Shield\ntop Ghost\n"      // the elements right above the panes
    "front Frame\n";

// The order in which kofhost loaded the adapters: the folder's listing order.
std::vector<std::string> Loaded(const std::vector<std::string>& lines)
{
    std::vector<std::string> names;
    for (const auto& line : Starting(lines, "load "))
        names.push_back(line.substr(5));
    return names;
}

class Routing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(apps.Ready()); }
    Apps apps{kWindows};
};

TEST_F(Routing, TiesGoToTheFirstLoadedAndHigherClaimsWin)
{
    {
        HostRun host(L"tie");
        host.AddProbe(L"pa", "name ProbeA\nmatch KofPaneA 10\n");
        host.AddProbe(L"pb", "name ProbeB\nmatch KofPaneA 10\n");
        auto lines = host.Run("init\n" + apps.CursorOn("PaneA") + "send 2 0 0 100 0 0 0 0 0\n");
        auto order = Loaded(lines);
        ASSERT_EQ(2u, order.size());
        auto sent = Starting(lines, "sendevent ");
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ("sendevent " + order[0] + " 2 100 0 0 0 0 0 -1 0", sent[0]);
    }
    {
        HostRun host(L"higher");
        host.AddProbe(L"pa", "name ProbeA\nmatch KofPaneA 10\n");
        host.AddProbe(L"pb", "name ProbeB\nmatch KofPaneA 10\n");
        host.AddProbe(L"pc", "name ProbeC\nmatch KofPaneA 20\n");
        host.AddProbe(L"pd", "name ProbeD\nmatch KofPaneA -5\n");
        auto lines = host.Run("init\n" + apps.CursorOn("PaneA") + "send 2 0 0 100 0 0 0 0 0\n");
        EXPECT_EQ((std::vector<std::string>{"sendevent ProbeC 2 100 0 0 0 0 0 -1 0"}), Starting(lines, "sendevent "));
    }
}

TEST_F(Routing, TheChoiceIsCachedWhileForegroundAndTargetStay)
{
    HostRun host(L"cache");
    host.AddProbe(L"pa", "name ProbeA\nmatch KofPaneA 10\n");
    auto lines = host.Run("init\n" + apps.CursorOn("Nobody") +
                          "send 2 0 0 100 0 0 0 0 0\n"
                          "send 2 0 0 120 0 0 0 0 0\n" +  // a cached miss stays a miss
                          apps.CursorOn("PaneA") +
                          "send 2 0 0 130 0 0 0 0 0\n"
                          "send 2 0 0 140 0 0 0 0 0\n");  // asked once, sent twice
    EXPECT_EQ((std::vector<std::string>{"match ProbeA KofNobody -> 0", "match ProbeA KofPaneA -> 10"}),
              Starting(lines, "match "));
    EXPECT_EQ((std::vector<std::string>{"sendevent ProbeA 2 130 0 0 0 0 0 -1 0",
                                        "sendevent ProbeA 2 140 0 0 0 0 0 -1 0"}),
              Starting(lines, "sendevent "));
}

TEST_F(Routing, TheOverlayElementYieldsTheWindowBehindIt)
{
    HostRun host(L"overlay");
    host.AddProbe(L"pa", "name ProbeA\nmatch KofBehind 10\nmatch MSHTML40_Origin_Class 30\n");
    auto lines = host.Run("init\n" + apps.CursorOn("Origin") + "send 2 0 0 100 0 0 0 0 0\n");
    EXPECT_EQ((std::vector<std::string>{"match ProbeA KofBehind -> 10"}), Starting(lines, "match "));
    EXPECT_EQ(1u, Starting(lines, "sendevent ProbeA 2").size());
}

TEST_F(Routing, DisabledAndHiddenWindowsAreSeenThrough)
{
    HostRun host(L"through");
    host.AddProbe(L"pa", "name ProbeA\nmatch KofPaneA 10\nmatch KofPaneB 10\nmatch KofShield 50\nmatch KofGhost 50\n");
    auto lines = host.Run("init\n" + apps.CursorOn("Shield") + "send 2 0 0 100 0 0 0 0 0\n" + apps.CursorOn("Ghost") +
                          "send 2 0 0 100 0 0 0 0 0\n");
    EXPECT_EQ((std::vector<std::string>{"match ProbeA KofPaneA -> 10", "match ProbeA KofPaneB -> 10"}),
              Starting(lines, "match "));
}

TEST_F(Routing, MovingToAnotherAdaptersWindowEndsTheFirstOne)
{
    HostRun host(L"switch");
    host.AddProbe(L"pa", "name ProbeA\nmatch KofPaneA 10\n");
    host.AddProbe(L"pb", "name ProbeB\nmatch KofPaneB 10\n");
    auto lines = host.Run("init\n" + apps.CursorOn("PaneA") +
                          "send 2 0 0 100 0 0 0 0 0\n"
                          "send 2 0 0 1 0 0 0 0 0\n" +  // what the module sends when it registers: dropped
                          apps.CursorOn("PaneB") +
                          "send 2 0 0 0 100 -50 0 0 0\n"
                          "send 4 0 0 0 0 0 0 0 0\n"   // the device at rest: the current adapter only
                          "send 4 0 0 0 0 0 0 0 0\n");  // no current adapter any more
    std::vector<std::string> expected = {
        "sendevent ProbeA 2 100 0 0 0 0 0 -1 0",
        "sendevent ProbeA 0 0 0 0 0 0 0 -1 0",
        "sendevent ProbeB 2 0 100 50 0 0 0 -1 0",  // Tz arrives negated
        "sendevent ProbeB 0 0 0 0 0 0 0 -1 0",
    };
    EXPECT_EQ(expected, Starting(lines, "sendevent "));
}

TEST_F(Routing, AdaptersThatCannotServeStayOut)
{
    HostRun host(L"misfits");
    host.AddProbe(L"pa", "name ProbeA\nmatch KofPaneA 10\n");
    host.AddProbe(L"pn", "name ProbeNull\nmatch KofPaneA 50\nload null\n");
    host.AddProbe(L"px", "name ProbeNoUnload\nmatch KofPaneA 50\n", true);
    auto lines = host.Run("init\nloaded pn.dll\nloaded px.dll\n" + apps.CursorOn("PaneA") +
                          "send 2 0 0 100 0 0 0 0 0\nclosehdl hidden\nloaded pn.dll\n");
    EXPECT_TRUE(Has(lines, "load ProbeNull"));
    EXPECT_FALSE(Has(lines, "load ProbeNoUnload"));  // freed before its load was called
    EXPECT_EQ(1, (int)Starting(lines, "loaded pn.dll yes").size());
    EXPECT_TRUE(Has(lines, "loaded px.dll no"));
    EXPECT_TRUE(Has(lines, "loaded pn.dll no"));  // until everything is unloaded
    EXPECT_EQ((std::vector<std::string>{"match ProbeA KofPaneA -> 10"}), Starting(lines, "match "));
    EXPECT_EQ((std::vector<std::string>{"sendevent ProbeA 2 100 0 0 0 0 0 -1 0"}), Starting(lines, "sendevent "));
}

TEST_F(Routing, WithoutAShownForegroundWindowEventsGoNowhere)
{
    HostRun host(L"minimised");
    host.AddProbe(L"pa", "name ProbeA\nmatch KofPaneA 10\n");
    std::string frame = koftest::Hex((UINT_PTR)apps["Frame"]);
    auto lines = host.Run("init\n" + apps.CursorOn("PaneA") + "send 2 0 0 100 0 0 0 0 0\n" +
                          "show " + frame + " 6\n"  // minimised
                          "send 2 0 0 100 0 0 0 0 0\nsend 2 0 0 110 0 0 0 0 0\n"
                          "show " + frame + " 9\nfront " + frame + "\n" + apps.CursorOn("PaneA") +
                          "send 2 0 0 120 0 0 0 0 0\n");
    std::vector<std::string> expected = {
        "sendevent ProbeA 2 100 0 0 0 0 0 -1 0",
        "sendevent ProbeA 0 0 0 0 0 0 0 -1 0",  // the adapter that had the events ends
        "sendevent ProbeA 2 120 0 0 0 0 0 -1 0",
    };
    EXPECT_EQ(expected, Starting(lines, "sendevent "));
}

TEST_F(Routing, ValidHandlesAreRegisteredWithTheHost)
{
    HostRun host(L"valid");
    host.AddProbe(L"pa", "name ProbeA\nmatch KofPaneA 10\n");
    std::string paneA = koftest::Hex((UINT_PTR)apps["PaneA"]), nobody = koftest::Hex((UINT_PTR)apps["Nobody"]);
    auto lines = host.Run("init\n" + apps.CursorOn("Nobody") + "valid " + paneA + "\nvalid " + nobody + "\n");
    EXPECT_TRUE(Has(lines, "valid " + paneA + " -> 1"));
    EXPECT_TRUE(Has(lines, "valid " + nobody + " -> 0"));
    auto registered = Starting(lines, "register ");
    ASSERT_EQ(2u, registered.size());  // the hidden window, then the pane
    EXPECT_NE(std::string::npos, registered[1].find("application=kvo_office_core.dll window=" + paneA));
    EXPECT_TRUE(Has(lines, "log Kvo_Core_Proxy.dll: IsValidHdl(" + paneA + ")\\n"));
    EXPECT_TRUE(Has(lines, "log Kvo_Core_Proxy.dll: Registering HWND " + paneA + ": Application PaneA\\n"));
}

// Handles that are not windows, and the desktop, are not served even by an adapter that
// claims everything: the answer is 0 and nothing is registered with the host.
TEST_F(Routing, HandlesThatAreNotWindowsAreNotServed)
{
    auto cases = koftest::NotWindows();
    HostRun host(L"notwindows");
    host.AddProbe(L"pa", "name ProbeA\nmatch * 1\n");
    std::string script = "init\n" + apps.CursorOn("PaneA");
    for (const auto& c : cases)
        script += "valid " + koftest::Hex((UINT_PTR)c.window) + "\n";
    script += "valid " + koftest::Hex((UINT_PTR)apps["Nobody"]) + "\n";  // a window: claimed
    auto lines = host.Run(script);
    for (const auto& c : cases)
        EXPECT_TRUE(Has(lines, "valid " + koftest::Hex((UINT_PTR)c.window) + " -> 0")) << c.what;
    EXPECT_TRUE(Has(lines, "valid " + koftest::Hex((UINT_PTR)apps["Nobody"]) + " -> 1"));
    auto registered = Starting(lines, "register ");
    ASSERT_EQ(2u, registered.size());  // the hidden window, then the one real window
    EXPECT_NE(std::string::npos, registered[1].find("window=" + koftest::Hex((UINT_PTR)apps["Nobody"])));
}

// The whole road: events routed to an adapter run its functions on its worker.
TEST_F(Routing, TheAdaptersWorkerRunsItsFunctions)
{
    HostRun host(L"worker");
    host.AddProbe(L"pa", "name ProbeA\nmatch KofPaneA 10\n");
    auto lines = host.Run("init\n" + apps.CursorOn("PaneA") +
                          "send 2 0 0 100 0 0 0 0 0\nwaitfor 10000 call ProbeA Pan 2\nsleep 50\n"
                          "send 4 0 0 0 0 0 0 0 0\nwaitfor 10000 call ProbeA Pan 0\n"
                          "send 1 4 0 0 0 0 0 0 0\nwaitfor 10000 call ProbeA Press\nsleep 100\n");
    EXPECT_TRUE(Starting(lines, "waitfor timed out").empty());
    EXPECT_TRUE(Has(lines, "worker ProbeA priority=-6"));  // within the real-time class
    auto calls = Starting(lines, "call ProbeA ");
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ("call ProbeA Pan 2 48 0 0 0 0 0 -1 0", calls[0]);  // 100 beyond the start level of 60
    int zero = IndexOf(calls, "call ProbeA Pan 0 0 0 0 0 0 0 -1 0");
    ASSERT_GT(zero, 0);
    EXPECT_EQ((std::vector<std::string>{"call ProbeA Press 1 0 0 0 0 0 0 2 1"}),
              std::vector<std::string>(calls.begin() + zero + 1, calls.end()));
}

// An adapter library on the core's adapter base scrolls the window under the cursor.
TEST_F(Routing, AnAdapterOnTheBaseScrollsTheWindowUnderTheCursor)
{
    HostRun host(L"lines");
    host.AddProbe(L"ps", "name ProbeS\nmatch KofScroll 10\npan lines\n");
    auto lines = host.Run("init\n" + apps.CursorOn("Scroll") +
                          "send 2 0 0 0 400 0 0 0 0\nwaitfor 10000 call ProbeS Pan 2\nsleep 50\n"
                          "send 4 0 0 0 0 0 0 0 0\nwaitfor 10000 call ProbeS Pan 0\n");
    EXPECT_TRUE(Starting(lines, "waitfor timed out").empty());
    EXPECT_TRUE(Has(apps.WaitLog("Scroll vscroll 1 0 0"), "Scroll vscroll 1 0 0"));
}

}  // namespace
