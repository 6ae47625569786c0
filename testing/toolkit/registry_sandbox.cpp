/*
 * Gives a test a private registry by pointing the predefined roots at scratch keys, and offers
 * small helpers to read, write and delete keys. The helpers use the ordinary registry calls, so
 * they follow the redirection while a RegistrySandbox lives and reach the real hives otherwise.
 */
#include "tvtest.h"

namespace tvt {

namespace {
const wchar_t kScratchParent[] = L"Software\\TarnvikTestScratch";
}

RegistrySandbox::RegistrySandbox() {
    static LONG counter = 0;
    root_ = std::wstring(kScratchParent) + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"_" +
            std::to_wstring(InterlockedIncrement(&counter));
    // Overrides still in force are lifted, so that the scratch keys below are made in the real
    // HKEY_CURRENT_USER.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    // An earlier process with the same id may have left its keys behind.
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    RegCreateKeyExW(HKEY_CURRENT_USER, (root_ + L"\\HKLM").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &machine_, nullptr);
    RegCreateKeyExW(HKEY_CURRENT_USER, (root_ + L"\\HKCU").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user_, nullptr);
    RegCreateKeyExW(HKEY_CURRENT_USER, (root_ + L"\\HKCR").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &classes_, nullptr);
    // Redirecting starts only after the three keys exist; with HKEY_CURRENT_USER redirected
    // sooner, the rest would be made inside the sandbox.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_);
    RegOverridePredefKey(HKEY_CURRENT_USER, user_);
    RegOverridePredefKey(HKEY_CLASSES_ROOT, classes_);
}

RegistrySandbox::~RegistrySandbox() {
    // The overrides go before the delete, because root_ is a path in the real HKEY_CURRENT_USER
    // and would not be found through the redirected one.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    if (machine_) RegCloseKey(machine_);
    if (user_) RegCloseKey(user_);
    if (classes_) RegCloseKey(classes_);
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
}

bool RegReadString(HKEY root, const std::wstring& key, const std::wstring& value, std::wstring* out) {
    HKEY k;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    wchar_t buf[2048] = {};
    // One character of the zeroed buffer is withheld, so the text ends in a zero even when the
    // stored value does not. A value that does not fit makes the query fail.
    DWORD type = 0, size = sizeof buf - sizeof(wchar_t);
    LONG r = RegQueryValueExW(k, value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(k);
    if (r != ERROR_SUCCESS) return false;
    if (out) *out = buf;
    return true;
}

bool RegKeyExists(HKEY root, const std::wstring& key) {
    HKEY k;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

bool RegWriteString(HKEY root, const std::wstring& key, const std::wstring& value, const std::wstring& text) {
    HKEY k;
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminating zero: the text 1 is stored as 4 bytes.
    LONG r = RegSetValueExW(k, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
    return r == ERROR_SUCCESS;
}

void WipeSuiteKeys() {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"software\\Marovin");
    RegDeleteTreeW(HKEY_CURRENT_USER, L"software\\Marovin");
}

}  // namespace tvt
