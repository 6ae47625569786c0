// An installation folder in the scratch area for the UI layer: a server path, the test
// locale library in its locale folders and the factory configuration files.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "tvtest.h"

namespace ovt {

inline bool CopyFolderFiles(const std::wstring& from, const std::wstring& to, const wchar_t* pattern) {
    CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((from + L"\\" + pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    do CopyFileW((from + L"\\" + data.cFileName).c_str(), (to + L"\\" + data.cFileName).c_str(), FALSE);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}

struct Install {
    std::wstring root;     // the server's folder
    std::wstring exeName;  // the server's file name without extension
    Install(const std::wstring& name, const std::wstring& exe) : root(tvt::ScratchDir(name)), exeName(exe) {}
    std::wstring ServerPath() const { return root + L"\\" + exeName + L".exe"; }
    // A locale folder with the test locale library, and the factory files when asked.
    void AddLocale(const std::wstring& code, bool profiles) const {
        std::wstring folder = root + L"\\" + code;
        CreateDirectoryW(folder.c_str(), nullptr);
        CopyFileW((tvt::TestDir() + L"\\ovui\\ovui_testres.dll").c_str(), (folder + L"\\" + exeName + L".dll").c_str(), FALSE);
        if (profiles) {
            CreateDirectoryW((folder + L"\\profiles").c_str(), nullptr);
            CopyFolderFiles(tvt::BinDir() + L"\\en_us\\profiles\\default", folder + L"\\profiles\\default", L"*.scg");
        }
    }
};

}  // namespace ovt
