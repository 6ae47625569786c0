// The add-in on the whole driver: the real server with the window-message transport,
// the UI layer and the simulated device, and a configuration for this test program that
// lets it control its buttons. The test program is the host, in front.
#include <math.h>
#include <algorithm>
#include <regex>
#include <string>
#include <vector>
#include "addin.h"
#include "fakesolidedge.h"
#include "recordingowner.h"
#include "seapp.h"
#include "sehost.h"
#include "stahost.h"
#include "ui_server_install.h"
#include "uirecorder.h"
#include "vlnobj.h"
#include "vwmrpcclient.h"
#include "zisynchash.h"

namespace {

const CLSID kClsid = {0xF7303B90, 0xFC2A, 0x11D2, {0x92, 0x58, 0x00, 0xC0, 0x4F, 0x79, 0xBE, 0x98}};
const char kExe[] = "vlnse_server_tests.exe";

// The server over a simulated device (a Roamett unless named) with a configuration for
// this program that lets it control the device's buttons.
struct HostInstall : ovt::UiServerInstall {
    HostInstall(const wchar_t* name = L"vlnse_server", const wchar_t* tag = L"vlnse",
                const wchar_t* devices = L"046D:C623:0100")
        : UiServerInstall(name, tag, devices) {
        AddVwmTransport();
        AddConfig(L"vlnseserver.scg", L"Solid Edge add-in test", L"vlnse_server_tests.exe", L"VWM_TRANSPORT",
                  {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
    }
};

class AddInOnTheDriver : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // The add-in's labels and assignments make the layer save a user configuration.
        ovt::RemoveUserProfiles();
        front = CreateWindowExW(0, L"STATIC", L"Solid Edge test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(front);
    }
    void TearDown() override {
        if (server.Running()) in.ShutDownCleanly(server);
        DestroyWindow(front);
        ServerTest::TearDown();
        ovt::RemoveUserProfiles();
    }
    void StartServer() { ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log(); }
    // The server made this program's configuration the layer's.
    bool ConfigApplied() { return WaitForText(in.Dir() + L"\\Tarnvik.log", "vlnseserver.scg", 15000); }

    comhost::Apartment apartment;
    HostInstall in;
    tvt::Process server;
    HWND front = nullptr;
};

// The test build of the add-in loaded in this program and connected to a fake Solid
// Edge whose main window is the given one (the registry in a sandbox, the module's
// user-interface seams recorded).
struct AddInInHost {
    explicit AddInInHost(HWND main) { host.SetMainWindow(main); }
    // Connects and runs the host's first command: the start-up with the driver link.
    void Start() {
        ASSERT_TRUE(module.Loaded());
        ASSERT_TRUE(ui.InstallInto(module.Module()));
        ASSERT_EQ(S_OK, module.CreateObject(kClsid, &addIn));
        ASSERT_EQ(S_OK, addIn->OnHostConnect(host.Application(), 0, host.AddIn()));
        EXPECT_EQ(S_OK, host.AfterCommand(1));
    }
    void Stop() {
        EXPECT_EQ(S_OK, addIn->OnHostDisconnect(0));
        addIn.Reset();
    }

    tvt::RegistrySandbox sandbox;
    comhost::InprocServer module{tvt::TestDir() + L"\\vlnsetest.dll"};
    FakeSolidEdge host;
    uirecord::UiRecorder ui{&host.Log()};
    comkit::ComPtr<ISeHostAddIn> addIn;
};

TEST_F(AddInOnTheDriver, TheFirstHostCommandConnectsWithoutAMessage) {
    StartServer();
    AddInInHost se(front);
    ASSERT_NO_FATAL_FAILURE(se.Start());
    EXPECT_TRUE(se.ui.MessageBoxes().empty());
    // The link's window is this program's application at the driver.
    bool applied = false;
    comhost::PumpMessages(15000, [&] { return applied = CountOf(in.Log(), "vlnseserver.scg") > 0; });
    EXPECT_TRUE(applied) << in.Log();
    se.Stop();
    EXPECT_TRUE(se.ui.MessageBoxes().empty());
}

TEST_F(AddInOnTheDriver, PushingTheCapMovesTheHostViewAndReleasingItEndsTheViewMotion) {
    StartServer();
    AddInInHost se(front);
    FakeSolidEdge& host = se.host;
    HWND view3d = CreateWindowExW(0, L"STATIC", L"part", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, front, nullptr, nullptr, nullptr);
    comkit::ComPtr<comhost::FakeDispatch> part = host.MakeDocument("A", sehost::kPart);
    comkit::ComPtr<comhost::FakeDispatch> window = host.MakeWindow("A", view3d, part.Get());
    host.SetActiveEnvironment(L"Part");
    host.SetDocumentType(sehost::kPart);
    host.SetActiveDocument(part.Get());
    host.SetActiveWindow(window.Get());
    ASSERT_NO_FATAL_FAILURE(se.Start());
    ASSERT_TRUE(ConfigApplied()) << in.Log();

    const FakeViewState& view = host.View("A");
    ASSERT_TRUE(in.Play(simdev::Translation(300, 300, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    ASSERT_TRUE(comhost::PumpMessages(15000, [&] { return !view.sets.empty(); })) << in.Log();
    EXPECT_TRUE(host.Log().Contains("view.A.call 0x0000000A")) << "the view motion began";
    const FakeCamera& moved = view.sets.back();
    EXPECT_NE(0.0, moved.target[0]) << "panned";
    EXPECT_NEAR(10.0, sqrt(pow(moved.eye[0] - moved.target[0], 2) + pow(moved.eye[1] - moved.target[1], 2) +
                           pow(moved.eye[2] - moved.target[2], 2)), 1e-9);
    EXPECT_FALSE(host.Log().Contains("view.A.call 0x0000000C"));

    ASSERT_TRUE(in.Play(simdev::Translation(0, 0, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    EXPECT_TRUE(comhost::PumpMessages(15000, [&] { return host.Log().Contains("view.A.call 0x0000000C"); }));
    se.Stop();
    DestroyWindow(view3d);
}

// Increase Sensitivity doubles the driver's overall scale; the driver reports the new
// value back into the link's cache, from which the next increase doubles again.
TEST_F(AddInOnTheDriver, IncreaseSensitivityDoublesTheDriversOverallScale) {
    StartServer();
    AddInInHost se(front);
    se.host.SetDocumentType(sehost::kPart);
    ASSERT_NO_FATAL_FAILURE(se.Start());
    ASSERT_TRUE(ConfigApplied()) << in.Log();
    CSEApp& app = *static_cast<CSEAddin*>(se.addIn.Get())->App();
    ASSERT_TRUE(comhost::PumpMessages(15000, [&] { return app.GetScaleOverall() > 0; })) << "the driver reported its scale";
    const double start = app.GetScaleOverall();
    ASSERT_LT(start, 16.0);
    EXPECT_EQ(S_OK, se.host.FireAddIn([](ISeHostAddInEvents* s) { return s->OnCommand(2); }));
    EXPECT_TRUE(comhost::PumpMessages(15000, [&] { return app.GetScaleOverall() == 2 * start; })) << app.GetScaleOverall();
    EXPECT_EQ(S_OK, se.host.FireAddIn([](ISeHostAddInEvents* s) { return s->OnCommand(2); }));
    EXPECT_TRUE(comhost::PumpMessages(15000, [&] { return app.GetScaleOverall() == 4 * start; })) << app.GetScaleOverall();
    EXPECT_EQ(S_OK, se.host.FireAddIn([](ISeHostAddInEvents* s) { return s->OnCommand(4); }));
    EXPECT_TRUE(comhost::PumpMessages(15000, [&] { return app.GetScaleOverall() == 1.0; })) << app.GetScaleOverall();
    se.Stop();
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

class AddInOnAHelmora : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        ovt::RemoveUserProfiles();
    }
    void TearDown() override {
        if (server.Running()) in.ShutDownCleanly(server);
        ServerTest::TearDown();
        ovt::RemoveUserProfiles();
    }
    comhost::Apartment apartment;
    // A Helmora: the device with configurations.
    HostInstall in{L"vlnse_helmora", L"vlnsehel", L"046D:C625:0100"};
    tvt::Process server;
};

// The driver's function list resolves the stored driver-function default (button 6:
// the function with identifier 94, "Help"), and device button 1 runs its default host
// command in the host's main window.
TEST_F(AddInOnAHelmora, TheDefaultsResolveAndButtonOneSendsItsHostCommand) {
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    AddInInHost se(nullptr);
    HWND main = se.host.CreateMainWindow(nullptr);
    ShowWindow(main, SW_SHOW);
    SetForegroundWindow(main);
    comkit::ComPtr<comhost::FakeDispatch> document = se.host.MakeDocument("A", sehost::kPart);
    se.host.SetDocumentType(sehost::kPart);
    se.host.MakeEnvironment(L"Part");
    se.host.SetActiveEnvironment(L"Part");
    ASSERT_NO_FATAL_FAILURE(se.Start());
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "vlnseserver.scg", 15000)) << in.Log();

    // The driver's function list holds "Help" (identifier 94) at some index; once the
    // list is in, the add-in tells the driver that button 6 holds that index.
    std::smatch found;
    std::string log;
    const std::regex help("ZI_SYNC_ITEM_FUNCTION: item=5, hashCode=0x[0-9a-f]+, i=(\\d+), n=94, name=Help");
    ASSERT_TRUE(comhost::PumpMessages(20000, [&] { return std::regex_search(log = in.Log(), found, help); })) << log;
    const std::string assignment = "Set ButtonAssignment: 6 to " + found[1].str();
    EXPECT_TRUE(comhost::PumpMessages(20000, [&] { return CountOf(in.Log(), assignment) > 0; })) << assignment << in.Log();
    EXPECT_GT(CountOf(in.Log(), "ButtonName: 7 is Top"), 0u) << "a device command resolved by its name";

    // Device button 1 (raw bit 1): the host command of the Part default, 45002.
    ASSERT_TRUE(in.Play(simdev::Buttons(0xC625, 1)));
    ASSERT_TRUE(comhost::PumpMessages(15000, [&] { return !se.host.mainCommands.empty(); })) << in.Log();
    ASSERT_TRUE(in.Play(simdev::Buttons(0xC625, 0)));
    comhost::PumpMessages(300);
    EXPECT_EQ(45002u, se.host.mainCommands[0].wParam);
    EXPECT_EQ(0, se.host.mainCommands[0].lParam);
    se.Stop();
}

}  // namespace
