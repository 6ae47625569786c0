// Saving the current configuration: user files for factory configurations, their
// numbering, overwriting, write failures, the Save dialog and reloading.
#include <gtest/gtest.h>
#include "profiles_fixture.h"

using namespace ovt;

namespace {

std::wstring ProfileText(const std::wstring& name) { return ReadableProfile(name, L"EXECUTABLES = { \"acad.exe\" }\n"); }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class Saving : public ProfilesTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpFolders(L"ovui_saving"));
        ASSERT_TRUE(WriteUtf16(defaults_ + L"autocad.scg", ProfileText(L"AutoCAD")));
        wcscpy(app->Catalogue().userName, L"u1");
    }
    // The factory configuration in use, changed by the user.
    void UseFactoryChanged() {
        ASSERT_TRUE(app->BuildAppNameLists());
        ASSERT_EQ(1, app->ReadConfigFile((defaults_ + L"autocad.scg").c_str()));
        app->Model().Config().Get()->filterBits ^= TL_FILTER_DOMINANT;
    }
    bool Logged(const std::wstring& start) const {
        for (const std::wstring& l : g_logLines)
            if (l.compare(0, start.size(), start) == 0) return true;
        return false;
    }
};

TEST_F(Saving, FactoryConfigurationBecomesTheUsersFileAndIsOverwrittenNextTime) {
    UseFactoryChanged();
    uint32_t changed = app->Model().Config().Get()->filterBits;
    app->AutoSave();
    std::wstring file = user_ + L"user00.scg";
    ASSERT_TRUE(Exists(file));
    EXPECT_NE(std::wstring::npos, ReadUtf16(file).find(L"APPLICATION_NAME = \"AutoCAD - u1\""));
    EXPECT_STREQ(L"AutoCAD - u1", app->Model().DisplayName());
    EXPECT_STREQ(L"user00.scg", app->Model().ConfigFileName());
    EXPECT_EQ(changed, app->Model().Config().Get()->filterBits);
    EXPECT_EQ(changed, app->Model().Config().Get()->hpfmBits[3]);   // the beginner user set carries the user's bits
    EXPECT_EQ(0, app->IsConfigModified());
    EXPECT_TRUE(Logged(L"OvUi->AutoSave: Wrote Config File "));
    // The factory file is untouched; a second save overwrites the same user file.
    EXPECT_EQ(std::wstring::npos, ReadUtf16(defaults_ + L"autocad.scg").find(L"u1"));
    app->Model().Config().Get()->filterBits ^= TL_FILTER_DOMINANT;
    app->AutoSave();
    EXPECT_FALSE(Exists(user_ + L"user01.scg"));
    EXPECT_STREQ(L"user00.scg", app->Model().ConfigFileName());
    EXPECT_EQ(changed ^ TL_FILTER_DOMINANT, app->Model().SavedConfig()->filterBits);
}

TEST_F(Saving, NewUserFileTakesTheFirstFreeNumber) {
    struct Case { std::vector<const wchar_t*> present; const wchar_t* expected; };
    const Case cases[] = {
        {{}, L"user00.scg"},
        {{L"user00.scg", L"user01.scg"}, L"user02.scg"},
        {{L"user01.scg"}, L"user00.scg"},   // a gap is filled first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        for (const wchar_t* n : {L"user00.scg", L"user01.scg", L"user02.scg"}) DeleteFileW((user_ + n).c_str());
        int i = 0;
        for (const wchar_t* n : c.present) WriteUtf16(user_ + n, ProfileText(L"Other " + std::to_wstring(i++)));
        UseFactoryChanged();
        app->AutoSave();
        EXPECT_STREQ(c.expected, app->Model().ConfigFileName());
        EXPECT_STREQ(L"AutoCAD - u1", app->Model().DisplayName());
        for (const wchar_t* n : c.present) EXPECT_NE(std::wstring::npos, ReadUtf16(user_ + n).find(L"Other"));
    }
}

TEST_F(Saving, ExistingUserProfileOfThatNameIsOverwritten) {
    ASSERT_TRUE(WriteUtf16(user_ + L"user05.scg", ProfileText(L"AutoCAD - u1")));
    UseFactoryChanged();
    uint32_t changed = app->Model().Config().Get()->filterBits;
    app->AutoSave();
    EXPECT_FALSE(Exists(user_ + L"user00.scg"));
    EXPECT_STREQ(L"user05.scg", app->Model().ConfigFileName());
    EXPECT_EQ(changed, app->Model().SavedConfig()->filterBits);
}

TEST_F(Saving, FailuresKeepTheOldFileAndTheName) {
    // A write that cannot complete leaves the old file as it was.
    ASSERT_TRUE(WriteUtf16(user_ + L"user00.scg", ProfileText(L"Mine")));
    ASSERT_TRUE(app->BuildAppNameLists());
    ASSERT_EQ(1, app->ReadConfigFile((user_ + L"user00.scg").c_str()));
    std::string before = tvt::ReadFileBytes(user_ + L"user00.scg");
    CreateDirectoryW((user_ + L"user00.scg.new").c_str(), nullptr);
    app->Model().Config().Get()->filterBits ^= TL_FILTER_DOMINANT;
    app->AutoSave();
    EXPECT_EQ(before, tvt::ReadFileBytes(user_ + L"user00.scg"));
    EXPECT_TRUE(Logged(L"OvUi->AutoSave: ERROR Writing Config File "));
    EXPECT_EQ(1, app->IsConfigModified());   // the user's changes stay
    RemoveDirectoryW((user_ + L"user00.scg.new").c_str());
    DeleteFileW((user_ + L"user00.scg").c_str());

    // A factory configuration whose user file cannot be written keeps its own name.
    CreateDirectoryW((user_ + L"user00.scg.new").c_str(), nullptr);
    UseFactoryChanged();
    app->AutoSave();
    EXPECT_STREQ(L"AutoCAD", app->Model().Config().Get()->applicationName);
    EXPECT_FALSE(Exists(user_ + L"user00.scg"));
    RemoveDirectoryW((user_ + L"user00.scg.new").c_str());

    // No user profiles folder: logged, nothing written.
    g_logLines.clear();
    app->Catalogue().userProfiles[0] = 0;
    UseFactoryChanged();
    app->AutoSave();
    EXPECT_TRUE(Logged(L"OvUi->Save: ERROR no Application Data folder"));
    EXPECT_STREQ(L"AutoCAD", app->Model().Config().Get()->applicationName);
    EXPECT_FALSE(Exists(user_ + L"user00.scg"));
}

TEST_F(Saving, AllUserNumbersTakenSavesNothing) {
    for (int i = 0; i < 100; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"user%02d.scg", i);
        std::wstring path = user_ + name;
        HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(f);
    }
    UseFactoryChanged();
    app->AutoSave();
    EXPECT_TRUE(Has(L"box No free name for a user configuration. " + std::to_wstring(MB_ICONERROR)));
    EXPECT_STREQ(L"autocad.scg", app->Model().ConfigFileName());
    EXPECT_EQ(0u, tvt::ReadFileBytes(user_ + L"user00.scg").size());
}

class SavePanel : public RecordingPanel {
public:
    using RecordingPanel::RecordingPanel;
    int RunSaveDialog() override {
        calls->push_back(L"SaveDialog");
        return result;
    }
    int result = IDOK;
};

TEST_F(Saving, SaveAsRunsTheSaveDialog) {
    SavePanel* save = new SavePanel(&panelCalls);
    app->SetPanel(save);
    EXPECT_EQ(-1, app->SaveAs());   // no configuration: no dialog
    EXPECT_TRUE(panelCalls.empty());
    UseFactoryChanged();
    app->Model().Config().Get()->hpfmBits[3] = 0;
    app->Model().Config().Get()->owner = 3;
    save->result = -2;
    EXPECT_EQ(-2, app->SaveAs());
    EXPECT_EQ(app->Model().Config().Get()->filterBits, app->Model().Config().Get()->hpfmBits[3]);
    EXPECT_EQ(0, app->Model().Config().Get()->owner);
    ASSERT_FALSE(panelCalls.empty());
    EXPECT_EQ(L"SaveDialog", panelCalls.back());
}

TEST_F(Saving, ReloadAsksThenReadsTheFileAgain) {
    UseFactoryChanged();
    prompt.answer = IDNO;
    app->ReloadConfiguration();
    EXPECT_EQ(1, app->IsConfigModified());
    prompt.answer = IDYES;
    app->ReloadConfiguration();
    EXPECT_EQ(0, app->IsConfigModified());
    // A file that cannot be read any more: an error box, the records stay.
    app->Model().Config().Get()->filterBits ^= TL_FILTER_DOMINANT;
    app->Model().SetConfigPath((defaults_ + L"missing.scg").c_str());
    g_out.clear();
    app->ReloadConfiguration();
    EXPECT_TRUE(Has(L"box The configuration could not be read. " + std::to_wstring(MB_ICONERROR)));
    EXPECT_EQ(1, app->IsConfigModified());
}

}  // namespace

namespace {

// The Save dialog's save of a typed name, from a changed user configuration "Mine"
// (user03.scg) beside user00 and user01.
class SavingUnderName : public Saving {
protected:
    void SetUp() override {
        Saving::SetUp();
        ASSERT_TRUE(WriteUtf16(user_ + L"user00.scg", ProfileText(L"Zero")));
        ASSERT_TRUE(WriteUtf16(user_ + L"user01.scg", ProfileText(L"One")));
        ASSERT_TRUE(WriteUtf16(user_ + L"user03.scg", ProfileText(L"Mine")));
        ASSERT_TRUE(app->BuildAppNameLists());
        ASSERT_EQ(1, app->ReadConfigFile((user_ + L"user03.scg").c_str()));
        app->Model().Config().Get()->filterBits ^= TL_FILTER_DOMINANT;
        app->Model().Config().Get()->hpfmBits[3] = app->Model().Config().Get()->filterBits;   // as SaveAs prepares it
        g_out.clear();
        g_logLines.clear();
    }
    std::wstring NameIn(const wchar_t* file) { return ReadUtf16(user_ + file); }
};

const std::wstring kError = L" 16", kWarning = L" 48", kQuestion = L" 32";

TEST_F(SavingUnderName, NamesThatKeepTheDialogOpen) {
    struct Case { std::wstring typed; std::wstring box; } cases[] = {
        {std::wstring(255, L'n'), L"box The name is too long." + kWarning},
        {L"", L"box Type a name." + kWarning},
        {L"  \t ", L"box Type a name." + kWarning},
        {L"AutoCAD", L"box A factory configuration has that name." + kError},
        {L" AutoCAD ", L"box A factory configuration has that name." + kError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed.size());
        g_out.clear();
        EXPECT_EQ(1, app->Catalogue().SaveUnderName(nullptr, c.typed.c_str()));
        ASSERT_EQ(1u, g_out.size());
        EXPECT_EQ(c.box, g_out[0]);
        EXPECT_FALSE(Exists(user_ + L"user02.scg"));
        EXPECT_STREQ(L"Mine", app->Model().Config().Get()->applicationName);
    }
}

// A new name takes the first free number and becomes current; a factory name in
// another case is a new name; 254 characters fit.
TEST_F(SavingUnderName, NewNameWritesTheFirstFreeUserFile) {
    for (std::wstring typed : {std::wstring(L"autocad"), std::wstring(254, L'x')}) {
        DeleteFileW((user_ + L"user02.scg").c_str());
        ASSERT_EQ(1, app->ReadConfigFile((user_ + L"user03.scg").c_str()));
        ASSERT_TRUE(app->BuildAppNameLists());
        EXPECT_EQ(0, app->Catalogue().SaveUnderName(nullptr, typed.c_str()));
        EXPECT_NE(std::wstring::npos, NameIn(L"user02.scg").find(L"\"" + typed + L"\""));
        EXPECT_STREQ(typed.c_str(), app->Model().DisplayName());
        EXPECT_STREQ(L"user02.scg", app->Model().ConfigFileName());
        EXPECT_NE(std::wstring::npos, NameIn(L"user03.scg").find(L"\"Mine\""));
    }
    EXPECT_TRUE(Matching(L"box").empty());   // no question
}

// The current name overwrites its file without a question; the saved copy follows.
TEST_F(SavingUnderName, CurrentNameOverwritesWithoutAsking) {
    uint32_t changed = app->Model().Config().Get()->filterBits;
    EXPECT_EQ(0, app->Catalogue().SaveUnderName(nullptr, L"Mine"));
    EXPECT_TRUE(Matching(L"box").empty());
    EXPECT_EQ(changed, app->Model().SavedConfig()->filterBits);
    EXPECT_FALSE(Exists(user_ + L"user02.scg"));
    EXPECT_TRUE(Logged(L"OvUi->Save: Wrote Config File "));
}

// Another user configuration's name asks first: No keeps the dialog open and the file,
// Yes writes the configuration into that file.
TEST_F(SavingUnderName, OtherUserNameAsks) {
    prompt.answer = IDNO;
    EXPECT_EQ(1, app->Catalogue().SaveUnderName(nullptr, L"One"));
    ASSERT_EQ(1u, g_out.size());
    EXPECT_EQ(L"box Replace the user configuration of that name?" + kQuestion, g_out[0]);
    EXPECT_STREQ(L"Mine", app->Model().Config().Get()->applicationName);
    prompt.answer = IDYES;
    EXPECT_EQ(0, app->Catalogue().SaveUnderName(nullptr, L"One"));
    EXPECT_STREQ(L"user01.scg", app->Model().ConfigFileName());
    EXPECT_STREQ(L"One", app->Model().DisplayName());
    EXPECT_FALSE(Exists(user_ + L"user02.scg"));
}

// The replace question's loop read another configuration or ended the layer: Yes then
// saves nothing -- the configuration now current is not renamed or written under the
// typed name, the file of that name keeps its own -- and the dialog reports a failure.
TEST_F(SavingUnderName, AQuestionWhoseLoopReplacedOrEndedTheConfigurationSavesNothing) {
    for (bool ends : {false, true}) {
        SCOPED_TRACE(ends ? "the layer ends" : "another file is read");
        ASSERT_EQ(1, app->ReadConfigFile((user_ + L"user03.scg").c_str()));
        app->Model().SetInitialised(true);
        g_logLines.clear();
        prompt.answer = IDYES;
        prompt.inside = [&] {
            if (!ends) {
                ASSERT_EQ(1, app->ReadConfigFile((user_ + L"user00.scg").c_str()));
                return;
            }
            app->Texts().resources = nullptr;   // the fixture's to free
            app->TermDLL();
        };
        EXPECT_EQ(-1, app->Catalogue().SaveUnderName(nullptr, L"One"));
        EXPECT_TRUE(Logged(L"OvUi->Save: The configuration was replaced while asking, nothing saved"));
        EXPECT_NE(std::wstring::npos, NameIn(L"user01.scg").find(L"\"One\""));
        EXPECT_EQ(std::wstring::npos, NameIn(L"user01.scg").find(L"\"Zero\""));
        if (ends) {
            EXPECT_EQ(nullptr, app->Model().Config().Get());
        } else {
            EXPECT_STREQ(L"Zero", app->Model().Config().Get()->applicationName);
            EXPECT_STREQ(L"Zero", app->Model().DisplayName());
        }
    }
}

// Failures: 100 files ask for nothing more; no profile folder and a failed write give
// -1 with the old name kept.
TEST_F(SavingUnderName, Failures) {
    wchar_t profiles[MAX_PATH];
    wcscpy(profiles, app->Catalogue().userProfiles);
    app->Catalogue().userProfiles[0] = 0;
    EXPECT_EQ(-1, app->Catalogue().SaveUnderName(nullptr, L"Fresh"));
    EXPECT_STREQ(L"Mine", app->Model().Config().Get()->applicationName);
    EXPECT_TRUE(Logged(L"OvUi->Save: ERROR no Application Data folder"));

    // The profile folder gone: the write fails.
    wcscpy(app->Catalogue().userProfiles, (user_ + L"gone\\").c_str());
    EXPECT_EQ(-1, app->Catalogue().SaveUnderName(nullptr, L"Fresh"));
    EXPECT_STREQ(L"Mine", app->Model().Config().Get()->applicationName);
    EXPECT_TRUE(Logged(L"OvUi->Save: ERROR Writing Config File "));

    wcscpy(app->Catalogue().userProfiles, profiles);
    for (int k = 0; k < 100; ++k) {
        wchar_t name[16];
        wsprintfW(name, L"user%02d.scg", k);
        if (!Exists(user_ + name)) WriteUtf16(user_ + name, L"x");
    }
    g_out.clear();
    EXPECT_EQ(1, app->Catalogue().SaveUnderName(nullptr, L"Fresh"));
    ASSERT_EQ(1u, g_out.size());
    EXPECT_EQ(L"box No free name for a user configuration." + kError, g_out[0]);
    for (int k = 4; k < 100; ++k) {
        wchar_t name[16];
        wsprintfW(name, L"user%02d.scg", k);
        DeleteFileW((user_ + name).c_str());
    }
    DeleteFileW((user_ + L"user02.scg").c_str());
}

}  // namespace
