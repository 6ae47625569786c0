// The fake SolidWorks in a process of its own, in front, for the add-in's whole-driver
// test: it opens a part, loads the add-in, arms the service exports with callbacks that
// write to the log, and writes every driver message its windows get.
//
//   fakeswhost.exe ADDIN LOG [view|keys]
//
// With "view" the service exports are left alone: the add-in's own motion handler moves
// the part's view, and the log gets "view TX TY TZ SCALE ORIENTATION0 BEGUN ENDED PREF"
// (translation, scale, the orientation's first element, the view changes begun and
// ended, preference 119) whenever one of them changed; preference 119 starts on. With
// "keys" the service exports are left alone too: the device's buttons reach the add-in's
// own button actions, and once the add-in can show its mapping panel the host opens it
// from the add-in's toolbar, drags "Enter" of the tree's "Keyboard" group onto button
// 1's field, closes the panel with OK and writes "panel Enter on 1".
//
// Log lines: "init N" (InitUserDLL3's result), "service N N N" (the three service
// exports' results), "motion TX TY TZ RX RY RZ", "button N PRESSED", "msg NAME hash=H
// item=I l=L" (a posted sync message), "msg NAME W L" (another posted message of the
// protocol but motion), "key down VK" and "key up VK" (keyboard messages that reach the
// host) and at the end "exit N", "end". It runs until its frame is closed.
#include <windows.h>
#include "appendwhole.h"
#include <stdint.h>
#include <stdio.h>
#include <string>
#include "fakesw.h"
#include "mappingres.h"
#include "treetext.h"
#include "vwmprotocol.h"

namespace {

HANDLE g_log = INVALID_HANDLE_VALUE;

void Append(const std::string& line) {
    std::string text = line + "\n";
    AppendWhole(g_log, text.data(), (DWORD)text.size());
}

struct Names {
    UINT id;
    const char* name;
} g_names[7];

void RegisterNames() {
    const wchar_t* names[7] = {VWM_MSG_COMMAND, VWM_MSG_MOTION, VWM_MSG_BUTTON_PRESS, VWM_MSG_BUTTON_RELEASE,
                               VWM_MSG_SYNC_COMMAND, VWM_MSG_SYNC_GET, VWM_MSG_SYNC_SET};
    const char* narrow[7] = {"CommandEvent", "MotionEvent", "ButtonPressEvent", "ButtonReleaseEvent",
                             "SyncCommandEvent", "SyncGetEvent", "SyncSetEvent"};
    for (int i = 0; i < 7; ++i) g_names[i] = {RegisterWindowMessageW(names[i]), narrow[i]};
}

// A posted message of the protocol. (Sent ones, WM_COPYDATA from the driver, cannot be
// watched this way: a hook sees the data of another process's WM_COPYDATA empty.)
void Spy(UINT message, WPARAM w, LPARAM l) {
    for (const Names& n : g_names) {
        if (n.id != message) continue;
        const std::string name = n.name;
        if (name.compare(0, 4, "Sync") == 0)
            Append("msg " + name + " hash=" + std::to_string((w >> 16) & 0xFFFF) + " item=" + std::to_string(w & 0xFFFF) +
                   " l=" + std::to_string((long long)l));
        else if (name != "MotionEvent")
            Append("msg " + name + " " + std::to_string((long long)w) + " " + std::to_string((long long)l));
    }
}

LRESULT CALLBACK PostedSpy(int code, WPARAM remove, LPARAM data) {
    if (code >= 0 && remove == PM_REMOVE) {
        const MSG* m = (const MSG*)data;
        Spy(m->message, m->wParam, m->lParam);
        if (m->message == WM_KEYDOWN || m->message == WM_KEYUP)
            Append(std::string(m->message == WM_KEYDOWN ? "key down " : "key up ") + std::to_string((long long)m->wParam));
    }
    return CallNextHookEx(nullptr, code, remove, data);
}

void __cdecl OnMotion(void*, const int16_t* axes) {
    std::string line = "motion";
    for (int i = 0; i < 6; ++i) line += " " + std::to_string(axes[i]);
    Append(line);
}

void __cdecl OnButton(void*, int button, int pressed) {
    Append("button " + std::to_string(button) + " " + std::to_string(pressed));
}

// The view's line when it differs from the last one written.
void LogView(const fakesw::ViewState& v, bool preference) {
    static std::string last;
    char line[256];
    snprintf(line, sizeof line, "view %.17g %.17g %.17g %.17g %.17g %d %d %d", v.translation[0], v.translation[1],
             v.translation[2], v.scale, v.orientation[0], v.changesBegun, v.changesEnded, preference ? 1 : 0);
    if (last == line) return;
    last = line;
    Append(line);
}

BOOL CALLBACK FindPanelWindow(HWND window, LPARAM found) {
    wchar_t kind[16] = {}, title[64] = {};
    GetClassNameW(window, kind, 16);
    GetWindowTextW(window, title, 64);
    if (lstrcmpW(kind, L"#32770") != 0 || wcsncmp(title, L"Button Mapping", 14) != 0) return TRUE;
    *(HWND*)found = window;
    return FALSE;
}

HTREEITEM TreeChild(HWND tree, HTREEITEM parent, const wchar_t* text) {
    for (HTREEITEM item = swtest::TreeFirst(tree, parent); item; item = TreeView_GetNextSibling(tree, item))
        if (swtest::TreeText(tree, item) == text) return item;
    return nullptr;
}

// The panel from the add-in's toolbar, "Keyboard" / "Enter" dragged onto button 1's
// field as the user's mouse would, then OK; false while the panel cannot open yet.
bool AssignEnterInPanel(fakesw::FakeSolidWorks& host) {
    if (host.UpdateToolbar(5) != 1 || !host.ClickToolbar(5)) return false;
    HWND panel = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindPanelWindow, (LPARAM)&panel);
    if (!panel) return false;
    HWND tree = GetDlgItem(panel, IDC_COMMAND_TREE);
    HTREEITEM group = TreeChild(tree, TVI_ROOT, L"Keyboard");
    NMTREEVIEWW drag = {};
    drag.hdr.hwndFrom = tree;
    drag.hdr.idFrom = IDC_COMMAND_TREE;
    drag.hdr.code = TVN_BEGINDRAGW;
    drag.action = TVC_BYMOUSE;
    drag.itemNew.hItem = group ? TreeChild(tree, group, L"Enter") : nullptr;
    drag.ptDrag = {20, 20};
    RECT field = {};
    GetWindowRect(GetDlgItem(panel, IDC_FIELD_BASE + 1), &field);
    POINT drop = {(field.left + field.right) / 2, (field.top + field.bottom) / 2};
    ScreenToClient(panel, &drop);
    SendMessageW(panel, WM_NOTIFY, IDC_COMMAND_TREE, (LPARAM)&drag);
    SendMessageW(panel, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(drop.x, drop.y));
    SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
    wchar_t shown[32] = {};
    GetDlgItemTextW(panel, IDC_FIELD_BASE + 1, shown, 32);
    SendMessageW(panel, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(panel, IDOK));
    Append(std::string("panel ") + (lstrcmpW(shown, L"Enter") == 0 ? "Enter on 1" : "failed"));
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool viewMode = argc == 4 && wcscmp(argv[3], L"view") == 0;
    const bool keysMode = argc == 4 && wcscmp(argv[3], L"keys") == 0;
    if (argc != 3 && !viewMode && !keysMode) return 2;
    g_log = CreateFileW(argv[2], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_log == INVALID_HANDLE_VALUE) return 3;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 4;
    RegisterNames();
    int code = 0;
    {
        fakesw::FakeSolidWorks host;
        ShowWindow(host.Frame(), SW_SHOW);
        SetForegroundWindow(host.Frame());
        host.OpenDocument(1, L"Part1");
        host.preferences[119] = true;
        HHOOK posted = SetWindowsHookExW(WH_GETMESSAGE, PostedSpy, nullptr, GetCurrentThreadId());
        if (!host.Load(argv[1])) {
            code = 5;
        } else {
            Append("init " + std::to_string(host.Init()));
            typedef int(__cdecl * Arm)();
            typedef int(__cdecl * RegisterMotion)(void(__cdecl*)(void*, const int16_t*));
            typedef int(__cdecl * RegisterButton)(void(__cdecl*)(void*, int, int));
            if (!viewMode && !keysMode) {
                int armed = ((Arm)host.Export("InitializeServiceCB"))();
                int motion = ((RegisterMotion)host.Export("RegisterMotionCallback"))(OnMotion);
                int button = ((RegisterButton)host.Export("RegisterButtonCallback"))(OnButton);
                Append("service " + std::to_string(armed) + " " + std::to_string(motion) + " " + std::to_string(button));
            }
            SetTimer(nullptr, 0, 100, nullptr);   // wakes the loop to see the frame gone
            MSG msg;
            bool assigned = !keysMode;
            while (IsWindow(host.Frame()) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
                if (!assigned) assigned = AssignEnterInPanel(host);
                if (viewMode && !host.Documents().empty())
                    LogView(host.Documents()[0]->ActiveView(), host.preferences[119]);
            }
            Append("exit " + std::to_string(host.Exit()));
        }
        UnhookWindowsHookEx(posted);
    }
    Append("end");
    CoUninitialize();
    return code;
}
