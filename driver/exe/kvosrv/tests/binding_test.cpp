// Which layer libraries the server binds, and which it refuses.
#include "install.h"

namespace {

bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

TEST_F(ServerTest, OldDeviceLayerIsRefusedAndTheNextOneUsed) {
    Install in(L"bind_olddev");
    in.AddFake(L"OvDev\\HidPort.dll", L"OvDev\\AOld.dll");  // sorted before HidPort.dll
    in.Set(L"AOld", L"version", L"1");
    in.Set(L"faketrans", L"onInit", L"shutdown");
    ASSERT_EQ(0u, in.Run(L"-log -quiet"));
    std::string log = in.Log();
    EXPECT_TRUE(Has(log, "OvCtl: Can not use old device DLL:  <AOld.dll>\r\n")) << log;
    EXPECT_TRUE(Has(log, "OvCtl: Using device layer Fake device layer")) << log;
    // The scan refused it before its initialisation; discovery, which takes any library
    // with the five probe entries, initialised it only with an empty command line.
    std::string calls = in.Calls();
    for (size_t at = calls.find("AOld: OvDevInit"); at != std::string::npos; at = calls.find("AOld: OvDevInit", at + 1))
        EXPECT_EQ("cmdline=\r\n", calls.substr(calls.find("cmdline=", at), 10)) << calls;
}

TEST_F(ServerTest, DeviceLayerOpeningAnotherTypeIsClosedAndUnloaded) {
    Install in(L"bind_devtype");
    in.Set(L"HidPort", L"type", L"21");
    ASSERT_EQ((DWORD)-11, in.Run(L"-log -quiet -dev 14"));
    std::string calls = in.Calls();
    size_t open = calls.rfind("HidPort: OvDevOpen port=USB type=14");
    ASSERT_NE(std::string::npos, open) << calls;
    EXPECT_NE(std::string::npos, calls.find("HidPort: OvDevClose", open));
    EXPECT_NE(std::string::npos, calls.find("HidPort: OvDevTerm", open));
    EXPECT_TRUE(Has(in.Log(), "OvCtl: Unable to open Tactimo Classic (14) on USB.\r\n"));
}

TEST_F(ServerTest, TransportRefusals) {
    Install in(L"bind_trans");
    in.Remove(L"OvTrans\\faketrans.dll");
    for (const wchar_t* name : {L"a10", L"b30", L"c30", L"d50"}) {
        in.AddFake(L"OvTrans\\faketrans.dll", std::wstring(L"OvTrans\\") + name + L".dll");
        in.Set(name, L"protocol", std::wstring(name + 1));
    }
    in.AddFake(L"spare\\faketrans_incomplete.dll", L"OvTrans\\e_incomplete.dll");
    in.Set(L"b30", L"onInit", L"shutdown");
    in.Set(L"c30", L"onInit", L"shutdown");
    ASSERT_EQ(0u, in.Run(L"-log -quiet -protocol 30 -protocol 5"));
    std::string log = in.Log();
    // The ids follow one log call each, every one with its own time prefix.
    EXPECT_TRUE(Has(log, "-protocol -- 2 protocol(s) enabled: ")) << log;
    EXPECT_TRUE(Has(log, ": 30 ")) << log;
    EXPECT_TRUE(Has(log, ": 5 ")) << log;
    EXPECT_TRUE(Has(log, "OvCtl: Transport DLL: a10.dll -- disabled (via command line)\r\n")) << log;
    EXPECT_TRUE(Has(log, "OvCtl: Transport DLL: d50.dll -- disabled (via command line)\r\n")) << log;
    EXPECT_TRUE(Has(log, "OvCtl: Could not find OvTransSendSync in transport DLL: e_incomplete.dll.\r\n")) << log;
    // Exactly one of the two protocol-30 libraries is enabled; the other is a duplicate.
    EXPECT_EQ(1u, CountOf(log, "-- disabled (duplicate protocol 30)\r\n")) << log;
    EXPECT_EQ(1u, CountOf(log, "0.dll -- enabled\r\n")) << log;
    // Refused libraries were never initialised.
    std::string calls = in.Calls();
    EXPECT_FALSE(Has(calls, "a10: OvTransInit"));
    EXPECT_FALSE(Has(calls, "d50: OvTransInit"));
    EXPECT_EQ(1u, CountOf(calls, "30: OvTransInit"));
}

TEST_F(ServerTest, AnEleventhTransportIsNotLoaded) {
    Install in(L"bind_eleven");
    in.Remove(L"OvTrans\\faketrans.dll");
    for (int i = 1; i <= 11; ++i) {
        std::wstring name = L"t" + std::to_wstring(100 + i);
        in.AddFake(L"OvTrans\\faketrans.dll", L"OvTrans\\" + name + L".dll");
        in.Set(name, L"protocol", std::to_wstring(i));
        in.Set(name, L"handle", i % 2 ? L"event" : L"invalid");
    }
    in.Set(L"t101", L"onService", L"shutdown");
    in.Set(L"t101", L"eventName", L"TvSrvTestEleven");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet"));
    std::string log = in.Log();
    EXPECT_EQ(10u, CountOf(log, ".dll -- enabled\r\n")) << log;
    EXPECT_EQ(1u, CountOf(log, "-- disabled ((Max num transport layers)\r\n")) << log;
    // Handles: one device, five transports with an event (an invalid handle counts as none).
    EXPECT_NE(std::string::npos, log.find("OvCtl: numWaitHdls: 6 numTransHdls: 5 numDevHdls: 1\r\n")) << log;
    // A signalled transport handle is served by that transport.
    HANDLE wake = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"TvSrvTestEleven");
    ASSERT_NE(nullptr, wake);
    SetEvent(wake);
    CloseHandle(wake);
    DWORD code = 99;
    ASSERT_TRUE(server.Wait(10000, &code));
    EXPECT_EQ(0u, code);
    EXPECT_EQ(1u, CountOf(in.Calls(), "OvTransServiceRequest"));
}

TEST_F(ServerTest, UiLayerMissingAnEntryPointIsNotBound) {
    Install in(L"bind_ui");
    in.Remove(L"OvUi\\fakeui.dll");
    in.AddFake(L"OvTrans\\faketrans.dll", L"OvUi\\notui.dll");  // a library without the UI entry points
    ASSERT_EQ((DWORD)-13, in.Run(L"-log -quiet"));
    std::string log = in.Log();
    EXPECT_TRUE(Has(log, "OvCtl: Could not find function OvUiGetInfo in UI DLL notui.dll\r\n")) << log;
    EXPECT_TRUE(Has(log, "OvCtl: Could not initialize UI.\r\n")) << log;
}

}  // namespace
