// The Maya plug-in's build of the framework against the fake driver: its earlier
// start-up (only 27701 after opening, the device type asked once the function list is
// in), the plug-in told of every new device type without scale or filter requests, the
// sync sets it takes, its scales and the assignment by a driver function's name.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "devicefixture.h"

namespace {

using fwtest::Command;
using fwtest::Get;
using fwtest::Num;
using fwtest::Pack;
using fwtest::Packets;
using fwtest::Posted;
using fwtest::PumpUntil;
using fwtest::Set;
using fwtest::TextPacket;

class MayaBuild : public DeviceFixture {
protected:
    MayaBuild() : DeviceFixture(L"maya") {}

    // Connects a device with the controller and waits until the plug-in was told the
    // device (the reply to the device type, which comes last).
    void Connect(DWORD startMs = 150, DWORD requestMs = 400)
    {
        ASSERT_NO_FATAL_FAILURE(ConnectDevice(startMs, requestMs));
        ASSERT_TRUE(WaitCall("OnConnected")) << Dump();
    }
    // The motion the plug-in gets for the driver's axes.
    std::string Motion(const std::string& axes)
    {
        const size_t before = controller.Calls("OnMotion").size();
        EXPECT_EQ("ok", driver.Command("motion " + axes));
        PumpUntil([&] { return controller.Calls("OnMotion").size() > before; }, 5000);
        const std::vector<std::string> got = controller.Calls("OnMotion");
        return got.size() > before ? got.back() : "none";
    }
};

TEST_F(MayaBuild, OpensWithTheModeAloneAndAsksTheTypeOnceTheFunctionsAreIn)
{
    ASSERT_NO_FATAL_FAILURE(Connect(300, 2000));
    fwtest::PumpFor(300);
    const HWND d = driver.Window();
    const std::vector<std::string> expected = {
        Command(27695, (LONG_PTR)d),   // a registration left at a running driver ends
        Command(27707, (LONG_PTR)client),
        Command(27695, (LONG_PTR)client),
        Command(27701, 0),
        // the start timer
        Get(4, 0),
        Command(27695, 0), Command(27695, (LONG_PTR)client), Get(5, 1),
        Command(27695, 0), Command(27695, (LONG_PTR)client), Get(5, 2),
        // both replies came: the device type, long before the request timer
        Command(27706, (LONG_PTR)client),
    };
    EXPECT_EQ(expected, driver.Inbound()) << Dump();
    EXPECT_EQ((std::vector<std::string>{"OnConnected"}), controller.calls) << Dump();
    EXPECT_EQ(29, device->GetDeviceInfo().GetDeviceType());
    EXPECT_EQ(2, device->GetFunctionCount());
    EXPECT_EQ(0, controller.foreignThreadCalls);
}

TEST_F(MayaBuild, WithoutTheLastReplyTheRequestTimerAsksTheType)
{
    driver.Set(L"drop.function.2", 1);
    ASSERT_NO_FATAL_FAILURE(Connect(150, 600));
    std::vector<std::string> in = driver.Inbound();
    ASSERT_TRUE(tvt::HasLine(in, Get(5, 2)));
    EXPECT_EQ(Command(27706, (LONG_PTR)client), in.back());
    EXPECT_EQ(0u, controller.Count("OnFunctionsChanged"));
    // no function list at all: the timer too
    device.reset();
    controller.calls.clear();
    driver.Set(L"functions", 0);
    device.reset(new TestDevice(150, 400));
    ASSERT_TRUE(device->SetController(&controller));
    const size_t before = driver.Inbound().size();
    ASSERT_TRUE(device->Connect(::GetModuleHandleW(NULL), host.hwnd, NULL));
    ASSERT_TRUE(WaitCall("OnConnected")) << Dump();
    in = InboundFrom(before);
    EXPECT_EQ(0, std::count_if(in.begin(), in.end(), [](const std::string& l) { return l.find(" item=5 ") != std::string::npos; }));
    EXPECT_EQ(Command(27706, (LONG_PTR)device->GetClientWindow()), in.back());
}

TEST_F(MayaBuild, EveryNewTypeOrNoTypeTellsThePluginAndAsksNothingMore)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const size_t before = driver.Inbound().size();
    controller.connectedResult = 0;   // not ready: still no pending question
    const struct {
        long long type;
        size_t told;
    } replies[] = {{29, 0}, {25, 1}, {25, 0}, {0, 1}, {0, 1}, {29, 1}};
    for (const auto& r : replies) {
        SCOPED_TRACE(r.type);
        controller.calls.clear();
        ASSERT_EQ("ok", driver.Command("post CommandEvent 27705 " + Num(r.type)));
        fwtest::PumpFor(200);
        EXPECT_EQ(r.told, controller.Count("OnConnected"));
        EXPECT_EQ(r.type, device->GetDeviceInfo().GetDeviceType());
    }
    // no scale or filter requests ever
    for (const std::string& l : driver.Inbound()) {
        EXPECT_EQ(std::string::npos, l.find(" item=14 ")) << l;
        EXPECT_EQ(std::string::npos, l.find("SyncGetEvent hash=" + Num(fwtest::OwnHash()) + " item=11 ")) << l;
    }
    EXPECT_EQ(before, driver.Inbound().size());
}

TEST_F(MayaBuild, TakesTheFilterAndFunctionSetsButNoScaleReply)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(device->AssignButton(3, CKvoFunction(0, KT("Cmd"))));
    controller.calls.clear();
    const char* sets[] = {
        "sync 14 1069547520",   // an overall scale of 1.5: not taken
        "sync 11 65539",        // dominant on
        "sync 6 131075",        // button 3 runs driver function 2
    };
    for (const char* s : sets)
        ASSERT_EQ("ok", driver.Command(s));
    ASSERT_TRUE(WaitCall("OnButtonFunctionChanged 3 -9 Panel")) << Dump();
    EXPECT_EQ((std::vector<std::string>{"OnDominantChanged 1", "OnButtonFunctionChanged 3 -9 Panel"}), controller.calls);
}

TEST_F(MayaBuild, AnOverallScaleAbove0ScalesBothFactorsOverTheOldOne)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // a new device: base 1.0, both factors 0.5
    EXPECT_EQ(0.5, device->GetTranslationScale());
    EXPECT_EQ(0.5, device->GetRotationScale());
    EXPECT_EQ("OnMotion 2 192 0 0 0 0 -192", Motion("384 0 0 0 0 -384"));
    // the Maya plug-in's base of 1/384
    ASSERT_TRUE(device->SetOverallScale(1.0 / 384));
    EXPECT_EQ("OnMotion 2 0.5 0 0 0 0 -0.5", Motion("384 0 0 0 0 -384"));
    EXPECT_EQ(0.5, device->GetTranslationScale());
    // x over the old base: twice the base, twice the factors
    ASSERT_TRUE(device->SetOverallScale(2.0 / 384));
    EXPECT_EQ("OnMotion 2 1 0 0 0 0 -1", Motion("384 0 0 0 0 -384"));
    EXPECT_FALSE(device->SetOverallScale(0.0));
    EXPECT_FALSE(device->SetOverallScale(-2.0));
    EXPECT_EQ("OnMotion 2 1 0 0 0 0 -1", Motion("384 0 0 0 0 -384"));
}

TEST_F(MayaBuild, TheInterfaceAssignsByADriverFunctionsNameUnlessTheLookupIsSkipped)
{
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_FALSE(CKvoDeviceInterface::AssignButton(1, CKvoFunction(0, KT("Panel")), FALSE));
    ASSERT_TRUE(CKvoDeviceInterface::Open<CKvoDevice>(::GetModuleHandleW(NULL), host.hwnd, NULL));
    ASSERT_TRUE(CKvoDeviceInterface::SetController(&controller));
    ASSERT_TRUE(WaitCall("OnConnected", 1, 8000)) << Dump();
    client = CKvoDeviceInterface::GetDevice<CKvoDevice>()->GetClientWindow();
    struct Case {
        int button;
        const char* name;
        BOOL skip;
        std::vector<std::string> posted, packets;
    };
    const Case cases[] = {
        // a driver function of that name, in either case: its position in the list
        {3, "Panel", FALSE, {Set(6, Pack(2, 3))}, {TextPacket(client, 8, 3, "")}},
        {4, "fit", FALSE, {Set(6, Pack(1, 4))}, {TextPacket(client, 8, 4, "")}},
        // the lookup skipped: the name as the host's command
        {5, "Panel", TRUE, {Set(6, Pack(0, 5))}, {TextPacket(client, 8, 5, "Panel")}},
        // no such driver function
        {6, "Render", FALSE, {Set(6, Pack(0, 6))}, {TextPacket(client, 8, 6, "Render")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = driver.Inbound().size();
        ASSERT_TRUE(CKvoDeviceInterface::AssignButton(c.button, CKvoFunction(0, _Kvo::CString(c.name)), c.skip));
        const std::vector<std::string> in = Received(before, c.posted.size() + c.packets.size());
        EXPECT_EQ(c.posted, Posted(in));
        EXPECT_EQ(c.packets, Packets(in));
    }
    // the unassignment: no function (-1), which also clears the name
    const size_t before = driver.Inbound().size();
    ASSERT_TRUE(CKvoDeviceInterface::ClearButtonFunction(5));
    const std::vector<std::string> in = Received(before, 2);
    EXPECT_EQ((std::vector<std::string>{Set(6, Pack(-1, 5))}), Posted(in));
    EXPECT_EQ((std::vector<std::string>{TextPacket(client, 8, 5, "")}), Packets(in));
    EXPECT_FALSE(CKvoDeviceInterface::AssignButton(22, CKvoFunction(0, KT("Panel")), FALSE));
}

}  // namespace
