/*
 * Exports and imports the add-in's registry tree as one hive file. An export first writes the
 * in-memory settings to the registry, because the hive call copies the registry; an import
 * replaces the tree and then reloads memory from it. Both ask for the file first, then run their
 * hive call through OnTree, which holds the privilege and the open key around it and shows a
 * failure.
 */
#include "settingsfile.h"
#include <atomic>
#include <string>
#include "cadkit/settingsfile.h"
#include "commands.h"
#include "messages.h"
#include "resource.h"
#include "swapp.h"

namespace vlnsw {

namespace {

const wchar_t kTree[] = L"Software\\Marovin\\Marovin Add-in for SolidWorks";
// The written \0 and the literal's own terminator give the double null that ends a dialog filter
// list.
const wchar_t kFilter[] = L"SteerLine Settings for SolidWorks\0*.KvoSW\0";

class SystemHives : public HiveFiles {
public:
    LONG SaveKey(HKEY key, const wchar_t* file) override { return RegSaveKeyW(key, file, nullptr); }
    LONG RestoreKey(HKEY key, const wchar_t* file) override { return RegRestoreKeyW(key, file, 0); }
};

SystemHives g_system;
std::atomic<HiveFiles*> g_hives{nullptr};

// The file dialog of the export (save) or import (open); false with nothing to do.
bool AskFile(bool save, HWND owner, std::wstring* path) {
    DWORD error = 0;
    // A failure with error 0 is a plain cancel and stays silent.
    if (cadkit::AskSettingsFile(save, owner, kFilter, L"KvoSW", path, &error)) return true;
    if (error) ShowModuleMessage(owner, IDS_MSG_FILE_NAME, FormatModuleText(IDS_MSG_FILE_NAME, static_cast<long>(error)));
    return false;
}

void ShowError(HWND owner, UINT id, LONG error) {
    ShowModuleMessage(owner, id, FormatModuleText(id, error) + SystemText(static_cast<DWORD>(error)));
}

}  // namespace

HiveFiles& Hives() {
    // Null stands for the system's calls, so nothing has to be installed before first use.
    HiveFiles* h = g_hives.load();
    return h ? *h : g_system;
}

HiveFiles* SetHives(HiveFiles* hives) { return g_hives.exchange(hives); }

// The hive call on the settings tree, under the privilege it needs: true when it
// succeeded, else its failure (or that of opening the tree) shown.
template <class Call>
bool OnTree(HWND owner, const wchar_t* privilege, Call call) {
    // Declared first, so the privilege lasts until after the key is closed on every return path.
    cadkit::CPrivilegeScope held(privilege);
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
        // RegSaveKeyW fails when the file already exists. Deleting here, once the key is open,
        // keeps the old file if the tree cannot be opened.
        DeleteFileW(path.c_str());
        return Hives().SaveKey(key, path.c_str());
    });
}

void ImportSettings(CSwtestApp* app, HWND owner) {
    std::wstring path;
    if (!AskFile(false, owner, &path)) return;
    // A cancelled dialog or failed restore returns before the reload, so the settings in memory
    // stay as they are.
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
