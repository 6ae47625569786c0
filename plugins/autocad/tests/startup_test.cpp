// Start-up and shutdown of the application in the fake AutoCAD: its commands, filter and
// reactors, the host-version check, the attach to the driver and the quit veto.
#include "drivertest.h"
#include "eventwindow.h"
#include "rpclink.h"
#include "vwmprotocol.h"

namespace {

using namespace acadkvo;
using namespace acadtest;

// These tests load and unload the module in the fake AutoCAD and check what it registers, in which
// order, and that all of it is taken back. Some run without a driver, others start a simulated one
// and follow the attach through the messages the driver receives. Window messages only arrive
// while the test pumps them, so a step that depends on one waits with PumpUntil or PumpFor. The
// table of commands below is compared entry by entry with what the host recorded, so a change in
// the module's registration order has to be made here too.
struct Row {
    const wchar_t* name;
    int flags;
    int functionCode;
};

// The command group ACADKVOCMD in the order of registration.
const Row kCommands[] = {
    {L"KVO_MOTION", 5, -1},          {L"velarion_cmd", 5, -1},        {L"velarion_version", 5, -1},
    {L"velarion_readme", 5, -1},     {L"velarion_amd", 5, -1},        {L"velarion_orbitup", 5, -1},
    {L"velarion_asmpart", 1, -1},    {L"velarion_toolbar", 0, -1},    {L"velarion_2dviewing", 0, -1},
    {L"velarion_axis", 0, -1},       {L"velarion_resetcenter", 0, -1}, {L"velarion_center", 0, -1},
    {L"velarion_reset", 0, -1},      {L"velarion_sensinc", 0, -1},    {L"velarion_sensdec", 0, -1},
    {L"velarion_sensdef", 0, -1},    {L"velarion_2dmotion", 0, -1},   {L"velarion_3dmotion", 0, -1},
    {L"KVO_AUTOFIRE", 5, -1},        {L"KVO_AUTOREGEN", 5, -1},       {L"KVO_ROTPOINT", 5, -1},
    {L"KVO_MOTIONMODE", 5, -1},      {L"KVO_CONFIG", 5, -1},          {L"KVO_FITVIEW", 5, 0},
    {L"KVO_TOPVIEW", 5, 1},          {L"KVO_FRONTVIEW", 5, 2},        {L"KVO_LEFTVIEW", 5, 3},
    {L"KVO_RIGHTVIEW", 5, 4},
};

const wchar_t kNotFound[] = L"\n[Marovin] Tarnvik not found. Please launch it first!\n";
const wchar_t kWrongVersion[] = L"Marovin Warning: Wrong AutoCad R17 Version!\n";

// Searches the direct children of the main window by class and title, so the result turns null
// once the event window is destroyed.
HWND EventWindowOf(HWND main) { return FindWindowExW(main, nullptr, L"ACADKVOCLS", L"ACADKVOWND"); }

class StartUp : public DriverTest {};

TEST_F(StartUp, RegistersTheCommandGroupInOrderWithItsFlags) {
    Load();
    const std::vector<fakeacad::Command> commands = Host().Commands();
    // Has to stop the test on failure, since the loop uses the same index in kCommands, which has
    // 28 rows.
    ASSERT_EQ(28u, commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(L"ACADKVOCMD", commands[i].group);
        EXPECT_EQ(kCommands[i].name, commands[i].globalName);
        EXPECT_EQ(kCommands[i].name, commands[i].localName);
        EXPECT_EQ(kCommands[i].flags, commands[i].flags);
        EXPECT_EQ(kCommands[i].functionCode, commands[i].functionCode);
    }
}

TEST_F(StartUp, InstallsFilterReactorsAndEventWindowAndShutdownRemovesThem) {
    Load();
    EXPECT_EQ(1u, Host().Filters());
    EXPECT_EQ(2u, Host().EditorReactors());
    EXPECT_EQ(1u, Host().DocReactors());
    const HWND main = Host().MainWindow();
    EXPECT_EQ(main, App().hostMainWindow);
    const HWND events = EventWindowOf(main);
    ASSERT_NE(nullptr, events);
    EXPECT_EQ(events, App().eventWindow);
    EXPECT_FALSE(IsWindowVisible(events));
    EXPECT_EQ(std::wstring(kAppFolder), App().appFolder);
    // The framework's start, the third colour cleared, then the commands, the filter and
    // the reactors.
    const std::vector<std::string> log = Host().Log();
    const std::vector<std::string> head(log.begin(), log.begin() + 3);
    EXPECT_EQ((std::vector<std::string>{"unlockApplication", "registerAppMDIAware", "setColors 1052688 2105376 0"}),
              head);
    // The position of a line's first occurrence, so the comparisons below check the order in which
    // things were registered.
    const auto at = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
    // KVO_RIGHTVIEW is the last command of the group; if it precedes the filter, the others do
    // too.
    EXPECT_LT(at("addCommand ACADKVOCMD KVO_RIGHTVIEW KVO_RIGHTVIEW 5 4"), at("registerFilter"));
    EXPECT_LT(at("registerFilter"), at("editor.addReactor"));
    EXPECT_LT(at("editor.addReactor"), at("docManager.addReactor"));
    EXPECT_EQ(1, App().autoFire);   // the settings come last

    Host().Unload();
    EXPECT_EQ(0u, Host().Filters());
    EXPECT_EQ(0u, Host().EditorReactors());
    EXPECT_EQ(0u, Host().DocReactors());
    EXPECT_TRUE(Host().Commands().empty());
    EXPECT_TRUE(Host().Logged("removeGroup ACADKVOCMD"));
    EXPECT_EQ(nullptr, EventWindowOf(main));
    EXPECT_EQ(nullptr, App().eventWindow);
    WNDCLASSW wc;
    // The window class has to go along with the window. Left behind, it would still name a window
    // procedure inside the unloaded module, and registering it again would fail.
    EXPECT_FALSE(GetClassInfoW(ModuleInstance(), L"ACADKVOCLS", &wc));
    EXPECT_TRUE(App().commandList.buffer.empty());
    EXPECT_EQ(std::wstring::npos, Host().Printed().find(L"Error"));
}

// The text 17 may stand anywhere in the version, so 1.17 passes too. An empty or missing version
// warns like a wrong one, and in each case the commands and the event window are still set up.
TEST_F(StartUp, AVersionWithout17OnlyWarns) {
    struct Case {
        const wchar_t* version;   // null: the variable is missing
        bool warns;
    } cases[] = {
        {L"17.0s (LMS Tech)", false}, {L"R17", false}, {L"1.17", false},
        {L"16.2s (LMS Tech)", true},  {L"", true},     {nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version ? Narrow(c.version) : "missing");
        // Every case begins with new state and a newly opened host, and the version is set before
        // Load, because start-up is where it is read.
        ResetApp();
        ASSERT_TRUE(Host().Open());
        if (c.version) Host().SetVar(L"ACADVER", c.version);
        else Host().RemoveVar(L"ACADVER");
        Load();
        EXPECT_EQ(c.warns ? 1u : 0u, Occurrences(Host().Printed(), kWrongVersion));
        EXPECT_EQ(28u, Host().Commands().size());
        EXPECT_NE(nullptr, App().eventWindow);
        Host().Unload();
    }
}

TEST_F(StartUp, AFilterThatCannotBeRegisteredIsReportedAndStartUpGoesOn) {
    Host().FailFilterRegistration(true);
    Load();
    EXPECT_EQ(1u, Occurrences(Host().Printed(), L"\n[Marovin] Error: Can't Register Window Messages Hook!\n"));
    EXPECT_EQ(28u, Host().Commands().size());
    EXPECT_EQ(2u, Host().EditorReactors());
    EXPECT_NE(nullptr, App().eventWindow);
    // Unloading attempts the removal even though nothing was registered, which brings the second
    // message.
    Host().Unload();
    EXPECT_EQ(1u,
              Occurrences(Host().Printed(), L"\n[Marovin] Error: Can't remove the registered Window Messages Hook!\n"));
}

TEST_F(StartUp, WithoutADriverItSaysSoAndAttachesWhenTheDriverAnnouncesItself) {
    Load();
    EXPECT_EQ(1u, Occurrences(Host().Printed(), kNotFound));
    EXPECT_EQ(nullptr, App().linkRecord);

    // The driver starts only after the load, so the module must learn of it from the broadcast.
    StartDriver();
    ASSERT_EQ("ok", Command("broadcast"));
    // The broadcast waits in this thread's queue, and the module's filter sees it only when
    // messages are pumped.
    ASSERT_TRUE(PumpUntil([] { return App().linkRecord != nullptr; }));
    const HWND events = App().eventWindow;
    // The registration carries the module's event window. At shutdown the same code goes out with
    // the driver's own window instead.
    const std::string registration = "CommandEvent 27695 " + Num(events);
    EXPECT_TRUE(WaitInbound(registration));
    EXPECT_EQ(driver.Window(), App().linkRecord->driverWindow);
    EXPECT_EQ(events, App().linkRecord->clientWindow);
    // The device type arrives later than the link record, so it needs a wait of its own.
    ASSERT_TRUE(PumpUntil([] { return App().deviceType == 29; }));
    EXPECT_EQ(1u, Occurrences(Host().Printed(), L"\n[Marovin] Helmora attached!\n"));
    // Still the one message from the load: attaching later does not repeat it.
    EXPECT_EQ(1u, Occurrences(Host().Printed(), kNotFound));
    // Each top-level window of the thread gets its copy of a broadcast, and each copy
    // attaches: the device type is asked for before every registration.
    PumpFor(300);
    // The number of copies depends on how many windows the thread has, so it is taken as a
    // baseline and the later checks count from it.
    const size_t attached = InboundCount(registration);
    EXPECT_GE(attached, 1u);
    EXPECT_EQ(attached, InboundCount("CommandEvent 27706 " + Num(events)));

    // Announced again (also with the other start code): the one record is filled anew.
    LinkRecord* record = App().linkRecord;
    PostMessageW(Host().MainWindow(), record->command, 0x6C37, 0);
    EXPECT_TRUE(WaitInbound(registration, attached + 1));
    // The record is reused in place, so a pointer to it stays good when the driver announces
    // itself again.
    EXPECT_EQ(record, App().linkRecord);
    EXPECT_EQ(1u, Occurrences(Host().Printed(), L"attached!"));   // the same name is not printed again

    // Another CommandEvent code is not the filter's.
    PostMessageW(Host().MainWindow(), record->command, 0x6C36, 0);
    // Nothing can be waited for when no message is expected, so the queue is pumped for a fixed
    // time before counting.
    PumpFor(300);
    EXPECT_EQ(attached + 1, InboundCount(registration));

    // Shutdown: the driver is told to forget the application.
    Host().Unload();
    EXPECT_TRUE(WaitInbound("CommandEvent 27695 " + Num(driver.Window())));
    EXPECT_EQ(nullptr, App().linkRecord);
    // The application lets go of its pointer, but the record itself can still be reached here, and
    // its driver window must be cleared too.
    EXPECT_EQ(nullptr, TheLinkRecord().driverWindow);
}

TEST_F(StartUp, TheFirstQuitIsVetoedUntilShutdownAndTheSecondPasses) {
    StartDriver();
    // The driver is already running, so the attach happens within the load and the link record is
    // there at once.
    Load();
    ASSERT_NE(nullptr, App().linkRecord);
    const HWND driverWindow = driver.Window();
    Host().Take();

    // False means that the quit was vetoed. The whole shutdown has run by the time the call
    // returns, as the next checks show without pumping.
    EXPECT_FALSE(Host().RequestQuit());
    EXPECT_EQ(1, App().quitHandled);
    EXPECT_TRUE(Host().Commands().empty());
    EXPECT_EQ(0u, Host().Filters());
    EXPECT_EQ(0u, Host().EditorReactors());
    EXPECT_EQ(0u, Host().DocReactors());
    EXPECT_EQ(nullptr, App().eventWindow);
    EXPECT_TRUE(WaitInbound("CommandEvent 27695 " + Num(driverWindow)));

    // The close AutoCAD was asked for again now passes.
    ASSERT_TRUE(PumpUntil([] { return Host().HasQuit(); }));
    const std::vector<std::string> quit = Host().Take();
    EXPECT_EQ(1u, CountLines(quit, "veto"));
    EXPECT_EQ(1u, CountLines(quit, "quit vetoed"));
    // One request is the test's own, the other follows from the close asked for after the
    // shutdown.
    EXPECT_EQ(2u, CountLines(quit, "quit requested"));
    EXPECT_EQ("quit", quit.back());
    EXPECT_EQ(nullptr, Host().MainWindow());

    // AutoCAD unloads the application on its way out: nothing is left to undo.
    Host().Unload();
    EXPECT_TRUE(Host().Commands().empty());
    EXPECT_EQ(0u, Host().Filters());
    // Still a single message to the driver: the unload after a completed shutdown does not send it
    // a second time.
    EXPECT_EQ(1u, InboundCount("CommandEvent 27695 " + Num(driverWindow)));
}

TEST_F(StartUp, TheLastDrawingClosingClosesTheConfigurationDialog) {
    Load();
    WPARAM id = 0;
    struct Catch {
        static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
            // The window's user data holds the address of the test's id. It is set only after
            // creation, so it may be used for WM_COMMAND alone, not for the messages that arrive
            // while the window is being created.
            if (m == WM_COMMAND) *reinterpret_cast<WPARAM*>(GetWindowLongPtrW(h, GWLP_USERDATA)) = w;
            return DefWindowProcW(h, m, w, l);
        }
    };
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Catch::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"AcadKvoTestDialog";
    RegisterClassW(&wc);
    HWND dialog = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                  nullptr);
    SetWindowLongPtrW(dialog, GWLP_USERDATA, (LONG_PTR)&id);
    App().configDialog = dialog;

    Host().SetDocuments(2);
    // Another drawing is still open, so the dialog must be left alone.
    Host().DocumentToBeDestroyed(1);
    PumpFor(100);
    EXPECT_EQ(0u, id);
    Host().SetDocuments(1);
    Host().DocumentToBeDestroyed(0);
    ASSERT_TRUE(PumpUntil([&] { return id != 0; }, 2000));
    // The whole parameter is compared, so its upper half, the notification code, has to be 0 as
    // well.
    EXPECT_EQ(1015u, id);
    App().configDialog = nullptr;
    DestroyWindow(dialog);
}

TEST_F(StartUp, TheRpcClientWithoutADriverGivesTheErrorAndZeros) {
    EXPECT_EQ(5u, RpcBind());
    // Starts out non-null, so the null expected after the failed call proves that the output was
    // written.
    HWND window = (HWND)0x1234;
    EXPECT_NE(0u, OvRpcGetTargetWindow(&window));
    EXPECT_EQ(nullptr, window);
    int16_t motion[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_NE(0u, OvRpcGetMotion(motion));
    // A failed read clears all six values, so a caller that overlooks the error sees no motion
    // instead of old numbers.
    for (int16_t v : motion) EXPECT_EQ(0, v);
    RpcUnbind();
    // With the binding released the call must still come back with an error, so the order of
    // unbinding and a late read does not matter.
    EXPECT_NE(0u, OvRpcGetMotion(motion));
}

}  // namespace
