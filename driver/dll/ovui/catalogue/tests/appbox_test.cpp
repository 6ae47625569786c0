// Configurations disabled per application, the application box, and saving a changed
// configuration when the target application changes.
#include <gtest/gtest.h>
#include <algorithm>
#include "app_fixture.h"
#include "dispatch_fixture.h"
#include "hvtini.h"

using namespace ovt;

namespace {

// Fills the catalogue's lists by hand, with no files behind the paths. Files, executables, names
// and icons are parallel lists read by one index, so each configuration must append to all four.
// Two are generic ("*.*"), any.scg and user00.scg; cad.scg belongs to CAD.EXE.
class DisabledConfigs : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        app->Catalogue().defaultFiles.Append(L"C:\\x\\profiles\\default\\any.scg");
        app->Catalogue().defaultExecutables.Append(L"*.*");
        app->Catalogue().defaultNames.Append(L"Any application");
        app->Catalogue().defaultIcons.Append(L"");
        app->Catalogue().defaultFiles.Append(L"C:\\x\\profiles\\default\\cad.scg");
        app->Catalogue().defaultExecutables.Append(L"CAD.EXE");
        app->Catalogue().defaultNames.Append(L"Cad");
        app->Catalogue().defaultIcons.Append(L"");
        app->Catalogue().userFiles.Append(L"C:\\u\\user00.scg");
        app->Catalogue().userExecutables.Append(L"*.*");
        app->Catalogue().userNames.Append(L"Mine");
        app->Catalogue().userIcons.Append(L"unknown");
    }
    std::wstring Stored(const wchar_t* exe) {
        wchar_t name[MAX_PATH], text[512] = L"<none>";
        wcscpy(name, exe);
        OvInitGetDisabledConfigsW(name, text, 512);
        return text;
    }
};

}  // namespace

TEST_F(DisabledConfigs, GenericConfigurationsStartDisabledForOwnersOfAConfiguration) {
    wchar_t text[512];
    // The order matters: the first two cases share CAD.EXE, and the first must find nothing
    // stored, so it has to run before the second stores its list. OTHER.EXE owns no configuration,
    // so its list stays empty but is stored all the same.
    struct Case { const wchar_t* exe; int row; int result; const wchar_t* text; const wchar_t* stored; } cases[] = {
        {L"CAD.EXE", TL_ROW_ROAMETT, 0, L"", L"<none>"},       // other rows: always empty, nothing stored
        {L"CAD.EXE", TL_ROW_HELMORA, 0, L"any.scg;user00.scg", L"any.scg;user00.scg"},
        {L"OTHER.EXE", TL_ROW_HELMORA, 0, L"", L""},
        {L"", TL_ROW_HELMORA, 4, L"", nullptr},
    };
    for (const Case& c : cases) {
        // Junk in the buffer shows that the call clears it, also when it returns an error.
        wcscpy(text, L"junk");
        EXPECT_EQ(c.result, app->Catalogue().GetDisabledConfigs(c.exe, c.row, text, 512)) << c.exe;
        EXPECT_STREQ(c.text, text) << c.exe;
        if (c.stored) {
            EXPECT_EQ(std::wstring(c.stored), Stored(c.exe)) << c.exe;
        }
    }
    // A stored list is used as it is.
    wchar_t cad[] = L"CAD.EXE";
    // Overwrites the "any.scg;user00.scg" stored by the loop above. Getting "cad.scg" back shows
    // that the generic names are not added to a stored list.
    OvInitSetDisabledConfigsW(cad, L"cad.scg");
    EXPECT_EQ(0, app->Catalogue().GetDisabledConfigs(L"CAD.EXE", TL_ROW_HELMORA, text, 512));
    EXPECT_STREQ(L"cad.scg", text);
    // Result 4 is HVT_INVALID_ARGUMENT, reached here in three ways: no buffer, a size below 1, and
    // no executable.
    EXPECT_EQ(4, app->Catalogue().GetDisabledConfigs(L"CAD.EXE", TL_ROW_HELMORA, nullptr, 512));
    EXPECT_EQ(4, app->Catalogue().GetDisabledConfigs(L"CAD.EXE", TL_ROW_HELMORA, text, 0));
    EXPECT_EQ(4, app->Catalogue().GetDisabledConfigs(nullptr, TL_ROW_HELMORA, text, 512));
}

TEST_F(DisabledConfigs, NamesAndLimits) {
    TlDelimitedList list(L"any.scg;user00.scg", L";");
    EXPECT_EQ(0, OvCatalogue::IsConfigEnabled(L"C:\\x\\any.scg", list));
    EXPECT_EQ(0, OvCatalogue::IsConfigEnabled(L"user00.scg", list));
    // "ANY.scg" stays enabled although "any.scg" is listed, because the comparison heeds case.
    EXPECT_EQ(1, OvCatalogue::IsConfigEnabled(L"C:\\x\\ANY.scg", list));
    EXPECT_EQ(1, OvCatalogue::IsConfigEnabled(L"C:\\x\\any.scg", TlDelimitedList(L"", L";")));
    // Sizes 6 and 11 are each one too small. For the last case 5 + 1 + 5 = 11 characters leave no
    // place for the terminator, so "b.scg" is dropped together with its separator; with 12 it
    // fits.
    struct Case { const wchar_t* before; const wchar_t* path; int size; const wchar_t* after; } cases[] = {
        {L"", L"C:\\p\\a.scg", 7, L"a.scg"},
        {L"", L"C:\\p\\a.scg", 6, L""},
        {L"a.scg", L"b.scg", 12, L"a.scg;b.scg"},
        {L"a.scg", L"C:\\p\\b.scg", 11, L"a.scg"},
    };
    for (const Case& c : cases) {
        wchar_t text[64];
        wcscpy(text, c.before);
        OvCatalogue::AppendConfigName(text, c.path, c.size);
        EXPECT_STREQ(c.after, text) << c.size;
    }
}

TEST_F(DisabledConfigs, ApplicationBoxGreysDisabledConfigurations) {
    app->Model().SetWindowsCreated(true);
    app->Model().SetCurrentApp(L"CAD.EXE");
    app->Model().SetDisplayName(L"Cad");
    // The row must be TL_ROW_HELMORA: for other rows the disabled list is empty and no entry would
    // be greyed.
    app->Model().SetDevice(app->Model().Device(), TL_ROW_HELMORA);
    panelCalls.clear();
    app->ResetAppNameBox();
    // Nothing is stored for CAD.EXE yet, so both generic configurations start disabled. The
    // entries are 0 "Any application", 1 "Cad" and 2 "Mine", and only the user's own one is also
    // added as removable.
    EXPECT_EQ((std::vector<std::wstring>{L"ResetApplicationBox", L"AddApplication Any application disabled",
                                         L"AddApplication Cad", L"AddApplication Mine disabled", L"AddRemovable Mine",
                                         L"SelectApplication Cad"}),
              panelCalls);
    EXPECT_EQ(1, panel->ApplicationSelection());
    EXPECT_EQ(1, app->Model().ApplicationSelection());
    // The next-application function skips the greyed entries.
    app->SelectNextApplication();
    // From entry 1 the step passes 2 and 0, both greyed, and comes round to 1 again.
    EXPECT_EQ(1, panel->ApplicationSelection());
    // The user's pick in the box goes to the model and loads that configuration; one
    // that cannot be read leaves the current one selected.
    g_logLines.clear();
    panelCalls.clear();
    // Entry 2 is greyed, yet a pick by hand still tries to load it. Its path is only a list entry
    // of the fixture, so the read fails, is logged once, and the selection returns to "Cad" at 1.
    panel->SelectApplicationAt(2);
    panel->OnSelchangeApplication();
    // Stops the test here if no call was recorded, since front() and back() need a vector that is
    // not empty.
    ASSERT_FALSE(panelCalls.empty());
    EXPECT_EQ(L"OnSelchangeApplication 2", panelCalls.front());
    EXPECT_EQ(1, std::count(g_logLines.begin(), g_logLines.end(), L"OvUi->ReadConfigFile: Unable to read C:\\u\\user00.scg\n"));
    EXPECT_EQ(L"SelectApplication Cad", panelCalls.back());
    EXPECT_EQ(1, app->Model().ApplicationSelection());
    EXPECT_EQ(1, panel->ApplicationSelection());
}

namespace {

std::vector<std::wstring> g_log;
void OVAPI Log(const wchar_t* text) { g_log.push_back(text); }
// Zeroes the whole structure first, so fields other than type and port read as 0.
HvtErrorCode OVAPI DeviceInfo(OvDeviceInfo* out) {
    memset(out, 0, sizeof(*out));
    out->type = OV_DEVICE_ROAMETT;
    wcscpy(out->port, L"USB");
    return 0;
}

OvAppHdl Application(const char* exe) {
    OvAppHdl app = {};
    app.valid = 1;
    strcpy(app.openData.exeName, exe);
    return app;
}

// The layer object of the library, started with the test locale library and the
// factory configurations.
class SaveOnChange : public testing::Test {
protected:
    // Panel, services, prompt, server path and function table are all in place before OvUiInit
    // starts the layer. The registry sandbox is made before them and dropped last in TearDown, so
    // it spans everything the layer does.
    void SetUp() override {
        g_out.clear();
        sandbox_.reset(new tvt::RegistrySandbox);
        OvLocaleInfo info = {};
        info.localeId = 0x0409;
        ASSERT_EQ(0u, OvInitSetCurrentLocale(&info));
        TheApp().SetPanel(new RecordingPanel(&calls_));
        services_ = new RecordingServices;
        TheApp().SetServices(services_);
        UiSetPrompt(&prompt_);
        install_.AddLocale(L"en_us", true);
        TheApp().SetServerPath(install_.ServerPath().c_str());
        table_.OvCtlLog = Log;
        table_.OvCtlGetDeviceInfo = DeviceInfo;
        const wchar_t* line = L"KvoSrv.exe";
        ASSERT_EQ(0u, OvUiInit(&table_, nullptr, &line, nullptr));
    }
    void TearDown() override {
        TheApp().Model().SetAutoSave(1);
        OvUiTerm();
        // The prompt is a member of the fixture, so the pointer to it must be withdrawn before the
        // fixture is destroyed, but after OvUiTerm has finished.
        UiSetPrompt(nullptr);
        TheApp().SetServices(nullptr);
        TheApp().SetPanel(nullptr);
        TheApp().Model().SetCurrentApp(L"");
        sandbox_.reset();
    }
    // Flips one filter bit, which makes the configuration differ from its saved copy. A second
    // call with no load or save between would flip it back and leave nothing changed. It needs a
    // current configuration.
    void Change() { TheApp().Model().Config().Get()->filterBits ^= TL_FILTER_DOMINANT; }
    // Picks the save requests and message boxes out of g_out in the order they came. It does not
    // empty g_out, so a test clears that itself before a step it wants to see alone.
    std::vector<std::wstring> Saves() {
        std::vector<std::wstring> v;
        for (const std::wstring& l : g_out)
            if (l == L"autosave" || l == L"saveas" || l.compare(0, 4, L"box ") == 0) v.push_back(l);
        return v;
    }
    std::vector<std::wstring> calls_;
    RecordingServices* services_ = nullptr;
    RecordingPrompt prompt_;
    OvCtlFunctionTable table_ = {};
    std::unique_ptr<tvt::RegistrySandbox> sandbox_;
    ovt::Install install_{L"ovui_save", L"ovhost"};
};

}  // namespace

TEST_F(SaveOnChange, ChangedConfigurationIsSavedOrOfferedWhenTheTargetChanges) {
    OvAppHdl client = Application("tvclient.exe"), other = Application("notepad.exe");
    // The first target: nothing to save for an unknown application.
    Change();
    EXPECT_EQ(0u, OvUiSetAppHdl(&client));
    EXPECT_STREQ(L"tvclient.scg", TheApp().Model().ConfigFileName());
    EXPECT_TRUE(Saves().empty());
    // Auto-save on: saved without asking.
    Change();
    EXPECT_EQ(0u, OvUiSetAppHdl(&other));
    // The tvclient.exe configuration was the changed one, so it is saved while the target moves to
    // notepad.exe. That application has no configuration of its own and gets any.scg.
    EXPECT_EQ((std::vector<std::wstring>{L"autosave"}), Saves());
    EXPECT_STREQ(L"any.scg", TheApp().Model().ConfigFileName());
    // Auto-save off: the user is asked; Yes runs the Save dialog, No saves nothing.
    TheApp().Model().SetAutoSave(0);
    prompt_.answer = IDYES;
    Change();
    g_out.clear();
    OvUiSetAppHdl(&client);
    // The question names NOTEPAD.EXE, the application being left, so it has to be asked before the
    // current application is replaced.
    EXPECT_EQ((std::vector<std::wstring>{
                  L"box The configuration of NOTEPAD.EXE has changed. Save the changes? " + std::to_wstring(MB_ICONQUESTION),
                  L"saveas"}),
              Saves());
    prompt_.answer = IDNO;
    Change();
    g_out.clear();
    OvUiCloseAppHdl(&client);
    // One entry means the question alone: after No, "saveas" does not follow.
    EXPECT_EQ(1u, Saves().size());
    // Answered No, the changes stay and are offered again at the next change of target.
    g_out.clear();
    OvUiSetAppHdl(&other);
    EXPECT_EQ(1u, Saves().size());
    // Unchanged: no question.
    g_out.clear();
    // The previous switch loaded a configuration afresh, which dropped the refused changes, so
    // nothing differs now.
    OvUiSetAppHdl(&client);
    EXPECT_TRUE(Saves().empty());
    // The chosen configuration is remembered per application.
    wchar_t exe[] = L"TVCLIENT.EXE", file[MAX_PATH] = {};
    EXPECT_EQ(0u, OvInitGetCurrentConfigExW(exe, file, MAX_PATH));
    // What comes back is the bare file name, without its folder.
    EXPECT_STREQ(L"tvclient.scg", file);
}

namespace {

// Unlike the hand-filled lists above, these tests read real files in a scratch folder. Each file
// covers one case: several executables, a keyboard protocol, a missing name, a good file after the
// bad one, and user files with and without a protocol.
class ApplicationLists : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        std::wstring root = tvt::ScratchDir(L"ovui_lists");
        std::wstring defaults = root + L"\\en_us\\profiles\\default\\", user = root + L"\\user\\";
        // Parents stand before their children, because CreateDirectoryW creates only the last
        // folder of a path.
        for (const std::wstring& d : {root + L"\\en_us", root + L"\\en_us\\profiles", defaults, user})
            CreateDirectoryW(d.c_str(), nullptr);
        ovt::WriteUtf16(defaults + L"a_cad.scg", Profile(L"Cad", L"TRANSPORT_PROTOCOL = H80_TRANSPORT\n"
                                                                 L"EXECUTABLES = { \"cad.exe\", \"cad64.exe\" }\n"
                                                                 L"ICON = \"cad.ico\"\n"));
        ovt::WriteUtf16(defaults + L"b_keys.scg",
                        Profile(L"Keys", L"TRANSPORT_PROTOCOL = WIN32_KEYBOARD\nEXECUTABLES = { \"keys.exe\" }\n"));
        ovt::WriteUtf16(defaults + L"c_noname.scg", Profile(nullptr, L"EXECUTABLES = { \"none.exe\" }\n"));
        ovt::WriteUtf16(defaults + L"d_after.scg",
                        Profile(L"After", L"TRANSPORT_PROTOCOL = VWM_TRANSPORT\nEXECUTABLES = { \"after.exe\" }\n"));
        ovt::WriteUtf16(user + L"user00.scg", Profile(L"Mine", L"EXECUTABLES = { \"cad.exe\" }\n"));
        ovt::WriteUtf16(user + L"user01.scg",
                        Profile(L"Mine too", L"TRANSPORT_PROTOCOL = H80_TRANSPORT\nEXECUTABLES = { \"mine.exe\" }\n"));
        // Both folders end in a backslash, since the catalogue joins file names directly to them.
        wcscpy(app->Catalogue().localeFolder, (root + L"\\en_us\\").c_str());
        wcscpy(app->Catalogue().userProfiles, user.c_str());
        defaults_ = defaults;
        user_ = user;
    }
    std::vector<std::wstring> List(const OvStringList& list) {
        std::vector<std::wstring> v;
        for (int i = 0; i < list.count; ++i) v.push_back(list[i]);
        return v;
    }
    std::wstring defaults_, user_;
};

}  // namespace

TEST_F(ApplicationLists, ListsFollowTheFilesAndThePort) {
    EditDevice(*app, [](OvDeviceInfo& d) { wcscpy(d.port, L"COM1"); });
    ASSERT_EQ(1, app->BuildAppNameLists());
    EXPECT_EQ((std::vector<std::wstring>{L"Cad", L"After"}), List(app->Catalogue().defaultNames));
    // Only the first executable of a file is kept, in upper case, so "cad64.exe" does not appear.
    // The file without a name adds to none of the lists, which keeps their indexes in step.
    EXPECT_EQ((std::vector<std::wstring>{L"CAD.EXE", L"AFTER.EXE"}), List(app->Catalogue().defaultExecutables));
    EXPECT_EQ((std::vector<std::wstring>{L"H80_TRANSPORT", L"VWM_TRANSPORT"}), List(app->Catalogue().defaultProtocols));
    // A missing icon gives an empty string for a factory configuration but "unknown" for a user
    // one.
    EXPECT_EQ((std::vector<std::wstring>{L"CAD.ICO", L""}), List(app->Catalogue().defaultIcons));
    // user00.scg states no protocol and is listed as NO_TRANSPORT.
    EXPECT_EQ((std::vector<std::wstring>{L"NO_TRANSPORT", L"H80_TRANSPORT"}), List(app->Catalogue().userProtocols));
    EXPECT_EQ((std::vector<std::wstring>{L"unknown", L"unknown"}), List(app->Catalogue().userIcons));
    // The log holds this one line only: the keyboard configuration left out on COM1 is passed over
    // silently.
    EXPECT_EQ(std::vector<std::wstring>{
                  L"OvUi->BuildAppNameLists: Unable to find valid ID section in file " + defaults_ + L"c_noname.scg\n"},
              g_logLines);
    // On USB the keyboard-macro configuration is listed too.
    EditDevice(*app, [](OvDeviceInfo& d) { wcscpy(d.port, L"USB"); });
    ASSERT_EQ(1, app->BuildAppNameLists());
    // Three names, not five: building again replaces the lists and does not add to them.
    EXPECT_EQ((std::vector<std::wstring>{L"Cad", L"Keys", L"After"}), List(app->Catalogue().defaultNames));
}

TEST_F(ApplicationLists, QuestionsOfTheServer) {
    EditDevice(*app, [](OvDeviceInfo& d) { wcscpy(d.port, L"USB"); });
    ASSERT_EQ(1, app->BuildAppNameLists());
    wchar_t path[MAX_PATH];
    EXPECT_EQ(HVT_OK, app->Catalogue().CheckForConfig(L"Cad.exe", path));
    // user00.scg names cad.exe too, but the factory configuration is the one returned. "Cad.exe"
    // matches the listed "CAD.EXE", so case does not count here.
    EXPECT_EQ(defaults_ + L"a_cad.scg", path);
    EXPECT_EQ(HVT_NOT_FOUND, app->Catalogue().CheckForConfig(L"cad64.exe", path));   // only the first executable counts
    EXPECT_EQ(HVT_OK, app->Catalogue().CheckForConfig(L"mine.exe", path));
    EXPECT_EQ(user_ + L"user01.scg", path);
    int32_t protocol = 0;
    EXPECT_EQ(HVT_OK, app->Catalogue().GetConfigProtocol(L"user01.scg", &protocol, false));   // only in the user folder
    // The numbers follow from the files: user01.scg states H80_TRANSPORT, which gives 30, and
    // b_keys.scg states WIN32_KEYBOARD, which gives 50.
    EXPECT_EQ(30, protocol);
    EXPECT_EQ(HVT_OK, app->Catalogue().GetConfigProtocol(L"b_keys.scg", &protocol, false));
    EXPECT_EQ(50, protocol);
    // The file is on disk, but without a name it never entered the lists and is not found.
    EXPECT_EQ(HVT_NOT_FOUND, app->Catalogue().GetConfigProtocol(L"c_noname.scg", &protocol, false));
    // The user's configuration of an application is found for its protocol.
    EXPECT_EQ(HVT_OK, app->Catalogue().MatchConfigProtocol(L"cad.exe", 0, path, MAX_PATH));
    EXPECT_EQ(user_ + L"user00.scg", path);
    // Two configurations name cad.exe, and the protocol decides between them: 0 finds user00.scg,
    // which states none, and 30 finds the factory one with H80_TRANSPORT.
    EXPECT_EQ(HVT_OK, app->Catalogue().MatchConfigProtocol(L"cad.exe", 30, path, MAX_PATH));
    EXPECT_EQ(defaults_ + L"a_cad.scg", path);
    // The configuration chosen for an application: its own, else "any.scg".
    app->Model().SetCurrentApp(L"AFTER.EXE");
    // Works from the current application in the model, so that must be set before each call.
    app->FindDefaultConfig();
    EXPECT_STREQ(L"d_after.scg", app->Model().ConfigFileName());
    app->Model().SetCurrentApp(L"MINE.EXE");
    app->FindDefaultConfig();
    EXPECT_STREQ(L"user01.scg", app->Model().ConfigFileName());
    app->Model().SetCurrentApp(L"OTHER.EXE");
    app->FindDefaultConfig();
    // SetUp writes no file called any.scg, so the name is chosen here without such a file being
    // present.
    EXPECT_STREQ(L"any.scg", app->Model().ConfigFileName());
}
