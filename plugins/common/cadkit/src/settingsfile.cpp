/*
 * Asks for a settings file through the replaceable dialog calls, and holds a process privilege for
 * the span of a scope object. The two parts share no state.
 */
#include "cadkit/settingsfile.h"
#include "uiseams/uiseams.h"

namespace cadkit {

bool AskSettingsFile(bool save, HWND owner, const wchar_t* filter, const wchar_t* extension, std::wstring* path,
                     DWORD* error) {
    // An empty first character means the dialog opens with no file name filled in.
    wchar_t file[260] = {};
    wchar_t title[128] = {};
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = file;
    dialog.nMaxFile = 260;
    dialog.lpstrFileTitle = title;
    dialog.nMaxFileTitle = 128;
    dialog.lpstrDefExt = extension;
    if (save) {
        dialog.lpstrTitle = L"Export Steerline Settings";
        dialog.Flags = OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN;
    } else {
        dialog.lpstrTitle = L"Import Steerline Settings";
    }
    uiseams::UiSeams& ui = uiseams::Ui();
    *error = 0;
    if (save ? ui.GetSaveFileNameW(&dialog) : ui.GetOpenFileNameW(&dialog)) {
        *path = file;
        return true;
    }
    *error = ui.CommDlgExtendedError();
    return false;
}

CPrivilegeScope::CPrivilegeScope(const wchar_t* name) {
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token_)) {
        token_ = nullptr;
        return;
    }
    TOKEN_PRIVILEGES on = {};
    on.PrivilegeCount = 1;
    on.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueW(nullptr, name, &on.Privileges[0].Luid)) return;
    DWORD size = sizeof before_;
    // AdjustTokenPrivileges returns success even when the token lacks the privilege; only the last
    // error tells, so both are checked. before_ receives the earlier state that the destructor
    // restores.
    adjusted_ = AdjustTokenPrivileges(token_, FALSE, &on, sizeof before_, &before_, &size) && GetLastError() == ERROR_SUCCESS;
}

CPrivilegeScope::~CPrivilegeScope() {
    // If the privilege was on already, before_ lists no change and this call alters nothing.
    if (adjusted_) AdjustTokenPrivileges(token_, FALSE, &before_, 0, nullptr, nullptr);
    if (token_) CloseHandle(token_);
}

}  // namespace cadkit
