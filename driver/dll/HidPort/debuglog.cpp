/*
 * Appends text to a log file whose path is looked up in the registry on each call, so a changed
 * setting takes effect at once and no file stays open between calls.
 */
#include "debuglog.h"
#include <windows.h>
#include <stdio.h>
#include "hvtini.h"

namespace hidport {
namespace {
const wchar_t kDefaultPath[] = L"C:\\Program Files\\Marovin\\Marovin Tarnvik\\tarnvik.log";
const wchar_t kSetting[] = L"HidDebugLog";
}  // namespace

std::wstring DebugLogPath() {
    HKEY key = nullptr;
    if (OvInitOpenHvtKey(HKEY_LOCAL_MACHINE, &key, 1) != 0) return kDefaultPath;
    wchar_t path[MAX_PATH] = {};
    DWORD type = 0;
    // Leaves room for a terminator, as registry strings may be stored without one.
    DWORD bytes = sizeof(path) - sizeof(wchar_t);
    LONG r = RegQueryValueExW(key, kSetting, nullptr, &type, reinterpret_cast<BYTE*>(path), &bytes);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_SZ || path[0] == 0) return kDefaultPath;
    path[MAX_PATH - 1] = 0;
    return path;
}

void DebugLog(const char* text) {
    if (!text) return;
    FILE* file = _wfopen(DebugLogPath().c_str(), L"at");
    if (!file) return;
    fputs(text, file);
    fclose(file);
}

}  // namespace hidport
