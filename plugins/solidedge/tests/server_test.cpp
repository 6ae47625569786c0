// The add-in on the whole driver: the real server with the window-message transport,
// the UI layer and the simulated device, and a configuration for this test program that
// lets it control its buttons. The test program is the host, in front.
#include <algorithm>
#include <string>
#include <vector>
#include "addin.h"
#include "fakesolidedge.h"
#include "recordingowner.h"
#include "stahost.h"
#include "ui_server_install.h"
#include "uirecorder.h"
#include "vlnobj.h"
#include "vwmrpcclient.h"
#include "zisynchash.h"

namespace {

const CLSID kClsid = {0xF7303B90, 0xFC2A, 0x11D2, {0x92, 0x58, 0x00, 0xC0, 0x4F, 0x79, 0xBE, 0x98}};
const char kExe[] = "vlnse_server_tests.exe";

struct HostInstall : ovt::UiServerInstall {
    HostInstall() : UiServerInstall(L"vlnse_server", L"vlnse") {
        AddVwmTransport();
        AddConfig(L"vlnseserver.scg", L"Solid Edge add-in test", L"vlnse_server_tests.exe", L"VWM_TRANSPORT",
                  {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
    }
};

class AddInOnTheDriver : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        front = CreateWindowExW(0, L"STATIC", L"Solid Edge test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(front);
    }
    void TearDown() override {
        if (server.Running()) in.ShutDownCleanly(server);
        DestroyWindow(front);
        ServerTest::TearDown();
    }
    void StartServer() { ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log(); }
    // The server made this program's configuration the layer's.
    bool ConfigApplied() { return WaitForText(in.Dir() + L"\\Tarnvik.log", "vlnseserver.scg", 15000); }

    comhost::Apartment apartment;
    HostInstall in;
    tvt::Process server;
    HWND front = nullptr;
};

TEST_F(AddInOnTheDriver, TheFirstHostCommandConnectsWithoutAMessage) {
    StartServer();
    tvt::RegistrySandbox sandbox;
    comhost::InprocServer module(tvt::TestDir() + L"\\vlnsetest.dll");
    ASSERT_TRUE(module.Loaded());
    FakeSolidEdge host;
    host.SetMainWindow(front);
    uirecord::UiRecorder ui(&host.Log());
    ASSERT_TRUE(ui.InstallInto(module.Module()));
    comkit::ComPtr<ISeHostAddIn> addIn;
    ASSERT_EQ(S_OK, module.CreateObject(kClsid, &addIn));
    ASSERT_EQ(S_OK, addIn->OnHostConnect(host.Application(), 0, host.AddIn()));
    EXPECT_EQ(S_OK, host.AfterCommand(1));
    EXPECT_TRUE(ui.MessageBoxes().empty());
    // The link's window is this program's application at the driver.
    bool applied = false;
    comhost::PumpMessages(15000, [&] { return applied = CountOf(in.Log(), "vlnseserver.scg") > 0; });
    EXPECT_TRUE(applied) << in.Log();
    EXPECT_EQ(S_OK, addIn->OnHostDisconnect(0));
    addIn.Reset();
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(AddInOnTheDriver, TheLinkGetsTheDeviceItsFunctionsAndMotionFetchedOverRpc) {
    StartServer();
    RecordingOwner owner;
    CVlnObj link(&owner);
    ASSERT_EQ(0, link.Connect());
    // The device type, then the driver's query with this program's hash, the function
    // list and the assignments of the 21 buttons.
    auto entries = [&] {
        return std::count_if(owner.calls.begin(), owner.calls.end(),
                             [](const std::string& c) { return c.compare(0, 9, "function ") == 0; });
    };
    ASSERT_TRUE(comhost::PumpMessages(20000, [&] { return link.FunctionCount() > 0 && entries() >= link.FunctionCount(); }))
        << ::testing::PrintToString(owner.calls) << in.Log();
    ASSERT_FALSE(owner.calls.empty());
    EXPECT_EQ(0u, owner.calls[0].find("type ")) << owner.calls[0];
    EXPECT_NE("type 0 0", owner.calls[0]);
    EXPECT_EQ(ZiSyncHash(kExe, sizeof kExe), link.SyncHash());
    EXPECT_TRUE(owner.Has("count " + std::to_string(link.FunctionCount())));
    for (int i = 1; i <= link.FunctionCount(); ++i) {
        auto entry = std::find_if(owner.calls.begin(), owner.calls.end(), [&](const std::string& c) {
            return c.compare(0, 9 + std::to_string(i).size() + 1, "function " + std::to_string(i) + " ") == 0;
        });
        EXPECT_NE(owner.calls.end(), entry) << i;
    }
    ASSERT_TRUE(comhost::PumpMessages(10000, [&] {
        return std::count_if(owner.calls.begin(), owner.calls.end(), [](const std::string& c) { return c.compare(0, 7, "assign ") == 0; }) >= 21;
    })) << ::testing::PrintToString(owner.calls);
    ASSERT_TRUE(ConfigApplied()) << in.Log();
    owner.Take();

    // A push of the cap, held: the samples the link dispatches are the transport's, as
    // its RPC interface gives them out.
    ASSERT_TRUE(in.Play(simdev::Translation(300, 300, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    ASSERT_TRUE(comhost::PumpMessages(10000, [&] {
        return std::any_of(owner.calls.begin(), owner.calls.end(), [](const std::string& c) { return c != "motion 0 0 0 0 0 0"; });
    })) << in.Log();
    comhost::PumpMessages(300);
    void* binding = nullptr;
    ASSERT_EQ(0u, VwmRpcBind(nullptr, &binding));
    int16_t held[6] = {};
    ASSERT_EQ(0u, VwmRpcGetMotion(binding, held));
    VwmRpcUnbind(&binding);
    std::string expected = "motion";
    for (int16_t v : held) expected += " " + std::to_string(v);
    EXPECT_NE("motion 0 0 0 0 0 0", expected);
    EXPECT_EQ(expected, owner.calls.back());

    // The cap comes to rest: a zero sample ends the motion.
    ASSERT_TRUE(in.Play(simdev::Translation(0, 0, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    ASSERT_TRUE(comhost::PumpMessages(10000, [&] { return owner.calls.back() == "motion 0 0 0 0 0 0"; }))
        << ::testing::PrintToString(owner.calls);
}

}  // namespace
