// The callback table as the layers use it, the focus hook and the executable-name finder.
#include "install.h"
#include "hvtcall.h"

namespace {

bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

TEST_F(ServerTest, BeepsFollowTheFlagsAndSwitchesReachTheDevice) {
    Install in(L"svc_beep");
    in.Set(L"faketrans", L"onInit",
           L"beep:CcC;setflags:-1,1,0,ffffffff;beep:CcCcC;setflags:-1,1,0,ffffffff;setflags:-1,1,1,ffffffff;"
           L"button:0;button:2;button:3;rezero;devinfo;image;open;appnull;shutdown");
    ASSERT_EQ(0u, in.Run(L"-log -quiet"));
    std::string calls = in.Calls();
    EXPECT_TRUE(Has(calls, "HidPort: OvDevBeep CcC\r\nfaketrans: beep CcC -> 0\r\n")) << calls;
    // Beeps off: the pattern never reaches the device, the slot still answers 0.
    EXPECT_TRUE(Has(calls, "faketrans: beep CcCcC -> 0\r\n")) << calls;
    EXPECT_FALSE(Has(calls, "HidPort: OvDevBeep CcCcC")) << calls;
    // Each change goes to the device once, through the UI layer first.
    EXPECT_EQ(1u, CountOf(calls, "HidPort: OvDevOutOfBand sub=2 arg=1")) << calls;
    EXPECT_EQ(1u, CountOf(calls, "HidPort: OvDevOutOfBand sub=3 arg=1")) << calls;
    EXPECT_EQ(2u, CountOf(calls, "fakeui: OvUiOutOfBand")) << calls;
    // Button 0 is refused before the device layer is asked.
    EXPECT_TRUE(Has(calls, "faketrans: button 0 -> 4 \r\n")) << calls;
    EXPECT_EQ(2u, CountOf(calls, "HidPort: OvDevGetButtonName")) << calls;
    EXPECT_TRUE(Has(calls, "faketrans: button 2 -> 0 B2\r\n")) << calls;
    EXPECT_TRUE(Has(calls, "faketrans: button 3 -> 4 \r\n")) << calls;
    EXPECT_TRUE(Has(calls, "faketrans: rezero -> 0")) << calls;
    EXPECT_TRUE(Has(calls, "faketrans: devinfo -> 0 type=25 buttons=2 name=Fake Roamett port=USB")) << calls;
    // The device layer's 8-bit picture name is handed out wide.
    EXPECT_TRUE(Has(calls, "faketrans: image -> 0 C:\\fake\\roamett.bmp (20)")) << calls;
    // An open without a window is refused as a bad argument: no handle, no current application.
    EXPECT_TRUE(Has(calls, "faketrans: open -> null error=4")) << calls;
    EXPECT_TRUE(Has(calls, "faketrans: current app null")) << calls;
}

TEST_F(ServerTest, UiLayerCanTakeOutOfBandRequests) {
    Install in(L"svc_oob");
    in.Set(L"fakeui", L"outOfBandResult", L"6");
    in.Set(L"faketrans", L"onInit", L"setflags:-1,1,0,ffffffff;shutdown");
    ASSERT_EQ(0u, in.Run(L"-log -quiet"));
    EXPECT_TRUE(Has(in.Calls(), "fakeui: OvUiOutOfBand"));
    EXPECT_FALSE(Has(in.Calls(), "HidPort: OvDevOutOfBand"));
}

TEST_F(ServerTest, FocusHookIsInstalledWhenItsLibraryIsThere) {
    Install in(L"svc_hook");
    in.Set(L"faketrans", L"handle", L"event");
    in.Set(L"faketrans", L"eventName", L"TvSrvTestHook");
    in.Set(L"faketrans", L"onService", L"shutdown");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet -watchFocus"));
    EXPECT_TRUE(Has(in.Log(), "OvInitFocusHook: Error 0x7e Loading DLL\r\n")) << in.Log();
    EXPECT_TRUE(Has(in.Log(), "Error installing focus hook, reverting to polling\r\n")) << in.Log();
    EXPECT_EQ(0u, in.Run(L"-shutdown -quiet"));
    ASSERT_TRUE(server.Wait(10000));

    in.AddStandIn(L"ZiFocusHook.dll");
    ASSERT_TRUE(in.Start(server, L"-log -quiet -watchFocus"));
    EXPECT_FALSE(Has(in.Log(), "reverting to polling")) << in.Log();
    // The loop waits without a time-out; a transport's signal still wakes it.
    HANDLE wake = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"TvSrvTestHook");
    ASSERT_NE(nullptr, wake);
    SetEvent(wake);
    CloseHandle(wake);
    DWORD code = 99;
    ASSERT_TRUE(server.Wait(10000, &code));
    EXPECT_EQ(0u, code);
    EXPECT_TRUE(Has(in.Log(), "OvTermFocusHook: Hook removed\r\n")) << in.Log();
}

TEST(ExeNameFinder, NamesTheExecutableOfAProcess) {
    HMODULE finder = LoadLibraryW((tvt::StandInDir() + L"\\ovfenNT.dll").c_str());
    ASSERT_NE(nullptr, finder);
    auto find = (uint32_t(OVAPI*)(uint32_t, wchar_t*))GetProcAddress(finder, "OvFindExeName");
    ASSERT_NE(nullptr, find);
    wchar_t name[260];
    ASSERT_EQ(0u, find(GetCurrentProcessId(), name));
    EXPECT_EQ(0, lstrcmpiW(L"kvosrv_tests.exe", name));
    EXPECT_NE(0u, find(0xFFFFFFF0u, name));
    FreeLibrary(finder);
}

}  // namespace
