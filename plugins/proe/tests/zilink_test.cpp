// The device on the link through the client library, against the scriptable client
// library beside the test program: the start-up chain, the driver's reports, the
// requests, and events from the window message and from the callback on any thread.
#include <memory>
#include <string>
#include <vector>
#include "fakezi.h"
#include "fwtest.h"
#include "hostwindow.h"
#include "kvoframework/kvodeviceinterface.h"
#include "kvozidevice.h"
#include "testcontroller.h"

namespace {

using fwtest::Narrow;
using fwtest::PumpFor;
using fwtest::PumpUntil;

// The device with the link's timers shortened.
class TestDevice : public CKvoDevice {
public:
    // The delays are set in the constructor so that they are in place before the test calls
    // Connect.
    TestDevice(DWORD openMs, DWORD functionMs)
    {
        m_dwOpenDelay = openMs;
        m_dwFunctionDelay = functionMs;
    }
    HWND Window() const { return GetClientWindow(); }
};

// Both statics are made on the first call, so the library is bound once for the whole program. The
// result is kept and checked on every call, so a failed bind fails each test that uses the fake,
// not just the first.
FakeZiControl& Fake()
{
    static FakeZiControl fake;
    static bool bound = fake.Bind();
    EXPECT_TRUE(bound);
    return fake;
}

// Splits at line feeds. A final line feed adds no empty last entry, and an empty text gives an
// empty list: "a\nb\n" and "a\nb" both give "a", "b".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // Without a further line feed, end is npos and the count is larger than what is left;
        // substr then stops at the end of the text.
        out.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

const ZiHvtEvent kQuery = FakeZiSync(ZI_SYNC_OP_COMMAND, ZI_SYNC_ITEM_QUERY, {});

// Each test gets its own window, controller and device, while the fake library is shared. Its
// script and log therefore carry over from one test to the next until Connect, or the test itself,
// sets them anew.
class ZiLink : public ::testing::Test {
protected:
    // The device goes first, while the controller and the host window it was given still exist.
    void TearDown() override { device.reset(); }

    // Opens the device under this script; the link has its connection when this returns.
    void Connect(const std::string& script, DWORD openMs = 60000, DWORD functionMs = 200)
    {
        // Script and empty log come before the device, so the record begins with the link's first
        // library call. The default open delay of 60000 ms is far beyond the 5000 ms waits, which
        // keeps the open timer out of tests that do not ask for it.
        Fake().Script(script.c_str());
        Fake().ClearLog();
        device.reset(new TestDevice(openMs, functionMs));
        ASSERT_TRUE(device->SetController(&controller));
        ASSERT_TRUE(device->Connect(::GetModuleHandleW(NULL), host.hwnd, NULL));
        // This call ends the opening, so the log now holds the whole opening chain. A failed
        // ASSERT leaves just this helper, which is why the tests wrap Connect in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(PumpUntil([&] { return Has("ZiSetUiMode 1 0"); }, 5000)) << Fake().Log();
    }
    // The library's record without the reading of events.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> out;
        for (const std::string& l : Lines(Fake().Log()))
            if (l.compare(0, 10, "ZiGetEvent") != 0)
                out.push_back(l);
        return out;
    }
    // Compares whole lines over everything since the last ClearLog. To wait for a call that was
    // already made once, clear the log first or this is true at once.
    bool Has(const std::string& call)
    {
        for (const std::string& l : Lines(Fake().Log()))
            if (l == call)
                return true;
        return false;
    }
    // Looks at everything the controller has recorded so far, so a call that came before the wait
    // also satisfies it.
    bool WaitCall(const std::string& call, DWORD timeoutMs = 5000)
    {
        return PumpUntil([&] { return controller.Count(call) > 0; }, timeoutMs);
    }
    std::vector<std::string> Functions()
    {
        std::vector<std::string> out;
        CKvoFunction f;
        // The device ends the list itself: GetFunction returns false at the first index past the
        // last function.
        for (int i = 0; device->GetFunction(i, f); ++i)
            out.push_back(std::to_string(f.m_nId) + " " + Narrow(f.m_strName));
        return out;
    }
    std::string Dump()
    {
        std::string s = "controller:";
        for (const std::string& c : controller.calls)
            s += "\n  " + c;
        return s + "\nlibrary:\n" + Fake().Log();
    }

    HostWindow host;
    RecordingController controller;
    std::unique_ptr<TestDevice> device;
};

// 53 characters, so it does not fit the 50 the link asks for at first.
const char kLongName[] = "A function whose name is longer than fifty characters";

// Checks the exact order of library calls and controller calls over a complete start-up, then that
// a second query repeats just a part of it.
TEST_F(ZiLink, TheStartUpChainRunsInOrderFromTheDriversAnswerToTheQuery)
{
    ASSERT_NO_FATAL_FAILURE(Connect(std::string("device 29 21\ncount 2\nfunction 1 -9 Panel\nfunction 2 -13 ") +
                                    kLongName + "\nfilter 1 1\nfilter 2 0\nfilter 3 1\nscale 2.5\n"));
    // What the plug-in sets before the start-up ended is sent at once and again at its end.
    ASSERT_TRUE(device->SetInfoLine(KT("Pro/ENGINEER Part 1")));
    ASSERT_TRUE(device->AssignButton(1, CKvoFunction(7, KT(""))));
    ASSERT_EQ(-2, Fake().Deliver(&kQuery, FAKEZI_LIBRARY));
    ASSERT_TRUE(WaitCall("OnFunctionsChanged")) << Dump();
    // Exact lists are compared below, so messages run a little longer: a call made once too often
    // would then show up in them.
    PumpFor(100);

    // sizeof counts the terminating null, 53 + 1 = 54. The second function is thus asked for
    // twice, first with 50 and then with 54.
    const std::string length = std::to_string(sizeof(kLongName));
    EXPECT_EQ((std::vector<std::string>{
                  "ZiInitialize", "ZiSetUiMode 0 0", "RegisterCallback", "ZiOpenWinInit", "ZiOpen KvoProE -1 0 1",
                  "ZiGetDeviceInfo 1", "ZiSyncSendQuery 1", "ZiSetUiMode 1 0",
                  "ZiSyncSetInfoLine 1 -1 Pro/ENGINEER Part 1", "ZiSyncSetButtonAssignmentAbsolute 1 1 7",
                  // the driver's answer to the query
                  "ZiSyncGetFilter 1 1", "ZiSyncGetFilter 1 2", "ZiSyncGetFilter 1 3", "ZiSyncGetScaleOverall 1",
                  "ZiSyncGetNumberOfFunctions 1", "ZiSyncGetFunction 1 1 50", "ZiSyncGetFunction 1 2 50",
                  "ZiSyncGetFunction 1 2 " + length, "ZiGetDeviceInfo 1",
                  // the resend
                  "ZiSyncSetInfoLine 1 -1 Pro/ENGINEER Part 1", "ZiSyncSetButtonAssignmentAbsolute 1 1 7"}),
              Calls());
    // The script's filters 1, 2 and 3 arrive as translations, rotations and dominant, with their
    // values 1, 0 and 1. OnConnected comes after these settings and before the functions are
    // announced.
    EXPECT_EQ((std::vector<std::string>{"OnTranslationsChanged 1", "OnRotationsChanged 0", "OnDominantChanged 1",
                                        "OnSensitivityChanged 2.5", "OnConnected", "OnFunctionsChanged"}),
              controller.calls);
    // The functions keep the driver's order, and the long name arrives whole instead of cut at 50.
    EXPECT_EQ((std::vector<std::string>{"-9 Panel", std::string("-13 ") + kLongName}), Functions());
    EXPECT_EQ(0, controller.foreignThreadCalls);

    // A later query: the filters and the resend only.
    Fake().ClearLog();
    Fake().Deliver(&kQuery, FAKEZI_CALLBACK_THREAD);
    // Waits for the last call of the resend; the calls before it are then in the log too.
    ASSERT_TRUE(PumpUntil([&] { return Has("ZiSyncSetButtonAssignmentAbsolute 1 1 7"); }, 5000)) << Dump();
    EXPECT_EQ((std::vector<std::string>{"ZiSyncGetFilter 1 1", "ZiSyncGetFilter 1 2", "ZiSyncGetFilter 1 3",
                                        "ZiSyncGetScaleOverall 1", "ZiSyncSetInfoLine 1 -1 Pro/ENGINEER Part 1",
                                        "ZiSyncSetButtonAssignmentAbsolute 1 1 7"}),
              Calls());
}

TEST_F(ZiLink, WithoutAnAnswerTheOpenTimerAsksForTheFunctions)
{
    // No query is delivered here, so the open delay of 100 ms has to run out before the link goes
    // on. The script sets no filters or scale, and no settings calls are expected.
    ASSERT_NO_FATAL_FAILURE(Connect("count 1\nfunction 1 -5 Fit\n", 100));
    ASSERT_TRUE(WaitCall("OnFunctionsChanged")) << Dump();
    EXPECT_EQ((std::vector<std::string>{"OnConnected", "OnFunctionsChanged"}), controller.calls);
    EXPECT_EQ(std::vector<std::string>{"-5 Fit"}, Functions());
}

TEST_F(ZiLink, ADriverWithoutFunctionsIsNotAskedForAny)
{
    ASSERT_NO_FATAL_FAILURE(Connect("count 0\n"));
    Fake().Deliver(&kQuery, FAKEZI_CALLBACK_HERE);
    ASSERT_TRUE(PumpUntil([&] { return Has("ZiSyncGetNumberOfFunctions 1"); }, 5000)) << Dump();
    // Longer than the function delay of 200 ms, so anything that timer might set off would be
    // seen.
    PumpFor(500);
    // The 17 characters are the length of "ZiSyncGetFunction". The request for the number of
    // functions differs from it after "ZiSyncGet" and does not match.
    for (const std::string& call : Calls())
        EXPECT_NE(0u, call.compare(0, 17, "ZiSyncGetFunction")) << call;
    EXPECT_EQ(0u, controller.Count("OnFunctionsChanged")) << Dump();
    EXPECT_TRUE(Functions().empty());
}

TEST_F(ZiLink, AFunctionAtIndexZeroIsNotStoredAndSilenceBringsTheBuiltInFunctions)
{
    // Three functions announced, none of them answered.
    ASSERT_NO_FATAL_FAILURE(Connect("count 3\n"));
    Fake().Deliver(&kQuery, FAKEZI_CALLBACK_HERE);
    // Functions are numbered from 1, so index 3 is the last of the three requests. Index 0,
    // delivered next, lies outside that range.
    ASSERT_TRUE(PumpUntil([&] { return Has("ZiSyncGetFunction 1 3 50"); }, 5000)) << Dump();
    const ZiHvtEvent zero = FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FUNCTION, {0, 99}, L"Zero");
    // The callback takes the packet, answering 0, even though its function is not kept.
    EXPECT_EQ(0, Fake().Deliver(&zero, FAKEZI_CALLBACK_HERE));
    ASSERT_TRUE(WaitCall("OnConnected", 3000)) << Dump();
    // The built-in list replaces the missing answers once the function delay has passed. Function
    // 99 from the packet is not in it, and OnFunctionsChanged is not called for it.
    EXPECT_EQ((std::vector<std::string>{"78 Esc Key", "62 Alt Key", "60 Shift Key", "61 Ctrl Key", "14 Rotations",
                                        "13 Translations", "94 Helmora Help"}),
              Functions());
    EXPECT_EQ(0u, controller.Count("OnFunctionsChanged"));
}

TEST_F(ZiLink, TheDriversReportsReachTheController)
{
    ASSERT_NO_FATAL_FAILURE(Connect("count 2\nfunction 1 -9 Panel\nfunction 2 -10 Fit\n"));
    Fake().Deliver(&kQuery, FAKEZI_CALLBACK_HERE);
    ASSERT_TRUE(WaitCall("OnFunctionsChanged")) << Dump();
    ASSERT_TRUE(device->AssignButton(1, CKvoFunction(7, KT(""))));
    // The start-up's calls are dropped on both sides, so the lists below hold just what the
    // reports cause.
    controller.calls.clear();
    Fake().ClearLog();
    float half = 0.5f;
    int32_t bits;
    // The scale travels as the bits of a float in an integer field, so the bits are copied and not
    // converted: 0.5 becomes 0x3F000000.
    memcpy(&bits, &half, sizeof bits);
    // Four of these ten reach the controller: filter 3, the scale, the button assignment and the
    // last one. That last packet states a size far above its real one and is still taken, while
    // the one stating just the header is ignored.
    const ZiHvtEvent reports[] = {
        // filter values other than 0 and 1 change nothing
        FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FILTER, {1, 2}),
        FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FILTER, {2, -1}),
        FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FILTER, {4, 1}),
        FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FILTER, {3, 0}),
        FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_SCALE_OVERALL, {bits}),
        // the driver's own function for button 4: its label goes
        FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {4, 2}),
        // a get of the driver and an item without meaning here
        FakeZiSync(ZI_SYNC_OP_GET, ZI_SYNC_ITEM_FILTER, {1, 1}),
        FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_AXES_STATE, {1}),
        // a packet whose size leaves out its data
        FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FILTER, {1, 1}, nullptr, ZI_SYNC_HEADER_BYTES),
        FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FILTER, {2, 1}, nullptr, 0x7FFFFFFF),
    };
    for (const ZiHvtEvent& e : reports)
        EXPECT_EQ(0, Fake().Deliver(&e, FAKEZI_CALLBACK_HERE));
    // The awaited call belongs to the last report, so the reports before it have had their turn by
    // then.
    ASSERT_TRUE(WaitCall("OnRotationsChanged 1")) << Dump();
    PumpFor(100);
    // The 2 in the button report is a position in the driver's function list, not an identifier:
    // it leads to the second function, -10 Fit.
    EXPECT_EQ((std::vector<std::string>{"OnDominantChanged 0", "OnSensitivityChanged 0.5",
                                        "OnButtonFunctionChanged 4 -10 Fit", "OnRotationsChanged 1"}),
              controller.calls);
    // The empty name clears the label of button 4; the line ends in a space because the text after
    // it is empty.
    EXPECT_EQ(std::vector<std::string>{"ZiSyncSetButtonName 1 4 "}, Calls());
}

TEST_F(ZiLink, RequestsForButtonsTheDeviceDoesNotHaveSendNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect(""));
    Fake().ClearLog();
    EXPECT_FALSE(device->SetButtonName(22, KT("Beyond")));
    EXPECT_FALSE(device->SetButtonFunction(22, 3));
    EXPECT_FALSE(device->SetButtonAbsolute(22, 3));
    // The refusal comes before the library is reached, so not even a failed call is recorded.
    EXPECT_TRUE(Calls().empty()) << Dump();
    // Button 21 is the last one accepted. Naming a button also sends assignment 0 for it, and
    // SetButtonFunction also sends an empty name, whereas SetButtonAbsolute sends the assignment
    // alone.
    EXPECT_TRUE(device->SetButtonName(21, KT("Extrude")));
    EXPECT_TRUE(device->SetButtonFunction(5, 3));
    EXPECT_TRUE(device->SetButtonAbsolute(6, 94));
    EXPECT_TRUE(device->SetDominant(true));
    EXPECT_TRUE(device->SetRotations(false));
    EXPECT_TRUE(device->SetTranslations(true));
    EXPECT_TRUE(device->SetSensitivity(1.5f));
    // Read without running messages in between: the requests reach the library before they return.
    EXPECT_EQ((std::vector<std::string>{"ZiSyncSetButtonName 1 21 Extrude", "ZiSyncSetButtonAssignment 1 21 0",
                                        "ZiSyncSetButtonAssignment 1 5 3", "ZiSyncSetButtonName 1 5 ",
                                        "ZiSyncSetButtonAssignmentAbsolute 1 6 94", "ZiSyncSetFilter 1 3 1",
                                        "ZiSyncSetFilter 1 2 0", "ZiSyncSetFilter 1 1 1", "ZiSyncSetScaleOverall 1 1.5"}),
              Calls());
}

TEST_F(ZiLink, EventsFromAnyThreadReachTheControllerOnceOnTheHostThread)
{
    ASSERT_NO_FATAL_FAILURE(Connect(""));
    // A press of buttons 5 and 16 from the library's own thread: taken by the callback.
    const ZiHvtEvent press = FakeZiButtons((1u << 5) | (1u << 16));
    EXPECT_EQ(0, Fake().Deliver(&press, FAKEZI_CALLBACK_THREAD));
    // One packet with two bits gives two presses, the lower button first, so waiting for 16 covers
    // 5 as well.
    ASSERT_TRUE(WaitCall("OnButton press 16")) << Dump();
    // The release on the way the suite's library goes: the callback inside ZiGetEvent.
    const ZiHvtEvent release = FakeZiButtons(0, 1u << 5);
    Fake().Deliver(&release, FAKEZI_LIBRARY);
    ASSERT_TRUE(WaitCall("OnButton release 5")) << Dump();
    // A settings report the same way: handled once.
    const ZiHvtEvent filter = FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FILTER, {1, 0});
    Fake().Deliver(&filter, FAKEZI_LIBRARY);
    ASSERT_TRUE(WaitCall("OnTranslationsChanged 0")) << Dump();
    // Motion is not taken by the callback; the window message brings it.
    const ZiHvtEvent motion = FakeZiMotion(10, 0, -4, 0, 0, 2);
    EXPECT_EQ(-1, Fake().Deliver(&motion, FAKEZI_CALLBACK_THREAD));
    ASSERT_TRUE(WaitCall("OnMotion 2 5 0 -2 0 0 1")) << Dump();
    PumpFor(300);
    // AcceptButton is asked before each press and also before the release. FilterMotion sees the
    // values as sent, 10, -4 and 2, and OnMotion follows with half of each: 5, -2 and 1.
    EXPECT_EQ((std::vector<std::string>{"AcceptButton", "OnButton press 5", "AcceptButton", "OnButton press 16",
                                        "AcceptButton", "OnButton release 5", "OnTranslationsChanged 0",
                                        "FilterMotion 2 10 0 -4 0 0 2", "OnMotion 2 5 0 -2 0 0 1"}),
              controller.calls);
    // Two of the deliveries above came from the library's own thread, yet the controller was not
    // called on it.
    EXPECT_EQ(0, controller.foreignThreadCalls);
}

TEST_F(ZiLink, MotionThatArrivesDuringADeliveryIsDeliveredOnceAndOnlyTheNewest)
{
    ASSERT_NO_FATAL_FAILURE(Connect(""));
    bool nested = false;
    controller.onCall = [&](const std::string& call) {
        // The flag lets just the first motion start the inner loop; without it, a motion delivered
        // later would post two more and never come to an end.
        if (nested || call.compare(0, 9, "OnMotion ") != 0)
            return;
        nested = true;
        // The plug-in runs a message loop while it handles the motion.
        const ZiHvtEvent second = FakeZiMotion(2, 0, 0, 0, 0, 0), third = FakeZiMotion(4, 0, 0, 0, 0, 0);
        Fake().Deliver(&second, FAKEZI_MESSAGE);
        Fake().Deliver(&third, FAKEZI_MESSAGE);
        PumpFor(100);
    };
    const ZiHvtEvent first = FakeZiMotion(6, 0, 0, 0, 0, 0);
    Fake().Deliver(&first, FAKEZI_MESSAGE);
    ASSERT_TRUE(WaitCall("OnMotion 2 2 0 0 0 0 0")) << Dump();
    PumpFor(200);
    // The values arrive halved: 6 gives 3 and 4 gives 2. The second motion would have shown as 1,
    // but the third replaced it before it was delivered.
    EXPECT_EQ((std::vector<std::string>{"OnMotion 2 3 0 0 0 0 0", "OnMotion 2 2 0 0 0 0 0"}),
              controller.Calls("OnMotion"));
}

// Each script makes one step of the opening fail, and the expected calls end with that step.
TEST_F(ZiLink, WithoutTheLibrarysCallbackThereIsNoConnection)
{
    const struct {
        const char* script;
        std::vector<std::string> calls;
    } cases[] = {
        {"register 5\n", {"ZiInitialize", "ZiSetUiMode 0 0", "RegisterCallback"}},
        {"initialize 16\n", {"ZiInitialize"}},
        {"open 0\n",
         {"ZiInitialize", "ZiSetUiMode 0 0", "RegisterCallback", "ZiOpenWinInit", "ZiOpen KvoProE -1 0 1"}},
    };
    for (const auto& c : cases) {
        Fake().Script(c.script);
        Fake().ClearLog();
        device.reset(new TestDevice(100, 100));
        ASSERT_TRUE(device->SetController(&controller));
        ASSERT_TRUE(device->Connect(::GetModuleHandleW(NULL), host.hwnd, NULL));
        // Four times the shortened delays, so a retry or a fallback started by a timer would
        // appear in the log.
        PumpFor(400);
        EXPECT_EQ(c.calls, Calls()) << c.script;
        // Connect itself returned true; the missing connection shows in a request being refused
        // and in the controller hearing nothing, not even OnConnected.
        EXPECT_FALSE(device->SetDominant(true));
        EXPECT_TRUE(controller.calls.empty()) << Dump();
        device.reset();
    }
}

TEST_F(ZiLink, ARestartRequestOpensTheConnectionAgain)
{
    ASSERT_NO_FATAL_FAILURE(Connect(""));
    Fake().ClearLog();
    ::PostMessageW(device->Window(), ::RegisterWindowMessageW(L"CommandEvent"), 27704, 0);
    // The log was cleared after the first opening, so this can be met by the second one alone.
    ASSERT_TRUE(PumpUntil([&] { return Has("ZiSetUiMode 1 0"); }, 5000)) << Dump();
    // The old callback is removed before the library is initialized again, and a new one is
    // registered in the usual place of the chain.
    EXPECT_EQ((std::vector<std::string>{"UnregisterCallback", "ZiInitialize", "ZiSetUiMode 0 0", "RegisterCallback",
                                        "ZiOpenWinInit", "ZiOpen KvoProE -1 0 1", "ZiGetDeviceInfo 1",
                                        "ZiSyncSendQuery 1", "ZiSetUiMode 1 0"}),
              Calls());
    // Closed: the callback is gone and nothing more is sent.
    Fake().ClearLog();
    device->Disconnect();
    EXPECT_EQ(std::vector<std::string>{"UnregisterCallback"}, Calls());
    const ZiHvtEvent press = FakeZiButtons(1u << 2);
    // With no callback registered, Deliver answers -2 and the press has nowhere to go.
    EXPECT_EQ(-2, Fake().Deliver(&press, FAKEZI_CALLBACK_HERE));
    PumpFor(100);
    EXPECT_EQ(0u, controller.Count("OnButton press 2"));
}

}  // namespace
