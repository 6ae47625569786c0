// The recording implementation of the plug-ins' user-interface seams (uiseams).
//
// Lifecycle: a test makes a UiRecorder, which installs itself in the test program's seams
// (or hands itself to a plug-in DLL's UiSeamsInstall, see InstallInto) and restores what
// was there when it is destroyed. It records every call -- one line in its call log
// and a typed record -- and answers from its tables: answers queued for message boxes,
// popup menus, file dialogs and SendInput are taken in turn, and when none is left the
// default stands (a message box's default button, a dismissed menu, a cancelled dialog
// with extended error 0, every input sent). The cursor, the windows under points and the
// key states are state the test sets. Calls come on the test's thread.
//
// Checks that catch a misread answer: answering a message box with a button its style
// does not have, or a menu with a command it does not hold as an enabled item, fails the
// running test.
//
// A popup menu answered with a command behaves like the system's: with TPM_RETURNCMD
// the command is returned, otherwise WM_COMMAND is posted to the owner. A file dialog
// answered with a path writes it into the caller's buffer (FNERR_BUFFERTOOSMALL, with
// the needed size in the buffer's first WORD, when it does not fit).
#pragma once
#include <windows.h>
#include <deque>
#include <map>
#include <string>
#include <vector>
#include "calllog.h"
#include "uiseams/uiseams.h"

namespace uirecord {

struct MessageBoxCall {
    HWND owner;
    std::wstring text;
    std::wstring caption;
    UINT style;
    bool ansi;  // MessageBoxA; the texts are converted from the ANSI code page
    int answer;
};

struct MenuItem {
    UINT id;              // 0 for a separator or a submenu
    std::wstring text;
    UINT state;           // MFS_GRAYED, MFS_CHECKED ...
    bool separator;
    std::vector<MenuItem> submenu;
};

struct PopupMenuCall {
    UINT flags;
    POINT point;
    HWND owner;
    std::vector<MenuItem> items;
    UINT answer;  // 0: dismissed
};

struct HelpCall {
    bool html;  // HtmlHelpW, else WinHelpW
    HWND owner;
    std::wstring file;
    UINT command;
    ULONG_PTR data;
};

struct ShellCall {
    HWND owner;
    std::wstring verb, file, parameters, directory;
    int show;
};

struct FileDialogCall {
    bool save;
    HWND owner;
    std::wstring title, filter, initialDirectory, defaultExtension, initialFile;
    DWORD flags;
    DWORD filterIndex;
};

struct FileDialogAnswer {
    bool ok;
    std::wstring path;  // when ok
    DWORD error;        // CommDlgExtendedError when not ok (0: cancelled by the user)
};

struct InputCall {
    std::vector<INPUT> inputs;
    int size;
    UINT answer;
};

class UiRecorder : public uiseams::UiSeams {
public:
    explicit UiRecorder(comhost::CallLog* log = nullptr);
    ~UiRecorder() override;
    UiRecorder(const UiRecorder&) = delete;
    UiRecorder& operator=(const UiRecorder&) = delete;

    // Installs the recorder in a module that exports UiSeamsInstall (a plug-in DLL's test
    // build) as well, and keeps the module loaded; the destructor restores that module's
    // seams and lets it go.
    bool InstallInto(HMODULE module);

    comhost::CallLog& Log() { return *log_; }

    void AnswerMessageBox(int button) { messageBoxAnswers_.push_back(button); }
    void AnswerPopupMenu(UINT command) { menuAnswers_.push_back(command); }
    void AnswerFileDialog(const FileDialogAnswer& answer) { fileAnswers_.push_back(answer); }
    void AnswerSendInput(UINT sent) { inputAnswers_.push_back(sent); }
    HWND htmlHelpAnswer = nullptr;
    BOOL winHelpAnswer = TRUE;
    HINSTANCE shellAnswer = reinterpret_cast<HINSTANCE>(42);

    // The cursor that GetCursorPos reads and SetCursorPos moves; cursorFails makes both fail.
    POINT cursor = {0, 0};
    bool cursorFails = false;
    // WindowFromPoint: the window of the first rectangle (screen) holding the point, else null.
    void PlaceWindow(const RECT& screen, HWND window) { windows_.push_back({screen, window}); }
    // The cursor's display count, which ShowCursor moves (it shows while 0 or above), and
    // its shape, which GetCursorInfo and GetCursor report and SetCursor changes.
    int cursorCount = 0;
    HCURSOR cursorShape = nullptr;
    void SetKeyState(int key, SHORT state) { keyState_[key] = state; }
    void SetAsyncKeyState(int key, SHORT state) { asyncKeyState_[key] = state; }

    const std::vector<MessageBoxCall>& MessageBoxes() const { return messageBoxes_; }
    const std::vector<PopupMenuCall>& PopupMenus() const { return menus_; }
    const std::vector<HelpCall>& Help() const { return help_; }
    const std::vector<ShellCall>& ShellCalls() const { return shell_; }
    const std::vector<FileDialogCall>& FileDialogs() const { return fileDialogs_; }
    const std::vector<InputCall>& Inputs() const { return inputs_; }
    // The types of the message beeps, in order.
    const std::vector<UINT>& Beeps() const { return beeps_; }

    // The seams.
    int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) override;
    int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style) override;
    BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS* params) override;
    HWND HtmlHelpW(HWND owner, const wchar_t* file, UINT command, DWORD_PTR data) override;
    BOOL WinHelpW(HWND owner, const wchar_t* file, UINT command, ULONG_PTR data) override;
    HINSTANCE ShellExecuteW(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                            const wchar_t* directory, int show) override;
    BOOL GetOpenFileNameW(OPENFILENAMEW* dialog) override;
    BOOL GetSaveFileNameW(OPENFILENAMEW* dialog) override;
    DWORD CommDlgExtendedError() override;
    UINT SendInput(UINT count, INPUT* inputs, int size) override;
    BOOL GetCursorPos(POINT* point) override;
    BOOL SetCursorPos(int x, int y) override;
    HWND WindowFromPoint(POINT point) override;
    BOOL GetCursorInfo(CURSORINFO* info) override;
    int ShowCursor(BOOL show) override;
    HCURSOR GetCursor() override;
    HCURSOR SetCursor(HCURSOR cursor) override;
    SHORT GetKeyState(int key) override;
    SHORT GetAsyncKeyState(int key) override;
    BOOL MessageBeep(UINT type) override;

private:
    int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style, bool ansi);
    BOOL FileDialog(bool save, OPENFILENAMEW* dialog);

    comhost::CallLog ownLog_;
    comhost::CallLog* log_;
    uiseams::UiSeams* previous_;
    struct Installed {
        HMODULE module;
        uiseams::UiSeams* previous;
    };
    std::vector<Installed> modules_;

    std::deque<int> messageBoxAnswers_;
    std::deque<UINT> menuAnswers_;
    std::deque<FileDialogAnswer> fileAnswers_;
    std::deque<UINT> inputAnswers_;
    DWORD extendedError_ = 0;
    struct Placed {
        RECT screen;
        HWND window;
    };
    std::vector<Placed> windows_;
    std::map<int, SHORT> keyState_, asyncKeyState_;

    std::vector<MessageBoxCall> messageBoxes_;
    std::vector<PopupMenuCall> menus_;
    std::vector<HelpCall> help_;
    std::vector<ShellCall> shell_;
    std::vector<FileDialogCall> fileDialogs_;
    std::vector<InputCall> inputs_;
    std::vector<UINT> beeps_;
};

// The text of INPUT records as the log shows them: "key 65 down", "key 65 up",
// "key 0 scan 30 down" (scan code input), "mouse move 10 -5", "mouse 0x0002 0 0" ...
std::string DescribeInputs(const INPUT* inputs, UINT count);

}  // namespace uirecord
