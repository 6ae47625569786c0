/*
 * Finds the visible dialog boxes of a process, reads their title and static text, and presses a
 * named button in them. Window enumeration callbacks gather the results through context structs
 * passed in the LPARAM. DialogWatcher repeats the press on its own thread until it is destroyed,
 * and keeps what it saw in a list guarded by a critical section.
 */
#include "tvtest.h"

namespace tvt {

namespace {

std::wstring WindowText(HWND h) {
    wchar_t buf[1024] = {};
    GetWindowTextW(h, buf, 1024);
    return buf;
}

// Lets "&Yes" match "Yes", as the ampersand only marks the access key.
std::wstring WithoutAmpersands(std::wstring s) {
    std::wstring out;
    for (wchar_t c : s) if (c != L'&') out += c;
    return out;
}

struct FindCtx { DWORD pid; std::vector<DialogInfo>* out; };

BOOL CALLBACK CollectStatic(HWND child, LPARAM lp) {
    wchar_t cls[64] = {};
    GetClassNameW(child, cls, 64);
    if (lstrcmpiW(cls, L"Static") == 0) {
        std::wstring* text = reinterpret_cast<std::wstring*>(lp);
        std::wstring t = WindowText(child);
        if (!t.empty()) { if (!text->empty()) *text += L"\n"; *text += t; }
    }
    return TRUE;
}

// Returns TRUE for windows it skips too, since FALSE would end the enumeration.
BOOL CALLBACK CollectDialog(HWND h, LPARAM lp) {
    FindCtx* ctx = reinterpret_cast<FindCtx*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != ctx->pid) return TRUE;
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(h)) return TRUE;
    DialogInfo d{h, WindowText(h), L""};
    EnumChildWindows(h, CollectStatic, reinterpret_cast<LPARAM>(&d.text));
    ctx->out->push_back(d);
    return TRUE;
}

struct ButtonCtx { std::wstring text; HWND found; };

// Stops at the first match; case and ampersands don't count.
BOOL CALLBACK FindButton(HWND child, LPARAM lp) {
    ButtonCtx* ctx = reinterpret_cast<ButtonCtx*>(lp);
    wchar_t cls[64] = {};
    GetClassNameW(child, cls, 64);
    if (lstrcmpiW(cls, L"Button") == 0 &&
        lstrcmpiW(WithoutAmpersands(WindowText(child)).c_str(), ctx->text.c_str()) == 0) {
        ctx->found = child;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::vector<DialogInfo> FindDialogs(DWORD pid) {
    std::vector<DialogInfo> out;
    FindCtx ctx{pid, &out};
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&ctx));
    return out;
}

// Dialogs without the button are neither pressed nor recorded. The press is posted, not waited
// for, so a second call made at once can find and count the same box again.
int PressDialogButton(DWORD pid, const std::wstring& buttonText, std::vector<DialogInfo>* seen) {
    int pressed = 0;
    for (const DialogInfo& d : FindDialogs(pid)) {
        ButtonCtx ctx{WithoutAmpersands(buttonText), nullptr};
        EnumChildWindows(d.hwnd, FindButton, reinterpret_cast<LPARAM>(&ctx));
        if (!ctx.found) continue;
        if (seen) seen->push_back(d);
        // A message box answers to WM_COMMAND with the button's id.
        PostMessageW(d.hwnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(ctx.found), BN_CLICKED),
                     reinterpret_cast<LPARAM>(ctx.found));
        ++pressed;
    }
    return pressed;
}

DialogWatcher::DialogWatcher(DWORD pid, std::wstring buttonText)
    : pid_(pid), button_(std::move(buttonText)), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    // The lock must exist before the thread starts, as the thread may use it at once.
    InitializeCriticalSection(&lock_);
    thread_ = std::thread([this] {
        for (;;) {
            std::vector<DialogInfo> seen;
            DWORD pause = 50;
            if (PressDialogButton(pid_, button_, &seen) > 0) {
                EnterCriticalSection(&lock_);
                seen_.insert(seen_.end(), seen.begin(), seen.end());
                LeaveCriticalSection(&lock_);
                pause = 350;  // let the box go away before looking again
            }
            // The wait is also the pause between looks, so setting the event ends the loop without
            // sitting out the delay.
            if (WaitForSingleObject(stop_, pause) != WAIT_TIMEOUT) break;
        }
    });
}

// The thread is joined before the event and lock it uses are destroyed.
DialogWatcher::~DialogWatcher() {
    SetEvent(stop_);
    if (thread_.joinable()) thread_.join();
    CloseHandle(stop_);
    DeleteCriticalSection(&lock_);
}

// Returns a copy, since the thread may still be adding entries.
std::vector<DialogInfo> DialogWatcher::Seen() {
    EnterCriticalSection(&lock_);
    std::vector<DialogInfo> copy = seen_;
    LeaveCriticalSection(&lock_);
    return copy;
}

}  // namespace tvt
