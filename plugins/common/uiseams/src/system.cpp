// The system's calls behind the seams.
#include "uiseams/uiseams.h"
#include <shellapi.h>

namespace uiseams {

namespace {

// Passes calls straight on to the system with their arguments and results unchanged. The leading
// :: matters throughout: without it a name such as MessageBoxW would find the member itself, and
// the call would recurse without end.
class System : public UiSeams {
public:
    int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) override {
        return ::MessageBoxW(owner, text, caption, style);
    }
    int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style) override {
        return ::MessageBoxA(owner, text, caption, style);
    }
    BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS* params) override {
        return ::TrackPopupMenuEx(menu, flags, x, y, owner, params);
    }
    // HTML Help lives in hhctrl.ocx, loaded on the first call (as the help library does)
    // so that a module does not load it before it shows help.
    HWND HtmlHelpW(HWND owner, const wchar_t* file, UINT command, DWORD_PTR data) override {
        typedef HWND(WINAPI * HtmlHelpFn)(HWND, LPCWSTR, UINT, DWORD_PTR);
        // Initialised once, even when threads race to the first call. A failed load is remembered
        // as null and not tried again; a loaded library is never freed here, so the pointer stays
        // valid.
        static HtmlHelpFn htmlHelp = [] {
            HMODULE hh = LoadLibraryW(L"hhctrl.ocx");
            return hh ? reinterpret_cast<HtmlHelpFn>(GetProcAddress(hh, "HtmlHelpW")) : nullptr;
        }();
        return htmlHelp ? htmlHelp(owner, file, command, data) : nullptr;
    }
    BOOL WinHelpW(HWND owner, const wchar_t* file, UINT command, ULONG_PTR data) override {
        return ::WinHelpW(owner, file, command, data);
    }
    HINSTANCE ShellExecuteW(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                            const wchar_t* directory, int show) override {
        return ::ShellExecuteW(owner, verb, file, parameters, directory, show);
    }
    BOOL GetOpenFileNameW(OPENFILENAMEW* dialog) override { return ::GetOpenFileNameW(dialog); }
    BOOL GetSaveFileNameW(OPENFILENAMEW* dialog) override { return ::GetSaveFileNameW(dialog); }
    // Concerns the latest common dialog, so ask before opening another one; 0 after a failed
    // dialog means that the user cancelled.
    DWORD CommDlgExtendedError() override { return ::CommDlgExtendedError(); }
    UINT SendInput(UINT count, INPUT* inputs, int size) override { return ::SendInput(count, inputs, size); }
    BOOL GetCursorPos(POINT* point) override { return ::GetCursorPos(point); }
    BOOL SetCursorPos(int x, int y) override { return ::SetCursorPos(x, y); }
    HWND WindowFromPoint(POINT point) override { return ::WindowFromPoint(point); }
    BOOL GetCursorInfo(CURSORINFO* info) override { return ::GetCursorInfo(info); }
    // Returns the new display count, not a success flag: each hide needs its own show to undo it.
    int ShowCursor(BOOL show) override { return ::ShowCursor(show); }
    HCURSOR GetCursor() override { return ::GetCursor(); }
    // The state as of the input messages this thread has taken from its queue; GetAsyncKeyState
    // asks for the state at the moment of the call. In both, a negative result means the key is
    // down.
    SHORT GetKeyState(int key) override { return ::GetKeyState(key); }
    SHORT GetAsyncKeyState(int key) override { return ::GetAsyncKeyState(key); }
};

}  // namespace

UiSeams& SystemUi() {
    // Built on the first call, so Ui() also works from the constructors of other static objects.
    static System system;
    return system;
}

}  // namespace uiseams
