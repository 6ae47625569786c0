/*
 * Keeps one registry handle and turns the results of the system calls into true or false. Open and
 * Create first drop the handle held before and store the new one only once the system call has
 * succeeded, so a failure leaves the object closed. The value calls and EnumSubkey use that handle
 * and answer false without one, while DeleteKey works from a root and a path alone. Error codes
 * are not passed on, so a caller cannot tell a missing value from a refused access.
 */
#include "settingskey.h"
#include <string.h>
#include <vector>

namespace {

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

}  // namespace

bool CSettingsKey::Open(HKEY root, const std::wstring& path) {
    Close();
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
    key_ = key;
    return true;
}

bool CSettingsKey::Close() {
    if (!key_) return false;
    LONG r = RegCloseKey(key_);
    key_ = nullptr;
    return r == ERROR_SUCCESS;
}

bool CSettingsKey::Create(HKEY root, const std::wstring& path) {
    Close();
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    key_ = key;
    return true;
}

bool CSettingsKey::DeleteKey(HKEY root, const std::wstring& path) { return RegDeleteKeyW(root, path.c_str()) == ERROR_SUCCESS; }

bool CSettingsKey::QueryDword(const wchar_t* name, DWORD* value) const {
    if (!key_) return false;
    // Zeroed so that a shorter value fills only the low bytes: a single stored byte 07 reads as 7.
    // A value longer than four bytes fails the query with ERROR_MORE_DATA, and *value stays
    // untouched.
    BYTE data[4] = {};
    DWORD size = sizeof data;
    if (RegQueryValueExW(key_, name, nullptr, nullptr, data, &size) != ERROR_SUCCESS) return false;
    memcpy(value, data, sizeof *value);
    return true;
}

bool CSettingsKey::QueryString(const wchar_t* name, std::wstring* value) const {
    if (!key_) return false;
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(key_, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || !IsText(type)) return false;
    // Room for every byte stored and a terminator after the last whole character, which
    // the stored text (from an imported file, say) need not have.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 2, L'\0');
    // One character is held back for the terminator. Seven stored bytes give a buffer of 5
    // characters with 8 bytes offered; 7 / 2 then puts the terminator at index 3, over the odd
    // byte.
    DWORD size = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
    // The value may have changed since its size was asked, so the type is tested again and a text
    // that has outgrown the buffer fails.
    if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS ||
        !IsText(type))
        return false;
    buffer[size / sizeof(wchar_t)] = L'\0';
    value->assign(buffer.data());
    return true;
}

bool CSettingsKey::SetDword(const wchar_t* name, DWORD value) const {
    return key_ && RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
                       ERROR_SUCCESS;
}

bool CSettingsKey::SetString(const wchar_t* name, const std::wstring& value) const {
    // The size is in bytes and includes the terminator: "ab" is stored as 6 bytes.
    return key_ && RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                  static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool CSettingsKey::EnumSubkey(DWORD index, std::wstring* name) const {
    if (!key_) return false;
    wchar_t buffer[256];
    // Goes in as the room with the terminator and comes back as the length without it, which is
    // why assign takes chars as it is.
    DWORD chars = 256;
    if (RegEnumKeyExW(key_, index, buffer, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return false;
    name->assign(buffer, chars);
    return true;
}
