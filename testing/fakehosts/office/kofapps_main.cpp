// kofapps: a process of fake application windows for the office tests. It makes the
// windows a script names, writes their handles to a ready file and then serves them
// until it is ended, writing what its windows receive to a log file when one is given.
//
//   kofapps <script> <ready file> [<log file>]
//
// Script lines ('#' starts a comment):
//   window <id> <class> <parent id | -> <x> <y> <width> <height> [hidden] [disabled]
//          [style=<bits>] [exstyle=<bits>] [autoscroll=click|held|stuck] [activation]
//          [id=<n>] [owner=<id>] [text=<title>]
//       a top-level window (parent -) or a child at client coordinates of its parent,
//       titled with its id (or the text, '+' for a space); style and exstyle add window
//       style bits (decimal or 0x hex); id: a child's control id; owner: the owner of a
//       top-level window.
//       A '+' in the class stands for a space ("Internet+Explorer_Server").
//       A class of the system ("ScrollBar") makes that control; other classes are the
//       fixture's own, and so is a system class name written after a '!'
//       ("!SysListView32": a window of that name that logs what it gets). autoscroll: a middle click takes the capture and shows a marker
//       of class "Origin" (20 by 20, centred on the click, beside the window: a child of
//       its parent, or of the window itself when it has none); "click" ends on a left
//       click, "held" when the middle button goes up, "stuck" never. activation: the
//       window logs the WM_ACTIVATEAPP messages it gets.
//   range <id> ctl|vert|horz <min> <max> <page> <pos>
//       the scroll range of a scroll-bar control (ctl) or of the window's own bar
//   front <id>      brings the window to the front
//   focus <id>      gives the window the keyboard focus
//   top <id>        puts the window at the top of its siblings' order
//   mdiactive <id> <child id>   the window answers WM_MDIGETACTIVE with the child
//   automation ...  a fake application's automation objects (kofautomation.h)
// The ready file gets "<id> <handle>" per window, then "ready".
//
// A message WM_APP posted to a window opens a popup menu owned by it (the process then
// runs the menu's loop); WM_APP + 1 closes it. WM_APP + 2 makes the process stop
// answering, as a hung application does: its thread, which serves the windows and the
// automation objects, waits until the process is ended.
//
// Log lines (the window's id first; lParam of a scroll message is the id of the bar or
// 0): "<id> vscroll|hscroll <code> <position> <bar>", "<id> mousemove|mbuttondown|
// mbuttonup|lbuttondown|lbuttonup <x> <y>" (client coordinates), "<id> wheel <delta>",
// "<id> keydown|keyup <key>", "<id> capture", "<id> release", "origin shown <x> <y>",
// "origin hidden", "<id> menu open" (once the menu waits for input), "<id> menu closed",
// "<id> activateapp <wParam> <lParam>" (activation windows; lParam: "0", or "thread"),
// "<id> hangs" (WM_APP + 2, as the process stops answering), and
// the automation objects' call-log lines.
#include <windows.h>
#include <stdio.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "kofautomation.h"

namespace {

FILE* g_log = nullptr;
std::map<HWND, std::wstring> g_ids;
std::map<HWND, std::wstring> g_modes;  // autoscroll mode by window
std::set<HWND> g_activation;           // windows that log WM_ACTIVATEAPP
std::map<HWND, HWND> g_mdiActive;       // the active child each MDI stand-in reports
HWND g_origin = nullptr;
HWND g_captured = nullptr;
bool g_inMenu = false;
bool g_menuShown = false;  // the menu's loop has begun waiting for input

void Log(const std::wstring& line)
{
    if (g_log == nullptr)
        return;
    fprintf(g_log, "%ls\n", line.c_str());
    fflush(g_log);
}

std::wstring Id(HWND window)
{
    auto it = g_ids.find(window);
    return it != g_ids.end() ? it->second : window == nullptr ? L"0" : L"?";
}

std::wstring Point(LPARAM lParam)
{
    return std::to_wstring((short)LOWORD(lParam)) + L" " + std::to_wstring((short)HIWORD(lParam));
}

// The marker of a running autoscroll, centred on the client point of the window.
void ShowOrigin(HWND window, LPARAM lParam)
{
    POINT at = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    HWND parent = GetAncestor(window, GA_PARENT);
    HWND owner = parent != nullptr && parent != GetDesktopWindow() ? parent : window;
    MapWindowPoints(window, owner, &at, 1);
    if (g_origin == nullptr || GetAncestor(g_origin, GA_PARENT) != owner) {
        if (g_origin != nullptr)
            DestroyWindow(g_origin);
        g_origin = CreateWindowExW(0, L"Origin", L"origin", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 20, 20, owner, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        g_ids[g_origin] = L"origin";
    }
    SetWindowPos(g_origin, HWND_TOP, at.x - 10, at.y - 10, 20, 20, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Log(L"origin shown " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y));
}

void EndCapture()
{
    if (g_captured == nullptr)
        return;
    Log(Id(g_captured) + L" release");
    g_captured = nullptr;
    ReleaseCapture();
    if (g_origin != nullptr)
        ShowWindow(g_origin, SW_HIDE);
}

void OpenMenu(HWND window)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"One");
    AppendMenuW(menu, MF_STRING, 2, L"Two");
    g_inMenu = true;
    g_menuShown = false;
    TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, window, nullptr);
    Log(Id(window) + L" menu closed");
    g_inMenu = false;
    DestroyMenu(menu);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        PostQuitMessage(0);
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
        Log(Id(window) + (message == WM_VSCROLL ? L" vscroll " : L" hscroll ") + std::to_wstring(LOWORD(wParam)) + L" " +
            std::to_wstring(HIWORD(wParam)) + L" " + Id(reinterpret_cast<HWND>(lParam)));
        break;
    case WM_MOUSEMOVE:
        Log(Id(window) + L" mousemove " + Point(lParam));
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        Log(Id(window) + (message == WM_LBUTTONDOWN ? L" lbuttondown " : L" lbuttonup ") + Point(lParam));
        if (message == WM_LBUTTONDOWN && g_modes[g_captured] == L"click")
            EndCapture();
        break;
    case WM_MBUTTONDOWN:
        Log(Id(window) + L" mbuttondown " + Point(lParam));
        if (!g_modes[window].empty() && g_captured == nullptr) {
            // The marker first: whoever sees the capture finds it.
            ShowOrigin(window, lParam);
            g_captured = window;
            Log(Id(window) + L" capture");
            SetCapture(window);
        }
        break;
    case WM_MBUTTONUP:
        Log(Id(window) + L" mbuttonup " + Point(lParam));
        if (g_modes[g_captured] == L"held")
            EndCapture();
        break;
    case WM_MDIGETACTIVE:
        if (g_mdiActive.count(window))
            return reinterpret_cast<LRESULT>(g_mdiActive[window]);
        break;
    case WM_ACTIVATEAPP:
        if (g_activation.count(window))
            Log(Id(window) + L" activateapp " + std::to_wstring(wParam) + (lParam == 0 ? L" 0" : L" thread"));
        break;
    case WM_MOUSEWHEEL:
        Log(Id(window) + L" wheel " + std::to_wstring((short)HIWORD(wParam)));
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        Log(Id(window) + (message == WM_KEYDOWN ? L" keydown " : L" keyup ") + std::to_wstring(wParam));
        break;
    case WM_WINDOWPOSCHANGED:
        if (window == g_origin && (reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW))
            Log(L"origin hidden");
        break;
    case WM_ENTERIDLE:
        if (wParam == MSGF_MENU && g_inMenu && !g_menuShown) {
            g_menuShown = true;
            Log(Id(window) + L" menu open");
        }
        break;
    case WM_APP:
        if (!g_inMenu)
            OpenMenu(window);
        return 0;
    case WM_APP + 1:
        EndMenu();
        return 0;
    case WM_APP + 2:
        Log(Id(window) + L" hangs");
        Sleep(INFINITE);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterOwnClass(const std::wstring& name, std::set<std::wstring>& classes, bool own = false)
{
    WNDCLASSW existing = {};
    if (!classes.insert(name).second || (!own && GetClassInfoW(nullptr, name.c_str(), &existing)))
        return;  // made already, or a class of the system
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = name.c_str();
    RegisterClassW(&wc);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    FILE* script = _wfopen(argv[1], L"rt, ccs=UTF-8");
    if (script == nullptr)
        return 3;
    if (argc > 3)
        g_log = _wfopen(argv[3], L"wb");
    HINSTANCE instance = GetModuleHandleW(nullptr);
    std::map<std::wstring, HWND> windows;
    std::vector<std::wstring> order;
    std::set<std::wstring> classes;
    RegisterOwnClass(L"Origin", classes);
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
            for (wchar_t& c : a[2])
                c = c == L'+' ? L' ' : c;
            bool own = a[2][0] == L'!';
            if (own)
                a[2].erase(0, 1);
            RegisterOwnClass(a[2], classes, own);
            HWND parent = a[3] == L"-" ? nullptr : windows[a[3]];
            bool hidden = false, disabled = false, activation = false;
            DWORD extra = 0, exstyle = 0;
            UINT_PTR control = 0;
            HWND owner = nullptr;
            std::wstring mode, title = a[1];
            for (size_t i = 8; i < a.size(); ++i) {
                hidden |= a[i] == L"hidden";
                disabled |= a[i] == L"disabled";
                activation |= a[i] == L"activation";
                if (a[i].compare(0, 6, L"style=") == 0)
                    extra |= wcstoul(a[i].c_str() + 6, nullptr, 0);
                if (a[i].compare(0, 8, L"exstyle=") == 0)
                    exstyle |= wcstoul(a[i].c_str() + 8, nullptr, 0);
                if (a[i].compare(0, 11, L"autoscroll=") == 0)
                    mode = a[i].substr(11);
                if (a[i].compare(0, 3, L"id=") == 0)
                    control = wcstoul(a[i].c_str() + 3, nullptr, 0);
                if (a[i].compare(0, 6, L"owner=") == 0)
                    owner = windows[a[i].substr(6)];
                if (a[i].compare(0, 5, L"text=") == 0) {
                    title = a[i].substr(5);
                    for (wchar_t& c : title)
                        c = c == L'+' ? L' ' : c;
                }
            }
            DWORD style = (parent ? WS_CHILD | WS_CLIPSIBLINGS : WS_OVERLAPPEDWINDOW) | (hidden ? 0 : WS_VISIBLE) |
                          (disabled ? WS_DISABLED : 0) | extra;
            HWND window = CreateWindowExW(exstyle, a[2].c_str(), title.c_str(), style, _wtoi(a[4].c_str()),
                                          _wtoi(a[5].c_str()), _wtoi(a[6].c_str()), _wtoi(a[7].c_str()),
                                          parent ? parent : owner, parent ? reinterpret_cast<HMENU>(control) : nullptr,
                                          instance, nullptr);
            if (window == nullptr)
                return 4;
            windows[a[1]] = window;
            g_ids[window] = a[1];
            if (!mode.empty())
                g_modes[window] = mode;
            if (activation)
                g_activation.insert(window);
            order.push_back(a[1]);
        } else if (a[0] == L"range" && a.size() >= 7) {
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
            info.nMin = _wtoi(a[3].c_str());
            info.nMax = _wtoi(a[4].c_str());
            info.nPage = (UINT)_wtoi(a[5].c_str());
            info.nPos = _wtoi(a[6].c_str());
            int bar = a[2] == L"ctl" ? SB_CTL : a[2] == L"vert" ? SB_VERT : SB_HORZ;
            SetScrollInfo(windows[a[1]], bar, &info, FALSE);
        } else if (a[0] == L"top" && a.size() >= 2) {
            SetWindowPos(windows[a[1]], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        } else if (a[0] == L"mdiactive" && a.size() >= 3) {
            g_mdiActive[windows[a[1]]] = windows[a[2]];
        } else if (a[0] == L"focus" && a.size() >= 2) {
            SetFocus(windows[a[1]]);
        } else if (a[0] == L"automation" && a.size() >= 2) {
            kofapps::AddAutomation(std::vector<std::wstring>(a.begin() + 1, a.end()), windows);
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
        for (const std::string& line : kofapps::TakeAutomationLog())
            if (g_log != nullptr) {
                fprintf(g_log, "%s\n", line.c_str());
                fflush(g_log);
            }
    }
    return 0;
}
