// The built core in kofhost: the callbacks record's forms, the host version, scaling, the
// clone window, the debug message, buttons, the entry points' results and the end of
// the core with an adapter whose callback does not return.
#include <gtest/gtest.h>
#include "kofrun.h"

using koftest::Has;
using koftest::HostRun;
using koftest::Starting;

namespace {

const std::string kRegisterLog = "log Kvo_Core_Proxy.dll: Registering HWND ";
const std::string kLoadingConfiguration = "log Kvo_Core_Proxy.dll: Loading Configuration for Plugin  ID=0x0\\n";

TEST(KofHost, CallbacksRecordForms)
{
    const size_t word = sizeof(void*);
    struct Case {
        std::string form;
        bool ready;   // the hidden window stays
        bool logged;  // anything reached the log
    } cases[] = {
        {"full", true, true},
        {"older", true, true},  // no size word: the log callback comes first
        {"size " + std::to_string(6 * word), true, true},
        {"size 8", false, false},                               // size (and on x86 log) only
        {"size " + std::to_string(2 * word), false, false},     // size and log: no registerWindow
        {"size " + std::to_string(2 * word + 4), false, false}, // half a slot is not a pointer
        {"null 2", false, false},                               // registerWindow null
        {"null 5", false, true},                                // no host version: 0.0.0 is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        HostRun host(L"forms");
        auto lines = host.Run("callbacks " + c.form + "\ninit\nhidden\n");
        ASSERT_TRUE(Has(lines, "end"));
        EXPECT_EQ(c.logged, !Starting(lines, "log ").empty());
        EXPECT_EQ(c.ready, Has(lines, "hidden alive"));
        if (!c.ready) {
            EXPECT_FALSE(Has(lines, kLoadingConfiguration));
        }
    }
}

TEST(KofHost, InitRegistersTheHiddenWindowAndLoadsTheConfiguration)
{
    HostRun host(L"init");
    auto lines = host.Run("init\nhidden\ninfo\nservice\n");
    auto registered = Starting(lines, "register ");
    ASSERT_EQ(1u, registered.size());
    EXPECT_NE(std::string::npos, registered[0].find("host=0x4b0f application=kvo_office_core.dll"));
    EXPECT_NE(std::string::npos, registered[0].find("class=kvo_office_wind_class"));
    auto logged = Starting(lines, "log ");
    ASSERT_EQ(2u, logged.size());
    EXPECT_EQ(0u, logged[0].find(kRegisterLog));
    EXPECT_NE(std::string::npos, logged[0].find(": Application \\n"));
    EXPECT_EQ(kLoadingConfiguration, logged[1]);
    EXPECT_TRUE(Has(lines, "hidden alive"));
    EXPECT_TRUE(Has(lines, "info same kvo Office Proxy ... office work horse"));
    EXPECT_TRUE(Has(lines, "service done"));
}

TEST(KofHost, HostVersionAndRegistrationDecideInit)
{
    struct Case {
        std::string setting;
        bool ready;
    } cases[] = {
        {"version 4 0 5", false}, {"version 4 0 6", true}, {"version 4 1 0", true},
        {"version 3 9 9", false}, {"regerror 5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        HostRun host(L"version");
        host.AddProbe(L"pa", "name ProbeA\n");
        auto lines = host.Run(c.setting + "\ninit\nhidden\nloaded pa.dll\n");
        EXPECT_EQ(c.ready, Has(lines, "hidden alive"));
        EXPECT_EQ(c.ready, Has(lines, "load ProbeA"));
        EXPECT_EQ(c.ready, Has(lines, "loaded pa.dll yes"));
        EXPECT_EQ(1u, Starting(lines, "register ").size());  // registration comes before the version
    }
}

// Scaled values as the clone window receives them: Tx, Ty in the motion message's high
// and low word, -Tz in the high word of its lParam.
TEST(KofHost, ScalingByDeviceType)
{
    struct Case {
        std::string device;
        int raw[3];
        std::string xyz;  // "wParam lParam"
    } cases[] = {
        {"21", {1, 10, 100}, "0xc002e 0xff770000"},       // 1 -> 12, 10 -> 46, 100 -> 137
        {"21", {-100, 0, -1}, "0xff770000 0xc0000"},      // -100 -> -137, -1 -> -12
        {"14", {100, -100, 0}, "0x78ff88 0x0"},           // 100 -> 120
        {"19", {5, 0, 0}, "0x60000 0x0"},                 // 5 -> 6
        {"0", {100, 0, 0}, "0x640000 0x0"},               // 100 -> 100
        {"fail", {100, 0, 0}, "0x640000 0x0"},            // a failing query: type 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        HostRun host(L"scale");
        auto lines = host.Run("device " + c.device + "\ninit\nclone on\nsend 2 0 0 " + std::to_string(c.raw[0]) + " " +
                              std::to_string(c.raw[1]) + " " + std::to_string(c.raw[2]) + " 0 0 0\n");
        EXPECT_TRUE(Has(lines, "clone WM_KVO_MOTIONXYZ " + c.xyz));
        EXPECT_TRUE(Has(lines, "clone WM_KVO_MOTIONABC 0x0 0x0"));
    }
}

TEST(KofHost, ButtonsAndOtherEventTypes)
{
    HostRun host(L"buttons");
    auto lines = host.Run(
        "init\nclone on\n"
        "send 1 10 15 0 0 0 0 0 0\n"        // pressed 0b1010, released 0b1111: a press of button 1
        "send 1 0 4 0 0 0 0 0 0\n"          // released 0b100: a release of button 2
        "send 1 0 0 0 0 0 0 0 0\n"          // nothing
        "send 3 0 0 5 5 5 5 5 5 target\n"   // only logged
        "send 4 0 0 5 5 5 5 5 5\n"          // motion stopped: zeros
        "send 2 0 0 10 -20 30 1 2 3\n");
    std::vector<std::string> expected = {
        "clone WM_KVO_BUTTONDATA 0x1 0x1",
        "clone WM_KVO_BUTTONDATA 0x2 0x0",
        "clone WM_KVO_MOTIONXYZ 0x0 0x0",
        "clone WM_KVO_MOTIONABC 0x0 0x0",
        "clone WM_KVO_MOTIONXYZ 0xaffec 0xffe20000",
        "clone WM_KVO_MOTIONABC 0x10002 0xfffd0000",
    };
    EXPECT_EQ(expected, Starting(lines, "clone "));
    // Every event is logged, whatever its type; type 3 only that.
    EXPECT_EQ(6u, Starting(lines, "log Kvo_Core_Proxy.dll: Handling message for HWND ").size());
    int third = -1;
    for (int n = 0; n < 3; ++n)
        third = koftest::IndexOf(lines, "send -> 0", third + 1);
    ASSERT_GE(third, 0);
    ASSERT_GT((int)lines.size(), third + 3);
    EXPECT_EQ(0u, lines[third + 1].find("log Kvo_Core_Proxy.dll: Handling message for HWND 0x"));
    EXPECT_EQ("log Application kofhost target\\n", lines[third + 2]);
    EXPECT_EQ("send -> 0", lines[third + 3]);
}

TEST(KofHost, RegisteredMessagesOfTheHiddenWindow)
{
    HostRun host(L"messages");
    auto lines = host.Run(
        "init\nclone on\n"
        "msg WM_KVO_DEBUGEVENT 0 0x00FF0102\n"  // multiplier 2, Tx 1, Ty -1
        "msg WM_KVO_DEBUGEVENT 0x000003FD 0x01000001\n"  // Rx -3, Ry 3, Tz 1, multiplier 1
        "device 14\nmsg WM_KVO_DEBUGEVENT 0 0x00000A01\n"  // type 0 is read again: 14, factor still 1.0
        "msg WM_KVO_NONLINEARINFOCHANGED 0 0\n"
        "msg WM_KVO_DEBUGEVENT 0 0x00000A01\n"  // factor 1.2
        "msg WM_KVO_CONFIGCHANGED 0 0\n"
        "clone off\nmsg WM_KVO_DEBUGEVENT 0 0x00000101\n");
    std::vector<std::string> expected = {
        "clone WM_KVO_MOTIONXYZ 0x2fffe 0x0",      "clone WM_KVO_MOTIONABC 0x0 0x0",
        "clone WM_KVO_MOTIONXYZ 0x0 0xffff0000",   "clone WM_KVO_MOTIONABC 0xfffd0003 0x0",
        "clone WM_KVO_MOTIONXYZ 0xa0000 0x0",      "clone WM_KVO_MOTIONABC 0x0 0x0",
        "clone WM_KVO_MOTIONXYZ 0xc0000 0x0",      "clone WM_KVO_MOTIONABC 0x0 0x0",
    };
    EXPECT_EQ(expected, Starting(lines, "clone "));
    for (const char* name : {"WM_KVO_DEBUGEVENT", "WM_KVO_NONLINEARINFOCHANGED", "WM_KVO_CONFIGCHANGED"})
        EXPECT_TRUE(Has(lines, std::string("msg ") + name + " -> 1")) << name;
    EXPECT_EQ(2u, Starting(lines, kLoadingConfiguration).size());
}

TEST(KofHost, CloseAndTermKeepTheirScope)
{
    HostRun host(L"close");
    host.AddProbe(L"pa", "name ProbeA\n");
    auto lines = host.Run(
        "init\n"
        "closehdl 0x1234\nloaded pa.dll\nhidden\n"  // another handle: nothing changes
        "term\nloaded pa.dll\nhidden\n"             // the adapters stay loaded
        "init\nloaded pa.dll\nhidden\n"             // loading again unloads first
        "closehdl hidden\nloaded pa.dll\nhidden\n");
    std::vector<std::string> expected = {
        "closehdl -> 0", "loaded pa.dll yes", "hidden alive",
        "term -> 1", "loaded pa.dll yes", "hidden gone",
        "unload ProbeA stopped=1", "load ProbeA", "loaded pa.dll yes", "hidden alive",
        "unload ProbeA stopped=1", "closehdl -> 1", "loaded pa.dll no", "hidden gone",
    };
    std::vector<std::string> seen;
    for (const auto& line : lines)
        if (line.find("closehdl") == 0 || line.find("loaded") == 0 || line.find("hidden") == 0 ||
            line.find("term") == 0 || line.find("unload") == 0 || (line.find("load ") == 0 && !seen.empty()))
            seen.push_back(line);
    EXPECT_EQ(expected, seen);
}

TEST(KofHost, WithoutHomeTheCoreRunsWithoutAdapters)
{
    HostRun host(L"nohome");
    host.AddProbe(L"pa", "name ProbeA\nmatch KofHostTarget 10\n");
    tvt::Process process;
    ASSERT_TRUE(host.Start(process, "init\nhidden\nsend 2 0 0 100 0 0 0 0 0\n", false));
    tvt::DialogWatcher watcher(process.Pid(), L"OK");
    DWORD code = 0;
    ASSERT_TRUE(process.Wait(60000, &code));
    EXPECT_EQ(0u, code);
    auto seen = watcher.Seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(L"Tarnvik Home Directory not found", seen[0].text);
    auto lines = host.Record();
    EXPECT_TRUE(Has(lines, "hidden alive"));
    EXPECT_TRUE(Starting(lines, "load ").empty());
    EXPECT_TRUE(Starting(lines, "sendevent ").empty());
}

TEST(KofHost, LoadingRaisesTheProcessToRealTimeAndEveryThreadFollows)
{
    HostRun host(L"priority");
    auto lines = host.Run("priority\nthread -15\nthread -2\nthread -1\nthread 0\nthread 1\nthread 2\n"
                          "thread 15\nthread -4\nthread 3\n");
    // Loaded by the host's thread at its normal base priority: -15 in the real-time class.
    EXPECT_TRUE(Has(lines, "priority class=0x100 thread=-15"));
    std::vector<std::string> expected = {
        "thread -15 -> -15", "thread -2 -> -15", "thread -1 -> -15", "thread 0 -> -15", "thread 1 -> -5",
        "thread 2 -> -4",    "thread 15 -> -4",  "thread -4 -> -4",  "thread 3 -> 3",
    };
    EXPECT_EQ(expected, Starting(lines, "thread "));
}

// A callback that does not return when the adapter is unloaded: the worker is not
// stopped by force, its object stays and the adapter library stays loaded; when the
// callback returns at last, the worker ends without touching anything freed.
TEST(KofHost, AnAdapterBlockedAtUnloadIsKept)
{
    HostRun host(L"blocked");
    std::string release = "KofProbeRelease" + std::to_string(GetCurrentProcessId());
    host.AddProbe(L"pa", "name ProbeA\nmatch KofHostTarget 10\nblock Pan " + release + "\n");
    DWORD code = 0;
    auto lines = host.Run(
        "init\nfront target\n"
        "send 2 0 0 100 0 0 0 0 0\nwaitfor 10000 call ProbeA Pan 2\n"
        "closehdl hidden\nloaded pa.dll\n"
        "signal " + release + "\nwaitfor 10000 released ProbeA\nsleep 100\nloaded pa.dll\n", true, &code);
    EXPECT_EQ(0u, code);
    EXPECT_TRUE(Has(lines, "end"));
    int call = koftest::IndexOf(lines, "call ProbeA Pan 2 48 0 0 0 0 0 -1 0");
    int unload = koftest::IndexOf(lines, "unload ProbeA stopped=0");
    int released = koftest::IndexOf(lines, "released ProbeA Pan");
    ASSERT_GE(call, 0);
    ASSERT_GT(unload, call);
    EXPECT_GT(koftest::IndexOf(lines, "loaded pa.dll yes", unload), unload);
    EXPECT_GT(released, unload);
    EXPECT_EQ(2u, Starting(lines, "loaded pa.dll yes").size());
}

// A host that ends without term while another of its threads is inside a window call:
// that thread is cut off where it is, maybe holding the window manager's lock, and the
// end of the process must not wait for it (under Wine about one end in three hung).
TEST(KofHost, TheProcessEndsWhileAnotherThreadCallsTheWindowManager)
{
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        HostRun host(L"busyend");
        tvt::Process process;
        ASSERT_TRUE(host.Start(process, "init\nhidden\nbusy\nsleep 20\n"));
        DWORD code = 0xFFFFFFFF;
        bool ended = process.Wait(20000, &code);
        if (!ended)
            process.Kill();
        EXPECT_TRUE(ended);
        EXPECT_EQ(0u, code);
        auto lines = host.Record();
        EXPECT_TRUE(Has(lines, "hidden alive"));
        EXPECT_TRUE(Has(lines, "busy"));
        EXPECT_TRUE(Has(lines, "end"));
    }
}

}  // namespace
