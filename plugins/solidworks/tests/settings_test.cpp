// The add-in's options at start-up, the export and import of its settings tree (through
// the hive seam, and once through the system's hive save) and the banner.
#include "hostfixture.h"
#include <stdio.h>
#include <commdlg.h>
#include "settingsfile.h"

namespace {

using namespace swtest;

const wchar_t kTree[] = L"Software\\Marovin\\Marovin Add-In for SolidWorks";
const wchar_t kOptions[] = L"Software\\Marovin\\Marovin Add-In for SolidWorks\\Options";

// Returns 0 for a missing value or one of another type; present tells that apart from a stored 0.
DWORD ReadDword(const std::wstring& key, const wchar_t* name, bool* present) {
    DWORD value = 0, size = sizeof value;
    *present = RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
               ERROR_SUCCESS;
    return value;
}

// Creates the missing keys along the path, so a test can write below a subkey that does not exist
// yet.
void WriteDword(const std::wstring& key, const wchar_t* name, DWORD value) {
    HKEY k = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &k, nullptr));
    RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(k);
}

// Hive calls of the tests: a key tree as lines of text ("key PATH", "dword PATH NAME
// VALUE", relative to the saved key). A save onto an existing file fails as the system's
// does; failWith makes both calls fail.
class TextHives : public vlnsw::HiveFiles {
public:
    LONG failWith = ERROR_SUCCESS;
    // Failed calls are counted too, so a count of 0 shows that the add-in did not get as far as
    // the hive call.
    int saves = 0, restores = 0;

    LONG SaveKey(HKEY key, const wchar_t* file) override {
        ++saves;
        if (failWith) return failWith;
        // An export over an existing file therefore succeeds only if the add-in has removed the
        // old file first.
        if (GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES) return ERROR_ALREADY_EXISTS;
        std::string text;
        Dump(key, "", &text);
        return tvt::WriteFileBytes(file, text.data(), text.size()) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
    }
    LONG RestoreKey(HKEY key, const wchar_t* file) override {
        ++restores;
        if (failWith) return failWith;
        std::vector<std::string> lines = tvt::ReadFileLines(file);
        // A missing file and an empty one both give no lines. This comes before the deletion, so
        // the tree is kept when there is nothing to restore.
        if (lines.empty()) return ERROR_FILE_NOT_FOUND;
        // With a null subkey name the contents go but the key itself stays, so the handle can
        // still be used below.
        RegDeleteTreeW(key, nullptr);
        for (const std::string& line : lines) {
            char kind[16] = {}, path[256] = {}, name[128] = {};
            unsigned long value = 0;
            // A "key" line fills two fields and a "dword" line four; anything with fewer than two
            // is skipped. Fields end at white space, so paths and names must have no spaces.
            if (sscanf(line.c_str(), "%15s %255s %127s %lu", kind, path, name, &value) < 2) continue;
            std::wstring sub(path, path + strlen(path));
            if (sub == L".") sub.clear();
            HKEY k = nullptr;
            // An empty name stands for the saved key itself. Missing parents are created as well,
            // so "Drawing\4" needs no earlier line for "Drawing".
            RegCreateKeyExW(key, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
            if (std::string(kind) == "dword") {
                std::wstring n(name, name + strlen(name));
                DWORD v = static_cast<DWORD>(value);
                RegSetValueExW(k, n.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
            }
            RegCloseKey(k);
        }
        return ERROR_SUCCESS;
    }

private:
    // Writes a key's own line, then its DWORD values, then its subkeys by recursion. The key line
    // lets a restore bring back a key without values. A value 3 named Keep in Part\0 becomes
    // "dword Part\0 Keep 3".
    static void Dump(HKEY key, const std::string& path, std::string* out) {
        const std::string here = path.empty() ? "." : path;
        *out += "key " + here + "\n";
        for (DWORD i = 0;; ++i) {
            wchar_t name[128] = {};
            // The call overwrites the length and the size, so both are set anew on each round.
            DWORD length = 128, type = 0, value = 0, size = sizeof value;
            if (RegEnumValueW(key, i, name, &length, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS)
                break;
            if (type == REG_DWORD) *out += "dword " + here + " " + Narrow(name) + " " + Num((long long)value) + "\n";
        }
        for (DWORD i = 0;; ++i) {
            wchar_t name[128] = {};
            DWORD length = 128;
            if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            HKEY sub = nullptr;
            if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
            Dump(sub, path.empty() ? Narrow(name) : path + "\\" + Narrow(name), out);
            RegCloseKey(sub);
        }
    }
};

class Settings : public Host {
protected:
    void InstallHives() {
        // The seam is an export of the loaded add-in, so this has to come after Start.
        install_ = reinterpret_cast<Install>(GetProcAddress(host->Module(), "SwHiveSeamInstall"));
        ASSERT_NE(nullptr, install_);
        install_(&hives);
    }
    void TearDown() override {
        // The hives object belongs to the fixture, so its pointer is taken out of the module
        // before the base class tears down. Tests that did not install it, or have no module left,
        // skip this.
        if (install_ && host && host->Module()) install_(nullptr);
        Host::TearDown();
    }
    // The folder is made on first use, and later names in the same test share it.
    std::wstring File(const wchar_t* name) {
        if (dir_.empty()) dir_ = tvt::ScratchDir(L"vlnsw_settings");
        return dir_ + L"\\" + name;
    }

    typedef vlnsw::HiveFiles*(WINAPI* Install)(vlnsw::HiveFiles*);
    Install install_ = nullptr;
    TextHives hives;
    std::wstring dir_;
};

TEST_F(Settings, TheFirstStartWritesTheDefaultOptions) {
    ASSERT_GT(Start(), 0);
    // Matched by position with the names below: Beep, the third, defaults to 1 and AutoRot, the
    // first, to 0.
    const DWORD defaults[16] = {0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0};
    const wchar_t* names[16] = {L"AutoRot",         L"KeepInView",     L"Beep",           L"Change",
                                L"ZoomToCursor",    L"ScaleConstant",  L"MoveDrawingViewsOnSelect",
                                L"StopPartDetach",  L"PartMoving",     L"Banner",         L"ScrollTreeViews",
                                L"CheckCollision",  L"MoreAccurate",   L"StopOnCollision", L"HearClashes",
                                L"SmartMates"};
    for (int i = 0; i < 16; ++i) {
        bool present = false;
        EXPECT_EQ(defaults[i], ReadDword(kOptions, names[i], &present)) << Narrow(names[i]);
        // ReadDword gives 0 for a missing value too, so the options that default to 0 need this
        // check to show that they were written.
        EXPECT_TRUE(present) << Narrow(names[i]);
    }
    EXPECT_NE(nullptr, FindWindowW(L"#32770", L"Marovin Add-in for SolidWorks Banner"));
}

TEST_F(Settings, OnlyAutoRotPresentResetsEveryOption) {
    WriteDword(kOptions, L"AutoRot", 1);
    WriteDword(kOptions, L"Banner", 0);   // comes after a missing one: not read
    ASSERT_GT(Start(), 0);
    bool present = false;
    // Both stored values are the opposite of their defaults. Had the add-in filled in just the
    // missing options, AutoRot would still be 1 and Banner 0.
    EXPECT_EQ(0u, ReadDword(kOptions, L"AutoRot", &present));
    EXPECT_EQ(1u, ReadDword(kOptions, L"Banner", &present));
    EXPECT_EQ(0u, ReadDword(kOptions, L"SmartMates", &present));
    EXPECT_TRUE(present);
    EXPECT_NE(nullptr, FindWindowW(L"#32770", L"Marovin Add-in for SolidWorks Banner"));
}

TEST_F(Settings, WithoutBeepAndBannerNeitherHappens) {
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    { ASSERT_GT(Start(), 0); }
    Unload();
    // Written after Unload, because unloading saves the options in use and would overwrite these.
    WriteDword(kOptions, L"Beep", 0);
    WriteDword(kOptions, L"Banner", 0);
    const size_t beeps = InCount("CommandEvent 27697 250");
    // The first start had the defaults, with the beep on. One event here shows that the count
    // works, so an unchanged count after the second start means silence.
    ASSERT_EQ(1u, beeps) << DriverLog();
    ASSERT_GT(Start(), 0);
    // Leaves time for a late beep or banner to show up.
    Pump(300);
    EXPECT_EQ(beeps, InCount("CommandEvent 27697 250")) << DriverLog();
    EXPECT_EQ(nullptr, FindWindowW(L"#32770", L"Marovin Add-in for SolidWorks Banner"));
}

TEST_F(Settings, ExportSavesTheWholeTreeAndReplacesAnExistingFile) {
    ASSERT_GT(Start(), 0);
    ASSERT_NO_FATAL_FAILURE(InstallHives());
    // A value outside the Options key, to show that the export covers the whole tree.
    WriteDword(std::wstring(kTree) + L"\\Part\\0", L"Keep", 3);
    const std::wstring file = File(L"old.KvoSW");
    ASSERT_TRUE(tvt::WriteFileBytes(file, "junk", 4));
    // The answer has to be in place before the click, since the dialog is asked for while the menu
    // command runs.
    ui->AnswerFileDialog({true, file, 0});
    host->OpenDocument(SW_DOC_PART, L"Part1");
    ASSERT_TRUE(host->ClickMenu(L"&Export..."));
    ASSERT_EQ(1u, ui->FileDialogs().size());
    const uirecord::FileDialogCall& dialog = ui->FileDialogs()[0];
    EXPECT_TRUE(dialog.save);
    EXPECT_EQ(host->Frame(), dialog.owner);
    EXPECT_EQ(L"Export Steerline Settings", dialog.title);
    EXPECT_EQ(L"SteerLine Settings for SolidWorks|*.KvoSW|", dialog.filter);
    EXPECT_EQ(L"KvoSW", dialog.defaultExtension);
    EXPECT_EQ(static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN), dialog.flags);
    EXPECT_TRUE(ui->MessageBoxes().size() <= 1);   // the driver's absence only
    const std::string saved = tvt::ReadFileBytes(file);
    // The old content is replaced, not added to.
    EXPECT_EQ(std::string::npos, saved.find("junk"));
    EXPECT_NE(std::string::npos, saved.find("dword Options Beep 1")) << saved;
    EXPECT_NE(std::string::npos, saved.find("dword Part\\0 Keep 3")) << saved;
}

TEST_F(Settings, ImportReplacesTheWholeTreeAndTheOptionsInUse) {
    ASSERT_GT(Start(), 0);
    ASSERT_NO_FATAL_FAILURE(InstallHives());
    // Present before the import and absent from the file, so it must be gone afterwards.
    WriteDword(std::wstring(kTree) + L"\\Assembly\\0", L"Gone", 1);
    std::string other = "key .\nkey Options\n";
    const wchar_t* names[16] = {L"AutoRot",        L"KeepInView",    L"Beep",           L"Change",
                                L"ZoomToCursor",   L"ScaleConstant", L"MoveDrawingViewsOnSelect",
                                L"StopPartDetach", L"PartMoving",    L"Banner",         L"ScrollTreeViews",
                                L"CheckCollision", L"MoreAccurate",  L"StopOnCollision", L"HearClashes",
                                L"SmartMates"};
    // All sixteen are given, because a missing one makes the add-in reset the options at start-up.
    // AutoRot 1 and Beep 0 are the opposite of the defaults in use until now.
    for (const wchar_t* n : names) other += "dword Options " + Narrow(n) + " " + (std::wstring(n) == L"AutoRot" ? "1" : "0") + "\n";
    other += "key Drawing\\4\ndword Drawing\\4 Button1 7\n";
    const std::wstring file = File(L"other.KvoSW");
    ASSERT_TRUE(tvt::WriteFileBytes(file, other.data(), other.size()));
    host->OpenDocument(SW_DOC_PART, L"Part1");
    ui->AnswerFileDialog({true, file, 0});
    ASSERT_TRUE(host->ClickMenu(L"&Import..."));
    ASSERT_EQ(1u, ui->FileDialogs().size());
    EXPECT_FALSE(ui->FileDialogs()[0].save);
    EXPECT_EQ(L"Import Steerline Settings", ui->FileDialogs()[0].title);
    EXPECT_EQ(0u, ui->FileDialogs()[0].flags);
    EXPECT_EQ(1, hives.restores);
    bool present = false;
    EXPECT_EQ(1u, ReadDword(kOptions, L"AutoRot", &present));
    EXPECT_EQ(7u, ReadDword(std::wstring(kTree) + L"\\Drawing\\4", L"Button1", &present));
    EXPECT_TRUE(present);
    // The value is of no interest here, only whether it is still present.
    ReadDword(std::wstring(kTree) + L"\\Assembly\\0", L"Gone", &present);
    EXPECT_FALSE(present);
    // The options in use are the imported ones: an export saves them as they came.
    const std::wstring again = File(L"again.KvoSW");
    ui->AnswerFileDialog({true, again, 0});
    ASSERT_TRUE(host->ClickMenu(L"&Export..."));
    const std::string saved = tvt::ReadFileBytes(again);
    // Had the add-in kept its earlier options, this export would show AutoRot 0 and Beep 1.
    EXPECT_NE(std::string::npos, saved.find("dword Options AutoRot 1")) << saved;
    EXPECT_NE(std::string::npos, saved.find("dword Options Beep 0")) << saved;
}

TEST_F(Settings, FailuresAreShownWithTheirCodes) {
    ASSERT_GT(Start(), 0);
    ASSERT_NO_FATAL_FAILURE(InstallHives());
    host->OpenDocument(SW_DOC_PART, L"Part1");
    // Start may already have shown a box, such as the one for the absent driver, so the steps
    // below count from here.
    const size_t shown = ui->MessageBoxes().size();
    // Cancelled: nothing.
    ASSERT_TRUE(host->ClickMenu(L"&Export..."));
    EXPECT_EQ(shown, ui->MessageBoxes().size());
    // The cancelled dialog ends the command before the hive call.
    EXPECT_EQ(0, hives.saves);
    // The dialog failed.
    ui->AnswerFileDialog({false, L"", 0x3002});
    ASSERT_TRUE(host->ClickMenu(L"&Import..."));
    ASSERT_EQ(shown + 1, ui->MessageBoxes().size());
    // 0x3002 is 12290 in decimal. The whole text is compared, so no system text follows this code.
    EXPECT_EQ(L"Error retrieving file name.\nPlease contact Marovin support.\nSystem message (12290): ",
              ui->MessageBoxes().back().text);
    // The hive call failed.
    hives.failWith = ERROR_ACCESS_DENIED;
    ui->AnswerFileDialog({true, File(L"denied.KvoSW"), 0});
    ASSERT_TRUE(host->ClickMenu(L"&Export..."));
    ASSERT_EQ(shown + 2, ui->MessageBoxes().size());
    const std::wstring denied = ui->MessageBoxes().back().text;
    const std::wstring prefix9 =
        L"Error processing the Steerline settings file.\nPlease contact Marovin support.\nSystem message (5): ";
    EXPECT_EQ(0u, denied.find(prefix9)) << Narrow(denied);
    // The system's wording depends on its language, so only its presence is checked.
    EXPECT_GT(denied.size(), prefix9.size());   // the system's text follows
    // The settings tree is gone.
    hives.failWith = ERROR_SUCCESS;
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(HKEY_CURRENT_USER, kTree));
    // The tree deletion normally removes this key as well, so the result is not looked at.
    RegDeleteKeyW(HKEY_CURRENT_USER, kTree);
    ui->AnswerFileDialog({true, File(L"none.KvoSW"), 0});
    ASSERT_TRUE(host->ClickMenu(L"&Import..."));
    ASSERT_EQ(shown + 3, ui->MessageBoxes().size());
    const std::wstring prefix8 =
        L"Error accessing the Windows Registry.\nPlease contact Marovin support.\nSystem message (2): ";
    EXPECT_EQ(0u, ui->MessageBoxes().back().text.find(prefix8)) << Narrow(ui->MessageBoxes().back().text);
    // The text hives would also answer 2 for the file that does not exist. A count of 0 shows that
    // this code came from the missing registry key instead.
    EXPECT_EQ(0, hives.restores);
}

TEST_F(Settings, TheSystemsHiveSaveWritesTheFile) {
    ASSERT_GT(Start(), 0);
    host->OpenDocument(SW_DOC_PART, L"Part1");
    const std::wstring file = File(L"real.KvoSW");
    ui->AnswerFileDialog({true, file, 0});
    ASSERT_TRUE(host->ClickMenu(L"&Export..."));
    // The hives are not installed here, so the save goes to the system. A failed save would add a
    // second box.
    EXPECT_EQ(1u, ui->MessageBoxes().size()) << Narrow(ui->MessageBoxes().back().text);   // the driver's absence
    EXPECT_FALSE(tvt::ReadFileBytes(file).empty());
}

TEST_F(Settings, TheBannerHidesAfterThreeSecondsButNotOnEnterOrEscape) {
    // Taken before Start, so the measured time includes the start-up and cannot come out shorter
    // than the banner's own time.
    const DWORD start = GetTickCount();
    ASSERT_GT(Start(), 0);
    const HWND banner = FindWindowW(L"#32770", L"Marovin Add-in for SolidWorks Banner");
    ASSERT_NE(nullptr, banner);
    EXPECT_TRUE(IsWindowVisible(banner));
    RECT r = {};
    GetWindowRect(banner, &r);
    EXPECT_EQ(400, r.right - r.left);
    EXPECT_EQ(320, r.bottom - r.top);
    // The parent of a top-level window is the desktop, so the banner is not a child of the host's
    // frame.
    EXPECT_EQ(GetDesktopWindow(), GetAncestor(banner, GA_PARENT));
    const HWND picture = GetDlgItem(banner, 1063);
    ASSERT_NE(nullptr, picture);
    EXPECT_NE(nullptr, reinterpret_cast<HBITMAP>(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(banner, IDOK)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(banner, IDCANCEL)));
    // A dialog turns Enter into IDOK and Escape into IDCANCEL, so these commands stand for the two
    // keys.
    SendMessageW(banner, WM_COMMAND, IDOK, 0);
    SendMessageW(banner, WM_COMMAND, IDCANCEL, 0);
    SendMessageW(banner, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(IsWindowVisible(banner));
    ASSERT_TRUE(Until([&] { return !IsWindowVisible(banner); }, 6000));
    // The margin of 100 ms allows for the coarse steps of the tick count. The unsigned difference
    // stays right when the counter wraps.
    EXPECT_GE(GetTickCount() - start, 2900u);
    EXPECT_TRUE(IsWindow(banner));   // hidden, not destroyed
    Unload();
    EXPECT_FALSE(IsWindow(banner));
}

TEST_F(Settings, AClickOnThePictureHidesTheBannerAtOnce) {
    ASSERT_GT(Start(), 0);
    const HWND banner = FindWindowW(L"#32770", L"Marovin Add-in for SolidWorks Banner");
    ASSERT_NE(nullptr, banner);
    // Well inside the three seconds, so it is the click that hides the banner and not its timer.
    Pump(1000);
    const HWND picture = GetDlgItem(banner, 1063);
    SendMessageW(banner, WM_COMMAND, MAKEWPARAM(1063, STN_CLICKED), reinterpret_cast<LPARAM>(picture));
    EXPECT_FALSE(IsWindowVisible(banner));
    // A timer message later does nothing.
    ShowWindow(banner, SW_SHOWNA);
    SendMessageW(banner, WM_TIMER, 1, 0);
    // With the first second this makes 3.5 s, past the time at which the banner would have hidden
    // itself. A timer still running would hide it again.
    Pump(2500);
    EXPECT_TRUE(IsWindowVisible(banner));
}

}  // namespace
