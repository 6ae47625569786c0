// One open registry key of the add-in's settings. Every operation answers true on
// success; the destructor closes the key. One thread.
#pragma once
#include <windows.h>
#include <string>

class CSettingsKey {
public:
    CSettingsKey() = default;
    ~CSettingsKey() { Close(); }
    CSettingsKey(const CSettingsKey&) = delete;
    CSettingsKey& operator=(const CSettingsKey&) = delete;

    // Closes any open key, then opens root\path with full access (the key stays closed
    // on failure).
    bool Open(HKEY root, const std::wstring& path);
    // False when nothing was open or the close failed.
    bool Close();
    // Opens root\path with full access, creating it when it is missing.
    bool Create(HKEY root, const std::wstring& path);
    // Deletes root\path, which must have no subkeys.
    static bool DeleteKey(HKEY root, const std::wstring& path);

    // Any stored type is read as its first four bytes.
    bool QueryDword(const wchar_t* name, DWORD* value) const;
    // A text value (REG_SZ or REG_EXPAND_SZ, not expanded) up to its first null character
    // or its last whole character; a value of another type reads as missing.
    bool QueryString(const wchar_t* name, std::wstring* value) const;
    bool SetDword(const wchar_t* name, DWORD value) const;
    bool SetString(const wchar_t* name, const std::wstring& value) const;
    // The name of the index-th subkey (at most 255 characters).
    bool EnumSubkey(DWORD index, std::wstring* name) const;

    bool IsOpen() const { return key_ != nullptr; }

private:
    HKEY key_ = nullptr;
};
