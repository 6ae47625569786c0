/*
 * Takes the place of the system's user interface calls during a test: it shows and starts nothing,
 * notes what was asked for in lists and log lines, and returns answers queued by the test or
 * defaults. The constructor installs the recorder through uiseams::SetUi, InstallInto does the
 * same in another module through its UiSeamsInstall export, and the destructor puts the former
 * objects back. Queued answers are used up in order, one a call. The cursor functions share one
 * simulated cursor, so a position given to SetCursorPos is what GetCursorPos reports next.
 */
#include "uirecorder.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cderr.h>
#include <stdio.h>
#include "comkit/comerror.h"

namespace uirecord {

namespace {

std::string Quoted(const std::wstring& text) { return "\"" + comkit::Utf8(text) + "\""; }
// Null becomes empty text, so the records do not tell the two apart.
std::wstring Text(const wchar_t* text) { return text ? text : L""; }

std::wstring FromAnsi(const char* text) {
    if (!text) return std::wstring();
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The count includes the terminating zero. When the conversion fails it is 0, and the one zero
    // character kept here makes the result empty.
    std::wstring out(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &out[0], n);
    // Drops the terminating zero that the conversion wrote into the string.
    out.resize(wcslen(out.c_str()));
    return out;
}

// The digits are a minimum width: 4 with four digits gives 0x0004, and larger values are not cut.
std::string Hex(unsigned long v, int digits = 8) {
    char text[16];
    snprintf(text, sizeof text, "0x%0*lX", digits, v);
    return text;
}

std::string Point(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The buttons of a message box style, in order; the default button is chosen by
// MB_DEFBUTTON1..4 among them.
std::vector<int> Buttons(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
    }
}

// Copies the menu with its submenus into plain items that outlive the menu handle. For an invalid
// menu the count is -1, which gives an empty list.
std::vector<MenuItem> ReadMenu(HMENU menu) {
    std::vector<MenuItem> items;
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        // One character less than the buffer, for the terminating zero; longer texts are cut.
        info.cch = 255;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        MenuItem item;
        item.separator = (info.fType & MFT_SEPARATOR) != 0;
        // An item that opens a submenu is no command, so its id is not kept.
        item.id = info.hSubMenu ? 0 : info.wID;
        item.text = text;
        item.state = info.fState;
        if (info.hSubMenu) item.submenu = ReadMenu(info.hSubMenu);
        items.push_back(item);
    }
    return items;
}

// Writes a menu on one line, for example [1 "Open", -, "More" [2 "Copy" grayed]]. An item with a
// filled submenu shows no id, and a separator is a lone dash.
std::string DescribeMenu(const std::vector<MenuItem>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& m = items[i];
        out += i ? ", " : "";
        if (m.separator) {
            out += "-";
            continue;
        }
        out += (m.submenu.empty() ? std::to_string(m.id) + " " : std::string()) + Quoted(m.text);
        if (m.state & MFS_GRAYED) out += " grayed";
        if (m.state & MFS_CHECKED) out += " checked";
        if (!m.submenu.empty()) out += " " + DescribeMenu(m.submenu);
    }
    return out + "]";
}

// Looks for the command at every depth. An item that leads to a filled submenu does not count
// itself, only what lies below it.
bool HoldsEnabled(const std::vector<MenuItem>& items, UINT command) {
    for (const MenuItem& m : items) {
        if (!m.separator && m.submenu.empty() && m.id == command && !(m.state & MFS_GRAYED)) return true;
        if (HoldsEnabled(m.submenu, command)) return true;
    }
    return false;
}

// A double-null-terminated filter list with its nulls shown as '|'.
std::wstring Filter(const wchar_t* filter) {
    std::wstring out;
    // An empty string ends the list. Text and *.txt, each with its null, become Text|*.txt| here;
    // a null filter gives an empty string.
    while (filter && *filter) {
        out += filter;
        out += L'|';
        filter += wcslen(filter) + 1;
    }
    return out;
}

}  // namespace

// Puts the inputs on one line, such as "key 65 down, key 65 up" or "mouse move 5 -3".
std::string DescribeInputs(const INPUT* inputs, UINT count) {
    std::string out;
    for (UINT i = 0; i < count; ++i) {
        const INPUT& in = inputs[i];
        out += i ? ", " : "";
        if (in.type == INPUT_KEYBOARD) {
            const KEYBDINPUT& k = in.ki;
            out += "key " + std::to_string(k.wVk);
            if (k.wScan) out += " scan " + std::to_string(k.wScan);
            out += (k.dwFlags & KEYEVENTF_KEYUP) ? " up" : " down";
            // Key up is already told in words, so only the remaining flags are printed.
            DWORD other = k.dwFlags & ~static_cast<DWORD>(KEYEVENTF_KEYUP);
            if (other) out += " flags " + Hex(other, 4);
        } else if (in.type == INPUT_MOUSE) {
            const MOUSEINPUT& m = in.mi;
            // Only a plain relative move gets a name; combined flags are shown in hex.
            out += m.dwFlags == MOUSEEVENTF_MOVE ? std::string("mouse move") : "mouse " + Hex(m.dwFlags, 4);
            out += " " + std::to_string(m.dx) + " " + std::to_string(m.dy);
            // The field is unsigned but carries signed wheel steps, so the cast prints -120
            // instead of a huge number.
            if (m.mouseData) out += " data " + std::to_string(static_cast<long>(m.mouseData));
        } else {
            out += "hardware " + std::to_string(in.hi.uMsg);
        }
    }
    return out;
}

// Without a log from the caller the recorder writes to its own. SetUi returns the object that was
// in place, which the destructor puts back.
UiRecorder::UiRecorder(comhost::CallLog* log) : log_(log ? log : &ownLog_), previous_(uiseams::SetUi(this)) {}

namespace {
typedef uiseams::UiSeams*(WINAPI* InstallFn)(uiseams::UiSeams*);
InstallFn InstallOf(HMODULE module) {
    return module ? reinterpret_cast<InstallFn>(GetProcAddress(module, "UiSeamsInstall")) : nullptr;
}
}  // namespace

UiRecorder::~UiRecorder() {
    // Undone in reverse order, so that a module installed into twice ends with the object it had
    // at first. Each one is restored before FreeLibrary, which may unload the module and its
    // export.
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
        InstallOf(it->module)(it->previous);
        FreeLibrary(it->module);
    }
    uiseams::SetUi(previous_);
}

bool UiRecorder::InstallInto(HMODULE module) {
    InstallFn install = InstallOf(module);
    // Asking by address adds a reference to the module that holds the function; FreeLibrary in the
    // destructor gives it back.
    HMODULE held = nullptr;
    // The module stays loaded while the recorder is installed in it.
    if (!install || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(install), &held))
        return false;
    modules_.push_back({held, install(this)});
    return true;
}

int UiRecorder::ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style, bool ansi) {
    std::vector<int> buttons = Buttons(style);
    // The default button number sits in bits 8 to 11 of the style. MB_YESNO with MB_DEFBUTTON2 is
    // 0x104, which gives index 1 and so IDNO; an index beyond the buttons falls back to the first.
    size_t preset = (style & MB_DEFMASK) >> 8;
    int answer = buttons[preset < buttons.size() ? preset : 0];
    if (!messageBoxAnswers_.empty()) {
        answer = messageBoxAnswers_.front();
        messageBoxAnswers_.pop_front();
        // An answer the box could not give marks the test as failed, but it is still returned so
        // that the code under test runs on.
        if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
            ADD_FAILURE() << "The answer " << answer << " is no button of the message box " << comkit::Utf8(text)
                          << " (style " << Hex(style) << ")";
    }
    messageBoxes_.push_back({owner, text, caption, style, ansi, answer});
    Log().Add(std::string(ansi ? "MessageBoxA " : "MessageBoxW ") + Quoted(text) + " " + Quoted(caption) + " " +
              Hex(style) + " -> " + std::to_string(answer));
    return answer;
}

int UiRecorder::MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
    return ShowMessage(owner, Text(text), Text(caption), style, false);
}

// The texts are converted so that both variants share one record type; the last argument keeps
// them apart.
int UiRecorder::MessageBoxA(HWND owner, const char* text, const char* caption, UINT style) {
    return ShowMessage(owner, FromAnsi(text), FromAnsi(caption), style, true);
}

BOOL UiRecorder::TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS*) {
    // The menu is read during the call, because the caller may destroy it afterwards. The answer 0
    // stands for a menu closed without a choice and is what an empty queue gives.
    PopupMenuCall call{flags, {x, y}, owner, ReadMenu(menu), 0};
    if (!menuAnswers_.empty()) {
        call.answer = menuAnswers_.front();
        menuAnswers_.pop_front();
        if (call.answer && !HoldsEnabled(call.items, call.answer))
            ADD_FAILURE() << "The answer " << call.answer << " is no enabled item of the menu " << DescribeMenu(call.items);
    }
    menus_.push_back(call);
    Log().Add("TrackPopupMenuEx " + Hex(flags, 4) + " " + Point(x, y) + " " + DescribeMenu(call.items) + " -> " +
              std::to_string(call.answer));
    // As in the real function, the result is the command itself with TPM_RETURNCMD. Otherwise the
    // owner gets a posted WM_COMMAND, which arrives only once the test pumps messages.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(call.answer);
    if (!call.answer) return FALSE;
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(call.answer, 0), 0);
    return TRUE;
}

HWND UiRecorder::HtmlHelpW(HWND owner, const wchar_t* file, UINT command, DWORD_PTR data) {
    // Both help functions fill one list; the first field is true for HtmlHelpW and false for
    // WinHelpW.
    help_.push_back({true, owner, Text(file), command, data});
    Log().Add("HtmlHelpW " + Quoted(Text(file)) + " " + Hex(command, 4) + " " + std::to_string(data));
    return htmlHelpAnswer;
}

BOOL UiRecorder::WinHelpW(HWND owner, const wchar_t* file, UINT command, ULONG_PTR data) {
    help_.push_back({false, owner, Text(file), command, data});
    Log().Add("WinHelpW " + Quoted(Text(file)) + " " + Hex(command, 4) + " " + std::to_string(data));
    return winHelpAnswer;
}

HINSTANCE UiRecorder::ShellExecuteW(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                                    const wchar_t* directory, int show) {
    shell_.push_back({owner, Text(verb), Text(file), Text(parameters), Text(directory), show});
    Log().Add("ShellExecuteW " + Quoted(Text(verb)) + " " + Quoted(Text(file)) + " " + Quoted(Text(parameters)) + " " +
              Quoted(Text(directory)) + " " + std::to_string(show));
    return shellAnswer;
}

// Plays both file dialogs: it records the request, takes the next queued answer and fills the
// caller's structure as the system would. The outcome also sets extendedError_, which
// CommDlgExtendedError returns afterwards.
BOOL UiRecorder::FileDialog(bool save, OPENFILENAMEW* dialog) {
    const char* name = save ? "GetSaveFileNameW" : "GetOpenFileNameW";
    // The older, shorter form of the structure is accepted too. A call refused here is only
    // logged: it uses up no queued answer and adds no record.
    if (!dialog || dialog->lStructSize < OPENFILENAME_SIZE_VERSION_400W) {
        extendedError_ = CDERR_STRUCTSIZE;
        Log().Add(std::string(name) + " -> bad structure");
        return FALSE;
    }
    // Recorded before the answer is written, since lpstrFile is both the suggested name and the
    // place for the result.
    FileDialogCall call{save, dialog->hwndOwner, Text(dialog->lpstrTitle), Filter(dialog->lpstrFilter),
                        Text(dialog->lpstrInitialDir), Text(dialog->lpstrDefExt),
                        dialog->lpstrFile ? Text(dialog->lpstrFile) : std::wstring(), dialog->Flags,
                        dialog->nFilterIndex};
    fileDialogs_.push_back(call);
    // With nothing queued the dialog counts as cancelled by the user, with error 0.
    FileDialogAnswer answer{false, L"", 0};
    if (!fileAnswers_.empty()) {
        answer = fileAnswers_.front();
        fileAnswers_.pop_front();
    }
    std::string line = std::string(name) + " " + Quoted(call.title) + " " + Quoted(call.filter) + " " +
                       Quoted(call.initialFile) + " " + Hex(call.flags) + " -> ";
    extendedError_ = answer.ok ? 0 : answer.error;
    if (answer.ok) {
        // The size includes the terminating zero, so a path of 12 characters needs a buffer of 13.
        DWORD needed = static_cast<DWORD>(answer.path.size() + 1);
        if (!dialog->lpstrFile || dialog->nMaxFile < needed) {
            extendedError_ = FNERR_BUFFERTOOSMALL;
            // On this error the real dialog leaves the needed size in the first two bytes of the
            // buffer, and callers may read it there.
            if (dialog->lpstrFile && dialog->nMaxFile >= 1) *reinterpret_cast<WORD*>(dialog->lpstrFile) = static_cast<WORD>(needed);
            Log().Add(line + "buffer too small");
            return FALSE;
        }
        wcscpy(dialog->lpstrFile, answer.path.c_str());
        size_t slash = answer.path.find_last_of(L"\\/");
        size_t start = slash == std::wstring::npos ? 0 : slash + 1;
        size_t dot = answer.path.find_last_of(L'.');
        dialog->nFileOffset = static_cast<WORD>(start);
        // Offsets count characters from the start of the path. C:\a.b\x.txt gives file offset 7
        // and extension offset 9. In C:\a.b\x the dot belongs to the folder, so the extension
        // offset is 8, the terminating zero.
        dialog->nFileExtension = static_cast<WORD>(dot == std::wstring::npos || dot < start ? answer.path.size() : dot + 1);
        // The bare file name is copied only when it fits with its zero; if not, the field stays as
        // it was and the call still succeeds.
        if (dialog->lpstrFileTitle && dialog->nMaxFileTitle > answer.path.size() - start)
            wcscpy(dialog->lpstrFileTitle, answer.path.c_str() + start);
        Log().Add(line + Quoted(answer.path));
        return TRUE;
    }
    Log().Add(line + "cancelled " + Hex(extendedError_, 4));
    return FALSE;
}

BOOL UiRecorder::GetOpenFileNameW(OPENFILENAMEW* dialog) { return FileDialog(false, dialog); }
BOOL UiRecorder::GetSaveFileNameW(OPENFILENAMEW* dialog) { return FileDialog(true, dialog); }
DWORD UiRecorder::CommDlgExtendedError() { return extendedError_; }

UINT UiRecorder::SendInput(UINT count, INPUT* inputs, int size) {
    UINT sent = count;
    if (!inputAnswers_.empty()) {
        // A queued answer lets a test play a partly blocked call, but never more inputs than were
        // passed.
        sent = inputAnswers_.front() < count ? inputAnswers_.front() : count;
        inputAnswers_.pop_front();
    }
    InputCall call{{}, size, sent};
    // The array is read only when the caller's element size matches INPUT; otherwise the record
    // keeps the size and an empty list.
    if (inputs && size == static_cast<int>(sizeof(INPUT))) call.inputs.assign(inputs, inputs + count);
    inputs_.push_back(call);
    Log().Add("SendInput " + DescribeInputs(call.inputs.data(), static_cast<UINT>(call.inputs.size())) + " -> " +
              std::to_string(sent));
    return sent;
}

BOOL UiRecorder::GetCursorPos(POINT* point) {
    Log().Add("GetCursorPos -> " + (cursorFails ? std::string("failed") : Point(cursor.x, cursor.y)));
    if (cursorFails || !point) return FALSE;
    *point = cursor;
    return TRUE;
}

BOOL UiRecorder::SetCursorPos(int x, int y) {
    Log().Add("SetCursorPos " + Point(x, y) + (cursorFails ? " -> failed" : ""));
    if (cursorFails) return FALSE;
    cursor = {x, y};
    return TRUE;
}

HWND UiRecorder::WindowFromPoint(POINT point) {
    HWND found = nullptr;
    // The first match wins, so where rectangles overlap the window earlier in the list counts as
    // the one on top. PtInRect leaves out the right and bottom edges.
    for (const Placed& p : windows_) {
        if (PtInRect(&p.screen, point)) {
            found = p.window;
            break;
        }
    }
    Log().Add("WindowFromPoint " + Point(point.x, point.y) + (found ? " -> window" : " -> null"));
    return found;
}

BOOL UiRecorder::GetCursorInfo(CURSORINFO* info) {
    bool showing = cursorCount >= 0;
    Log().Add(std::string("GetCursorInfo -> ") + (cursorFails ? "failed" : showing ? "showing" : "hidden"));
    // The caller must set cbSize beforehand, as for the real function. The log line above is
    // written even when the call is refused.
    if (cursorFails || !info || info->cbSize != sizeof(CURSORINFO)) return FALSE;
    info->flags = showing ? CURSOR_SHOWING : 0;
    info->hCursor = cursorShape;
    info->ptScreenPos = cursor;
    return TRUE;
}

int UiRecorder::ShowCursor(BOOL show) {
    // This is a counter, not a switch: after two hiding calls it takes two showing calls to get
    // back. GetCursorInfo reports the cursor as showing from 0 upwards.
    cursorCount += show ? 1 : -1;
    Log().Add(std::string("ShowCursor ") + (show ? "1" : "0") + " -> " + std::to_string(cursorCount));
    return cursorCount;
}

HCURSOR UiRecorder::GetCursor() {
    Log().Add("GetCursor -> " + Hex(static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(cursorShape))));
    return cursorShape;
}

// The parameter hides the member of the same name, which is the position; the shape is kept in
// cursorShape.
HCURSOR UiRecorder::SetCursor(HCURSOR cursor) {
    Log().Add("SetCursor " + Hex(static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(cursor))));
    HCURSOR previous = cursorShape;
    cursorShape = cursor;
    return previous;
}

SHORT UiRecorder::GetKeyState(int key) {
    // The lookup is guarded by count because the index operator would add an entry for a key that
    // was merely asked about. A key without an entry is up and not toggled.
    SHORT state = keyState_.count(key) ? keyState_[key] : 0;
    // A pressed key has the top bit set, which makes the SHORT negative; without the cast to
    // USHORT the log would show 0xFFFF8000 instead of 0x8000.
    Log().Add("GetKeyState " + std::to_string(key) + " -> " + Hex(static_cast<USHORT>(state), 4));
    return state;
}

SHORT UiRecorder::GetAsyncKeyState(int key) {
    SHORT state = asyncKeyState_.count(key) ? asyncKeyState_[key] : 0;
    Log().Add("GetAsyncKeyState " + std::to_string(key) + " -> " + Hex(static_cast<USHORT>(state), 4));
    return state;
}

BOOL UiRecorder::MessageBeep(UINT type) {
    beeps_.push_back(type);
    Log().Add("MessageBeep " + std::to_string(type));
    return TRUE;
}

}  // namespace uirecord
