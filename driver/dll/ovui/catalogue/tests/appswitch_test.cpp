// Switching to the configuration picked in the application box: the save question with
// its three answers and a failed save, every configuration of the picked name read (a
// user's one last), a read that fails, the protocol change told to the server, and the
// instructions of the configuration that is current afterwards. Removing a user
// configuration, the current one or another.
#include <gtest/gtest.h>
#include <algorithm>
#include "profiles_fixture.h"
#include "hvtsrvres.h"

using namespace ovt;

namespace {

std::vector<std::pair<uint32_t, uint32_t>> g_protocolChanges;
void OVAPI RecordProtocolChange(uint32_t code, uint32_t protocol) { g_protocolChanges.push_back({code, protocol}); }
int g_shutdowns = 0;
void OVAPI RecordShutdown() { ++g_shutdowns; }

class Switching : public ProfilesTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpFolders(L"ovui_switching"));
        WriteUtf16(defaults_ + L"cad.scg", ReadableProfile(L"Cad", L"TRANSPORT_PROTOCOL = H80_TRANSPORT\nEXECUTABLES = { \"cad.exe\" }\n"));
        WriteUtf16(defaults_ + L"views.scg",
                   ReadableProfile(L"Views", L"TRANSPORT_PROTOCOL = VWM_TRANSPORT\nEXECUTABLES = { \"cad.exe\" }\n"
                                     L"SHOW_INSTRUCTIONS = TRUE\nINSTRUCTIONS = { \"Turn the cap\", \"Press a button\" }\n"));
        WriteUtf16(user_ + L"user00.scg", ReadableProfile(L"Views", L"TRANSPORT_PROTOCOL = VWM_TRANSPORT\nEXECUTABLES = { \"cad.exe\" }\n"));
        WriteUtf16(user_ + L"user01.scg", ReadableProfile(L"Mine", L"TRANSPORT_PROTOCOL = H80_TRANSPORT\nEXECUTABLES = { \"cad.exe\" }\n"));
        app->Server().table.OvCtlProtocolChange = RecordProtocolChange;
        app->Server().table.OvCtlShutdown = RecordShutdown;
        g_protocolChanges.clear();
        g_shutdowns = 0;
        app->Model().windowsCreated = 1;
        app->Model().autoSave = 0;
        wcscpy(app->Model().currentApp, L"CAD.EXE");
        wcscpy(app->Model().device.port, L"USB");
        ASSERT_EQ(1, app->BuildAppNameLists());
        ASSERT_EQ(1, app->ReadConfigFile((defaults_ + L"cad.scg").c_str()));
        app->ResetAppNameBox();
        ASSERT_EQ(L"Cad", Shown());
    }
    // The user's pick of the box entry of that name.
    void Pick(const wchar_t* name) {
        for (int i = 0; i < panel->ApplicationCount(); ++i)
            if (app->Model().ApplicationName(i) == std::wstring(name)) panel->SelectApplicationAt(i);
        g_out.clear();
        panelCalls.clear();
        panel->OnSelchangeApplication();
    }
    // What the switch asked and saved (the panel's refresh says more).
    std::vector<std::wstring> Said() const {
        std::vector<std::wstring> said;
        for (const std::wstring& l : g_out)
            if (l.compare(0, 4, L"box ") == 0 || l == L"saveas" || l == L"autosave") said.push_back(l);
        return said;
    }
    void Change() { app->Model().config->filterBits ^= TL_FILTER_DOMINANT; }
    std::wstring Shown() const {
        const wchar_t* name = app->Model().ApplicationName(panel->ApplicationSelection());
        return name ? name : L"<none>";
    }
    std::wstring Box(UINT id, UINT icon) const { return L"box " + std::wstring(app->LoadText(id)) + L" " + std::to_wstring(icon); }
    std::wstring Question() const {
        std::wstring text = app->LoadText(IDS_CONFIG_SAVE_CHANGES);
        size_t at = text.find(L"%1");
        if (at != std::wstring::npos) text.replace(at, 2, L"CAD.EXE");
        return L"box " + text + L" " + std::to_wstring(MB_ICONQUESTION);
    }
};

// The application the box shows is the one on the device's display, until the display's
// own next text; a name the box lacks selects and shows nothing.
TEST_F(Switching, BoxSelectionShowsTheNameOnTheDisplay) {
    services->recordDisplay = true;
    prompt.answer = IDNO;
    Pick(L"Mine");
    EXPECT_EQ(L"Mine", Shown());
    EXPECT_TRUE(Has(L"display -1 Mine"));
    g_out.clear();
    EXPECT_EQ(-1, app->Catalogue().SelectApplicationInBox(L"MINE"));
    EXPECT_EQ(-1, app->Catalogue().SelectApplicationInBox(L"Nowhere"));
    EXPECT_EQ(L"Mine", Shown());
    EXPECT_TRUE(g_out.empty());
    EXPECT_GE(app->Catalogue().SelectApplicationInBox(L"Cad"), 0);
    EXPECT_EQ(L"Cad", Shown());
    EXPECT_EQ(std::vector<std::wstring>{L"display -1 Cad"}, g_out);
}

// The save question: Cancel, and a save that is cancelled or fails and is not to go on,
// keep the configuration and put the box back; No loads without saving; a failed save
// that is to go on loads.
TEST_F(Switching, SaveQuestionAnswers) {
    struct Case {
        std::vector<int> answers;
        int saveResult;
        std::vector<std::wstring> out;   // after the question
        bool loads;
    } cases[] = {
        {{IDCANCEL}, 0, {}, false},
        {{IDYES}, -2, {L"saveas"}, false},
        {{IDYES, IDNO}, -1, {L"saveas", Box(IDS_CONFIG_SAVE_FAILED_GO_ON, MB_ICONQUESTION)}, false},
        {{IDYES, IDYES}, -1, {L"saveas", Box(IDS_CONFIG_SAVE_FAILED_GO_ON, MB_ICONQUESTION)}, true},
        {{IDYES}, 0, {L"saveas"}, true},
        {{IDNO}, 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out.size() * 10 + c.answers.size());
        ASSERT_EQ(1, app->ReadConfigFile((defaults_ + L"cad.scg").c_str()));
        app->Model().SelectApplicationNamed(L"Cad");
        Change();
        TlConfig* before = app->Model().config;
        prompt.answers = c.answers;
        services->saveAsResult = c.saveResult;
        Pick(L"Mine");
        std::vector<std::wstring> out = {Question()};
        out.insert(out.end(), c.out.begin(), c.out.end());
        EXPECT_EQ(out, Said());
        EXPECT_EQ(c.loads, app->Model().config != before);
        EXPECT_EQ(c.loads ? L"Mine" : L"Cad", std::wstring(app->Model().displayName));
        EXPECT_EQ(c.loads ? L"Mine" : L"Cad", Shown());
        EXPECT_TRUE(g_protocolChanges.empty());   // both speak the same protocol
    }
}

// A switch that stops at the save question (Cancel, a cancelled Save dialog, No after a
// failed save) ends with the box put back: the current configuration's instructions are
// not shown again.
TEST_F(Switching, CancelledSwitchShowsNoInstructions) {
    struct Case { std::vector<int> answers; int saveResult; } cases[] = {
        {{IDCANCEL}, 0}, {{IDYES}, -2}, {{IDYES, IDNO}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.size() * 10 - c.saveResult);
        ASSERT_EQ(1, app->ReadConfigFile((defaults_ + L"views.scg").c_str()));
        app->Model().SelectApplicationNamed(L"Views");
        Change();
        prompt.answers = c.answers;
        services->saveAsResult = c.saveResult;
        Pick(L"Mine");
        EXPECT_EQ(L"Views", Shown());
        EXPECT_EQ(L"Views", std::wstring(app->Model().displayName));
        EXPECT_EQ(0, std::count_if(panelCalls.begin(), panelCalls.end(),
                                   [](const std::wstring& call) { return call.compare(0, 16, L"ShowInstructions") == 0; }));
    }
}

// With auto-save on, the change is saved without a question.
TEST_F(Switching, AutoSaveAsksNothing) {
    app->Model().autoSave = 1;
    Change();
    Pick(L"Mine");
    EXPECT_EQ(std::vector<std::wstring>{L"autosave"}, Said());
    EXPECT_EQ(L"Mine", std::wstring(app->Model().displayName));
}

// A name of both lists: the factory file is read, then the user's, which stays current;
// the protocol change goes to the server once, from the old to the new protocol; the
// user's file asks for no instructions.
TEST_F(Switching, EveryFileOfTheNameIsReadTheUsersLast) {
    int oldProtocol = app->Model().config->transportProtocol;
    g_logLines.clear();
    Pick(L"Views");
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(user_ + L"user00.scg", std::wstring(app->Model().configPath));
    EXPECT_EQ(L"Views", Shown());
    ASSERT_EQ(1u, g_protocolChanges.size());
    EXPECT_EQ((uint32_t)oldProtocol, g_protocolChanges[0].first);
    EXPECT_EQ((uint32_t)app->Model().config->transportProtocol, g_protocolChanges[0].second);
    EXPECT_NE(g_protocolChanges[0].first, g_protocolChanges[0].second);
    EXPECT_EQ(0, std::count_if(panelCalls.begin(), panelCalls.end(),
                               [](const std::wstring& c) { return c.compare(0, 16, L"ShowInstructions") == 0; }));
}

// A file that cannot be read: message 41, the configuration stays, the box shows it again.
TEST_F(Switching, FailedReadKeepsTheConfiguration) {
    DeleteFileW((user_ + L"user01.scg").c_str());
    TlConfig* before = app->Model().config;
    Pick(L"Mine");
    EXPECT_EQ(std::vector<std::wstring>{Box(IDS_CONFIG_READ_FAILED, MB_ICONERROR)}, Said());
    EXPECT_EQ(before, app->Model().config);
    EXPECT_EQ(L"Cad", Shown());
    EXPECT_TRUE(g_protocolChanges.empty());
}

// The current application picked again: nothing is read or asked, even with changes,
// but the instructions are shown when the configuration asks for them.
TEST_F(Switching, CurrentApplicationReloadsNothingButShowsInstructions) {
    ASSERT_EQ(1, app->ReadConfigFile((defaults_ + L"views.scg").c_str()));
    app->Model().SelectApplicationNamed(L"Views");
    Change();
    TlConfig* before = app->Model().config;
    g_logLines.clear();
    Pick(L"Views");
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(g_logLines.empty());
    EXPECT_EQ(before, app->Model().config);
    EXPECT_EQ(1, std::count(panelCalls.begin(), panelCalls.end(), L"ShowInstructions 2"));
}

// The device's next-application function switches the same way: Cancel keeps it all.
TEST_F(Switching, NextApplicationAsksToo) {
    Change();
    prompt.answers = {IDCANCEL};
    TlConfig* before = app->Model().config;
    g_out.clear();
    app->SelectNextApplication();
    EXPECT_EQ(std::vector<std::wstring>{Question()}, Said());
    EXPECT_EQ(before, app->Model().config);
    EXPECT_EQ(L"Cad", Shown());
}

typedef Switching Removing;

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Removing one that is not current deletes its file only (after Yes) and lists the rest;
// No keeps it.
TEST_F(Removing, AnotherConfigurationGoesAlone) {
    TlConfig* before = app->Model().config;
    prompt.answer = IDNO;
    app->Catalogue().RemoveConfiguration(nullptr, L"Mine");
    EXPECT_TRUE(Exists(user_ + L"user01.scg"));
    prompt.answer = IDYES;
    g_out.clear();
    panelCalls.clear();
    app->Catalogue().RemoveConfiguration(nullptr, L"Mine");
    EXPECT_EQ(std::vector<std::wstring>{L"box " + std::wstring(app->LoadText(IDS_REMOVE_CONFIG_CONFIRM)) + L"Mine " +
                                        std::to_wstring(MB_ICONQUESTION)},
              Said());
    EXPECT_FALSE(Exists(user_ + L"user01.scg"));
    EXPECT_TRUE(Exists(user_ + L"user00.scg"));
    EXPECT_EQ(before, app->Model().config);
    EXPECT_EQ(1, std::count(panelCalls.begin(), panelCalls.end(), L"AddRemovable Views"));
    EXPECT_EQ(0, std::count(panelCalls.begin(), panelCalls.end(), L"AddRemovable Mine"));
    EXPECT_EQ(L"Cad", Shown());
    // A name no user configuration has: nothing goes.
    app->Catalogue().RemoveConfiguration(nullptr, L"Cad");
    EXPECT_TRUE(Exists(defaults_ + L"cad.scg"));
}

// Removing the current one: the factory configuration of the executable becomes current,
// and the log says so.
TEST_F(Removing, CurrentOneFallsBackToTheExecutablesFactoryConfiguration) {
    ASSERT_EQ(1, app->ReadConfigFile((user_ + L"user01.scg").c_str()));
    prompt.answer = IDYES;
    g_logLines.clear();
    app->Catalogue().RemoveConfiguration(nullptr, L"Mine");
    EXPECT_FALSE(Exists(user_ + L"user01.scg"));
    EXPECT_EQ(defaults_ + L"cad.scg", std::wstring(app->Model().configPath));
    EXPECT_EQ(L"Cad", Shown());
    EXPECT_EQ(1, std::count(g_logLines.begin(), g_logLines.end(),
                            L"LargeRem::OnButtonRemove: Current config deleted.  Defaulted to " + defaults_ + L"cad.scg\n"));
    EXPECT_EQ(0, g_shutdowns);
}

// The fallback cannot be read: each failed read shows message 41 and asks the server to
// shut down; the configuration in memory stays.
TEST_F(Removing, UnreadableFallbackShutsTheServerDown) {
    ASSERT_EQ(1, app->ReadConfigFile((user_ + L"user01.scg").c_str()));
    DeleteFileW((defaults_ + L"cad.scg").c_str());   // still listed
    prompt.answer = IDYES;
    g_out.clear();
    app->Catalogue().RemoveConfiguration(nullptr, L"Mine");
    std::vector<std::wstring> said = Said();
    ASSERT_GE(said.size(), 2u);
    for (size_t i = 1; i < said.size(); ++i) EXPECT_EQ(Box(IDS_CONFIG_READ_FAILED, MB_ICONERROR), said[i]);
    EXPECT_EQ((int)said.size() - 1, g_shutdowns);
    EXPECT_STREQ(L"Mine", app->Model().config->applicationName);
}

// The removed file was the executable's only configuration: it is not read again (that
// would shut the server down); the first factory configuration becomes current.
TEST_F(Removing, TheRemovedFileIsNoFallback) {
    ASSERT_TRUE(WriteUtf16(user_ + L"user01.scg", ReadableProfile(L"Mine", L"EXECUTABLES = { \"mine.exe\" }\n")));
    wcscpy(app->Model().currentApp, L"MINE.EXE");
    ASSERT_EQ(1, app->BuildAppNameLists());
    ASSERT_EQ(1, app->ReadConfigFile((user_ + L"user01.scg").c_str()));
    prompt.answer = IDYES;
    g_out.clear();
    app->Catalogue().RemoveConfiguration(nullptr, L"Mine");
    EXPECT_EQ(1u, Said().size());   // the question only
    EXPECT_EQ(0, g_shutdowns);
    EXPECT_EQ(std::wstring(app->Catalogue().defaultFiles[0]), std::wstring(app->Model().configPath));
}

}  // namespace
