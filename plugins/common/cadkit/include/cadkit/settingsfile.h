// What the CAD add-ins' settings-file export and import share: the file dialog of the
// menu's export (save) and import (open) of "Steerline" settings, and the privilege a
// hive save or restore of the settings tree needs, switched on around the call.
//
// Lifecycle: the menu command asks for the file (AskSettingsFile), then holds a
// CPrivilegeScope while it saves or restores the tree. Host user-interface thread only;
// the dialog's modal loop may change what the caller holds (it takes it again after).
#pragma once
#include <windows.h>
#include <string>

namespace cadkit {

// The file dialog through the user-interface seams: true with the chosen path; false
// when nothing is to be done, with *error the dialog's extended error (0: cancelled).
// filter and extension are the add-in's ("...\0*.KvoSE\0", "KvoSE").
bool AskSettingsFile(bool save, HWND owner, const wchar_t* filter, const wchar_t* extension, std::wstring* path,
                     DWORD* error);

// A privilege of the process token switched on for the life of the object, then put back
// as it was. Failures are ignored (the save or restore then reports its own).
class CPrivilegeScope {
public:
    explicit CPrivilegeScope(const wchar_t* name);
    ~CPrivilegeScope();
    CPrivilegeScope(const CPrivilegeScope&) = delete;
    CPrivilegeScope& operator=(const CPrivilegeScope&) = delete;

private:
    HANDLE token_ = nullptr;
    TOKEN_PRIVILEGES before_ = {};
    bool adjusted_ = false;
};

}  // namespace cadkit
