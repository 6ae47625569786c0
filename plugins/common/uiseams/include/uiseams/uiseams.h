// The seams of the plug-ins' user-interface calls: message boxes, popup menus, help,
// ShellExecuteW, the open and save file dialogs, SendInput, the cursor (its position, its
// shape, which can be set, and whether it shows), key state and the message beep.
//
// Every plug-in, its framework and the add-ins make these calls through Ui() instead of
// calling the system directly: Ui().MessageBoxW(owner, text, caption, MB_OK). Each
// method has the system call's arguments and result. The system's calls are the
// default; a test installs a recording implementation (testing/uirecord) that records
// each call and answers from a table, so no dialog blocks a headless run and no input
// reaches another program. Message boxes come in both character widths: the 8-bit
// plug-in builds of the class library call MessageBoxA.
//
// Lifecycle: the installed seams are per module (each DLL linking this library has its
// own); SetUi installs an implementation for the module that calls it, null restores the
// system's. A test program that loads a plug-in DLL by path reaches the DLL's seams
// through UiSeamsInstall, which the DLL's test build exports by name. Install before the
// code under test runs and keep the implementation alive while it is installed; the
// calls themselves come on whatever thread the caller runs.
#pragma once
#include <windows.h>
#include <commdlg.h>

namespace uiseams {

class UiSeams {
public:
    virtual ~UiSeams() = default;
    virtual int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) = 0;
    virtual int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style) = 0;
    // With TPM_RETURNCMD the chosen command, else nonzero on success with the choice
    // posted to the owner as WM_COMMAND; 0 when the menu was dismissed.
    virtual BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS* params) = 0;
    virtual HWND HtmlHelpW(HWND owner, const wchar_t* file, UINT command, DWORD_PTR data) = 0;
    virtual BOOL WinHelpW(HWND owner, const wchar_t* file, UINT command, ULONG_PTR data) = 0;
    virtual HINSTANCE ShellExecuteW(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                                    const wchar_t* directory, int show) = 0;
    virtual BOOL GetOpenFileNameW(OPENFILENAMEW* dialog) = 0;
    virtual BOOL GetSaveFileNameW(OPENFILENAMEW* dialog) = 0;
    // The extended error of the last file dialog of this module's seams.
    virtual DWORD CommDlgExtendedError() = 0;
    virtual UINT SendInput(UINT count, INPUT* inputs, int size) = 0;
    virtual BOOL GetCursorPos(POINT* point) = 0;
    virtual BOOL SetCursorPos(int x, int y) = 0;
    virtual HWND WindowFromPoint(POINT point) = 0;
    // The cursor of the calling thread's input state (shared with a thread it is attached to).
    virtual BOOL GetCursorInfo(CURSORINFO* info) = 0;
    virtual int ShowCursor(BOOL show) = 0;
    virtual HCURSOR GetCursor() = 0;
    virtual HCURSOR SetCursor(HCURSOR cursor) = 0;
    virtual SHORT GetKeyState(int key) = 0;
    virtual SHORT GetAsyncKeyState(int key) = 0;
    virtual BOOL MessageBeep(UINT type) { return ::MessageBeep(type); }
};

// The seams in use in this module.
UiSeams& Ui();
// The system's calls.
UiSeams& SystemUi();
// Installs seams for this module (null: the system's); answers the ones installed before.
UiSeams* SetUi(UiSeams* seams);

}  // namespace uiseams

// SetUi by an unmangled name, for a module's test build to export (NAME in its .def).
extern "C" uiseams::UiSeams* WINAPI UiSeamsInstall(uiseams::UiSeams* seams);
