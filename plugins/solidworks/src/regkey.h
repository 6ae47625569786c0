// CRegKeyHandle: the one open registry key of the add-in's settings code (options,
// button configurations). Every operation answers TRUE on success; an operation on a
// closed handle answers FALSE. The handle closes when it is destroyed. One owner, one
// thread.
#pragma once
#include <windows.h>
#include <string>

namespace vlnsw {

class CRegKeyHandle {
public:
    CRegKeyHandle() = default;
    ~CRegKeyHandle() { Close(); }
    CRegKeyHandle(const CRegKeyHandle&) = delete;
    CRegKeyHandle& operator=(const CRegKeyHandle&) = delete;

    // Closes any open key, then opens root\subkey with full access; on failure the
    // handle stays closed.
    BOOL Open(HKEY root, const wchar_t* subkey);
    // Closes any open key, then creates (or opens) root\subkey with full access,
    // non-volatile, and keeps it; created (may be null) gets the same handle, which stays
    // this object's.
    BOOL Create(HKEY* created, HKEY root, const wchar_t* subkey, const wchar_t* keyClass);
    // Deletes root\subkey, which must have no subkeys.
    static BOOL DeleteKey(HKEY root, const wchar_t* subkey);

    BOOL QueryValue(const wchar_t* name, void* buffer, DWORD* size) const;
    BOOL QueryDword(const wchar_t* name, DWORD* value) const;
    // Asks for the value's size n in bytes, then reads it into a buffer of n + 1
    // characters (terminated whatever the value holds).
    BOOL QueryString(const wchar_t* name, std::wstring* value) const;
    BOOL SetValue(const wchar_t* name, DWORD type, const void* data, DWORD length);
    BOOL SetDword(const wchar_t* name, DWORD value);
    // REG_SZ of (length * 2 + 2) bytes, the terminator included.
    BOOL SetString(const wchar_t* name, const std::wstring& value);
    // The name of the index-th subkey (at most 256 characters).
    BOOL EnumKey(DWORD index, std::wstring* name) const;
    BOOL Close();

    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

}  // namespace vlnsw
