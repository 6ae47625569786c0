// The deferred start-up on the host's first command, in the test program's process
// against the fake Solid Edge and the fake driver; and the test build of the module
// through a whole connection.
#include "addinfixture.h"
#include "dlginit.h"
#include "fakesepick.h"
#include "linkfixture.h"
#include "resource.h"
#include "sehost.h"
#include "sehostcommand.h"
#include "vlnobj.h"

namespace {

using comhost::FakeDispatch;
using comkit::ComPtr;

// The tests connect the add-in, send the host's AfterCommand and check what the start-up leaves
// behind: the driver link, the current window, the help paths, the banner and any message box.
// Host calls are read from the host's log and requests to the driver from its inbound list. Tests
// that count beeps begin with StartQuietly, which keeps the start-up's own beeps out of that list.
// The last test does the same through COM with the built module, up to the point where it can
// unload.
const CLSID kClsid = {0xF7303B90, 0xFC2A, 0x11D2, {0x92, 0x58, 0x00, 0xC0, 0x4F, 0x79, 0xBE, 0x98}};

// An RPC client whose binding always fails.
class FailingRpc : public VlnRpc {
public:
    unsigned long Bind(void** binding) override {
        *binding = nullptr;
        return RPC_S_OUT_OF_MEMORY;
    }
    void Unbind(void** binding) override { *binding = nullptr; }
    unsigned long GetMotion(void*, int16_t motion[6]) override { return RPC_S_INVALID_BINDING; }
};

// Connecting is left to the tests, because some of them change the host, the options or the RPC
// client before the first command. The destructor disconnects before it destroys the main window,
// so the add-in does not outlive the window it was given.
class Startup : public AddInFixture {
protected:
    Startup() : driver(L"vlnse_startup") {
        main = CreateWindowExW(0, L"STATIC", L"Solid Edge", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        host.SetMainWindow(main);
    }
    ~Startup() override {
        Disconnect();
        DestroyWindow(main);
    }
    void StartDriver() { ASSERT_TRUE(driver.Start()); }
    // The driver, the connection and the start-up without its beeps; then beeps on.
    void StartQuietly() {
        StartDriver();
        ASSERT_EQ(S_OK, Connect());
        // The start-up runs inside AfterCommand, so the option has to be off before that call and
        // may go on again only once the driver has the start-up's message.
        App().options.Beep = 0;
        host.AfterCommand(1);
        ASSERT_TRUE(WaitInbound(driver, "CommandEvent 27706", 1));
        App().options.Beep = 1;
    }
    std::wstring Resource(UINT id) {
        std::wstring text;
        LoadResourceString(id, &text);
        return text;
    }
    FakeDriver driver;
    HWND main;
};

TEST_F(Startup, NoLinkBeforeTheFirstCommandThenTheStartUpRunsOnce) {
    StartDriver();
    // A message-only window has a real handle but never shows, which is enough for the window
    // record checked below.
    HWND window = CreateWindowExW(0, L"STATIC", L"part", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ComPtr<FakeDispatch> part = host.MakeDocument("part", sehost::kPart);
    ComPtr<FakeDispatch> win = host.MakeWindow("part", window, part.Get());
    host.SetActiveEnvironment(L"part");
    host.SetDocumentType(sehost::kPart);
    host.SetActiveWindow(win.Get());
    ASSERT_EQ(S_OK, Connect());
    comkit::Bstr category(L"{26618396-09D6-11D1-BA07-080036230602}");
    ASSERT_EQ(S_OK, addIn->OnEnvironmentConnect(category.Get(), nullptr, VARIANT_TRUE));
    // BeforeCommand must not set off the start-up; the pause after it gives a message sent too
    // early time to reach the driver.
    host.BeforeCommand(1);
    comhost::PumpMessages(300);
    EXPECT_TRUE(driver.Inbound().empty()) << "no device input before the host's first command";
    EXPECT_EQ(nullptr, App().DriverLink());

    // Empties the log, so that the calls made while connecting do not count as the start-up's.
    host.Log().Take();
    EXPECT_EQ(S_OK, host.AfterCommand(1));
    // The start-up's own calls (the driver's answers load the button assignments later).
    const std::vector<std::string> startupCalls = host.Log().Take();
    ASSERT_NE(nullptr, App().DriverLink());
    ASSERT_TRUE(WaitInbound(driver, "CommandEvent 27706", 1));
    EXPECT_EQ(1u, InboundStarting(driver, "CommandEvent 27695").size());
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_EQ(1, App().started);
    EXPECT_EQ(2, App().seEnvironment);
    EXPECT_EQ(sehost::kPart, App().seDocumentType);
    EXPECT_EQ(window, App().records.Current().window);
    EXPECT_EQ(1u, App().records.Count());
    EXPECT_TRUE(App().contextHelpPath.empty()) << "no help file beside the module";
    EXPECT_TRUE(App().compiledHelpPath.empty());
    ASSERT_NE(nullptr, App().Banner()) << "the option is on by default";
    EXPECT_FALSE(IsWindowVisible(App().Banner()->Window()));
    // GetParent gives null for an owned window that is neither a child nor a popup, so the owner
    // is asked for then. Either way the banner has to belong to the main window.
    EXPECT_EQ(main, GetParent(App().Banner()->Window()) ? GetParent(App().Banner()->Window()) : GetWindow(App().Banner()->Window(), GW_OWNER));
    // The whole list is compared, so one more property read from the host, or another order, fails
    // the test.
    EXPECT_EQ((std::vector<std::string>{"app.get 0x00000003", "app.get 0x0000004C", "app.get 0x00000008", "window.part.get 0x00004008",
                                        "app.get 0x0000001C"}),
              startupCalls);

    // The start-up never runs again.
    host.Log().Take();
    // The empty log shows that a later command reads nothing from the host, and the count of 27695
    // stays at one.
    EXPECT_EQ(S_OK, host.AfterCommand(2));
    EXPECT_TRUE(host.Log().Take().empty());
    EXPECT_EQ(1u, InboundStarting(driver, "CommandEvent 27695").size());
    DestroyWindow(window);
}

TEST_F(Startup, HelpFilesBesideTheModuleAreTaken) {
    StartDriver();
    const std::wstring folder = tvt::TestDir() + L"\\";
    // The files have to exist before the first command, since the start-up is what looks for them.
    for (const wchar_t* file : {L"se8.hlp", L"SolidEdgeHelp.chm"}) tvt::WriteFileBytes(folder + file, "help", 4);
    ASSERT_EQ(S_OK, Connect());
    host.AfterCommand(1);
    EXPECT_EQ(folder + L"se8.hlp", App().contextHelpPath);
    EXPECT_EQ(folder + L"SolidEdgeHelp.chm", App().compiledHelpPath);
    // The folder is shared with the other tests, and the first one expects to find no help file in
    // it.
    for (const wchar_t* file : {L"se8.hlp", L"SolidEdgeHelp.chm"}) DeleteFileW((folder + file).c_str());
}

TEST_F(Startup, WithoutADriverTheUserIsToldAndADriverThatStartsLaterIsFound) {
    ASSERT_EQ(S_OK, Connect());
    EXPECT_EQ(S_OK, host.AfterCommand(1));
    ASSERT_EQ(1u, ui.MessageBoxes().size());
    const uirecord::MessageBoxCall& box = ui.MessageBoxes()[0];
    EXPECT_EQ(L"Marovin Motion Controller driver (Tarnvik) not found.\nPlease start the driver now.\nYou do not have to shut down Solid Edge.", box.text);
    EXPECT_EQ(Resource(IDS_NO_DRIVER), box.text);
    EXPECT_EQ(L"Steerline", box.caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONWARNING), box.style);
    EXPECT_EQ(main, box.owner);
    ASSERT_NE(nullptr, App().DriverLink()) << "the link stays for a later start of the driver";

    // No further host command follows: the link that was kept answers the driver's start by
    // itself, and no second box appears.
    driver.Set(L"broadcast_at_start", 1);
    StartDriver();
    ASSERT_TRUE(WaitInbound(driver, "CommandEvent 27695", 1));
    EXPECT_EQ(1u, ui.MessageBoxes().size());
}

TEST_F(Startup, AnyOtherFailureIsShownWithItsCode) {
    StartDriver();
    FailingRpc rpc;
    ASSERT_EQ(S_OK, Connect());
    // The start-up makes the binding, so the failing client has to be in place before the first
    // command.
    App().driverRpc = &rpc;
    EXPECT_EQ(S_OK, host.AfterCommand(1));
    ASSERT_EQ(1u, ui.MessageBoxes().size());
    // The box shows the link's own code, -2, and not the RPC status that Bind returned.
    EXPECT_EQ(L"Marovin add-in initialisation failure (code -2).\nPlease contact Marovin support.", ui.MessageBoxes()[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), ui.MessageBoxes()[0].style);
    // The application still points to the local RPC client, so the connection has to end before
    // that object goes out of scope; the fixture's destructor would be too late.
    Disconnect();
}

TEST_F(Startup, TheBannerNeedsTheOptionAndAMainWindow) {
    StartDriver();
    struct Case {
        bool option;
        bool mainWindow;
        bool banner;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        host.SetMainWindow(c.mainWindow ? main : nullptr);
        ASSERT_EQ(S_OK, Connect());
        App().options.Banner = c.option;
        App().bannerCheckPeriod = 60000;
        host.AfterCommand(1);
        EXPECT_EQ(c.banner, App().Banner() != nullptr) << c.option << c.mainWindow;
        // The start-up runs once for a connection, so each case needs a new one to have its banner
        // decided afresh.
        Disconnect();
    }
}

TEST_F(Startup, TwoMovablePartsAskTheDriverForABeepOnEverySampleWhileTheOptionIsOn) {
    StartQuietly();
    ComPtr<FakeDispatch> assembly = host.MakeDocument("assembly", sehost::kAssembly);
    host.SetActiveDocument(assembly.Get());
    ComPtr<FakeDispatch> a = host.MakeOccurrence("a", 1, sehost::kTypePartOccurrence);
    ComPtr<FakeDispatch> b = host.MakeOccurrence("b", 2, sehost::kTypeSubOccurrence);
    ComPtr<FakeDispatch> selection = host.MakeCollection("selection", {a.Get(), b.Get()}, true);
    host.SetSelectSet(selection.Get());
    const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The sample with the option off asks for no beep and the two with it on ask for one each,
    // which makes the two messages expected below.
    for (int beep : {0, 1, 1}) {
        App().options.Beep = beep;
        // Set anew for each round, so that no change to the array carries over to the next sample.
        double motion[6] = {0.1, 0, 0, 0, 0, 0};
        EXPECT_EQ(1, App().MovePart(host.Application(), motion, frame));
    }
    ASSERT_TRUE(WaitInbound(driver, "CommandEvent 27697", 2));
    // The wait above ends at the second message; this pause lets a surplus third one show up.
    comhost::PumpMessages(200);
    EXPECT_EQ((std::vector<std::string>{"CommandEvent 27697 70", "CommandEvent 27697 70"}), InboundStarting(driver, "CommandEvent 27697"));
    // The status text is set for all three samples, whatever the option says.
    EXPECT_EQ(3u, host.statusTexts.size());
}

// A pick that finds nothing, and an element that is no axis, ask the driver for the
// pick's beep.
TEST_F(Startup, APickThatFindsNothingOrNoAxisAsksTheDriverForItsBeep) {
    StartQuietly();
    FakeSePicks picks(host);
    auto run = [&](LONG id) { return host.FireAddIn([&](ISeHostAddInEvents* s) { return s->OnCommand(id); }); };
    ASSERT_EQ(S_OK, run(0));
    // A click on no element answers S_FALSE and one on a face answers E_NOTIMPL to the axis pick.
    // Each asks for the same beep, hence two equal messages.
    EXPECT_EQ(S_FALSE, picks.Last().Click(1, nullptr));
    ASSERT_EQ(S_OK, run(1));
    EXPECT_EQ(E_NOTIMPL, picks.Last().Click(1, picks.MakeElement("face", sehost::kTypeFace).Get()));
    ASSERT_TRUE(WaitInbound(driver, "CommandEvent 27697", 2));
    EXPECT_EQ((std::vector<std::string>{"CommandEvent 27697 50", "CommandEvent 27697 50"}), InboundStarting(driver, "CommandEvent 27697"));
    EXPECT_EQ(S_OK, picks.made[0]->Terminate()) << "the point pick still ran";
}

// The test build of the module, as the host uses it, through one connection.
TEST(TestBuild, AConnectionFromFirstCommandToDisconnectLeavesNothingBehind) {
    comhost::Apartment apartment;
    tvt::RegistrySandbox sandbox;
    FakeDriver driver(L"vlnse_testbuild");
    ASSERT_TRUE(driver.Start());
    comhost::InprocServer server(tvt::TestDir() + L"\\vlnsetest.dll");
    ASSERT_TRUE(server.Loaded());
    FakeSolidEdge host;
    uirecord::UiRecorder ui(&host.Log());
    // The recorder goes in before the add-in is created, so that a message box of the start-up is
    // recorded instead of holding up the test.
    ASSERT_TRUE(ui.InstallInto(server.Module()));
    {
        // The inner block releases the add-in before CanUnloadNow is asked, as a COM server
        // answers S_OK only when no object is left.
        ComPtr<ISeHostAddIn> addIn;
        ASSERT_EQ(S_OK, server.CreateObject(kClsid, &addIn));
        ASSERT_EQ(S_OK, addIn->OnHostConnect(host.Application(), 0, host.AddIn()));
        EXPECT_EQ(S_OK, host.AfterCommand(1));
        ASSERT_TRUE(WaitInbound(driver, "CommandEvent 27695", 1));
        EXPECT_TRUE(ui.MessageBoxes().empty());
        const std::string answer = driver.Command("client");
        // The window handle follows in decimal after the first three characters of the answer.
        HWND client = reinterpret_cast<HWND>(static_cast<LONG_PTR>(strtoll(answer.c_str() + 3, nullptr, 10)));
        // Without this check a wrong handle would also pass the test after the disconnect, where
        // the window has to be gone.
        ASSERT_TRUE(IsWindow(client));
        EXPECT_EQ(S_OK, addIn->OnHostDisconnect(0));
        EXPECT_FALSE(IsWindow(client)) << "the link went with the disconnect";
        // The sum is 0 only if no event sink is left on the application or on the add-in object.
        EXPECT_EQ(0u, host.AppSinks() + host.AddInSinks());
    }
    EXPECT_EQ(S_OK, server.CanUnloadNow());
}

}  // namespace
