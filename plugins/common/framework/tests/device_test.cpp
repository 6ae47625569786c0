// The device and its process-wide interface against the fake driver: what the plug-in
// asks for reaches the driver's log, what the driver reports reaches the plug-in's
// controller.
#include <memory>
#include <string>
#include <vector>
#include "devicefixture.h"

namespace {

using fwtest::Pack;
using fwtest::Packets;
using fwtest::Posted;
using fwtest::PumpUntil;
using fwtest::Set;
using fwtest::TextPacket;

class Device : public DeviceFixture {
protected:
    Device() : DeviceFixture(L"device") {}

    // Connects the device with the controller and waits until the start-up ended: the
    // functions are known and the driver answered the filter requests.
    void Connect()
    {
        ASSERT_NO_FATAL_FAILURE(ConnectDevice());
        ASSERT_TRUE(WaitCall("OnFunctionsChanged")) << Dump();
        ASSERT_TRUE(WaitCall("OnDominantChanged 0")) << Dump();
        ASSERT_EQ(2, device->GetFunctionCount());
    }
    std::string Name(int button, const std::string& text = "") { return TextPacket(client, 8, button, text); }
};

TEST_F(Device, AnAssignmentReachesTheDriverByTheSignOfItsId)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    struct Case {
        int button;
        CKvoFunction function;
        std::vector<std::string> posted, packets;
    };
    const Case cases[] = {
        // an absolute function number
        {5, CKvoFunction(7, KT("Seven")), {Set(7, Pack(7, 5))}, {}},
        // a host command: its name, then no driver function
        {2, CKvoFunction(0, KT("Cmd")), {Set(6, Pack(0, 2))}, {Name(2, "Cmd")}},
        // a driver function by its position in the driver's list (the button loses its name)
        {3, CKvoFunction(-9, KT("")), {Set(6, Pack(2, 3))}, {Name(3)}},
        // a driver function the driver does not have
        {4, CKvoFunction(-77, KT("")), {Set(6, Pack(-1, 4))}, {Name(4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const size_t before = driver.Inbound().size();
        ASSERT_TRUE(device->AssignButton(c.button, c.function));
        const std::vector<std::string> in = Received(before, c.posted.size() + c.packets.size());
        EXPECT_EQ(c.posted, Posted(in));
        EXPECT_EQ(c.packets, Packets(in));
    }
    // buttons the device does not have (type 29 has 21): refused, nothing sent
    const size_t before = driver.Inbound().size();
    EXPECT_FALSE(device->AssignButton(22, CKvoFunction(7, KT(""))));
    EXPECT_FALSE(device->AssignButton(0, CKvoFunction(7, KT(""))));
    EXPECT_FALSE(device->AssignButton(-1, CKvoFunction(7, KT(""))));
    EXPECT_TRUE(Received(before, 0).empty());
}

TEST_F(Device, ResendGivesTheInfoLineThenTheAssignedButtonsAndLeavesFillersToTheDriver)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    size_t before = driver.Inbound().size();
    ASSERT_TRUE(device->AssignButton(4, CKvoFunction(-5, KT("Fit"))));   // 1 to 3 become fillers
    ASSERT_TRUE(device->SetInfoLine(KT("Hi")));
    ASSERT_TRUE(device->SetInfoLine(KT("Hi")));   // the same again: not sent
    std::vector<std::string> in = Received(before, 3);
    EXPECT_EQ((std::vector<std::string>{Set(6, Pack(1, 4))}), Posted(in));
    EXPECT_EQ((std::vector<std::string>{Name(4), TextPacket(client, 13, -1, "Hi")}), Packets(in));

    // The driver asks again (a query): the start-up runs again and ends with the resend.
    before = driver.Inbound().size();
    const size_t resent = controller.Count("OnFunctionsChanged");
    ASSERT_EQ("ok", driver.Command("post SyncCommandEvent " + fwtest::Num(0x1234 * 65536 + 2) + " 0"));
    ASSERT_TRUE(WaitCall("OnFunctionsChanged", resent + 1)) << Dump();
    in = Received(before, 0);
    std::vector<std::string> assignments;
    for (const std::string& line : in)
        if (line.find(" item=6 ") != std::string::npos || line.find(" item=7 ") != std::string::npos)
            assignments.push_back(line);
    // buttons 1 to 3 were never assigned: the driver keeps whatever it has for them
    EXPECT_EQ((std::vector<std::string>{Set(6, Pack(1, 4), 0x1234)}), assignments);
    // the packets carry the new hash too
    const std::vector<std::string> packets = Packets(in);
    ASSERT_EQ(2u, packets.size());
    const std::string hash = fwtest::Words({0x1234});
    EXPECT_NE(std::string::npos, packets[0].find(fwtest::Words({28}) + hash + fwtest::Words({3, 13})));
    EXPECT_NE(std::string::npos, packets[1].find(hash + fwtest::Words({3, 8, 4}))) << packets[1];
}

TEST_F(Device, TheDriversReportsOfButtonFunctionsReachTheController)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // no button has a function yet: nothing to tell
    ASSERT_EQ("ok", driver.Command("sync 6 " + fwtest::Num(Pack(2, 3))));
    fwtest::PumpFor(200);
    EXPECT_TRUE(controller.Calls("OnButtonFunctionChanged").empty());

    ASSERT_TRUE(device->AssignButton(5, CKvoFunction(7, KT("Seven"))));
    const struct {
        long long lParam;
        const char* told;   // nullptr: ignored
    } reports[] = {
        {Pack(0, 3), "OnButtonFunctionChanged 3 0 "},            // a filler has no function
        {Pack(2, 4), "OnButtonFunctionChanged 4 -9 Panel"},      // driver function 2
        {Pack(1, 9), "OnButtonFunctionChanged 9 -5 Fit"},        // beyond the list: it grows
        {Pack(7, 2), nullptr},                                   // a function never announced
        {Pack(1, 22), nullptr},                                  // a button the device lacks
        {Pack(1, 0), nullptr},
        {Pack(0, 12), nullptr},                                  // no entry for the button
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.lParam);
        controller.calls.clear();
        ASSERT_EQ("ok", driver.Command("sync 6 " + fwtest::Num(r.lParam)));
        fwtest::PumpFor(150);
        EXPECT_EQ(r.told ? std::vector<std::string>{r.told} : std::vector<std::string>(),
                  controller.Calls("OnButtonFunctionChanged"));
    }
    // the resend shows what the device keeps: button 9 and 4 take the driver's functions;
    // the buttons no one assigned or reported (1 to 3, 6 to 8) are not sent
    const size_t before = driver.Inbound().size();
    device->ResendAssignments();
    std::vector<std::string> in = Received(before, 3 + 2);
    EXPECT_EQ((std::vector<std::string>{Set(6, Pack(1, 9)), Set(7, Pack(7, 5)), Set(6, Pack(2, 4))}), Posted(in));
    EXPECT_EQ((std::vector<std::string>{Name(9), Name(4)}), Packets(in));
    EXPECT_EQ(0, controller.foreignThreadCalls);
}

TEST_F(Device, ScalesAndSuspension)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    auto motion = [&](const std::string& axes, const std::string& expected) {
        controller.calls.clear();
        EXPECT_EQ("ok", driver.Command("motion " + axes));
        EXPECT_TRUE(WaitCall(expected)) << Dump();
    };
    EXPECT_EQ(0.5, device->GetTranslationScale());
    EXPECT_EQ(0.5, device->GetRotationScale());
    motion("10 0 -4 0 6 0", "OnMotion 2 5 0 -2 0 3 0");
    EXPECT_EQ((std::vector<std::string>{"FilterMotion 2 10 0 -4 0 6 0"}), controller.Calls("FilterMotion"));
    // twice the overall scale: the factors become 1.0, relative to it still 0.5
    ASSERT_TRUE(device->SetOverallScale(2.0));
    EXPECT_EQ(0.5, device->GetTranslationScale());
    EXPECT_EQ(0.5, device->GetRotationScale());
    motion("10 0 -4 0 6 0", "OnMotion 2 10 0 -4 0 6 0");
    EXPECT_FALSE(device->SetOverallScale(0.0));
    EXPECT_FALSE(device->SetOverallScale(-1.0));
    ASSERT_TRUE(device->SetTranslationScale(0.25));
    EXPECT_FALSE(device->SetRotationScale(0.0));
    EXPECT_EQ(0.25, device->GetTranslationScale());
    motion("8 0 0 0 6 0", "OnMotion 2 4 0 0 0 6 0");

    // Resume without Suspend: false, and the count stays at 0
    EXPECT_FALSE(device->Resume());
    EXPECT_FALSE(device->IsSuspended());
    controller.calls.clear();
    ASSERT_TRUE(device->Suspend());
    ASSERT_TRUE(device->Suspend());
    EXPECT_TRUE(device->IsSuspended());
    EXPECT_EQ("ok", driver.Command("motion 3 0 0 0 0 0"));
    fwtest::PumpFor(200);
    EXPECT_FALSE(device->Resume());   // one Suspend is left
    EXPECT_TRUE(device->Resume());
    EXPECT_FALSE(device->IsSuspended());
    // told once each, with a zero event; the motion in between was dropped
    EXPECT_EQ((std::vector<std::string>{"OnSuspended", "FilterMotion 4 0 0 0 0 0 0", "OnMotion 4 0 0 0 0 0 0",
                                        "OnResumed", "FilterMotion 4 0 0 0 0 0 0", "OnMotion 4 0 0 0 0 0 0"}),
              controller.calls);
    EXPECT_FALSE(device->Resume());
    EXPECT_FALSE(device->IsSuspended());
    ASSERT_TRUE(device->Suspend());
    EXPECT_TRUE(device->Resume());
}

TEST_F(Device, WithoutAControllerNothingIsToldAndMotionStaysUnscaled)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_FALSE(device->SetController(NULL));
    EXPECT_EQ(&controller, device->GetController());
    ASSERT_TRUE(device->ClearController());
    CKvoEvent event(10, 0, 0, 0, 0, -6);
    EXPECT_TRUE(device->PrepareMotion(event));
    EXPECT_EQ("E 2 10 0 0 0 0 -6", fwtest::MotionText("E", event));
    controller.calls.clear();
    EXPECT_EQ("ok", driver.Command("motion 3 0 0 0 0 0"));
    EXPECT_EQ("ok", driver.Command("press 16"));
    EXPECT_EQ("ok", driver.Command("post CommandEvent 27705 25"));   // a new type: not ready
    fwtest::PumpFor(300);
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_EQ(0, device->NotifyConnected());
    EXPECT_TRUE(device->Suspend());
    EXPECT_TRUE(device->Resume());
}

TEST_F(Device, TheInterfaceOpensOneDevice)
{
    // without a device everything fails
    CKvoFunction f;
    _Kvo::CStringList names;
    EXPECT_FALSE(CKvoDeviceInterface::Close());
    EXPECT_FALSE(CKvoDeviceInterface::AssignButton(1, f));
    EXPECT_FALSE(CKvoDeviceInterface::GetFunction(0, f));
    EXPECT_FALSE(CKvoDeviceInterface::GetButtonNames(names));
    EXPECT_FALSE(CKvoDeviceInterface::SetController(&controller));
    EXPECT_FALSE(CKvoDeviceInterface::SetInfoLine(KT("x")));
    EXPECT_FALSE(CKvoDeviceInterface::Suspend());
    EXPECT_FALSE(CKvoDeviceInterface::SetDominant(true));
    EXPECT_EQ(0, CKvoDeviceInterface::GetFunctionCount());
    EXPECT_EQ(0, CKvoDeviceInterface::GetDeviceType());
    EXPECT_EQ(0, CKvoDeviceInterface::GetButtonCount());
    EXPECT_EQ(1.0, CKvoDeviceInterface::GetTranslationScale());
    EXPECT_EQ(1.0, CKvoDeviceInterface::GetRotationScale());

    // a connection that fails leaves no device
    EXPECT_FALSE(CKvoDeviceInterface::Open<CKvoDevice>(::GetModuleHandleW(NULL), (HWND)(LONG_PTR)0x7FFF0001, NULL));
    EXPECT_EQ(nullptr, CKvoDeviceInterface::GetDevice());

    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_TRUE(CKvoDeviceInterface::Open<CKvoDevice>(::GetModuleHandleW(NULL), host.hwnd, NULL));
    CKvoDevice* opened = CKvoDeviceInterface::GetDevice<CKvoDevice>();
    ASSERT_NE(nullptr, opened);
    EXPECT_FALSE(CKvoDeviceInterface::Open<CKvoDevice>(::GetModuleHandleW(NULL), host.hwnd, NULL));
    EXPECT_EQ(opened, CKvoDeviceInterface::GetDevice());
    ASSERT_TRUE(CKvoDeviceInterface::SetController(&controller));
    ASSERT_TRUE(WaitCall("OnConnected"));
    EXPECT_EQ(29, CKvoDeviceInterface::GetDeviceType());
    EXPECT_EQ(15, CKvoDeviceInterface::GetButtonCount());
    ASSERT_TRUE(CKvoDeviceInterface::GetButtonNames(names));
    ASSERT_EQ(15, names.GetCount());
    EXPECT_EQ("Fit", fwtest::Narrow(names[14]));
    // the functions come after the start timer
    ASSERT_TRUE(WaitCall("OnFunctionsChanged", 1, 8000)) << Dump();
    EXPECT_EQ(2, CKvoDeviceInterface::GetFunctionCount());
    ASSERT_TRUE(CKvoDeviceInterface::GetFunction(1, f));
    EXPECT_EQ("-9 Panel", std::to_string(f.m_nId) + " " + fwtest::Narrow(f.m_strName));
    EXPECT_FALSE(CKvoDeviceInterface::GetFunction(2, f));
    EXPECT_FALSE(CKvoDeviceInterface::GetFunction(-1, f));
    // requests go through
    client = opened->GetClientWindow();
    ASSERT_TRUE(CKvoDeviceInterface::AssignButton(3, CKvoFunction(-5, KT("Fit"))));
    ASSERT_TRUE(CKvoDeviceInterface::SetDominant(true));
    EXPECT_TRUE(WaitInbound(Set(6, Pack(1, 3))));
    EXPECT_TRUE(WaitInbound(Set(11, Pack(1, 3))));
    ASSERT_TRUE(CKvoDeviceInterface::ClearController());

    const std::string end = fwtest::Command(27695, (LONG_PTR)driver.Window());
    const size_t ended = Inbound(end);   // once at the start
    EXPECT_TRUE(CKvoDeviceInterface::Close());
    EXPECT_EQ(nullptr, CKvoDeviceInterface::GetDevice());
    EXPECT_FALSE(CKvoDeviceInterface::Close());
    // the registration ends
    EXPECT_TRUE(PumpUntil([&] { return Inbound(end) > ended; }, 5000));
}

}  // namespace
