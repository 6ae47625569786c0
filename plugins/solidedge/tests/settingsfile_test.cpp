// Export and import of the settings tree, with the test's own hive backend.
#include <algorithm>
#include <vector>
#include "addinfixture.h"
#include "commands.h"
#include "comkit/comerror.h"
#include "options.h"
#include "resource.h"
#include "texthive.h"

namespace {

// The tests connect the add-in, put a TextHive in place of its hive backend, and export or import
// through a path that the recorded file dialog hands out. Command 11 exports and command 10
// imports; some tests call ExportSettings or ImportSettings directly instead. The dialog's answer
// is set before the call that opens it. Results are checked in the written file, the folder, the
// recorded message boxes, the registry and the options in memory.
class SettingsFile : public AddInFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, Connect());
        App().hive = &hive;
        // The process id keeps test programs that run at the same time apart.
        file = tvt::TestDir() + L"\\settings_" + std::to_wstring(GetCurrentProcessId()) + L".KvoSE";
        DeleteFileW(file.c_str());
    }
    void TearDown() override {
        DeleteFileW(file.c_str());
        DeleteFileW((file + L".tmp").c_str());
    }
    void Choose() { ui.AnswerFileDialog({true, file, 0}); }
    HRESULT Run(LONG id) { return host.FireAddIn([&](ISeHostAddInEvents* s) { return s->OnCommand(id); }); }
    // Builds the expected text by putting the code in decimal in place of the first %d, so 0x3002
    // appears as 12290. The resource text has to contain a %d.
    std::wstring Message(UINT id, DWORD code) {
        std::wstring format;
        LoadResourceString(id, &format);
        const size_t at = format.find(L"%d");
        return format.substr(0, at) + std::to_wstring(code) + format.substr(at + 2);
    }
    // Reads the registry and not the options object, so a test can tell a stored setting from one
    // held in memory. If the value is missing 99 comes back, which matches no expectation.
    DWORD StoredBeep() {
        DWORD v = 99, size = sizeof v;
        RegGetValueW(HKEY_CURRENT_USER, COptions::kOptionsKey, L"Beep", RRF_RT_REG_DWORD, nullptr, &v, &size);
        return v;
    }

    TextHive hive;
    std::wstring file;
};

TEST_F(SettingsFile, ExportSavesTheOptionsAndReplacesAnExistingFile) {
    tvt::WriteFileBytes(file, "old", 3);
    // The option changes in memory alone, so the 0 in the written text shows that the export
    // stores the options before it saves the tree.
    App().options.Beep = 0;
    Choose();
    EXPECT_EQ(S_OK, Run(11));
    EXPECT_TRUE(ui.MessageBoxes().empty());
    const std::string written = tvt::ReadFileBytes(file);
    EXPECT_EQ(0u, written.find(kMarker));
    EXPECT_NE(std::string::npos, written.find("Options\tBeep\td\t0\n")) << written;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((file + L".tmp").c_str()));
    // Windows saves a registry hive only for a caller with the backup privilege enabled, so it has
    // to be on during the save and back to its former state afterwards.
    EXPECT_TRUE(hive.privilegeDuringSave);
    EXPECT_FALSE(PrivilegeEnabled(SE_BACKUP_NAME)) << "the privilege's state before the export is back";
    ASSERT_EQ(1u, ui.FileDialogs().size());
    const uirecord::FileDialogCall& dialog = ui.FileDialogs()[0];
    EXPECT_TRUE(dialog.save);
    EXPECT_EQ(L"Export Steerline Settings", dialog.title);
    EXPECT_EQ(L"KvoSE", dialog.defaultExtension);
    // The mask picks out these two flags, so the dialog may carry others as well.
    EXPECT_EQ(static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN), dialog.flags & (OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN));
}

// The names in a folder, sorted.
std::vector<std::wstring> Names(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L"..")) names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // FindFirstFileW promises no order; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// The export is written under a name of its own beside the chosen file: a file named
// like the chosen one with ".tmp" stays, and nothing else is left behind.
TEST_F(SettingsFile, TheExportTouchesNoOtherFileOfTheFolder) {
    const std::wstring folder = tvt::TestDir() + L"\\export_" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring chosen = folder + L"\\settings.KvoSE";
    tvt::WriteFileBytes(chosen + L".tmp", "mine", 4);
    ui.AnswerFileDialog({true, chosen, 0});
    App().ExportSettings();
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_EQ(0u, tvt::ReadFileBytes(chosen).find(kMarker));
    EXPECT_EQ("mine", tvt::ReadFileBytes(chosen + L".tmp"));
    EXPECT_EQ((std::vector<std::wstring>{L"settings.KvoSE", L"settings.KvoSE.tmp"}), Names(folder));
    // A failed save leaves nothing either.
    hive.saveError = ERROR_WRITE_FAULT;
    ui.AnswerFileDialog({true, chosen, 0});
    App().ExportSettings();
    EXPECT_EQ(1u, ui.MessageBoxes().size());
    // The same two names as before: the file of the failed save is gone, and the earlier export is
    // still there.
    EXPECT_EQ((std::vector<std::wstring>{L"settings.KvoSE", L"settings.KvoSE.tmp"}), Names(folder));
    for (const std::wstring& name : Names(folder)) DeleteFileW((folder + L"\\" + name).c_str());
    RemoveDirectoryW(folder.c_str());
}

// The file dialog hands out paths of up to 259 characters; the export's own file beside
// one may need more.
TEST_F(SettingsFile, ALongChosenPathExports) {
    // A folder of 247 characters, the most a folder may have.
    std::wstring folder = tvt::TestDir() + L"\\long_" + std::to_wstring(GetCurrentProcessId()) + L"_";
    // The subtraction in the next step is unsigned and would wrap for a base longer than 247
    // characters, so the test stops here first.
    ASSERT_LT(folder.size(), 200u);
    folder.append(247 - folder.size(), L'f');
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError();
    for (size_t length = 256; length <= 259; ++length) {
        SCOPED_TRACE(length);
        std::wstring chosen = folder + L"\\";
        // Folder and backslash take 248 characters and the extension 6, so a length of 256 leaves
        // two letters for the name and 259 leaves five.
        chosen.append(length - chosen.size() - 6, L'n');
        chosen += L".KvoSE";
        ASSERT_EQ(length, chosen.size());
        ui.AnswerFileDialog({true, chosen, 0});
        App().ExportSettings();
        EXPECT_TRUE(ui.MessageBoxes().empty()) << (ui.MessageBoxes().empty() ? "" : comkit::Utf8(ui.MessageBoxes()[0].text));
        EXPECT_EQ(0u, tvt::ReadFileBytes(chosen).find(kMarker));
        // The chosen file alone is left; it is deleted at the end of each round, so the count
        // starts from an empty folder.
        EXPECT_EQ(1u, Names(folder).size());
        DeleteFileW(chosen.c_str());
    }
    RemoveDirectoryW(folder.c_str());
}

TEST_F(SettingsFile, AFailedExportKeepsTheExistingFileAndSaysWhy) {
    tvt::WriteFileBytes(file, "old", 3);
    hive.saveError = ERROR_PRIVILEGE_NOT_HELD;
    Choose();
    EXPECT_EQ(S_OK, Run(11));
    EXPECT_EQ("old", tvt::ReadFileBytes(file));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((file + L".tmp").c_str()));
    ASSERT_EQ(1u, ui.MessageBoxes().size());
    // Comparing the start only lets the box go on with more text after the message and its code.
    EXPECT_EQ(0u, ui.MessageBoxes()[0].text.find(Message(IDS_SETTINGS_FILE_ERROR, ERROR_PRIVILEGE_NOT_HELD)));
    EXPECT_EQ(static_cast<UINT>(MB_OK), ui.MessageBoxes()[0].style);
}

TEST_F(SettingsFile, ADialogCancelledSaysNothingAFailedOneSaysItsCode) {
    // Code 0 with a failed dialog means the user cancelled, as CommDlgExtendedError reports it; a
    // code other than 0 is an error the user has to see.
    ui.AnswerFileDialog({false, L"", 0});
    App().ExportSettings();
    EXPECT_TRUE(ui.MessageBoxes().empty());
    ui.AnswerFileDialog({false, L"", 0x3002});
    App().ImportSettings();
    ASSERT_EQ(1u, ui.MessageBoxes().size());
    EXPECT_EQ(Message(IDS_FILE_NAME_ERROR, 0x3002), ui.MessageBoxes()[0].text);
    EXPECT_EQ(L"Import Steerline Settings", ui.FileDialogs()[1].title);
    EXPECT_FALSE(ui.FileDialogs()[1].save);
}

TEST_F(SettingsFile, AFileThatIsNoHiveIsRefusedAndAGoodOneReloadsTheOptions) {
    tvt::WriteFileBytes(file, "not a hive", 10);
    App().options.Beep = 1;
    // Registry and memory both hold 1 before the import, so the checks below show that a refused
    // file changes neither.
    App().options.Save();
    Choose();
    EXPECT_EQ(S_OK, Run(10));
    ASSERT_EQ(1u, ui.MessageBoxes().size());
    EXPECT_EQ(0u, ui.MessageBoxes()[0].text.find(Message(IDS_SETTINGS_FILE_ERROR, ERROR_BADDB)));
    EXPECT_EQ(1u, StoredBeep());
    EXPECT_EQ(1, App().options.Beep);

    DeleteFileW(file.c_str());
    // The file is exported with Beep 0, then 1 is stored over it. The import has to bring the 0
    // back in the registry and in the options object.
    App().options.Beep = 0;
    Choose();
    App().ExportSettings();
    App().options.Beep = 1;
    App().options.Save();
    Choose();
    App().ImportSettings();
    // The one box is still that of the refused file, so neither the export nor the import added
    // another.
    EXPECT_EQ(1u, ui.MessageBoxes().size());
    EXPECT_EQ(0u, StoredBeep());
    EXPECT_EQ(0, App().options.Beep);
    EXPECT_TRUE(hive.privilegeDuringRestore);
    EXPECT_FALSE(PrivilegeEnabled(SE_RESTORE_NAME));
}

}  // namespace
