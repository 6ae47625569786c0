// Removing the settings tree, and stopping a running server before an uninstall.
#include "settings.h"
#include <cwchar>
#include <string>

using namespace hvtini;

namespace {

// Deletes the subkeys of an open key, each time the first one the enumeration gives.
bool DeleteSubkeys(HKEY key, DWORD nameChars) {
    std::wstring name(nameChars + 1, L'\0');
    for (;;) {
        DWORD size = nameChars + 1;
        LONG r = RegEnumKeyExW(key, 0, &name[0], &size, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS) return true;
        if (r != ERROR_SUCCESS) return false;
        if (RegDeleteKeyW(key, name.c_str()) != ERROR_SUCCESS) return false;
    }
}

void DeleteChild(const wchar_t* parent, const wchar_t* child) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, parent, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    RegDeleteKeyW(key, child);
    RegCloseKey(key);
}

}  // namespace

extern "C" uint32_t OVAPI OvInitClean(void) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, g_keyPath, 0, KEY_READ | KEY_WRITE | KEY_CREATE_SUB_KEY, &key) !=
        ERROR_SUCCESS)
        return kOk;  // nothing to clean
    bool ok = DeleteSubkeys(key, 511);
    RegCloseKey(key);
    if (!ok || RegDeleteKeyW(HKEY_LOCAL_MACHINE, g_keyPath) != ERROR_SUCCESS) return kFailed;
    std::wstring parent(g_keyPath);
    size_t cut = parent.find_last_of(L'\\');
    if (cut == std::wstring::npos) return kFailed;
    parent.resize(cut);
    return RegDeleteKeyW(HKEY_LOCAL_MACHINE, parent.c_str()) == ERROR_SUCCESS ? kOk : kFailed;
}

extern "C" int32_t WINAPI UninstUnInitialize(HWND, HANDLE, LONG) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, g_keyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
    DeleteSubkeys(key, 49);
    RegCloseKey(key);
    DeleteChild(L"SOFTWARE\\Marovin", L"Tarnvik");
    DeleteChild(L"SOFTWARE", L"Marovin");
    return 0;
}

extern "C" int32_t WINAPI UninstInitialize(HWND, HANDLE, LONG) {
    wchar_t home[MAX_PATH] = {};
    wchar_t version[MAX_PATH] = {};
    OvInitGetHomeDirW(home, MAX_PATH, version, MAX_PATH);
    const wchar_t exe[] = L"KvoSrv.exe";
    if (wcslen(home) + wcslen(exe) + 1 > MAX_PATH) return 0;
    std::wstring path = std::wstring(home) + L"\\" + exe;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return -1;
    // The quoted program path, then the switches: the started server forwards the
    // shutdown to the running one and ends (with none running, it ends at once).
    std::wstring commandLine = L"\"" + path + L"\" -shutdown -quiet";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    return 0;
}
