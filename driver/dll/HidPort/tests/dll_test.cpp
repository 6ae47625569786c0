// The built libraries: the shipped HidPort.dll with the platform's HID devices, and
// the test build over simulated devices, loaded and unloaded the way the server does.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "backend_win.h"
#include "hidmodels.h"
#include "layer_fixture.h"

using namespace hidtest;

namespace {

const char* const kEntryPoints[] = {
    "OvDevGetInfo", "OvDevOpen", "OvDevClose", "OvDevParse", "OvDevReset", "OvDevBeep", "OvDevRezero",
    "OvDevOutOfBand", "OvDevInit", "OvDevTerm", "OvDevGetCurrentDeviceInfo", "OvDevGetButtonName",
    "OvDevGetDeviceImageFileName",
};

std::wstring RealLayer() { return tvt::BinDir() + L"\\OvDev\\HidPort.dll"; }
std::wstring SimLayer() { return tvt::TestDir() + L"\\simlayer\\OvDev\\HidPort.dll"; }

struct Bound {
    HMODULE module = nullptr;
    OvDevGetInfoFn getInfo = nullptr;
    OvDevInitFn init = nullptr;
    OvDevOpenFn open = nullptr;
    OvDevCloseFn close = nullptr;
    OvDevParseFn parse = nullptr;
    OvDevTermFn term = nullptr;

    explicit Bound(const std::wstring& path) {
        module = LoadLibraryW(path.c_str());
        if (!module) return;
        getInfo = (OvDevGetInfoFn)(void*)GetProcAddress(module, "OvDevGetInfo");
        init = (OvDevInitFn)(void*)GetProcAddress(module, "OvDevInit");
        open = (OvDevOpenFn)(void*)GetProcAddress(module, "OvDevOpen");
        close = (OvDevCloseFn)(void*)GetProcAddress(module, "OvDevClose");
        parse = (OvDevParseFn)(void*)GetProcAddress(module, "OvDevParse");
        term = (OvDevTermFn)(void*)GetProcAddress(module, "OvDevTerm");
    }
    ~Bound() {
        if (module) FreeLibrary(module);
    }
    HvtErrorCode Init() {
        OvDriverVersion v = Version();
        const wchar_t* cmd = L"";
        return init(Table(), &v, &cmd);
    }
};

TEST(HidPortDll, ExportsTheThirteenEntryPointsUndecorated) {
    for (const std::wstring& path : {RealLayer(), SimLayer()}) {
        Bound layer(path);
        ASSERT_NE(layer.module, nullptr) << "cannot load " << std::string(path.begin(), path.end());
        for (const char* name : kEntryPoints) EXPECT_NE(GetProcAddress(layer.module, name), nullptr) << name;
        OvDevLayerInfo info{};
        layer.getInfo(&info);
        EXPECT_EQ(info.typeMask, 0x322FC000u);
        EXPECT_EQ(info.interfaceVersion, 2);
    }
}

// Wine lists HID devices of its own; they are enumerated and none of them is taken.
TEST(HidPortDll, PlatformDevicesAreListedAndFilteredOut) {
    hidport::HidBackend& backend = hidport::WindowsBackend();
    std::vector<std::wstring> paths;
    EXPECT_TRUE(backend.ListInterfaces(&paths));
    int readable = 0;
    for (const std::wstring& path : paths) {
        std::unique_ptr<hidport::HidDevice> device = backend.Open(path);
        hidport::HidCaps caps;
        if (!device || !device->GetCaps(&caps)) continue;
        ++readable;
        printf("HID interface %04X:%04X usage %X/%X input %u\n", caps.vendorId, caps.productId, caps.usagePage,
               caps.usage, caps.inputReportLength);
        EXPECT_EQ(hidport::AcceptInterface(caps.vendorId, caps.productId, caps.usagePage, caps.usage),
                  hidport::AcceptResult::Rejected);
    }
    printf("%zu HID interfaces listed, %d readable\n", paths.size(), readable);
    EXPECT_GE(paths.size(), 1u);   // Wine's own keyboard and mouse interfaces
    EXPECT_GE(readable, 1);

    Bound layer(RealLayer());
    ASSERT_NE(layer.module, nullptr);
    ASSERT_EQ(layer.Init(), 0u);
    ClearLog();
    OvDeviceInfo info = UsbInfo();
    EXPECT_EQ(layer.open(&info), 17u);
    EXPECT_NE(Logged().find(L"OvDev: Attempting to open Kvo-supported HID device on USB\n"), std::wstring::npos);
    ZiHvtEvent e;
    EXPECT_EQ(layer.parse(&e), 17u);
    EXPECT_EQ(layer.close(), 17u);
    layer.term();
}

// The server loads the layer once, unloads it, and loads it again for the real open;
// the simulated device is still there and its events arrive.
TEST(HidPortDll, SimulatedDeviceSurvivesUnloadAndReload) {
    SimDevClear();
    int id = Plug(0x046D, 0xC621, 0x0150);
    {
        Bound probe(SimLayer());
        ASSERT_NE(probe.module, nullptr);
        ASSERT_EQ(probe.Init(), 0u);
        OvDeviceInfo info = UsbInfo();
        ASSERT_EQ(probe.open(&info), 0u);
        EXPECT_EQ(info.type, 21);
        EXPECT_EQ(probe.close(), 0u);
        probe.term();
    }
    EXPECT_EQ(GetModuleHandleW(L"HidPort.dll"), nullptr);
    EXPECT_EQ(SimDevOpenHandles(id), 0);

    Bound layer(SimLayer());
    ASSERT_NE(layer.module, nullptr);
    ASSERT_EQ(layer.Init(), 0u);
    OvDeviceInfo info = UsbInfo();
    ASSERT_EQ(layer.open(&info), 0u);
    EXPECT_STREQ(info.name, L"Orbalon ORB5");
    Send(id, simdev::Translation(11, 0, 0));
    Send(id, simdev::Rotation(0, 0, 0));
    ZiHvtEvent e{};
    HvtErrorCode r = 0;
    for (int i = 0; i < 50 && (r = layer.parse(&e)) != HVT_EVENT; ++i) WaitForSingleObject(info.waitHandle, 100);
    ASSERT_EQ(r, (HvtErrorCode)HVT_EVENT);
    EXPECT_EQ(e.type, (uint32_t)ZI_EVENT_MOTION);
    EXPECT_EQ(e.u.motion.tx, 11);
    EXPECT_EQ(layer.close(), 0u);
    layer.term();
    SimDevClear();
}

// Like a whole-server run: the layer in another process finds the devices named in its
// environment, and this process drives them over the simulator's pipe.
class ProbeProcess : public testing::Test {
protected:
    void SetUp() override { pipe_ = L"\\\\.\\pipe\\tvsim-probe-" + std::to_wstring(GetCurrentProcessId()); }
    void TearDown() override {
        SetEnvironmentVariableW(L"TV_SIMDEVICE_PIPE", nullptr);
        SetEnvironmentVariableW(L"TV_SIMDEVICE_DEVICES", nullptr);
    }
    std::wstring Command(const std::wstring& mode) {
        return tvt::Quote(tvt::TestDir() + L"\\hidport_probe.exe") + L" " + tvt::Quote(SimLayer()) + L" " + mode;
    }
    std::wstring pipe_;
};

TEST_F(ProbeProcess, EventsOfADeviceDrivenFromHere) {
    SetEnvironmentVariableW(L"TV_SIMDEVICE_PIPE", pipe_.c_str());
    SetEnvironmentVariableW(L"TV_SIMDEVICE_DEVICES", L"046D:C625:0310");
    tvt::Process probe;
    ASSERT_TRUE(probe.Start(Command(L"button")));
    char answer[256] = {};
    ASSERT_TRUE(SimDevRemoteCommand(pipe_.c_str(), "list", answer, sizeof(answer), 10000));
    EXPECT_STREQ(answer, "ok 1:046D:C625:0310");
    // Button 10 of the Helmora, reported again until the probe has seen it (reports read
    // before its open completes make no events).
    DWORD code = 0;
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        // The probe may end between two reports, taking the simulator's pipe with it.
        const bool sent = SimDevRemoteCommand(pipe_.c_str(), "input 1 03000200000000", answer, sizeof(answer), 5000);
        ended = probe.Wait(200, &code);
        if (!sent) {
            ASSERT_TRUE(ended) << "the simulator stopped answering while the probe runs";
            break;
        }
        EXPECT_STREQ(answer, "ok");
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(code, 0x8000u);
}

TEST_F(ProbeProcess, ForbiddenVendorEndsTheProcess) {
    SetEnvironmentVariableW(L"TV_SIMDEVICE_DEVICES", L"046D:C621:0150,15DE:0001:0100");
    EXPECT_EQ(tvt::Run(Command(L"open")), 0xFFFFFFFFu);
    SetEnvironmentVariableW(L"TV_SIMDEVICE_DEVICES", L"046D:C621:0150");
    EXPECT_EQ(tvt::Run(Command(L"open")), 0u);
    SetEnvironmentVariableW(L"TV_SIMDEVICE_DEVICES", L"845E:0001:0100:1:2");
    EXPECT_EQ(tvt::Run(Command(L"open")), 17u);
}

}  // namespace
