// The UI layer's entry points and lifecycle, in this process with a recording
// callback table and a recording stand-in of the control panel.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <functional>
#include "app_fixture.h"
#include "hvtini.h"
#include "ovuiapp.h"
#include "recording_panel.h"

namespace {

// The callbacks are plain functions without an object, so what they record and what they answer is
// kept at file level. SetUp puts it back to its starting values for each test.
std::vector<std::wstring> g_log;
OvCtlFlags g_flags;
int g_setFlagsCalls;
int g_deviceType;
HvtErrorCode g_deviceResult;
uint32_t g_hashAccepted;

void OVAPI Log(const wchar_t* text) { g_log.push_back(text); }
// The record is filled in even when the result is a failure, so a refused start rests on the
// result alone. The orientation is fixed at 1, which lets a command line test show that -left
// really changed it to 0.
HvtErrorCode OVAPI GetDeviceInfo(OvDeviceInfo* out) {
    memset(out, 0, sizeof(*out));
    out->type = g_deviceType;
    out->orientation = 1;
    wcscpy(out->port, L"USB");
    return g_deviceResult;
}
// Reading and writing go to the same variable, so a flag the layer sets is what it reads back
// later.
void OVAPI GetFlags(OvCtlFlags* out) { *out = g_flags; }
void OVAPI SetFlags(const OvCtlFlags* in) { g_flags = *in; ++g_setFlagsCalls; }
uint32_t OVAPI CheckSyncHash(uint16_t) { return g_hashAccepted; }

// Entries not named here stay null. A test that leads the layer to another server function needs a
// recording function for it first.
OvCtlFunctionTable Table() {
    OvCtlFunctionTable t = {};
    t.OvCtlLog = Log;
    t.OvCtlGetDeviceInfo = GetDeviceInfo;
    t.OvCtlGetFlags = GetFlags;
    t.OvCtlSetFlags = SetFlags;
    t.OvCtlCheckSyncHash = CheckSyncHash;
    return t;
}

// Compares whole lines, so the trailing newline counts, and some of the layer's lines have none.
// Order is not looked at; tests that need the latest line use g_log.back().
bool Logged(const std::wstring& text) {
    for (const std::wstring& line : g_log) if (line == text) return true;
    return false;
}

// The settings keep the locale as its id; its code comes from the system.
void SetLocale(LCID id) {
    // Every other field stays zero. A failed assertion returns from this function alone, and the
    // calling test goes on.
    OvLocaleInfo info = {};
    info.localeId = (int32_t)id;
    ASSERT_EQ(0u, OvInitSetCurrentLocale(&info));
}

// TheApp() is one object for the whole process, so whatever a test leaves in it reaches the next
// one. SetUp therefore gives it a new panel and server path, and TearDown ends the layer and
// clears the panel and the current application.
class UiLayer : public testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        memset(&g_flags, 0, sizeof(g_flags));
        g_flags.eventsPerSecond = -1;
        g_setFlagsCalls = 0;
        g_deviceType = 13;
        g_deviceResult = 0;
        g_hashAccepted = 1;
        // The registry sandbox has to exist before SetLocale, which stores the locale in the
        // settings. 0x0409 is US English and matches the en_us folder added below.
        sandbox_.reset(new tvt::RegistrySandbox);
        SetLocale(0x0409);
        panel_ = new RecordingPanel(&calls_);
        TheApp().SetPanel(panel_);
        install_.AddLocale(L"en_us", true);
        TheApp().SetServerPath(install_.ServerPath().c_str());
        table_ = Table();
    }
    void TearDown() override {
        // Called after every test, even one whose start failed or that ended the layer itself,
        // since ending it twice does nothing. The sandbox goes last, so that settings are still
        // redirected while the layer ends.
        OvUiTerm();
        TheApp().SetPanel(nullptr);
        TheApp().Model().SetCurrentApp(L"");
        sandbox_.reset();
    }
    HvtErrorCode Init(const wchar_t* commandLine = L"KvoSrv.exe") {
        const wchar_t* line = commandLine;
        return OvUiInit(&table_, nullptr, &line, nullptr);
    }
    std::vector<std::wstring> calls_;
    RecordingPanel* panel_ = nullptr;
    OvCtlFunctionTable table_;
    std::unique_ptr<tvt::RegistrySandbox> sandbox_;
    ovt::Install install_{L"ovui_app", L"ovhost"};
};

}  // namespace

TEST_F(UiLayer, InitAndTermInOrder) {
    ASSERT_EQ(0u, Init());
    COvuiApp& app = TheApp();
    EXPECT_EQ(1, app.Model().Initialised());
    EXPECT_EQ(1, app.Model().WindowsCreated());
    // Device type 13 gives row 1, which is also the row in the first panel call below.
    EXPECT_EQ(1, app.Model().DeviceRow());
    EXPECT_EQ(1, app.Model().Orientation());   // from the device information
    EXPECT_STREQ(L" on", app.Texts().onText);
    EXPECT_STREQ(L" off", app.Texts().offText);
    EXPECT_STREQ(L"*", app.Texts().markerText);
    EXPECT_TRUE(Logged(L"OvUi->InitDLL: UI DLL Initializing\n"));
    EXPECT_TRUE(Logged(L"COvuiApp::FindDefaultConfig: Could not find a better config.  Defaulting to any.scg\n"));
    EXPECT_STREQ(L"any.scg", app.Model().ConfigFileName());
    ASSERT_NE(nullptr, app.Model().Config().Get());
    EXPECT_STREQ(L"Any application", app.Model().Config().Get()->applicationName);
    EXPECT_STREQ(L"Any application", app.Model().DisplayName());
    EXPECT_EQ(3, app.Catalogue().defaultFiles.count);
    EXPECT_NE(nullptr, app.Shell().tray.Hwnd());
    // An assertion, because the lines after it index the first three calls and would read past the
    // end of a shorter list.
    ASSERT_GE(calls_.size(), 3u);
    EXPECT_EQ(L"CreateWindows row 1 tray", calls_[0]);
    EXPECT_EQ(L"ResetApplicationBox", calls_[1]);
    EXPECT_EQ(L"AddApplication Any application", calls_[2]);
    EXPECT_EQ(L"SelectApplication Any application", calls_.back());
    EXPECT_EQ(0u, OvUiIsForeground());  // the panel is hidden

    calls_.clear();
    OvUiTerm();
    EXPECT_EQ(0, app.Model().Initialised());
    EXPECT_EQ(nullptr, app.Model().Config().Get());
    EXPECT_EQ(nullptr, app.Texts().resources);
    EXPECT_EQ(0, app.Catalogue().defaultFiles.count);
    // The panel was never shown, so it is destroyed without being hidden first.
    EXPECT_EQ(std::vector<std::wstring>{L"DestroyFrame"}, calls_);
    EXPECT_EQ(L"OvUi->TermDLL: TermDLL Complete\n", g_log.back());
    size_t lines = g_log.size();
    OvUiTerm();  // harmless when not initialised
    EXPECT_EQ(lines, g_log.size());
}

TEST_F(UiLayer, RefusesSecondInitNullTableAndMissingDevice) {
    // A null table is refused before anything is called through it. The failed device query then
    // leaves the layer not initialised, which is why the third attempt succeeds and the fourth is
    // refused as a second start.
    EXPECT_EQ(1u, OvUiInit(nullptr, nullptr, nullptr, nullptr));
    g_deviceResult = 17;
    EXPECT_EQ(1u, Init());
    EXPECT_EQ(L"OvUi->OvUiInit: Unable to get device information", g_log.back());
    g_deviceResult = 0;
    ASSERT_EQ(0u, Init());
    EXPECT_EQ(1u, Init());
    EXPECT_EQ(L"OvUi->OvUiInit: UI already initialized.", g_log.back());
}

TEST_F(UiLayer, CommandLineSwitches) {
    // Events per second are held between 10 and 60, so 5 becomes 10 and 200 becomes 60. Text that
    // is not wholly a number, such as 3x, is ignored and leaves -1. Switches start with - or / in
    // any case of letters, and left wins over right in either order.
    struct Case { const wchar_t* line; int eps; int orientation; int fixed; int beeps; } cases[] = {
        {L"KvoSrv.exe -eps 5", 10, 1, 0, 1},
        {L"KvoSrv.exe -EPS 200", 60, 1, 0, 1},
        {L"KvoSrv.exe -eps fast", -1, 1, 0, 1},
        {L"KvoSrv.exe -eps 3x", -1, 1, 0, 1},
        {L"KvoSrv.exe /Eps 30 -quiet", 30, 1, 0, 1},
        {L"KvoSrv.exe -left -right", -1, 0, 1, 1},
        {L"KvoSrv.exe /RIGHT /left", -1, 0, 1, 1},
        {L"KvoSrv.exe -Right", -1, 1, 1, 1},
        {L"KvoSrv.exe -nobeep", -1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.line)));
        // The flags and epsGiven outlive a start, so both are put back by hand. Otherwise a case
        // without -eps would see the rate of an earlier one.
        g_flags.eventsPerSecond = -1;
        std::wstring line = c.line;
        ASSERT_EQ(0u, Init(line.c_str()));
        EXPECT_EQ(c.eps, g_flags.eventsPerSecond);
        // A rate that was ignored does not count as given.
        EXPECT_EQ(c.eps > 0 ? 1 : 0, TheApp().epsGiven);
        EXPECT_EQ(c.orientation, TheApp().Model().Orientation());
        EXPECT_EQ(c.fixed, TheApp().Model().OrientationFixed());
        EXPECT_EQ(line, std::wstring(c.line));   // the server's text stays as it was
        OvUiTerm();
        TheApp().epsGiven = 0;
    }
    // The log is not emptied between the cases, so lines from any of them can be looked for here.
    EXPECT_TRUE(Logged(L"OvUi->OvUiInit: Beeping disabled by command line -nobeep\n"));
    EXPECT_TRUE(Logged(L"OvUi->OvUiInit: UI Will remain in LEFT orientation by command line -left\n"));
}

TEST(UiLayerRows, DeviceTypeToRow) {
    // Types without a row of their own, among them 0, -1 and 99, fall back to row 1, which types
    // 13 and 22 share.
    struct Case { int type; int row; } cases[] = {
        {1, 2}, {7, 2}, {9, 2}, {2, 3}, {12, 3}, {14, 4}, {20, 4}, {28, 4}, {25, 5}, {21, 6}, {27, 6},
        {29, 7}, {13, 1}, {22, 1}, {0, 1}, {-1, 1}, {99, 1}};
    for (const Case& c : cases) EXPECT_EQ(c.row, OvDeviceRowFromType(c.type)) << c.type;
}

TEST_F(UiLayer, PanelModes) {
    // Before the start the call reports success but does not touch the panel.
    EXPECT_EQ(0u, OvUiSetMode(ZI_UI_ALL_CONTROLS));   // not initialised: nothing
    EXPECT_TRUE(calls_.empty());
    ASSERT_EQ(0u, Init());
    calls_.clear();
    // Result 10 refuses a mode the layer does not offer, again without any call to the panel.
    EXPECT_EQ(10u, OvUiSetMode(1));
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(0u, OvUiSetMode(ZI_UI_ALL_CONTROLS));
    EXPECT_EQ((std::vector<std::wstring>{L"ShowFrame", L"BringFrameToFront"}), calls_);
    EXPECT_EQ(1, TheApp().Model().PanelShown());
    EXPECT_EQ(-1, TheApp().uiMode);
    // While the panel is shown, messages belong to its frame. Once it is hidden there is no owner,
    // so they must not be tied to an invisible window.
    EXPECT_EQ(panel_->frame, TheApp().MessageOwner());
    EXPECT_EQ(L"OvUi->OvUiSetMode: ZI_UI_ALL_CONTROLS\n", g_log.back());
    calls_.clear();
    EXPECT_EQ(0u, OvUiSetMode(ZI_UI_NO_CONTROLS));
    EXPECT_EQ((std::vector<std::wstring>{L"HideFrame", L"HideSettingsDialogs"}), calls_);
    EXPECT_EQ(0, TheApp().Model().PanelShown());
    EXPECT_EQ(nullptr, TheApp().MessageOwner());
    // Shown at shut-down: hidden, then destroyed.
    OvUiSetMode(ZI_UI_ALL_CONTROLS);
    // Emptied after the panel was shown again, so that the list below holds what the shut-down
    // does and nothing else.
    calls_.clear();
    OvUiTerm();
    EXPECT_EQ((std::vector<std::wstring>{L"HideFrame", L"HideSettingsDialogs", L"DestroyFrame"}), calls_);
}

TEST_F(UiLayer, PanelWindowsNotCreated) {
    // Set before Init, because the windows are created during the start. The failure makes the
    // whole start fail.
    panel_->createSucceeds = false;
    EXPECT_EQ(1u, Init());
    EXPECT_EQ(L"OvUi->InitDLL: Unable to create the windows.\n", g_log.back());
}

// Start-up lays the panel out for the device and fills it from the configuration; the
// user's beep preference, read when the frame opens, reaches the server's flags.
TEST_F(UiLayer, StartUpLaysOutThePanelForTheDevice) {
    // A beepsSetting of -1 writes no preference, and beeps are then off, as the first case shows.
    // A stored 0 turns them on and a stored 1 keeps them off. Type 2 has no page: the template is
    // 0, there are no lists and the log names an unknown device type, yet the start succeeds.
    struct Case { int type; int beepsSetting; const wchar_t* line; int pageTemplate; int lists; uint32_t beepsOff; } cases[] = {
        {29, -1, L"KvoSrv.exe", 460, 16, 1}, {13, 0, L"KvoSrv.exe", 114, 12, 0}, {25, 1, L"KvoSrv.exe", 252, 8, 1},
        {2, 0, L"KvoSrv.exe", 0, 0, 0}, {22, -1, L"KvoSrv.exe -nobeep", 114, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The old sandbox is ended before the new one is made. A single reset(new ...) would
        // construct the second while the first was still in force. The fresh one holds no
        // settings, so the locale has to be stored again.
        sandbox_.reset();
        sandbox_.reset(new tvt::RegistrySandbox);
        SetLocale(0x0409);
        if (c.beepsSetting >= 0) {
            ASSERT_EQ(0u, OvInitSetDisableBeeps(c.beepsSetting));
        }
        // Real windows are used here instead of the recording panel, because the page template,
        // the lists and the menu come from them.
        OvPanel* basic = CreateControlPanel();   // the panel's windows, with the base's lists
        TheApp().SetPanel(basic);
        g_deviceType = c.type;
        g_log.clear();
        ASSERT_EQ(0u, Init(c.line));
        EXPECT_EQ(c.pageTemplate, basic->Page().templateId);
        EXPECT_EQ(c.lists, basic->ButtonListCount());
        for (int p = 0; p < basic->ButtonListCount(); ++p) {
            const OvPanel::ButtonList* list = basic->ButtonListAt(p);
            ASSERT_FALSE(list->entries.empty()) << p;
            // List 15 exists only in the case with 16 lists, type 29.
            if (p != 15) {   // the display model's reserved list has no "--"
                EXPECT_EQ(L"--", list->entries.back().text) << p;
            }
        }
        EXPECT_EQ(c.beepsOff, g_flags.beepsDisabled);
        // The menu item is checked when beeps are on, the opposite sense of the server's flag.
        EXPECT_EQ(c.beepsOff == 0, basic->MenuItemChecked(40023));
        EXPECT_TRUE(Logged(L"OvUi->SetOrientation: Windows Created.\n"));
        EXPECT_EQ(c.pageTemplate == 0, Logged(L"OvUi->SetOrientation: Unknown device type.\n"));
        OvUiTerm();
        // Cleared after the layer has ended, so that the shut-down still has its panel to work on.
        TheApp().SetPanel(nullptr);
    }
}

TEST_F(UiLayer, SmallEntryPoints) {
    wchar_t name[OV_UI_NAME_CHARS];
    OvUiGetInfo(name);
    EXPECT_STREQ(L"Tarnvik  UI v3.0", name);
    // A null buffer is tolerated; the test passes by not crashing.
    OvUiGetInfo(nullptr);
    ZiHvtEvent event = {};
    event.type = ZI_EVENT_MOTION;
    EXPECT_EQ(0u, OvUiOutOfBand(&event));
    EXPECT_EQ(0u, OvUiOutOfBand(nullptr));
    EXPECT_EQ(0u, OvUiFilter(&event));
    EXPECT_EQ(0u, OvUiIsForeground());
    // A message the layer has no use for gives 0 both before and after the start.
    MSG message = {};
    EXPECT_EQ(0u, OvUiServiceRequest(&message));
    ASSERT_EQ(0u, Init());
    EXPECT_EQ(0u, OvUiServiceRequest(&message));
    ZiSyncPacket packet = {};
    // A size of one full header leaves the opcode as the one thing wrong with this packet.
    packet.size = ZI_SYNC_HEADER_BYTES;
    packet.opCode = 9;
    uint32_t length = sizeof(packet);
    // Three outcomes are told apart: 4 for a null packet, 0 with a log line for an unknown opcode,
    // and 21 when the server does not accept the hash code. With the hash refused the same packet
    // gives 21, so the hash is checked before the opcode.
    EXPECT_EQ(4u, OvUiHandleSyncPacket(nullptr));
    EXPECT_EQ(4u, OvUiHandleSyncPacketReply(nullptr, &length));
    EXPECT_EQ(0u, OvUiHandleSyncPacket(&packet));
    EXPECT_EQ(L"OvUiHandleSyncPacket:  Invalid opCode\n", g_log.back());
    EXPECT_EQ(0u, OvUiHandleSyncPacketReply(&packet, &length));
    EXPECT_EQ(L"OvUiHandleSyncPacketReply:  Invalid opCode\n", g_log.back());
    g_hashAccepted = 0;
    EXPECT_EQ(21u, OvUiHandleSyncPacket(&packet));
    EXPECT_EQ(L"OvUiHandleSyncPacket:  Invalid hash code\n", g_log.back());
    EXPECT_EQ(21u, OvUiHandleSyncPacketReply(&packet, &length));
    EXPECT_EQ(L"OvUiHandleSyncPacketReply:  Invalid hash code\n", g_log.back());
}

TEST_F(UiLayer, ConfigurationQueries) {
    ASSERT_EQ(0u, Init());
    wchar_t path[MAX_PATH];
    // Starts at a value no configuration here gives, so the test notices if the result is not
    // written.
    int32_t protocol = -7;
    EXPECT_EQ(0u, OvUiCheckForConfig(L"ridavud.exe", path));
    const std::wstring ridavud = std::wstring(TheApp().Catalogue().localeFolder) + L"profiles\\default\\ridavud.scg";
    // The folder is compared without regard to case, as Windows treats paths. The path the layer
    // returns must then equal the one built from its own folder exactly.
    EXPECT_EQ(0, _wcsicmp((install_.root + L"\\en_us\\profiles\\default\\ridavud.scg").c_str(), ridavud.c_str()));
    EXPECT_EQ(ridavud, std::wstring(path));
    // 18 means that no configuration was found and 4 that an argument was not usable. The queries
    // below keep to the same two codes.
    EXPECT_EQ(18u, OvUiCheckForConfig(L"other.exe", path));
    EXPECT_EQ(4u, OvUiCheckForConfig(nullptr, path));
    EXPECT_EQ(0u, OvUiGetConfigProtocol(L"tvclient.scg", &protocol));
    EXPECT_EQ(30, protocol);
    EXPECT_EQ(0u, OvUiGetConfigProtocol(L"any.scg", &protocol));
    EXPECT_EQ(0, protocol);
    EXPECT_EQ(18u, OvUiGetConfigProtocol(L"none.scg", &protocol));
    // This variant takes the full path of a file, while the one above takes a file name and finds
    // the folder itself.
    EXPECT_EQ(0u, OvUiGetConfigProtocolEx(ridavud.c_str(), &protocol));
    EXPECT_EQ(30, protocol);
    EXPECT_EQ(4u, OvUiGetConfigProtocolEx(nullptr, &protocol));
    wchar_t shortPath[10];
    // The path is cut to the room given, nine characters and the NUL, and the call still succeeds.
    // A caller that needs the whole path has to bring a buffer large enough.
    EXPECT_EQ(0u, OvUiMatchConfigProtocol(L"RIDAVUD.exe", 30, shortPath, 10));
    EXPECT_EQ(9u, wcslen(shortPath));
    // The program name matches but its configuration has protocol 30, not 10, and both must agree.
    EXPECT_EQ(18u, OvUiMatchConfigProtocol(L"ridavud.exe", 10, path, MAX_PATH));
    EXPECT_EQ(4u, OvUiMatchConfigProtocol(L"ridavud.exe", 30, path, 0));
    OvAppHdl app = {};
    int32_t value = -1;
    EXPECT_EQ(0u, OvUiGetConfigInt32Value(&app, L"TRANSPORT_PROTOCOL", &value));
    EXPECT_EQ(0, value);
    EXPECT_EQ(4u, OvUiGetConfigInt32Value(&app, nullptr, &value));
}

TEST_F(UiLayer, NewTargetApplicationLoadsItsConfiguration) {
    OvAppHdl app = {};
    // The server passes the program name in narrow characters, and the model keeps it as wide ones
    // in capitals.
    strcpy(app.openData.exeName, "ridavud.exe");
    EXPECT_EQ(0u, OvUiSetAppHdl(&app));     // before start-up: only remembered
    EXPECT_STREQ(L"RIDAVUD.EXE", TheApp().Model().CurrentApp());
    // The start picks up the remembered program and loads its configuration instead of any.scg.
    ASSERT_EQ(0u, Init());
    EXPECT_STREQ(L"Tarnvik demo viewer", TheApp().Model().Config().Get()->applicationName);
    strcpy(app.openData.exeName, "tvclient.exe");
    EXPECT_EQ(0u, OvUiSetAppHdl(&app));
    EXPECT_STREQ(L"Tarnvik test client", TheApp().Model().Config().Get()->applicationName);
    EXPECT_STREQ(L"tvclient.scg", TheApp().Model().ConfigFileName());
    wchar_t remembered[MAX_PATH] = {};
    // Read back from the settings, not from the model, to show that the choice was stored under
    // the program's name.
    wchar_t exe[] = L"TVCLIENT.EXE";
    ASSERT_EQ(0u, OvInitGetCurrentConfigExW(exe, remembered, MAX_PATH));
    EXPECT_STREQ(L"tvclient.scg", remembered);
    // Closing keeps the configuration and remembers it for the application.
    TheApp().Model().SetConfigFileName(L"ridavud.scg");
    EXPECT_EQ(0u, OvUiCloseAppHdl(nullptr));
    ASSERT_EQ(0u, OvInitGetCurrentConfigExW(exe, remembered, MAX_PATH));
    EXPECT_STREQ(L"ridavud.scg", remembered);
    EXPECT_STREQ(L"TVCLIENT.EXE", TheApp().Model().CurrentApp());
    // A null handle stands for an application that is not known, and the layer goes back to the
    // general configuration.
    EXPECT_EQ(0u, OvUiSetAppHdl(nullptr));
    EXPECT_STREQ(L"unknown", TheApp().Model().CurrentApp());
    EXPECT_STREQ(L"any.scg", TheApp().Model().ConfigFileName());
    EXPECT_EQ(0u, OvUiCloseAppHdl(nullptr));
}

// The user's own configurations that server tests left in the prefix's profile folder:
// with one there the layer would find an application name.
static void RemoveUserConfigurations() {
    wchar_t appData[MAX_PATH] = {};
    // Without an application data folder there is nothing to remove, and likewise when the search
    // finds no file. The search covers .scg files directly in the folder and does not go into
    // subfolders.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) return;
    const std::wstring folder = std::wstring(appData) + L"\\Marovin\\Tarnvik\\profiles\\";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*.scg").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do DeleteFileW((folder + data.cFileName).c_str());
    while (FindNextFileW(find, &data));
    FindClose(find);
}

// Without readable factory files the layer does not start; the server then ends.
TEST_F(UiLayer, NoFactoryFilesFailsStartUp) {
    // Must run before Init, since one user configuration with an application name would let the
    // start succeed. The server path from SetUp is then replaced by an installation that has a
    // resource library but no profiles.
    RemoveUserConfigurations();
    ovt::Install bare(L"ovui_app_bare", L"ovhost");
    bare.AddLocale(L"en_us", false);
    TheApp().SetServerPath(bare.ServerPath().c_str());
    EXPECT_EQ(1u, Init());
    EXPECT_EQ(0, TheApp().Model().Initialised());
    EXPECT_TRUE(Logged(L"OvUi->BuildAppNameLists: No profiles directory " + std::wstring(TheApp().Catalogue().localeFolder) + L"profiles\\\n"));
    EXPECT_EQ(L"OvUi->InitDLL: Unable to build application name list.\n", g_log.back());

    // CreateDirectoryW makes one level at a time, so the parent comes first. The folder now exists
    // but its one file yields no application name, which reaches the second way of failing.
    CreateDirectoryW((bare.root + L"\\en_us\\profiles").c_str(), nullptr);
    CreateDirectoryW((bare.root + L"\\en_us\\profiles\\default").c_str(), nullptr);
    tvt::WriteFileBytes(bare.root + L"\\en_us\\profiles\\default\\broken.scg", "\xFF\xFEno", 6);
    g_log.clear();
    EXPECT_EQ(1u, Init());
    EXPECT_TRUE(Logged(L"OvUi->BuildAppNameLists: Unable to find any Application Names.\n"));
    EXPECT_EQ(0, TheApp().Model().Initialised());
}

TEST_F(UiLayer, ResourceLibraryOfTheSameLanguageThenEnglish) {
    // Austrian German has no folder of its own here. It takes the German library of de_de, then
    // the English one, but not the French one, so a start in a foreign language is refused rather
    // than shown.
    const LCID kAustrianGerman = 0x0C07, kFrench = 0x040C;
    struct Case { LCID locale; std::vector<std::wstring> folders; bool found; } cases[] = {
        {kAustrianGerman, {L"de_de"}, true},
        {kAustrianGerman, {L"en_us"}, true},
        {kAustrianGerman, {L"fr_fr"}, false},
        {kFrench, {L"fr_fr"}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a numbered folder of its own, so that a library copied for an earlier
        // case cannot be found by a later one.
        ovt::Install install(L"ovui_res" + std::to_wstring(n++), L"ovhost");
        for (const std::wstring& f : c.folders) install.AddLocale(f, false);
        SetLocale(c.locale);
        TheApp().SetServerPath(install.ServerPath().c_str());
        HMODULE m = TheApp().LoadResourceDll();
        EXPECT_EQ(c.found, m != nullptr) << c.locale << " " << testing::PrintToString(c.folders[0]);
        // The module belongs to the caller, who has to free it.
        if (m) FreeLibrary(m);
    }
    // With no locale folder at all even the fallback to English finds nothing, and the start ends
    // before any configuration is read.
    ovt::Install none(L"ovui_res_none", L"ovhost");
    TheApp().SetServerPath(none.ServerPath().c_str());
    EXPECT_EQ(1u, Init());
    EXPECT_EQ(L"OvUi->InitDLL: Unable to load resource DLL.\n", g_log.back());
    EXPECT_EQ(1, TheApp().Model().Initialised());   // stays marked, as the server unloads the layer anyway
}
