#include <stdio.h>
#include <string>
#include <vector>
#include "appstate.h"
#include "options.h"
#include "resource.h"
#include "uiseams/uiseams.h"

namespace acadkvo {

namespace {

// The most the dialog shows, in characters (a longer readme is cut there).
const size_t kReadmeRoom = 11000;

const wchar_t kNoReadme[] = L"No readme file in the current folder";

// The file's bytes, one character each, a line feed preceded by a carriage return; what
// does not fit the room is left out.
std::wstring ReadText(FILE* file) {
    std::wstring text;
    for (int c; (c = fgetc(file)) != EOF;) {
        const size_t needed = c == '\n' ? 2 : 1;
        if (text.size() + needed > kReadmeRoom - 1) break;
        if (c == '\n') text += L'\r';
        text += (wchar_t)(unsigned char)c;
    }
    return text;
}

void Load(HWND dialog) {
    SetWindowTextW(dialog, L"Marovin Inc./GmbH 3D-Controller Readme");
    FILE* file = OpenReadme();
    if (!file) return;
    const std::wstring text = ReadText(file);
    fclose(file);
    SetDlgItemTextW(dialog, IDC_README_TEXT, text.c_str());
}

INT_PTR CALLBACK ReadmeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    try {
        switch (message) {
        case WM_INITDIALOG: Load(dialog); return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) EndDialog(dialog, 0);
            return TRUE;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
        }
    } catch (...) {
        return FALSE;
    }
}

}  // namespace

std::wstring ReadmePath() { return std::wstring(App().appFolder) + L"\\readme.txt"; }

FILE* OpenReadme() {
    FILE* file = _wfopen(ReadmePath().c_str(), L"r");
    if (!file) uiseams::Ui().MessageBoxW(nullptr, kNoReadme, L"", MB_OK);
    return file;
}

int ShowReadme() {
    return (int)DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_README), App().hostMainWindow, ReadmeProc, 0);
}

}  // namespace acadkvo
