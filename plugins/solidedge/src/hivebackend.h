// Saving a registry key into a file and restoring a key from one. The add-in uses the
// system's hive files by default; a test installs a backend of its own (Wine writes its
// own format and its restore restores nothing). Caller's thread; no state.
#pragma once
#include <windows.h>

class HiveBackend {
public:
    virtual ~HiveBackend() = default;
    // Win32 error codes (ERROR_SUCCESS on success). Save expects no file at the path.
    virtual LONG Save(HKEY key, const wchar_t* file) = 0;
    virtual LONG Restore(HKEY key, const wchar_t* file) = 0;
};

// RegSaveKeyW / RegRestoreKeyW.
HiveBackend& SystemHive();
