// Stand-in for a program the code under test starts: records the command line it got.
#include <windows.h>
#include "appendwhole.h"
#include <cwchar>
#include <cstdlib>

int main() {
    wchar_t file[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"TV_RECORD_FILE", file, MAX_PATH)) {
        // Opened for appending and made when missing, so several runs can add their lines to one
        // file.
        HANDLE h = CreateFileW(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            const wchar_t* line = GetCommandLineW();
            // The length -1 makes n count the terminating zero, whose place the line feed takes
            // below: a command line ab gives n = 3 and writes ab and a line feed.
            int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
            char* utf8 = static_cast<char*>(malloc(n + 1));
            WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8, n, nullptr, nullptr);
            utf8[n - 1] = '\n';
            AppendWhole(h, utf8, static_cast<DWORD>(n));
            free(utf8);
            CloseHandle(h);
        }
    }
    wchar_t code[32] = {};
    // Lets the test choose the exit code; without the variable it is 0.
    if (GetEnvironmentVariableW(L"TV_RECORD_EXIT", code, 32)) return _wtoi(code);
    return 0;
}
