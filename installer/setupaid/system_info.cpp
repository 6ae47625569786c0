// System facts for the setup program: the WOW64 test and the 64-bit Program Files folder.
#include "setupaid_internal.h"
#include <string.h>

namespace {
const char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const DWORD kValueBufferBytes = 260;
}

extern "C" int WINAPI IsWow64(void) {
    if (!setupaid::wow64Query) return 0;
    BOOL wow64 = FALSE;
    if (!setupaid::wow64Query(GetCurrentProcess(), &wow64)) return 0;
    return wow64 ? 1 : 0;
}

extern "C" int WINAPI GetProgramFilesDir(LPSTR buffer, int size) {
    if (!buffer || size < 1) return SETUPAID_PF_BAD_BUFFER;
    HKEY key = nullptr;
    // The 64-bit view of the registry, also from a 32-bit process.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCurrentVersionKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS) {
        return SETUPAID_PF_NO_KEY;
    }
    // One byte stays free so that a value stored without its terminator still gets one.
    char value[kValueBufferBytes + 1] = {};
    DWORD bytes = kValueBufferBytes;
    LONG read = RegQueryValueExA(key, "ProgramFilesDir", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &bytes);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS) return SETUPAID_PF_NO_VALUE;
    value[bytes < kValueBufferBytes ? bytes : kValueBufferBytes] = '\0';
    size_t needed = strlen(value) + 1;
    if (static_cast<size_t>(size) < needed) return SETUPAID_PF_TOO_SMALL;
    memcpy(buffer, value, needed);
    return SETUPAID_PF_OK;
}
