// The per-process key path and the key primitives exported to the server.
#include "settings.h"
#include <cwchar>

namespace hvtini {

// Shared by the functions that open, create or report the key. It always begins with
// HVT_SETTINGS_KEY, optionally followed by the suffix from OvInitSetCurrentApp.
wchar_t g_keyPath[HVT_KEY_PATH_CHARS] = HVT_SETTINGS_KEY;

void ResetKeyPath() {
    CopyText(g_keyPath, HVT_KEY_PATH_CHARS, HVT_SETTINGS_KEY);
}

}  // namespace hvtini

using namespace hvtini;

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    // Only process attach may reset the path; doing it for each new thread would drop a suffix
    // already set.
    if (reason == DLL_PROCESS_ATTACH) ResetKeyPath();
    return TRUE;
}

extern "C" uint32_t OVAPI OvInitSetCurrentApp(const wchar_t* suffix) {
    if (!suffix) return kBadArgument;
    size_t base = wcslen(HVT_SETTINGS_KEY);
    if (base + wcslen(suffix) >= HVT_KEY_PATH_CHARS) return kBadArgument;  // would not fit: refused
    // Starting from the base path makes a new suffix replace the old one instead of adding to it.
    // An empty suffix returns to the base key, and a refused one leaves the current path as it
    // was.
    ResetKeyPath();
    wcscat(g_keyPath, suffix);
    return kOk;
}

extern "C" uint32_t OVAPI OvInitGetCurrentAppW(wchar_t* buffer, int32_t length) {
    if (!buffer || length < 1) return kBadArgument;
    CopyText(buffer, length, g_keyPath);
    return kOk;
}

// The caller closes the key. Full access below HKLM normally takes administrator rights, so plain
// readers should pass a nonzero readOnly.
extern "C" uint32_t OVAPI OvInitOpenHvtKey(HKEY root, HKEY* key, uint32_t readOnly) {
    if (!key) return kBadArgument;
    return RegOpenKeyExW(root, g_keyPath, 0, readOnly ? KEY_READ : KEY_ALL_ACCESS, key) == ERROR_SUCCESS ? kOk : kFailed;
}

// Opens the key if it exists and otherwise creates it with its missing parents. The caller closes
// it.
extern "C" uint32_t OVAPI OvInitCreateHvtKey(HKEY root, HKEY* key) {
    if (!key) return kBadArgument;
    return RegCreateKeyExW(root, g_keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key,
                           nullptr) == ERROR_SUCCESS ? kOk : kFailed;
}

extern "C" uint32_t OVAPI OvInitSetValue(HKEY key, const wchar_t* name, const wchar_t* text) {
    if (!name || !text) return kBadArgument;
    // The size is in bytes and includes the terminator: "COM1" gives (4 + 1) * 2 = 10.
    DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS
               ? kOk : kFailed;
}
