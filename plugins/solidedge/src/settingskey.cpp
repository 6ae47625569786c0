#include "settingskey.h"
#include <string.h>
#include <vector>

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
    BYTE data[4] = {};
    DWORD size = sizeof data;
    if (RegQueryValueExW(key_, name, nullptr, nullptr, data, &size) != ERROR_SUCCESS) return false;
    memcpy(value, data, sizeof *value);
    return true;
}

bool CSettingsKey::QueryString(const wchar_t* name, std::wstring* value) const {
    if (!key_) return false;
    DWORD bytes = 0;
    if (RegQueryValueExW(key_, name, nullptr, nullptr, nullptr, &bytes) != ERROR_SUCCESS) return false;
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = bytes;
    if (RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
        return false;
    value->assign(buffer.data());
    return true;
}

bool CSettingsKey::SetDword(const wchar_t* name, DWORD value) const {
    return key_ && RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
                       ERROR_SUCCESS;
}

bool CSettingsKey::SetString(const wchar_t* name, const std::wstring& value) const {
    return key_ && RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                  static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool CSettingsKey::EnumSubkey(DWORD index, std::wstring* name) const {
    if (!key_) return false;
    wchar_t buffer[256];
    DWORD chars = 256;
    if (RegEnumKeyExW(key_, index, buffer, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return false;
    name->assign(buffer, chars);
    return true;
}
