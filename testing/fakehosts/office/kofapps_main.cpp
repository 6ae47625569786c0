// kofapps: a process of fake application windows for the office tests. It makes the
// windows a script names, writes their handles to a ready file and then serves them
// until it is ended.
//
//   kofapps <script> <ready file>
//
// Script lines ('#' starts a comment):
//   window <id> <class> <parent id | -> <x> <y> <width> <height> [hidden] [disabled]
//          [style=<bits>] [exstyle=<bits>]
//       a top-level window (parent -) or a child at client coordinates of its parent,
//       titled with its id; style and exstyle add window style bits (decimal or 0x hex)
//   front <id>      brings the window to the front
//   top <id>        puts the window at the top of its siblings' order
// The ready file gets "<id> <handle>" per window, then "ready".
#include <windows.h>
#include <stdio.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    FILE* script = _wfopen(argv[1], L"rt, ccs=UTF-8");
    if (script == nullptr)
        return 3;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    std::map<std::wstring, HWND> windows;
    std::vector<std::wstring> order;
    std::set<std::wstring> classes;
    wchar_t raw[1024];
    while (fgetws(raw, 1024, script)) {
        std::wstring line = raw;
        std::wistringstream in(line.substr(0, line.find(L'#')));
        std::vector<std::wstring> a;
        for (std::wstring word; in >> word;)
            a.push_back(word);
        if (a.empty())
            continue;
        if (a[0] == L"window" && a.size() >= 8) {
            if (classes.insert(a[2]).second) {
                WNDCLASSW wc = {};
                wc.lpfnWndProc = WindowProc;
                wc.hInstance = instance;
                wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
                wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
                wc.lpszClassName = a[2].c_str();
                RegisterClassW(&wc);
            }
            HWND parent = a[3] == L"-" ? nullptr : windows[a[3]];
            bool hidden = false, disabled = false;
            DWORD extra = 0, exstyle = 0;
            for (size_t i = 8; i < a.size(); ++i) {
                hidden |= a[i] == L"hidden";
                disabled |= a[i] == L"disabled";
                if (a[i].compare(0, 6, L"style=") == 0)
                    extra |= wcstoul(a[i].c_str() + 6, nullptr, 0);
                if (a[i].compare(0, 8, L"exstyle=") == 0)
                    exstyle |= wcstoul(a[i].c_str() + 8, nullptr, 0);
            }
            DWORD style = (parent ? WS_CHILD | WS_CLIPSIBLINGS : WS_OVERLAPPEDWINDOW) | (hidden ? 0 : WS_VISIBLE) |
                          (disabled ? WS_DISABLED : 0) | extra;
            HWND window = CreateWindowExW(exstyle, a[2].c_str(), a[1].c_str(), style, _wtoi(a[4].c_str()), _wtoi(a[5].c_str()),
                                          _wtoi(a[6].c_str()), _wtoi(a[7].c_str()), parent, nullptr, instance, nullptr);
            if (window == nullptr)
                return 4;
            windows[a[1]] = window;
            order.push_back(a[1]);
        } else if (a[0] == L"top" && a.size() >= 2) {
            SetWindowPos(windows[a[1]], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        } else if (a[0] == L"front" && a.size() >= 2) {
            SetForegroundWindow(windows[a[1]]);
            SetFocus(windows[a[1]]);
        }
    }
    fclose(script);
    std::wstring ready = std::wstring(argv[2]) + L".tmp";
    FILE* out = _wfopen(ready.c_str(), L"wb");
    if (out == nullptr)
        return 5;
    for (const auto& id : order)
        fprintf(out, "%ls %llu\n", id.c_str(), (unsigned long long)(UINT_PTR)windows[id]);
    fprintf(out, "ready\n");
    fclose(out);
    MoveFileW(ready.c_str(), argv[2]);  // the test sees the whole file or none
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
