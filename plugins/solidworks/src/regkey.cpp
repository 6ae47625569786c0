/*
 * Wraps one registry key handle and turns the registry's error codes into TRUE or FALSE. Open and
 * Create first close what is held, and the typed queries and setters go through QueryValue and
 * SetValue, which check for a closed handle.
 */
#include "regkey.h"
#include <vector>

namespace vlnsw {

BOOL CRegKeyHandle::Open(HKEY root, const wchar_t* subkey) {
    Close();
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subkey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return FALSE;
    key_ = key;
    return TRUE;
}

BOOL CRegKeyHandle::Create(HKEY* created, HKEY root, const wchar_t* subkey, const wchar_t* keyClass) {
    Close();
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, subkey, 0, const_cast<wchar_t*>(keyClass), REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    key_ = key;
    if (created) *created = key;
    return TRUE;
}

BOOL CRegKeyHandle::DeleteKey(HKEY root, const wchar_t* subkey) {
    return RegDeleteKeyW(root, subkey) == ERROR_SUCCESS;
}

BOOL CRegKeyHandle::QueryValue(const wchar_t* name, void* buffer, DWORD* size) const {
    if (!key_) return FALSE;
    return RegQueryValueExW(key_, name, nullptr, nullptr, static_cast<BYTE*>(buffer), size) == ERROR_SUCCESS;
}

BOOL CRegKeyHandle::QueryDword(const wchar_t* name, DWORD* value) const {
    // The size caps the read at four bytes: a longer value fails instead of overrunning the DWORD.
    DWORD size = sizeof(DWORD);
    return QueryValue(name, value, &size);
}

BOOL CRegKeyHandle::QueryString(const wchar_t* name, std::wstring* value) const {
    DWORD bytes = 0;
    if (!QueryValue(name, nullptr, &bytes)) return FALSE;
    // A value of 10 bytes gets 6 characters. The spare one ends the text even when the stored
    // string has no terminator.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = bytes;
    // If the value has grown since its size was asked for, this read fails and the caller's string
    // stays unchanged.
    if (!QueryValue(name, buffer.data(), &size)) return FALSE;
    buffer.back() = L'\0';
    value->assign(buffer.data());
    return TRUE;
}

BOOL CRegKeyHandle::SetValue(const wchar_t* name, DWORD type, const void* data, DWORD length) {
    if (!key_) return FALSE;
    return RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), length) == ERROR_SUCCESS;
}

BOOL CRegKeyHandle::SetDword(const wchar_t* name, DWORD value) { return SetValue(name, REG_DWORD, &value, sizeof value); }

BOOL CRegKeyHandle::SetString(const wchar_t* name, const std::wstring& value) {
    // Sizes are in bytes: "abc" is stored as 8.
    return SetValue(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() * 2 + 2));
}

BOOL CRegKeyHandle::EnumKey(DWORD index, std::wstring* name) const {
    if (!key_) return FALSE;
    wchar_t buffer[257] = {};
    // Goes in as the room with the terminator and comes back as the name's length without it.
    DWORD length = 257;
    if (RegEnumKeyExW(key_, index, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return FALSE;
    name->assign(buffer, length);
    return TRUE;
}

BOOL CRegKeyHandle::Close() {
    if (!key_) return FALSE;
    RegCloseKey(key_);
    // Cleared so that a second Close, or the destructor, does not close the handle again.
    key_ = nullptr;
    return TRUE;
}

}  // namespace vlnsw
