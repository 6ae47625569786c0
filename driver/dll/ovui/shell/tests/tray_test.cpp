// The notification-area icon and its menu, the exit with the offer to save, the help
// commands and what the layer sends to the device display.
#include <gtest/gtest.h>
#include "dispatch_fixture.h"
#include "hvtini.h"
#include "localefolders.h"

using namespace ovt;

namespace {

// Replaces the system's notification call. The names follow the message values NIM_ADD 0,
// NIM_MODIFY 1 and NIM_DELETE 2. Returning TRUE reports success, which the tray needs to count its
// icon as shown.
BOOL WINAPI RecordNotify(DWORD message, PNOTIFYICONDATAW data) {
    const wchar_t* names[] = {L"add", L"modify", L"delete"};
    Out(std::wstring(L"icon ") + (message <= 2 ? names[message] : L"?") + L" " + std::to_wstring(data->uID) + L" " +
        data->szTip);
    return TRUE;
}

// The command the next popup menu pretends the user picked; 0 stands for a menu closed without a
// choice.
UINT g_menuChoice = 0;
// Writes down the item identifiers in menu order and returns at once. A real popup would block the
// test until somebody closed it.
UINT RecordPopup(HMENU menu, UINT flags, int, int, HWND) {
    std::wstring line = L"menu";
    for (int i = 0; i < GetMenuItemCount(menu); ++i) line += L" " + std::to_wstring(GetMenuItemID(menu, i));
    if (flags & TPM_RIGHTALIGN) line += L" right";
    Out(line);
    return g_menuChoice;
}

void OVAPI Shutdown() { Out(L"shutdown"); }

void OpenRecorded(const wchar_t* path) { Out(std::wstring(L"open ") + path); }

// Records the format string unexpanded and ignores the further arguments, so expectations must
// match the text before any %s is filled in.
void OVAPI LogFormat(uint32_t level, const wchar_t* format, ...) {
    Out(L"logformat " + std::to_wstring(level) + L" " + format);
}

class Tray : public DispatchTest {
protected:
    // The base fixture comes first because it provides the layer object. The resource library must
    // be loaded before the tray menu is taken from it.
    void SetUp() override {
        DispatchTest::SetUp();
        resources_ = LoadTestResources();
        ASSERT_NE(nullptr, resources_);
        app->Texts().resources = resources_;
        app->Shell().tray.LoadTrayMenu(resources_);
        app->Server().table.OvCtlShutdown = Shutdown;
        app->Server().table.OvCtlLogFormat = LogFormat;
        OvSetShellNotify(RecordNotify);
        OvSetTrackPopup(RecordPopup);
        OvSetShellOpen(OpenRecorded);
        g_menuChoice = 0;
        // A made-up, non-null handle: the layer takes a null frame to mean that the panel's
        // windows do not exist yet. No window stands behind it.
        panel->frame = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0010));
        app->Model().windowsCreated = 1;
    }
    // The tray ends while the recorders are still installed and the resource library is still
    // loaded. The texts lose their module handle before the library is freed, so they never keep a
    // dangling one.
    void TearDown() override {
        app->Shell().tray.OnDestroy();
        OvSetShellNotify(nullptr);
        OvSetTrackPopup(nullptr);
        OvSetShellOpen(nullptr);
        TlDeleteConfig(app->Model().savedConfig);
        app->Model().windowsCreated = 0;
        app->Texts().resources = nullptr;
        FreeLibrary(resources_);
        DispatchTest::TearDown();
    }
    // A saved copy that differs from the current configuration.
    void Modified() {
        if (!app->Model().savedConfig) app->Model().savedConfig = TlNewConfig();
        // Derived from the saved copy with one bit flipped, so the two differ whatever the saved
        // value is, and calling it again does not flip them back to equal.
        app->Model().config->filterBits = app->Model().savedConfig->filterBits ^ TL_FILTER_DOMINANT;
    }
    // Needs the whole recorded text to match, not just its beginning, and ignores how often the
    // call was made.
    bool PanelCalled(const wchar_t* call) const {
        for (const std::wstring& c : panelCalls)
            if (c == call) return true;
        return false;
    }
    HMODULE resources_ = nullptr;
};

// The tooltip text is built from the tip given when adding, then the application name, then the
// file name in brackets. The delete record ends in a blank because no tip is sent with it.
TEST_F(Tray, IconIsAddedChangedAndDeleted) {
    EXPECT_EQ(0, app->Shell().tray.AddIcon(nullptr, L"Tarnvik"));
    EXPECT_TRUE(app->Shell().tray.iconShown);
    wcscpy(C()->applicationName, L"AutoCAD - u1");
    wcscpy(app->Model().configFileName, L"user00.scg");
    app->Shell().tray.UpdateTooltip();
    EXPECT_EQ(0, app->Shell().tray.RemoveIcon());
    EXPECT_FALSE(app->Shell().tray.iconShown);
    EXPECT_EQ((std::vector<std::wstring>{L"icon add 123 Tarnvik", L"icon modify 123 Tarnvik: AutoCAD - u1 (user00.scg)",
                                         L"icon delete 123 "}),
              Matching(L"icon"));
}

// Items 40006 and 40003 appear in both states, while the middle one changes: 40005 opens a hidden
// panel and 40007 closes a shown one. The first two clicks choose nothing, so panelShown can be
// set by hand between them.
TEST_F(Tray, RightClickShowsTheMenuOfThePanelState) {
    app->Model().panelShown = 0;
    app->Shell().tray.OnTrayNotify(OV_TRAY_ICON_ID, WM_RBUTTONDOWN);
    app->Model().panelShown = 1;
    app->Shell().tray.OnTrayNotify(OV_TRAY_ICON_ID, WM_RBUTTONDOWN);
    EXPECT_EQ((std::vector<std::wstring>{L"menu 40006 40005 40003 right", L"menu 40006 40007 40003 right"}),
              Matching(L"menu"));
    // The choices run their commands.
    g_menuChoice = 40007;
    // The panel counts as shown from the step before; hiding it resets panelShown, which is the
    // state the following open command starts from.
    app->Shell().tray.OnTrayNotify(OV_TRAY_ICON_ID, WM_RBUTTONDOWN);
    EXPECT_TRUE(PanelCalled(L"HideFrame"));
    EXPECT_EQ(0, app->Model().panelShown);
    g_menuChoice = 40005;
    app->Shell().tray.OnTrayNotify(OV_TRAY_ICON_ID, WM_RBUTTONDOWN);
    EXPECT_TRUE(PanelCalled(L"ShowFrame"));
    EXPECT_EQ(1, app->Model().panelShown);
    g_menuChoice = 40006;
    g_out.clear();
    app->Shell().tray.OnTrayNotify(OV_TRAY_ICON_ID, WM_RBUTTONDOWN);
    // One open request arrives although no help file was set up, because the help command falls
    // back to the English path without requiring the file to exist.
    EXPECT_EQ(1u, Matching(L"open ").size());
}

// The assignment's last number is a zero-based place in the function list, so 1 selects the entry
// with function 58. With the application in charge of its buttons, the double click sends that
// button and the panel stays closed.
TEST_F(Tray, DoubleClickOpensThePanelOrSendsTheApplicationsPanelButton) {
    SetFunctions(C(), {{L"Fit", 3}, {L"Panel", 58}});
    Assign(C(), row, 4, TL_NUMBER_FUNCTION, 1);
    C()->appControlsButtons = 1;
    app->Shell().tray.OnTrayNotify(OV_TRAY_ICON_ID, WM_LBUTTONDBLCLK);
    EXPECT_EQ((std::vector<std::wstring>{L"send 1 0 40000000 40000000 0"}), Matching(L"send"));
    EXPECT_FALSE(PanelCalled(L"ShowFrame"));
    EXPECT_EQ(0, app->Model().panelShown);
    // Without function 58 on a button, or without APP_CONTROLS_BUTTONS: the panel opens.
    for (int variant = 0; variant < 2; ++variant) {
        g_out.clear();
        panelCalls.clear();
        app->Model().panelShown = 0;
        C()->appControlsButtons = variant == 0 ? 0 : 1;
        if (variant == 1) Assign(C(), row, 4, TL_NUMBER_FUNCTION, 0);
        app->Shell().tray.OnTrayNotify(OV_TRAY_ICON_ID, WM_LBUTTONDBLCLK);
        EXPECT_TRUE(Matching(L"send").empty());
        EXPECT_TRUE(PanelCalled(L"ShowFrame"));
    }
    // Another icon's double click does nothing.
    panelCalls.clear();
    app->Shell().tray.OnTrayNotify(7, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(panelCalls.empty());
}

// Every answer is traced to its outcome: cancelling or an unsuccessful save keeps the driver
// running, while declining or a completed save ends it.
TEST_F(Tray, ExitOffersToSaveAChangedConfiguration) {
    app->Model().autoSave = 0;
    wcscpy(app->Model().currentApp, L"ACAD.EXE");
    const std::wstring question = L"box The configuration of ACAD.EXE has changed. Save the changes? " +
                                  std::to_wstring(MB_ICONQUESTION);
    const std::wstring failed = L"box The configuration could not be saved. " + std::to_wstring(MB_ICONERROR);
    // The saveAs value is what the save dialog reports: IDOK saved, -1 failed and followed by an
    // error box, -2 not saved but without a message. The ends flag says whether shutdown must
    // follow.
    struct Case { int answer; int saveAs; std::vector<std::wstring> expected; bool ends; };
    const Case cases[] = {
        {IDCANCEL, IDOK, {question}, false},
        {IDNO, IDOK, {question, L"shutdown"}, true},
        {IDYES, -1, {question, L"saveas", failed}, false},
        {IDYES, -2, {question, L"saveas"}, false},
        {IDYES, IDOK, {question, L"saveas", L"shutdown"}, true},
    };
    for (const Case& c : cases) {
        // Gives each row its own number in a failure message: IDYES is 6, so its rows read 59, 58
        // and 61, while cancel reads 21 and no reads 71.
        SCOPED_TRACE(c.answer * 10 + c.saveAs);
        // Needed in each round, because a round that ends the driver drops the saved copy and
        // leaves nothing to compare with.
        Modified();
        g_out.clear();
        prompt.answer = c.answer;
        services->saveAsResult = c.saveAs;
        app->Shell().tray.OnExit();
        // Compares the complete output, so the order question, save, shutdown is fixed as well as
        // the absence of anything else.
        EXPECT_EQ(c.expected, g_out);
        // Once the driver ends the saved copy is gone, so shutting down does not ask again.
        EXPECT_EQ(c.ends, app->Model().savedConfig == nullptr);
        // Tests only the rounds that end the driver; for the others it compares 0 with 0.
        EXPECT_EQ(0, c.ends ? app->IsConfigModified() : 0);
    }
    // Auto-save on: saved without asking; unchanged: nothing to ask.
    app->Model().autoSave = 1;
    Modified();
    g_out.clear();
    app->Shell().tray.OnExit();
    EXPECT_EQ((std::vector<std::wstring>{L"autosave", L"shutdown"}), g_out);
    g_out.clear();
    app->Shell().tray.OnExit();
    EXPECT_EQ((std::vector<std::wstring>{L"shutdown"}), g_out);
}

// Help files of an installation in the scratch area.
class Help : public Tray {
protected:
    // The server path supplies both the folder searched and the base name of the help file:
    // ovhost.exe leads to ovhost.chm. The locale code is read back instead of written out, and the
    // last two checks make sure de_de is a different folder of the same language.
    void SetUp() override {
        Tray::SetUp();
        root_ = tvt::ScratchDir(L"ovui_help");
        app->SetServerPath((root_ + L"\\ovhost.exe").c_str());
        OvLocaleInfo info = {};
        info.localeId = 0x0C07;   // German, Austria
        ASSERT_EQ(0u, OvInitSetCurrentLocale(&info));
        wchar_t code[16];
        OvCurrentLocaleCode(code, 16);
        code_ = code;
        ASSERT_EQ(0, _wcsnicmp(code, L"de_", 3));
        ASSERT_NE(0, _wcsicmp(code, L"de_de"));
    }
    // Creates the parent folders one level at a time: for en_us\KvoHelp\page.htm first en_us, then
    // en_us\KvoHelp. Folders that already exist make the call fail, which is ignored.
    void Put(const std::wstring& relative) {
        std::wstring path = root_;
        size_t at = 0;
        for (size_t slash; (slash = relative.find(L'\\', at)) != std::wstring::npos; at = slash + 1)
            CreateDirectoryW((path + L"\\" + relative.substr(0, slash)).c_str(), nullptr);
        tvt::WriteFileBytes(path + L"\\" + relative, "x", 1);
    }
    std::wstring root_, code_;
};

// Files are added from the least to the most preferred place, so each call shows the new file
// winning over those already there.
TEST_F(Help, HelpFileFallsBackToTheLanguageThenToEnglish) {
    // Nothing anywhere: the English file is asked for all the same.
    app->Help();
    Put(L"de_de\\ovhost.chm");
    app->Help();
    Put(code_ + L"\\ovhost.chm");
    app->Help();
    EXPECT_EQ((std::vector<std::wstring>{L"open " + root_ + L"\\en_us\\ovhost.chm", L"open " + root_ + L"\\de_de\\ovhost.chm",
                                         L"open " + root_ + L"\\" + code_ + L"\\ovhost.chm"}),
              Matching(L"open"));
}

// Unlike the driver's help, a missing page opens nothing and is only logged. The English page is
// added first and the locale's own second, so the last call proves which is preferred. No other
// country's folder takes part here.
TEST_F(Help, ApplicationHelpPageComesFromTheLocaleOrEnglishFolder) {
    C()->helpFile[0] = 0;
    app->LaunchKvoHelp();   // no KVO_HELP entry
    EXPECT_TRUE(Matching(L"open").empty());
    wcscpy(C()->helpFile, L"page.htm");
    app->LaunchKvoHelp();
    EXPECT_EQ(1u, Matching(L"logformat 1 OvUi:LaunchKvoHelp: Second attempt").size());
    Put(L"en_us\\KvoHelp\\page.htm");
    app->LaunchKvoHelp();
    Put(code_ + L"\\KvoHelp\\page.htm");
    app->LaunchKvoHelp();
    EXPECT_EQ((std::vector<std::wstring>{L"open " + root_ + L"\\en_us\\KvoHelp\\page.htm",
                                         L"open " + root_ + L"\\" + code_ + L"\\KvoHelp\\page.htm"}),
              Matching(L"open"));
}

// Some of the named targets exist, so for those the refusal must come from the check of the name
// and not from a missing file. The last two names fail for having no extension and for containing
// two dots in a row.
TEST_F(Help, CraftedHelpEntryOpensNothing) {
    Put(L"en_us\\KvoHelp\\page.htm");
    Put(L"en_us\\evil.htm");
    Put(L"en_us\\KvoHelp\\tool.exe");
    for (const wchar_t* name : {L"..\\evil.htm", L"sub\\page.htm", L"sub/page.htm", L"C:page.htm", L"tool.exe",
                                L"page", L"..htm"}) {
        SCOPED_TRACE(name);
        wcscpy(C()->helpFile, name);
        g_out.clear();
        app->LaunchKvoHelp();
        EXPECT_TRUE(Matching(L"open").empty());
    }
}

// The out-of-band records the layer hands to the server, as the device layer reads them.
std::vector<std::wstring> g_records;
// Reads the record by offset: the subcommand at byte 4 and the values from byte 8, nine for the
// layout (9) and three for the others. The text is copied at once, because the sender's record
// ends with the call.
HvtErrorCode OVAPI RecordOutOfBand(ZiHvtEvent* e) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(e);
    std::wstring line = std::to_wstring(e->type) + L":" + std::to_wstring(b[4]);
    int bytes = b[4] == 9 ? 9 : 3;
    for (int i = 0; i < bytes; ++i) line += L" " + std::to_wstring(b[8 + i]);
    const wchar_t* text = b[4] == 9 ? e->u.outOfBand.text2 : (b[4] == 6 || b[4] == 7) ? e->u.outOfBand.text : nullptr;
    if (text) line += L" \"" + std::wstring(text) + L"\"";
    g_records.push_back(line);
    return 0;
}

class Display : public DispatchTest {
protected:
    // The device type has to be set before the button page is created, since the page's lists
    // depend on it.
    void SetUp() override {
        DispatchTest::SetUp();
        g_records.clear();
        app->Server().table.OvCtlOutOfBand = RecordOutOfBand;
        // The page of a family whose list p belongs to button p + 1 (twelve buttons).
        app->Model().device.type = OV_DEVICE_ORB4000;
        app->CreateButtonPage();
    }
};

// Button 7 is above the six areas and leaves no record, so the list starts with button 3. Values
// are cut to one byte: -1 arrives as 255.
TEST_F(Display, SendersFillTheRecordsByteForByte) {
    app->Shell().SendButtonLabel(7, 1, L"Seven");   // only the six areas
    app->Shell().SendButtonLabel(3, 1, L"Fit");
    app->ShowDeviceText(-1, L"AutoCAD");
    app->ShowDeviceText(30, L"Three seconds");
    app->RefreshDeviceDisplay(64);
    const int layout[9] = {2, 3, 1, 1, 0, 1, 1, 40, 12};
    app->SendDisplayLayout(layout, L"Arial");
    app->Shell().ShowLevelBar(5, 13, 20);
    EXPECT_EQ((std::vector<std::wstring>{L"6:6 3 1 0 \"Fit\"", L"6:7 255 0 0 \"AutoCAD\"", L"6:7 30 0 0 \"Three seconds\"",
                                         L"6:8 64 0 0", L"6:9 2 3 1 1 0 1 1 40 12 \"Arial\"", L"6:10 5 13 20"}),
              g_records);
}

// List n belongs to area n + 1, and its refresh value is 1 shifted left by n: list 3 labels area 4
// and refreshes with 8. List 8 is beyond both limits and sends nothing. An unassigned button shows
// a single blank.
TEST_F(Display, LabelsFollowTheButtonSelections) {
    SetFunctions(C(), {{L"Fit", 3}, {L"Top", 4}});
    SetMacros(C(), {L"Hello"});
    Assign(C(), row, 1, TL_NUMBER_FUNCTION, 1);
    Assign(C(), row, 2, TL_MACRO, 0);
    Assign(C(), row, 3, TL_NUMBER_FUNCTION, 9);   // outside the list: unassigned
    app->UpdateButtonSelection(1);
    app->UpdateButtonSelection(2);
    app->UpdateButtonSelection(3);
    app->UpdateButtonSelection(8);   // no display area: refresh only for areas 1 to 6
    EXPECT_EQ((std::vector<std::wstring>{L"6:6 2 1 0 \"Top\"", L"6:8 2 0 0", L"6:6 3 1 0 \"Hello\"", L"6:8 4 0 0",
                                         L"6:6 4 1 0 \" \"", L"6:8 8 0 0"}),
              g_records);
    // All selections: one label per area, then the whole screen.
    g_records.clear();
    // All lists are walked, but labels above area 6 are dropped, so six remain. Only one refresh
    // follows, and it must come last, after the labels it makes visible.
    app->ConfigToGUI();
    std::vector<std::wstring> labels, refreshes;
    for (const std::wstring& r : g_records) {
        if (r.compare(0, 4, L"6:6 ") == 0) labels.push_back(r);
        if (r.compare(0, 4, L"6:8 ") == 0) refreshes.push_back(r);
    }
    EXPECT_EQ(6u, labels.size());
    EXPECT_EQ((std::vector<std::wstring>{L"6:8 128 0 0"}), refreshes);
    ASSERT_FALSE(g_records.empty());
    EXPECT_EQ(L"6:8 128 0 0", g_records.back());
}

// Checks the way through the layer instead of calling the shell directly: each text is followed by
// its own refresh with 64.
TEST_F(Display, StatusTextsAndSpeedReachTheDisplayThroughTheLayer) {
    app->SetServices(nullptr);   // the layer's own services
    app->ShowDeviceMessage(L"Translations off");
    app->Services().ShowDeviceText(-1, L"From the application");
    app->Buttons().SpeedUp();
    int lowest, highest;
    OvModel::SliderRange(OV_SLIDER_SPEED, &lowest, &highest);
    // The display counts from 0, so the lowest slider position is subtracted, and the number of
    // steps includes both ends. A range of -6 to 6 at position 0, for example, would be sent as 6
    // of 13.
    std::wstring level = L"6:10 " + std::to_wstring(app->Model().SliderPosition(OV_SLIDER_SPEED) - lowest) + L" " +
                         std::to_wstring(highest - lowest + 1) + L" 20";
    std::vector<std::wstring> expected = {L"6:7 10 0 0 \"Translations off\"", L"6:8 64 0 0",
                                          L"6:7 255 0 0 \"From the application\"", L"6:8 64 0 0"};
    // Makes sure there are four text records and at least one more before they are sliced off.
    // Records between them and the final level bar are allowed.
    ASSERT_GE(g_records.size(), expected.size() + 1);
    EXPECT_EQ(expected, std::vector<std::wstring>(g_records.begin(), g_records.begin() + 4));
    EXPECT_EQ(level, g_records.back());
}

}  // namespace
