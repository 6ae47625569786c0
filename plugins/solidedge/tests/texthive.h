// A hive backend for the tests (Wine's RegRestoreKeyW restores nothing): it writes the
// key's DWORD and text values, with its subkeys, into a text file that starts with a
// marker, refuses a file without it, and notes whether the process held the privilege
// the system's calls need. Like the system's calls, and unlike Wine's file calls, it
// takes a path of MAX_PATH characters or more only in the long form ("\\?\").
#pragma once
#include <windows.h>
#include <sstream>
#include <string>
#include "comkit/comerror.h"
#include "hivebackend.h"
#include "tvtest.h"

// Whether the process token has the privilege enabled.
inline bool PrivilegeEnabled(const wchar_t* name) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    PRIVILEGE_SET set = {};
    set.PrivilegeCount = 1;
    set.Control = PRIVILEGE_SET_ALL_NECESSARY;
    LookupPrivilegeValueW(nullptr, name, &set.Privilege[0].Luid);
    BOOL held = FALSE;
    PrivilegeCheck(token, &set, &held);
    CloseHandle(token);
    return held != FALSE;
}

inline const char kMarker[] = "test hive\n";

inline std::wstring Wide(const std::string& text) {
    std::wstring out(text.size(), L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// Texts keep their line feeds as a backslash and "n" (backslashes doubled) on their line.
inline std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

inline std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) out += text[++i] == 'n' ? '\n' : text[i];
        else out += text[i];
    }
    return out;
}

class TextHive : public HiveBackend {
public:
    LONG Save(HKEY key, const wchar_t* file) override {
        privilegeDuringSave = PrivilegeEnabled(SE_BACKUP_NAME);
        if (saveError) return saveError;
        if (!Reachable(file)) return ERROR_FILENAME_EXCED_RANGE;
        if (GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES) return ERROR_ALREADY_EXISTS;
        std::string out = kMarker;
        Write(key, L"", &out);
        return tvt::WriteFileBytes(file, out.data(), out.size()) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
    }
    LONG Restore(HKEY key, const wchar_t* file) override {
        privilegeDuringRestore = PrivilegeEnabled(SE_RESTORE_NAME);
        if (!Reachable(file)) return ERROR_FILENAME_EXCED_RANGE;
        const std::string in = tvt::ReadFileBytes(file);
        if (in.compare(0, sizeof kMarker - 1, kMarker) != 0) return ERROR_BADDB;
        RegDeleteTreeW(key, nullptr);
        std::istringstream lines(in.substr(sizeof kMarker - 1));
        std::string path, name, kind, data;
        while (std::getline(lines, path, '\t') && std::getline(lines, name, '\t') && std::getline(lines, kind, '\t') &&
               std::getline(lines, data)) {
            HKEY sub = nullptr;
            RegCreateKeyExW(key, Wide(Unescape(path)).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr);
            const std::wstring value = Wide(Unescape(name));
            if (kind == "d") {
                DWORD v = static_cast<DWORD>(std::stoul(data));
                RegSetValueExW(sub, value.empty() ? nullptr : value.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v);
            } else {
                const std::wstring text = Wide(Unescape(data));
                RegSetValueExW(sub, value.empty() ? nullptr : value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
            }
            RegCloseKey(sub);
        }
        return ERROR_SUCCESS;
    }
    LONG saveError = ERROR_SUCCESS;
    bool privilegeDuringSave = false;
    bool privilegeDuringRestore = false;

    // The key's values and subkeys as Save writes them (without the marker); empty when
    // the key cannot be opened.
    static std::string Text(HKEY root, const std::wstring& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
        std::string out;
        Write(key, L"", &out);
        RegCloseKey(key);
        return out;
    }

private:
    static bool Reachable(const wchar_t* file) { return wcslen(file) < MAX_PATH || wcsncmp(file, L"\\\\?\\", 4) == 0; }
    static void Write(HKEY key, const std::wstring& path, std::string* out) {
        wchar_t name[256];
        BYTE data[2048];
        for (DWORD i = 0;; ++i) {
            DWORD nameLength = 256, size = sizeof data, type = 0;
            if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
            *out += Escape(comkit::Utf8(path)) + "\t" + Escape(comkit::Utf8(name)) + "\t";
            if (type == REG_DWORD) *out += "d\t" + std::to_string(*reinterpret_cast<DWORD*>(data)) + "\n";
            else *out += "s\t" + Escape(comkit::Utf8(reinterpret_cast<wchar_t*>(data))) + "\n";
        }
        for (DWORD i = 0;; ++i) {
            DWORD nameLength = 256;
            if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            HKEY sub = nullptr;
            if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
            Write(sub, path.empty() ? name : path + L"\\" + name, out);
            RegCloseKey(sub);
        }
    }
};

