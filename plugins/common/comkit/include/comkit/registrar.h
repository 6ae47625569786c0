// Self-registration of an in-process server: registry entries from tables in code, and
// the type library the module carries as resource TYPELIB 1.
//
// Lifecycle: DllRegisterServer calls Register with the module's table, then
// RegisterTypeLibrary; DllUnregisterServer calls Unregister with the same table, then
// UnregisterTypeLibrary. Both run on the caller's thread and write through the
// predefined keys, so a process that redirects HKEY_CLASSES_ROOT
// (RegOverridePredefKey) registers into the redirection.
//
// A table lists keys and values in writing order. Texts may hold %NAME% tokens:
// %MODULE% is the full path of the module this library is linked into; a caller adds
// its own (a description, a version). Register writes every row: a row marked Replace
// first deletes its key with all subkeys (once per registration; an existing class key
// does not keep stale values). Unregister deletes the keys of the rows marked Remove
// with all their subkeys, last row first; other keys (CLSID, a host's categories) stay.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace comkit {

enum RegFlags : unsigned {
    kRegKeep = 0,
    kRegReplace = 1,  // registering deletes the existing key first
    kRegRemove = 2,   // unregistering deletes the key with its subkeys
};

struct RegRow {
    const wchar_t* key;    // below the root, with tokens
    const wchar_t* name;   // value name; null for the key's default value
    DWORD type;            // REG_SZ, REG_DWORD, or REG_NONE for the key alone
    const wchar_t* text;   // REG_SZ data, with tokens
    DWORD number;          // REG_DWORD data
    unsigned flags;        // RegFlags
};

struct RegToken {
    std::wstring name;   // without the percent signs
    std::wstring value;
};

// The first failure ends the registration (what was written stays; unregistering
// removes it). Failures are HRESULT_FROM_WIN32 of the registry's error.
HRESULT Register(HKEY root, const RegRow* rows, size_t count, const std::vector<RegToken>& tokens = {});
HRESULT Unregister(HKEY root, const RegRow* rows, size_t count, const std::vector<RegToken>& tokens = {});
template <size_t N>
HRESULT Register(HKEY root, const RegRow (&rows)[N], const std::vector<RegToken>& tokens = {}) {
    return Register(root, rows, N, tokens);
}
template <size_t N>
HRESULT Unregister(HKEY root, const RegRow (&rows)[N], const std::vector<RegToken>& tokens = {}) {
    return Unregister(root, rows, N, tokens);
}

// text with every %NAME% of tokens and %MODULE% replaced; an unknown token stays.
std::wstring ExpandTokens(const std::wstring& text, const std::vector<RegToken>& tokens);
// The full path of the module this library is linked into.
std::wstring ModulePath();

// Registers (with the module path and no help folder) or unregisters the type library
// that the module carries as resource TYPELIB 1.
HRESULT RegisterTypeLibrary();
HRESULT UnregisterTypeLibrary();

}  // namespace comkit
