// The export and import of the add-in's whole settings tree (options and button
// configurations) to and from a settings file ("*.KvoSW"): the system's hive save and
// restore of HKEY_CURRENT_USER\Software\Marovin\Marovin Add-in for SolidWorks.
//
// The hive calls go through a seam (the system's calls by default); a test build of the
// add-in exports SwHiveSeamInstall to put another in. Everything on the host's
// user-interface thread.
#pragma once
#include <windows.h>

namespace vlnsw {

class CSwtestApp;

// The hive calls, with the system calls' arguments and results (Win32 error codes).
class HiveFiles {
public:
    virtual ~HiveFiles() = default;
    virtual LONG SaveKey(HKEY key, const wchar_t* file) = 0;
    virtual LONG RestoreKey(HKEY key, const wchar_t* file) = 0;
};

HiveFiles& Hives();
// Installs hive calls (null: the system's); answers the ones installed before.
HiveFiles* SetHives(HiveFiles* hives);

// The menu's export and import: a file dialog owned by owner, then the hive call; every
// failure is shown as a message. app (null while the add-in object does not exist) saves
// its settings before an export and loads them after an import.
void ExportSettings(CSwtestApp* app, HWND owner);
void ImportSettings(CSwtestApp* app, HWND owner);

}  // namespace vlnsw

// SetHives by an unmangled name, for the test build's exports.
extern "C" vlnsw::HiveFiles* WINAPI SwHiveSeamInstall(vlnsw::HiveFiles* hives);
