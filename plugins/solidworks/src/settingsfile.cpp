#include "settingsfile.h"
#include <atomic>
#include <string>
#include "commands.h"
#include "messages.h"
#include "resource.h"
#include "swapp.h"
#include "uiseams/uiseams.h"

namespace vlnsw {

namespace {

const wchar_t kTree[] = L"Software\\Marovin\\Marovin Add-in for SolidWorks";
const wchar_t kFilter[] = L"SteerLine Settings for SolidWorks\0*.KvoSW\0";

class SystemHives : public HiveFiles {
public:
    LONG SaveKey(HKEY key, const wchar_t* file) override { return RegSaveKeyW(key, file, nullptr); }
    LONG RestoreKey(HKEY key, const wchar_t* file) override { return RegRestoreKeyW(key, file, 0); }
};

SystemHives g_system;
std::atomic<HiveFiles*> g_hives{nullptr};

// A privilege of the process token switched on for the life of the object, then put
// back as it was; failures are ignored.
class Privilege {
public:
    explicit Privilege(const wchar_t* name) {
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token_)) return;
        TOKEN_PRIVILEGES on = {};
        on.PrivilegeCount = 1;
        on.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (!LookupPrivilegeValueW(nullptr, name, &on.Privileges[0].Luid)) return;
        DWORD size = sizeof before_;
        adjusted_ = AdjustTokenPrivileges(token_, FALSE, &on, sizeof before_, &before_, &size) &&
                    GetLastError() == ERROR_SUCCESS;
    }
    ~Privilege() {
        if (adjusted_) AdjustTokenPrivileges(token_, FALSE, &before_, 0, nullptr, nullptr);
        if (token_) CloseHandle(token_);
    }
    Privilege(const Privilege&) = delete;
    Privilege& operator=(const Privilege&) = delete;

private:
    HANDLE token_ = nullptr;
    TOKEN_PRIVILEGES before_ = {};
    bool adjusted_ = false;
};

// The file dialog of the export (save) or import (open); false with nothing to do.
bool AskFile(bool save, HWND owner, std::wstring* path) {
    wchar_t file[260] = {};
    wchar_t title[128] = {};
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kFilter;
    dialog.lpstrFile = file;
    dialog.nMaxFile = 260;
    dialog.lpstrFileTitle = title;
    dialog.nMaxFileTitle = 128;
    dialog.lpstrDefExt = L"KvoSW";
    if (save) {
        dialog.lpstrTitle = L"Export Steerline Settings";
        dialog.Flags = OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN;
    } else {
        dialog.lpstrTitle = L"Import Steerline Settings";
    }
    uiseams::UiSeams& ui = uiseams::Ui();
    if (save ? ui.GetSaveFileNameW(&dialog) : ui.GetOpenFileNameW(&dialog)) {
        *path = file;
        return true;
    }
    if (DWORD error = ui.CommDlgExtendedError()) ShowModuleMessage(owner, IDS_MSG_FILE_NAME, FormatModuleText(IDS_MSG_FILE_NAME, static_cast<long>(error)));
    return false;
}

void ShowError(HWND owner, UINT id, LONG error) {
    ShowModuleMessage(owner, id, FormatModuleText(id, error) + SystemText(static_cast<DWORD>(error)));
}

}  // namespace

HiveFiles& Hives() {
    HiveFiles* h = g_hives.load();
    return h ? *h : g_system;
}

HiveFiles* SetHives(HiveFiles* hives) { return g_hives.exchange(hives); }

// The hive call on the settings tree, under the privilege it needs: true when it
// succeeded, else its failure (or that of opening the tree) shown.
template <class Call>
bool OnTree(HWND owner, const wchar_t* privilege, Call call) {
    Privilege held(privilege);
    HKEY key = nullptr;
    LONG error = RegOpenKeyExW(HKEY_CURRENT_USER, kTree, 0, KEY_ALL_ACCESS, &key);
    if (error != ERROR_SUCCESS) {
        ShowError(owner, IDS_MSG_REGISTRY, error);
        return false;
    }
    error = call(key);
    RegCloseKey(key);
    if (error == ERROR_SUCCESS) return true;
    ShowError(owner, IDS_MSG_SETTINGS_FILE, error);
    return false;
}

void ExportSettings(CSwtestApp* app, HWND owner) {
    if (app) {
        if (app->Commands()) app->Commands()->SaveAll();
        app->Options().Save();
    }
    std::wstring path;
    if (!AskFile(true, owner, &path)) return;
    OnTree(owner, SE_BACKUP_NAME, [&](HKEY key) {
        DeleteFileW(path.c_str());
        return Hives().SaveKey(key, path.c_str());
    });
}

void ImportSettings(CSwtestApp* app, HWND owner) {
    std::wstring path;
    if (!AskFile(false, owner, &path)) return;
    if (!OnTree(owner, SE_RESTORE_NAME, [&](HKEY key) { return Hives().RestoreKey(key, path.c_str()); })) return;
    if (!app) return;
    if (CCommands* commands = app->Commands()) {
        commands->LoadAll();
        commands->Resolve(true);
    }
    app->Options().Load();
}

}  // namespace vlnsw

extern "C" vlnsw::HiveFiles* WINAPI SwHiveSeamInstall(vlnsw::HiveFiles* hives) { return vlnsw::SetHives(hives); }
