// The driver link against the fake driver in a process of its own: this thread is the
// host's user-interface thread, the test's window is the host's window.
#include <string.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "driverfixture.h"
#include "testlink.h"

namespace {

using fwtest::Command;
using fwtest::Get;
using fwtest::Num;
using fwtest::OwnHash;
using fwtest::Packets;
using fwtest::Posted;
using fwtest::PumpUntil;
using fwtest::Set;
using fwtest::Words;

// A function packet: size, hash, set, item 5, index, id, the UTF-16 name (ASCII here)
// and its terminator.
std::string FunctionPacket(uint32_t index, int32_t id, const std::string& name, bool terminated = true)
{
    std::string hex = Words({(uint32_t)(24 + 2 * (name.size() + (terminated ? 1 : 0))), 0, 3, 5, index, (uint32_t)id});
    char four[5];
    for (char c : name) {
        snprintf(four, sizeof four, "%02x00", (unsigned char)c);
        hex += four;
    }
    return terminated ? hex + "0000" : hex;
}

class Link : public DriverFixture {
protected:
    Link() : DriverFixture(L"link") {}

    // Connects a link with shortened start-up timers and waits until its start-up ended
    // and the driver answered the filter requests (the last dominant-axis state is 0).
    void Connect(DWORD startMs = 150, DWORD requestMs = 400, bool subclass = false, bool wait = true)
    {
        link.reset(new RecordingLink(startMs, requestMs));
        ASSERT_TRUE(link->Connect(::GetModuleHandleW(NULL), host.hwnd, subclass ? host.hwnd : NULL));
        client = link->GetClientWindow();
        if (wait) {
            ASSERT_TRUE(WaitCall("ResendAssignments")) << Dump();
            ASSERT_TRUE(WaitCall("OnDominantChanged 0")) << Dump();
        }
    }

    bool WaitCall(const std::string& call, size_t count = 1, DWORD timeoutMs = 5000)
    {
        return PumpUntil([&] { return link->Count(call) >= count; }, timeoutMs);
    }
    std::string Dump()
    {
        std::string s = "calls:";
        for (const std::string& c : link->calls)
            s += "\n  " + c;
        s += "\ndriver:";
        for (const std::string& l : driver.Log())
            s += "\n  " + l;
        return s;
    }

    std::unique_ptr<RecordingLink> link;
    HWND client = NULL;
};

TEST_F(Link, StartupSendsItsRequestsInOrderAndEndsOnTheLastFunction)
{
    StartDriver();
    // Timers long enough that a loaded machine's replies still come before them.
    const DWORD startMs = 1500, requestMs = 1500;
    Connect(startMs, requestMs);
    const HWND d = driver.Window();
    const std::vector<std::string> expected = {
        Command(27695, (LONG_PTR)d),   // a registration left at a running driver ends
        Command(27707, (LONG_PTR)client),
        Command(27695, (LONG_PTR)client),
        Command(27706, (LONG_PTR)client),
        Command(27701, 0),
        // the device type arrived: the plug-in is ready, so scale and filters
        Get(14, 0), Get(11, 1), Get(11, 2), Get(11, 3),
        // the start timer
        Get(4, 0),
        Command(27695, 0), Command(27695, (LONG_PTR)client), Get(5, 1),
        Command(27695, 0), Command(27695, (LONG_PTR)client), Get(5, 2),
    };
    EXPECT_EQ(expected, driver.Inbound()) << Dump();
    const std::vector<std::string> calls = {"NotifyConnected", "SetFunctionCount 2", "SetFunction 0 -5 Fit",
                                            "SetFunction 1 -9 Panel", "NotifyFunctionsChanged", "ResendAssignments"};
    std::vector<std::string> got;
    for (const std::string& c : link->calls)
        if (c.compare(0, 2, "On") != 0)
            got.push_back(c);
    EXPECT_EQ(calls, got) << Dump();
    // the driver's answers to the scale and filter requests
    EXPECT_EQ(1u, link->Count("OnSensitivityChanged 1"));
    EXPECT_EQ(1u, link->Count("OnTranslationsChanged 1"));
    EXPECT_EQ(1u, link->Count("OnRotationsChanged 1"));
    EXPECT_EQ(29, link->GetDeviceInfo().GetDeviceType());
    EXPECT_EQ(21, link->GetDeviceInfo().GetButtonCount());
    // the last function ended the start-up: the request timer does not end it again
    fwtest::PumpFor(requestMs + 400);
    EXPECT_EQ(1u, link->Count("ResendAssignments"));
    EXPECT_EQ(0, link->foreignThreadCalls);
    EXPECT_TRUE(link->IsConnected());
}

TEST_F(Link, TheLastFunctionReplyNotifiesOnTheHostThreadWithoutWaitingForTheTimer)
{
    driver.Set(L"drop.device_type", 1);   // the plug-in is still to be told it is connected
    StartDriver();
    Connect(150, 4000, false, false);
    ASSERT_TRUE(WaitCall("SetFunctionCount 2")) << Dump();
    const DWORD counted = link->TickOf("SetFunctionCount 2");
    ASSERT_TRUE(WaitCall("ResendAssignments", 1, 3000)) << Dump();
    EXPECT_LT(link->TickOf("ResendAssignments") - counted, 3000u);
    // the calls up to the end of the start-up (the driver's answers to the scale and
    // filter requests may follow)
    auto end = std::find(link->calls.begin(), link->calls.end(), "ResendAssignments") + 1;
    ASSERT_GE(end - link->calls.begin(), 4);
    EXPECT_EQ((std::vector<std::string>{"SetFunction 1 -9 Panel", "NotifyFunctionsChanged", "NotifyConnected",
                                        "ResendAssignments"}),
              std::vector<std::string>(end - 4, end));
    EXPECT_EQ(0, link->foreignThreadCalls);
    ASSERT_TRUE(WaitInbound(Get(11, 3)));
}

TEST_F(Link, ZeroFunctionsAskForNoneAndFinishWhenTheRequestTimerEnds)
{
    driver.Set(L"functions", 0);
    StartDriver();
    Connect(150, 500);
    const DWORD counted = link->TickOf("SetFunctionCount 0");
    ASSERT_NE(0u, counted) << Dump();
    EXPECT_GE(link->TickOf("ResendAssignments") - counted, 450u);
    EXPECT_EQ(0u, link->Count("NotifyFunctionsChanged"));
    for (const std::string& l : driver.Inbound())
        EXPECT_EQ(std::string::npos, l.find("item=5 ")) << l;
    EXPECT_EQ(0, link->foreignThreadCalls);
}

TEST_F(Link, APluginThatIsNotReadyIsAskedAgainOnTheNextDeviceType)
{
    StartDriver();
    link.reset(new RecordingLink(150, 400));
    link->connectedResult = 0;
    ASSERT_TRUE(link->Connect(::GetModuleHandleW(NULL), host.hwnd, NULL));
    client = link->GetClientWindow();
    ASSERT_TRUE(WaitCall("ResendAssignments")) << Dump();
    // asked on the device type and again when the start-up finished; no scale or filters
    EXPECT_EQ(2u, link->Count("NotifyConnected")) << Dump();
    EXPECT_EQ(0u, Inbound(Get(14, 0)));
    EXPECT_EQ(0u, Inbound(Get(11, 1)));
    link->connectedResult = 1;
    ASSERT_EQ("ok", driver.Command("post CommandEvent 27705 29"));
    ASSERT_TRUE(WaitInbound(Get(11, 3))) << Dump();
    EXPECT_EQ(3u, link->Count("NotifyConnected"));
    EXPECT_EQ(1u, Inbound(Get(14, 0)));
    // ready now: the same type again asks nothing
    ASSERT_EQ("ok", driver.Command("post CommandEvent 27705 29"));
    fwtest::PumpFor(300);
    EXPECT_EQ(3u, link->Count("NotifyConnected"));
    // a type of 0 always asks again
    ASSERT_EQ("ok", driver.Command("post CommandEvent 27705 0"));
    ASSERT_TRUE(WaitCall("NotifyConnected", 4));
}

TEST_F(Link, DeviceTypeIsTheLowHalfOfTheReply)
{
    driver.Set(L"device_type", 21);
    driver.Set(L"device_value", 3);   // a further device value in the high half
    StartDriver();
    Connect();
    EXPECT_EQ(21, link->GetDeviceInfo().GetDeviceType());
    EXPECT_EQ(12, link->GetDeviceInfo().GetButtonCount());
}

TEST_F(Link, ButtonNameGoesAsOnePacketThenTheFunctionIsCleared)
{
    StartDriver();
    Connect();
    const size_t before = driver.Inbound().size();
    ASSERT_TRUE(link->SetButtonName(3, KT("AB")));
    ASSERT_TRUE(WaitInbound(Set(6, 3)));
    std::vector<std::string> in = driver.Inbound();
    ASSERT_EQ(before + 2, in.size());
    // 28 bytes: size, hash, set, item 8, button 3, "AB", the terminator, two unused bytes
    EXPECT_EQ("copydata from=" + Num(client) + " tag=27711 hex=" + Words({28, OwnHash(), 3, 8, 3}) +
                  "41004200" "0000" "0000",
              in[before]);
    EXPECT_EQ(Set(6, 3), in[before + 1]);
}

TEST_F(Link, AssignmentsOfButtonsBeyondTheDeviceSendNothing)
{
    StartDriver();
    Connect();
    const size_t before = driver.Inbound().size();
    EXPECT_FALSE(link->SetButtonFunction(22, -3));   // type 29 has 21 buttons
    EXPECT_FALSE(link->SetButtonName(22, KT("x")));
    EXPECT_FALSE(link->SetButtonAbsolute(22, 4));
    fwtest::PumpFor(300);
    EXPECT_EQ(before, driver.Inbound().size());
    // button 21: the function, then an empty name for it
    ASSERT_TRUE(link->SetButtonFunction(21, -3));
    ASSERT_TRUE(link->SetButtonAbsolute(2, 40));
    ASSERT_TRUE(link->SetButtonFunction(4, 0));   // no function: no name
    ASSERT_TRUE(WaitInbound(Set(6, 4)));
    const std::vector<std::string> in = InboundFrom(before);
    EXPECT_EQ((std::vector<std::string>{Set(6, (long long)(LONG)0xFFFD0015), Set(7, 40 * 65536 + 2), Set(6, 4)}),
              Posted(in));
    EXPECT_EQ((std::vector<std::string>{"copydata from=" + Num(client) + " tag=27711 hex=" +
                                        Words({24, OwnHash(), 3, 8, 21}) + "0000" "0000"}),
              Packets(in));
}

TEST_F(Link, FilterScaleAndInfoRequests)
{
    StartDriver();
    Connect();
    const size_t before = driver.Inbound().size();
    EXPECT_TRUE(link->SetDominant(true));
    EXPECT_TRUE(link->SetRotations(false));
    EXPECT_TRUE(link->SetTranslations(true));
    EXPECT_TRUE(link->SetSensitivity(0.5f));
    EXPECT_FALSE(link->SendInfoLine(-1, KT("")));
    EXPECT_TRUE(link->SendInfoLine(-1, KT("Hi")));
    ASSERT_TRUE(PumpUntil([&] { return driver.Inbound().size() >= before + 5; }, 5000));
    const std::vector<std::string> in = InboundFrom(before);
    EXPECT_EQ((std::vector<std::string>{Set(11, 65536 + 3), Set(11, 2), Set(11, 65536 + 1), Set(14, 0x3F000000)}),
              Posted(in));
    EXPECT_EQ((std::vector<std::string>{"copydata from=" + Num(client) + " tag=27711 hex=" +
                                        Words({28, OwnHash(), 3, 13, 0xFFFFFFFF}) + "48006900" "0000" "0000"}),
              Packets(in));
}

TEST_F(Link, WithoutADriverRequestsFailAndTheDriversStartConnects)
{
    link.reset(new RecordingLink(150, 400));
    ASSERT_TRUE(link->Connect(::GetModuleHandleW(NULL), host.hwnd, NULL));
    client = link->GetClientWindow();
    fwtest::PumpFor(400);   // the start timer finds no link
    EXPECT_TRUE(link->calls.empty()) << Dump();
    EXPECT_FALSE(link->SetDominant(true));
    EXPECT_FALSE(link->SetButtonFunction(1, 1));
    // a driver starts and says so to every top-level window
    StartDriver();
    ASSERT_EQ("ok", driver.Command("broadcast"));
    ASSERT_TRUE(WaitCall("ResendAssignments")) << Dump();
    EXPECT_GE(Inbound(Command(27695, (LONG_PTR)client)), 1u);
    EXPECT_EQ(29, link->GetDeviceInfo().GetDeviceType());
}

TEST_F(Link, ARestartedDriverGetsTheRegistrationAgain)
{
    StartDriver();
    Connect();
    ASSERT_EQ(1u, Inbound(Command(27706, (LONG_PTR)client)));
    ASSERT_EQ(0, driver.Command("recreate").compare(0, 2, "ok"));
    ASSERT_EQ("ok", driver.Command("broadcast"));
    ASSERT_TRUE(WaitCall("ResendAssignments", 2)) << Dump();
    EXPECT_GE(Inbound(Command(27706, (LONG_PTR)client)), 2u);
    EXPECT_GE(Inbound(Command(27695, (LONG_PTR)client)), 6u);   // 3 at each start-up
    EXPECT_GE(link->Count("SetFunction 1 -9 Panel"), 2u);
    EXPECT_EQ(0, link->foreignThreadCalls);
}

TEST_F(Link, AQueryCommandBringsTheHashThatLaterRequestsCarry)
{
    StartDriver();
    Connect();
    ASSERT_EQ("ok", driver.Command("post SyncCommandEvent " + Num(0x1234 * 65536 + 2) + " 0"));
    ASSERT_TRUE(WaitInbound(Get(5, 2, 0x1234))) << Dump();
    std::vector<std::string> in = driver.Inbound();
    auto version = std::find(in.begin(), in.end(), Get(1, 0, 0x1234));
    ASSERT_NE(in.end(), version);
    EXPECT_EQ(Get(4, 0, 0x1234), *(version + 1));
    ASSERT_TRUE(WaitCall("ResendAssignments", 2));
    ASSERT_TRUE(link->SetDominant(true));
    ASSERT_TRUE(WaitInbound(Set(11, 65536 + 3, 0x1234)));
    EXPECT_EQ(0x1234u, link->GetHashCode());
}

TEST_F(Link, ALateFunctionReplyIsStillTaken)
{
    driver.Set(L"delay.function.2", 1200);
    StartDriver();
    Connect(150, 400);   // the request timer ends the start-up first
    EXPECT_EQ(0u, link->Count("NotifyFunctionsChanged"));
    ASSERT_TRUE(WaitCall("SetFunction 1 -9 Panel")) << Dump();
    ASSERT_TRUE(WaitCall("ResendAssignments", 2));
    EXPECT_EQ(1u, link->Count("NotifyFunctionsChanged"));
}

// ---------------------------------------------------------------------------------
// Motion

TEST_F(Link, MotionFieldsAreSignedElevenElevenAndTenBits)
{
    StartDriver();
    Connect();
    struct Row {
        uint32_t w, l;
        const char* delivered;
    };
    const Row rows[] = {
        {0x3FF, 0, "DeliverMotion 2 1023 0 0 0 0 0"},
        {0x400, 0, "DeliverMotion 2 -1024 0 0 0 0 0"},
        {0x7FF, 0, "DeliverMotion 2 -1 0 0 0 0 0"},
        {0x3FFu << 11, 0, "DeliverMotion 2 0 1023 0 0 0 0"},
        {0x400u << 11, 0, "DeliverMotion 2 0 -1024 0 0 0 0"},
        {0x1FFu << 22, 0, "DeliverMotion 2 0 0 511 0 0 0"},
        {0x200u << 22, 0, "DeliverMotion 2 0 0 -512 0 0 0"},
        {0x3FFu << 22, 0, "DeliverMotion 2 0 0 -1 0 0 0"},
        {0, 0x001u | (0x7FEu << 11) | (0x201u << 22), "DeliverMotion 2 0 0 0 1 -2 -511"},
        {0x7FFu | (0x7FFu << 11) | (0x3FFu << 22), 0xFFFFFFFFu, "DeliverMotion 2 -1 -1 -1 -1 -1 -1"},
        {0, 0, "DeliverMotion 4 0 0 0 0 0 0"},
    };
    for (const Row& r : rows) {
        const size_t before = link->Calls("DeliverMotion").size();
        ASSERT_EQ("ok", driver.Command("motionraw " + Num(r.w) + " " + Num((int32_t)r.l)));
        ASSERT_TRUE(PumpUntil([&] { return link->Calls("DeliverMotion").size() > before; }, 5000)) << r.delivered;
        EXPECT_EQ(r.delivered, link->Calls("DeliverMotion").back());
    }
}

TEST_F(Link, QueuedMotionCollapsesToTheNewest)
{
    StartDriver();
    Connect();
    for (int x : {10, 20, 30, 40})   // this thread does not dispatch meanwhile
        ASSERT_EQ("ok", driver.Command("motion " + Num(x) + " 0 0 0 0 0"));
    ASSERT_TRUE(WaitCall("DeliverMotion 2 40 0 0 0 0 0"));
    fwtest::PumpFor(200);
    EXPECT_EQ((std::vector<std::string>{"DeliverMotion 2 40 0 0 0 0 0"}), link->Calls("DeliverMotion"));
}

TEST_F(Link, DuringADeliveryOnlyAFinalStopSurvives)
{
    StartDriver();
    Connect();
    // The motion that starts a delivery, two more queued while it runs, what is delivered.
    struct Case {
        const char* first;
        const char* during[2];
        std::vector<std::string> delivered;
    };
    const Case cases[] = {
        {"motion 1 0 0 0 0 0", {"motion 5 0 0 0 0 0", "motion 0 0 0 0 0 0"},   // moving, then stop: the stop
         {"DeliverMotion 2 1 0 0 0 0 0", "DeliverMotion 4 0 0 0 0 0 0"}},
        {"motion 2 0 0 0 0 0", {"motion 0 0 0 0 0 0", "motion 6 0 0 0 0 0"},   // stop, then moving: neither
         {"DeliverMotion 2 2 0 0 0 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        link->calls.clear();
        int deliveries = 0;
        link->duringMotion = [&] {
            if (++deliveries == 1)
                for (const char* m : c.during)
                    driver.Command(m);
        };
        ASSERT_EQ("ok", driver.Command(c.first));
        ASSERT_TRUE(WaitCall(c.delivered.back()));
        fwtest::PumpFor(300);
        EXPECT_EQ(c.delivered, link->Calls("DeliverMotion"));
    }
}

TEST_F(Link, AStopSentWhileQueuedMotionIsTakenIsDeliveredLast)
{
    StartDriver();
    Connect();
    // The driver sends its stop (it does not post it); taking queued motion out of the
    // queue runs it. Here it comes while the second of two queued messages is taken.
    const UINT motion = ::RegisterWindowMessageW(L"MotionEvent");
    int seen = 0;
    link->onHooked = [&](MSG* m) {
        if (m->message == motion && ++seen == 2)
            ::SendMessageW(client, motion, 0, 0);
    };
    ASSERT_EQ("ok", driver.Command("motion 3 0 0 0 0 0"));
    ASSERT_EQ("ok", driver.Command("motion 4 0 0 0 0 0"));
    ASSERT_TRUE(WaitCall("DeliverMotion 2 4 0 0 0 0 0"));
    fwtest::PumpFor(200);
    EXPECT_EQ((std::vector<std::string>{"DeliverMotion 2 4 0 0 0 0 0", "DeliverMotion 4 0 0 0 0 0 0"}),
              link->Calls("DeliverMotion"));
}

TEST_F(Link, MotionArrivingWhileThePluginPumpsWaitsForTheRunningDelivery)
{
    StartDriver();
    Connect();
    int depth = 0, deepest = 0, deliveries = 0;
    link->duringMotion = [&] {
        deepest = std::max(deepest, ++depth);
        if (++deliveries == 1) {
            driver.Command("motion 0 7 0 0 0 0");
            driver.Command("motion 0 8 0 0 0 0");
            PumpUntil([] { return false; }, 200);   // the plug-in pumps inside its handler
        }
        --depth;
    };
    ASSERT_EQ("ok", driver.Command("motion 0 1 0 0 0 0"));
    ASSERT_TRUE(WaitCall("DeliverMotion 2 0 8 0 0 0 0"));
    fwtest::PumpFor(200);
    EXPECT_EQ(1, deepest);
    EXPECT_EQ((std::vector<std::string>{"DeliverMotion 2 0 1 0 0 0 0", "DeliverMotion 2 0 8 0 0 0 0"}),
              link->Calls("DeliverMotion"));
}

TEST_F(Link, SuspendedMotionIsDropped)
{
    StartDriver();
    Connect();
    link->Suspend();
    EXPECT_TRUE(link->IsSuspended());
    ASSERT_EQ("ok", driver.Command("motion 3 0 0 0 0 0"));
    fwtest::PumpFor(300);
    EXPECT_TRUE(link->Calls("DeliverMotion").empty());
    link->Resume();
    ASSERT_EQ("ok", driver.Command("motion 4 0 0 0 0 0"));
    EXPECT_TRUE(WaitCall("DeliverMotion 2 4 0 0 0 0 0"));
}

// ---------------------------------------------------------------------------------
// Buttons, sync sets and packets

TEST_F(Link, ButtonsAreDeliveredAfterAcceptButton)
{
    StartDriver();
    Connect();
    link->calls.clear();
    ASSERT_EQ("ok", driver.Command("press 16"));
    ASSERT_EQ("ok", driver.Command("release 16"));
    ASSERT_EQ("ok", driver.Command("post ButtonPressEvent 0 0"));     // no button 0
    ASSERT_EQ("ok", driver.Command("post ButtonPressEvent -2 0"));
    ASSERT_TRUE(WaitCall("DeliverButton release 16"));
    fwtest::PumpFor(200);
    EXPECT_EQ((std::vector<std::string>{"AcceptButton", "DeliverButton press 16", "AcceptButton",
                                        "DeliverButton release 16"}),
              link->calls);
}

TEST_F(Link, SyncSetsOfTheDriver)
{
    StartDriver();
    Connect();
    link->calls.clear();
    const size_t before = driver.Inbound().size();
    const char* sets[] = {
        "sync 11 131073",    // value 2 for the translations: ignored
        "sync 11 65540",     // filter 4: none
        "sync 11 65539",     // dominant on
        "sync 11 2",         // rotations off
        "sync 14 1069547520",   // 1.5
        "sync 6 327683",     // button 3 runs driver function 5
        "sync 6 -65534",     // button 2 runs function -1
        "sync 6 1",          // button 1 has none
    };
    for (const char* s : sets)
        ASSERT_EQ("ok", driver.Command(s));
    ASSERT_TRUE(WaitCall("OnButtonFunction 1 0"));
    EXPECT_EQ((std::vector<std::string>{"OnDominantChanged 1", "OnRotationsChanged 0", "OnSensitivityChanged 1.5",
                                        "OnButtonFunction 3 5", "OnButtonFunction 2 -1", "OnButtonFunction 1 0"}),
              link->calls);
    // a driver function takes the button's host label away: an empty name, no item 6
    ASSERT_TRUE(PumpUntil([&] { return driver.Inbound().size() >= before + 2; }, 5000));
    fwtest::PumpFor(200);
    const std::vector<std::string> in = InboundFrom(before);
    EXPECT_EQ((std::vector<std::string>{
                  "copydata from=" + Num(client) + " tag=27711 hex=" + Words({24, OwnHash(), 3, 8, 3}) + "00000000",
                  "copydata from=" + Num(client) + " tag=27711 hex=" + Words({24, OwnHash(), 3, 8, 2}) + "00000000"}),
              in);
}

// A number of functions no driver offers, posted (16 bits) or in a packet (32 bits), by
// the driver window or anyone: dropped, nothing asked for, and the host's thread goes on
// at once (the sync set behind it arrives).
TEST_F(Link, ACountOfFunctionsBeyondWhatADriverOffersIsDropped)
{
    StartDriver();
    Connect();
    const size_t before = driver.Inbound().size();
    const std::string counts[] = {
        "sync 4 65535",
        "sync 4 32768",
        "copydata " + Words({20, 0, 3, 4, 100000}),
        "copydata " + Words({20, 0, 3, 4, 0xFFFFFFFFu}),   // -1
    };
    for (const std::string& count : counts) {
        SCOPED_TRACE(count);
        link->calls.clear();
        ASSERT_EQ("ok", driver.CommandPumping(count).substr(0, 2));
        ASSERT_EQ("ok", driver.Command("sync 11 65539"));   // dominant on, behind it
        ASSERT_TRUE(WaitCall("OnDominantChanged 1")) << Dump();
        EXPECT_EQ((std::vector<std::string>{"OnDominantChanged 1"}), link->calls);
    }
    fwtest::PumpFor(200);
    for (const std::string& l : InboundFrom(before))
        EXPECT_EQ(std::string::npos, l.find("item=5 ")) << l;
}

TEST_F(Link, MalformedOrForeignPacketsChangeNothing)
{
    StartDriver();
    Connect();
    link->calls.clear();
    const std::string valid = FunctionPacket(1, -7, "New");
    const std::string rejected[] = {
        "copydata foreign " + valid,                     // not from the driver window
        "copydata tag=27712 " + valid,                   // not a sync packet
        "copydata cb=12 " + valid,                       // shorter than a header
        "copydata " + Words({12, 0, 3, 5}) + Words({1, 1}) + "41000000",   // size field below the header
        "copydata cb=24 " + valid,                       // size field beyond what came
        "copydata " + FunctionPacket(1, -7, "New", false),   // the name does not end inside
        "copydata " + Words({20, 0, 3, 6, 3}),           // an assignment without its function
    };
    for (const std::string& r : rejected)
        EXPECT_EQ("ok 0", driver.CommandPumping(r)) << r;
    // in the packet's form but outside the function list: taken, changes nothing
    EXPECT_EQ("ok 1", driver.CommandPumping("copydata " + FunctionPacket(0, -7, "New")));
    EXPECT_EQ("ok 1", driver.CommandPumping("copydata " + FunctionPacket(3, -7, "New")));
    fwtest::PumpFor(200);
    EXPECT_TRUE(link->calls.empty()) << Dump();
    // the same packet from the driver is taken
    EXPECT_EQ("ok 1", driver.CommandPumping("copydata " + valid));
    EXPECT_TRUE(WaitCall("SetFunction 0 -7 New"));
}

TEST_F(Link, AHungSendDropsWhatWasQueuedBehindIt)
{
    driver.Set(L"hang_copydata", 6500);
    StartDriver();
    Connect();
    ASSERT_TRUE(link->SetButtonName(1, KT("slow")));
    ASSERT_TRUE(link->SetDominant(true));   // behind the packet: dropped with the queue
    ASSERT_TRUE(WaitInbound("copydata from=" + Num(client) + " tag=27711 hex=" + Words({32, OwnHash(), 3, 8, 1}) +
                            "73006c006f007700" "0000" "0000"));
    fwtest::PumpFor(7000);
    EXPECT_EQ(0u, Inbound(Set(11, 65536 + 3)));
    // the link does not resend; later requests go out again
    ASSERT_TRUE(link->SetTranslations(false));
    EXPECT_TRUE(WaitInbound(Set(11, 1)));
}

// ---------------------------------------------------------------------------------
// The hook and the subclassed host window

TEST_F(Link, TheHookGivesThePluginItsShareOfTheHostsMessages)
{
    StartDriver();
    Connect();
    const UINT press = ::RegisterWindowMessageW(L"ButtonPressEvent");
    const UINT release = ::RegisterWindowMessageW(L"ButtonReleaseEvent");
    const UINT motion = ::RegisterWindowMessageW(L"MotionEvent");
    const UINT command = ::RegisterWindowMessageW(L"CommandEvent");
    const UINT syncSet = ::RegisterWindowMessageW(L"SyncSetEvent");
    link->calls.clear();
    // display model: buttons above 15 are the plug-in's, the others the host's
    ::PostMessageW(host.hwnd, press, 16, 1 << 15);
    ::PostMessageW(host.hwnd, release, 16, 0);
    ::PostMessageW(host.hwnd, press, 15, 1 << 14);
    ::PostMessageW(host.hwnd, motion, 1, 0);
    ASSERT_TRUE(WaitCall("DeliverButton release 16"));
    fwtest::PumpFor(100);
    EXPECT_EQ(1u, HostWindow::Received(press, 15));
    EXPECT_EQ(0u, HostWindow::Received(press, 16));
    EXPECT_EQ(1u, HostWindow::Received(motion, 1));
    EXPECT_EQ(0u, link->Count("DeliverButton press 15"));
    EXPECT_TRUE(link->Calls("DeliverMotion").empty());
    // another device type: button 16 stays with the host
    link->SetDeviceType(15);
    ::PostMessageW(host.hwnd, press, 16, 1 << 15);
    fwtest::PumpFor(200);
    EXPECT_EQ(1u, HostWindow::Received(press, 16));
    EXPECT_EQ(1u, link->Count("DeliverButton press 16"));
    // sync sets are re-addressed to the plug-in
    ::PostMessageW(host.hwnd, syncSet, 11, 65536 + 3);
    ASSERT_TRUE(WaitCall("OnDominantChanged 1"));
    EXPECT_EQ(0u, HostWindow::Received(syncSet, 11));
    // a command for the host window: the host keeps it, the plug-in gets one copy, also
    // when the host looks at its queue before taking the message
    ::PostMessageW(host.hwnd, command, 27705, 25);
    MSG peek;
    ::PeekMessageW(&peek, NULL, 0, 0, PM_NOREMOVE);
    ::PeekMessageW(&peek, NULL, 0, 0, PM_NOREMOVE);
    fwtest::PumpFor(200);
    EXPECT_EQ(1u, HostWindow::Received(command, 27705));
    EXPECT_EQ(25, link->GetDeviceInfo().GetDeviceType());
    size_t copies = 0;
    for (const MSG& m : link->windowMessages)
        copies += m.message == ::RegisterWindowMessageW(L"vlnCommandEvent") && m.wParam == 27705 && m.lParam == 25;
    EXPECT_EQ(1u, copies);
}

TEST_F(Link, SubclassedHostGetsWhatTheLinkDoesNotTake)
{
    StartDriver();
    Connect(150, 400, true);
    EXPECT_EQ(host.hwnd, client);
    EXPECT_EQ(kHostData, ::GetWindowLongPtrW(host.hwnd, GWLP_USERDATA));
    EXPECT_GE(Inbound(Command(27695, (LONG_PTR)host.hwnd)), 3u);
    const int h = OwnHash();
    ASSERT_EQ("ok", driver.Command("post SyncGetEvent " + Num(h * 65536 + 5) + " 1"));
    ASSERT_EQ("ok", driver.Command("press 2"));
    ASSERT_TRUE(WaitCall("DeliverButton press 2"));
    fwtest::PumpFor(100);
    // the hook renamed it for the plug-in, which does not handle a get: the host has it
    const UINT vlnGet = ::RegisterWindowMessageW(L"vlnSyncGetEvent");
    EXPECT_EQ(1u, HostWindow::Received(vlnGet, (WPARAM)(h * 65536 + 5)));
    EXPECT_EQ(0u, HostWindow::Received(::RegisterWindowMessageW(L"ButtonPressEvent"), 2));
    link->Disconnect();
    EXPECT_EQ(kHostData, ::GetWindowLongPtrW(host.hwnd, GWLP_USERDATA));
    EXPECT_TRUE(WaitInbound(Command(27695, (LONG_PTR)driver.Window())));
}

TEST_F(Link, DisconnectEndsTheRegistrationAndTheTimers)
{
    StartDriver();
    link.reset(new RecordingLink(300, 300));
    ASSERT_TRUE(link->Connect(::GetModuleHandleW(NULL), host.hwnd, NULL));
    EXPECT_FALSE(link->Connect(::GetModuleHandleW(NULL), host.hwnd, NULL));
    ASSERT_TRUE(WaitInbound(Command(27701, 0)));
    HWND child = link->GetClientWindow();
    ASSERT_TRUE(link->Disconnect());   // while the start timer runs
    EXPECT_FALSE(link->IsConnected());
    EXPECT_FALSE(::IsWindow(child));
    const size_t calls = link->calls.size();
    fwtest::PumpFor(800);
    EXPECT_EQ(calls, link->calls.size());
    EXPECT_EQ(0u, Inbound(Get(4, 0)));
    EXPECT_EQ(2u, Inbound(Command(27695, (LONG_PTR)driver.Window())));   // at start and at the end
    // and it connects again
    ASSERT_TRUE(link->Connect(::GetModuleHandleW(NULL), host.hwnd, NULL));
    client = link->GetClientWindow();
    EXPECT_TRUE(WaitCall("ResendAssignments"));
}

}  // namespace
