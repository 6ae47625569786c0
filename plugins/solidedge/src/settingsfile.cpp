// Export and import of the add-in's whole settings tree as a registry hive file.
#include "hivebackend.h"
#include <strsafe.h>
#include <string>
#include "processwide.h"
#include "resource.h"
#include "seapp.h"
#include "uiseams/uiseams.h"

namespace {

const wchar_t kCaption[] = L"Steerline";
const wchar_t kFilter[] = L"SteerLine Settings for Solid Edge\0*.KvoSE\0";
const wchar_t kExtension[] = L"KvoSE";

class SystemHiveBackend : public HiveBackend {
public:
    LONG Save(HKEY key, const wchar_t* file) override { return RegSaveKeyW(key, file, nullptr); }
    LONG Restore(HKEY key, const wchar_t* file) override { return RegRestoreKeyW(key, file, 0); }
};

// Enables one privilege of the process token while it lives, then puts back the state
// it had. Failures are ignored (the save or restore then reports its own).
class PrivilegeScope {
public:
    explicit PrivilegeScope(const wchar_t* name) {
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token_)) {
            token_ = nullptr;
            return;
        }
        TOKEN_PRIVILEGES enable = {};
        enable.PrivilegeCount = 1;
        enable.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (!LookupPrivilegeValueW(nullptr, name, &enable.Privileges[0].Luid)) return;
        DWORD size = sizeof previous_;
        adjusted_ = AdjustTokenPrivileges(token_, FALSE, &enable, sizeof previous_, &previous_, &size) && GetLastError() == ERROR_SUCCESS;
    }
    ~PrivilegeScope() {
        if (adjusted_) AdjustTokenPrivileges(token_, FALSE, &previous_, 0, nullptr, nullptr);
        if (token_) CloseHandle(token_);
    }
    PrivilegeScope(const PrivilegeScope&) = delete;
    PrivilegeScope& operator=(const PrivilegeScope&) = delete;

private:
    HANDLE token_ = nullptr;
    TOKEN_PRIVILEGES previous_ = {};
    bool adjusted_ = false;
};

// The message of the string with the code, and the system's text for it when asked.
void ShowError(HWND owner, UINT id, DWORD code, bool systemText) {
    std::wstring format;
    LoadResourceString(id, &format);
    wchar_t message[1024] = {};
    StringCchPrintfW(message, 1024, format.c_str(), static_cast<int>(code));
    if (systemText) {
        wchar_t* text = nullptr;
        if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                           reinterpret_cast<wchar_t*>(&text), 0, nullptr) && text) {
            StringCchCatW(message, 1024, text);
            LocalFree(text);
        }
    }
    uiseams::Ui().MessageBoxW(owner, message, kCaption, MB_OK);
}

// The file dialog; false (with the error shown when there is one) on failure or cancel.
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
    dialog.lpstrDefExt = kExtension;
    BOOL chosen;
    if (save) {
        dialog.lpstrTitle = L"Export Steerline Settings";
        dialog.Flags = OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN;
        chosen = uiseams::Ui().GetSaveFileNameW(&dialog);
    } else {
        dialog.lpstrTitle = L"Import Steerline Settings";
        chosen = uiseams::Ui().GetOpenFileNameW(&dialog);
    }
    if (!chosen) {
        const DWORD error = uiseams::Ui().CommDlgExtendedError();
        if (error) ShowError(owner, IDS_FILE_NAME_ERROR, error, false);
        return false;
    }
    *path = file;
    return true;
}

// The settings tree opened for the save or restore; null with the error shown.
HKEY OpenTree(HWND owner) {
    HKEY key = nullptr;
    const LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, CCommands::kRootKey, 0, KEY_ALL_ACCESS, &key);
    if (result != ERROR_SUCCESS) {
        ShowError(owner, IDS_REGISTRY_ERROR, static_cast<DWORD>(result), true);
        return nullptr;
    }
    return key;
}

// The path as the system's file calls take it: in the long form ("\\?\") when it has
// MAX_PATH characters or more.
std::wstring Usable(const std::wstring& path) {
    if (path.size() < MAX_PATH || path.compare(0, 4, L"\\\\?\\") == 0) return path;
    if (path.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

// A name in the folder of the chosen file that no file has (the export is written there
// first; the save expects no file); empty with the error when none is found.
std::wstring TemporaryBeside(const std::wstring& chosen, DWORD* error) {
    const std::wstring folder = chosen.substr(0, chosen.find_last_of(L'\\') + 1);
    const DWORD seed = GetTickCount() ^ GetCurrentProcessId();
    *error = ERROR_FILE_EXISTS;
    for (DWORD n = 0; n < 256; ++n) {
        wchar_t name[16];
        StringCchPrintfW(name, 16, L"~kvo%04x.tmp", static_cast<unsigned>((seed + n) & 0xFFFF));
        const std::wstring path = Usable(folder + name);
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        *error = GetLastError();
        if (*error == ERROR_FILE_NOT_FOUND) return path;
        if (*error != ERROR_ACCESS_DENIED) break;
    }
    return std::wstring();
}

}  // namespace

HiveBackend& SystemHive() {
    static SystemHiveBackend backend;
    return backend;
}

void CSEApp::ExportSettings() {
    if (commands_) commands_->SaveAll();
    options.Save();
    const comkit::ComPtr<CSEApp> hold(this);
    const HWND owner = HostOwnerWindow();
    std::wstring path;
    if (!AskFile(true, owner, &path) || detached_) return;
    PrivilegeScope privilege(SE_BACKUP_NAME);
    HKEY tree = OpenTree(owner);
    if (!tree) return;
    // Written beside the chosen file first, under a name of its own: an existing file is
    // replaced only by a complete export, and no other file is touched.
    DWORD error = ERROR_SUCCESS;
    const std::wstring temporary = TemporaryBeside(path, &error);
    LONG result = temporary.empty() ? static_cast<LONG>(error) : hive->Save(tree, temporary.c_str());
    RegCloseKey(tree);
    if (result == ERROR_SUCCESS && !MoveFileExW(temporary.c_str(), Usable(path).c_str(), MOVEFILE_REPLACE_EXISTING))
        result = static_cast<LONG>(GetLastError());
    if (result != ERROR_SUCCESS) {
        if (!temporary.empty()) DeleteFileW(temporary.c_str());
        ShowError(owner, IDS_SETTINGS_FILE_ERROR, static_cast<DWORD>(result), true);
    }
}

void CSEApp::ImportSettings() {
    const comkit::ComPtr<CSEApp> hold(this);
    const HWND owner = HostOwnerWindow();
    std::wstring path;
    if (!AskFile(false, owner, &path) || detached_) return;
    PrivilegeScope privilege(SE_RESTORE_NAME);
    HKEY tree = OpenTree(owner);
    if (!tree) return;
    const LONG result = hive->Restore(tree, path.c_str());
    RegCloseKey(tree);
    if (result != ERROR_SUCCESS) {
        ShowError(owner, IDS_SETTINGS_FILE_ERROR, static_cast<DWORD>(result), true);
        return;
    }
    if (commands_) {
        commands_->LoadAll();
        commands_->PublishAll(true);
    }
    options.Load();
}
