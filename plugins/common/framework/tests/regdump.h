// What a registry key below HKEY_CURRENT_USER holds, as text, for the tests of the
// button mappings: one "name=value" line per value, sorted by name. Strings as they are,
// multi-strings joined with "|", 32-bit values as "#n", other types as "?type".
#pragma once
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>

namespace fwtest {

inline std::string Ascii(const std::wstring& w) { return std::string(w.begin(), w.end()); }
inline std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The values of the key; {"<missing>"} when it does not open.
inline std::vector<std::string> RegDump(const std::string& key)
{
    HKEY k;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return {"<missing>"};
    std::vector<std::string> lines;
    for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        BYTE data[8192];
        DWORD nameLength = 512, size = sizeof data - 4, type = 0;
        if (::RegEnumValueW(k, i, name, &nameLength, NULL, &type, data, &size) != ERROR_SUCCESS)
            break;
        data[size] = data[size + 1] = 0;
        std::string value;
        if (type == REG_SZ) {
            value = Ascii((const wchar_t*)data);
        } else if (type == REG_MULTI_SZ) {
            // Each string ends with a zero; one more zero ends the list.
            const wchar_t* chars = (const wchar_t*)data;
            const size_t n = size / sizeof(wchar_t);
            for (size_t at = 0; at < n;) {
                const std::wstring s(chars + at);
                if (s.empty() && at + 1 >= n)
                    break;
                value += (at ? "|" : "") + Ascii(s);
                at += s.size() + 1;
            }
        } else if (type == REG_DWORD) {
            value = "#" + std::to_string(*(const DWORD*)data);
        } else {
            value = "?" + std::to_string(type);
        }
        lines.push_back(Ascii(name) + "=" + value);
    }
    ::RegCloseKey(k);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The names of the key's subkeys, sorted.
inline std::vector<std::string> RegSubKeys(const std::string& key)
{
    std::vector<std::string> names;
    HKEY k;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return names;
    wchar_t name[512];
    for (DWORD i = 0, n = 512; ::RegEnumKeyExW(k, i, name, &n, NULL, NULL, NULL, NULL) == ERROR_SUCCESS; ++i, n = 512)
        names.push_back(Ascii(name));
    ::RegCloseKey(k);
    std::sort(names.begin(), names.end());
    return names;
}

// Writes a value: "#n" a 32-bit value, "a|b" a multi-string, anything else a string.
inline bool RegPut(const std::string& key, const std::string& name, const std::string& value)
{
    HKEY k;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &k, NULL) !=
        ERROR_SUCCESS)
        return false;
    LONG r;
    if (!value.empty() && value[0] == '#') {
        DWORD n = (DWORD)strtoul(value.c_str() + 1, NULL, 10);
        r = ::RegSetValueExW(k, Wide(name).c_str(), 0, REG_DWORD, (const BYTE*)&n, sizeof n);
    } else if (value.find('|') != std::string::npos) {
        std::wstring multi = Wide(value);
        std::replace(multi.begin(), multi.end(), L'|', L'\0');
        multi.push_back(0);
        multi.push_back(0);
        r = ::RegSetValueExW(k, Wide(name).c_str(), 0, REG_MULTI_SZ, (const BYTE*)multi.data(),
                             (DWORD)(multi.size() * sizeof(wchar_t)));
    } else {
        std::wstring text = Wide(value);
        r = ::RegSetValueExW(k, Wide(name).c_str(), 0, REG_SZ, (const BYTE*)text.c_str(),
                             (DWORD)((text.size() + 1) * sizeof(wchar_t)));
    }
    ::RegCloseKey(k);
    return r == ERROR_SUCCESS;
}

}  // namespace fwtest
