/*
 * Records keystrokes into a KbdRecorder, shows them as text in an edit control and hands the
 * finished macro to the caller. Changes go to the recorder first, and Refresh then derives the
 * control's text from its list, so the text is never read back as data. The dialog loads an
 * existing macro at its start, and its buttons call the same recorder operations. OnOK checks the
 * name and the list, and writes the caller's buffers only when all checks pass.
 */
#include "keyboard.h"
#include <wctype.h>
#include "hvtsrvres.h"
#include "uiprompt.h"

std::wstring TranslateTlKeyboardEvent(OvPanelHost& host, const TlMacroEvent* list) {
    std::wstring pause = host.LoadText(IDS_MACRO_PAUSE_MARK);
    return TranslateTlKeyboardEvent(list, pause.c_str(), [&host](const wchar_t* line) { host.LogText(line); });
}

void KbdEdit::Refresh() {
    HWND field = Hwnd();
    if (!field) return;
    std::wstring text = TranslateTlKeyboardEvent(host_, recorder_.Events());
    // Only a changed text is set again: setting it repaints, and the repaint comes back here.
    int length = GetWindowTextLengthW(field);
    // One character more than the length, for the terminator that GetWindowTextW writes; the
    // resize below drops it again, or the comparison with the new text would never match.
    std::wstring shown((size_t)length + 1, L'\0');
    GetWindowTextW(field, &shown[0], length + 1);
    shown.resize((size_t)length);
    if (shown != text) SetWindowTextW(field, text.c_str());
    // Done for an unchanged text too, so a caret moved by a click returns to the end.
    SendMessageW(field, EM_SETSEL, text.size(), text.size());
    SendMessageW(field, EM_SCROLLCARET, 0, 0);
}

void KbdEdit::TooLong() {
    std::wstring caption = host_.LoadText(IDS_UI_CAPTION);
    std::wstring text = host_.LoadText(IDS_MACRO_TOO_LONG);
    UiCurrentPrompt().Message(host_.MessageOwner(), text.c_str(), caption.c_str(),
                              MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
}

// True means the message is used up. That holds for ignored keys as well, so Tab, Enter or Esc
// never reach the dialog's navigation from here.
bool KbdEdit::PreTranslateMessage(MSG* message) {
    switch (message->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        KbdRecorder::Result result = recorder_.Key(message->message, (uint32_t)message->wParam, (uint32_t)message->lParam);
        if (result == KbdRecorder::kTooLong) TooLong();
        else if (result == KbdRecorder::kChanged) Refresh();
        return true;
    }
    default:
        Refresh();
        return false;
    }
}

void KbdEdit::InsertPause() {
    if (recorder_.InsertPause() == KbdRecorder::kTooLong) TooLong();
    else Refresh();
}

void KbdEdit::DeleteLast() {
    if (recorder_.DeleteLast()) Refresh();
}

void KbdEdit::ClearAll() {
    recorder_.ClearAll();
    Refresh();
}

void KbdEdit::ReleaseHeldModifiers() {
    recorder_.ReleaseHeldModifiers();
    Refresh();
}

// A rejected list leaves both the recorder and the shown text as they were.
bool KbdEdit::LoadEvents(const TlMacroEvent* events) {
    if (!recorder_.Load(events)) return false;
    Refresh();
    return true;
}

INT_PTR Keyboard::Run(HINSTANCE resources, HWND owner) { return RunModal(resources, IDD_MACRO_EDITOR, owner); }

INT_PTR Keyboard::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    if (message == WM_INITDIALOG) {
        OnInitDialog();
        *handled = true;
        return TRUE;   // the focus to the first control, the name field
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_MACRO_PAUSE: keys_.InsertPause(); break;
        case IDC_MACRO_DELETE_LAST: keys_.DeleteLast(); break;
        case IDC_MACRO_CLEAR: keys_.ClearAll(); break;
        default: return UiWindow::OnMessage(message, wParam, lParam, handled);
        }
        // The click moved the focus to the button; without this the next keystroke would go there
        // and not into the macro.
        SetFocus(keys_.Hwnd());
        *handled = true;
        return TRUE;
    }
    return UiWindow::OnMessage(message, wParam, lParam, handled);
}

void Keyboard::OnInitDialog() {
    // Attached before LoadEvents below, because Refresh shows nothing while the field has no
    // window.
    keys_.SubclassDlgItem(Hwnd(), IDC_MACRO_TEXT);
    // The display name holds no more.
    SendDlgItemMessageW(Hwnd(), IDC_MACRO_NAME, EM_SETLIMITTEXT, TL_NAME - 1, 0);
    const TlConfig* c = host_.Model().Config().Get();
    if (c && macroNumber >= 0 && macroNumber < c->macroCount) {
        SetDlgItemTextW(Hwnd(), IDC_MACRO_NAME, c->macros[macroNumber].label);
        keys_.LoadEvents(c->macros[macroNumber].events);
    }
}

void Keyboard::Warn(UINT text, int focus) {
    std::wstring caption = host_.LoadText(IDS_UI_CAPTION);
    std::wstring message = host_.LoadText(text);
    UiCurrentPrompt().Message(Hwnd(), message.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
    SetFocus(GetDlgItem(Hwnd(), focus));
}

void Keyboard::OnOK() {
    HWND field = GetDlgItem(Hwnd(), IDC_MACRO_NAME);
    int length = field ? GetWindowTextLengthW(field) : 0;
    std::wstring name((size_t)length + 1, L'\0');
    if (field) GetWindowTextW(field, &name[0], length + 1);
    // Cut at the first terminator, since the text copied can be shorter than the length asked for.
    name.resize(wcslen(name.c_str()));
    size_t first = 0, last = name.size();
    while (first < last && iswspace(name[first])) ++first;
    while (last > first && iswspace(name[last - 1])) --last;
    name = name.substr(first, last - first);

    if (name.size() >= 255) return Warn(IDS_MACRO_NAME_TOO_LONG, IDC_MACRO_NAME);
    if (name.empty()) return Warn(IDS_MACRO_NAME_MISSING, IDC_MACRO_NAME);
    // Compared as the display name will hold it.
    const std::wstring stored = name.substr(0, TL_NAME - 1);
    const TlConfig* c = host_.Model().Config().Get();
    // The macro being edited is passed over, so it can be saved under its own name.
    for (int i = 0; c && i < c->macroCount; ++i)
        if (i != macroNumber && stored == c->macros[i].label) return Warn(IDS_MACRO_NAME_IN_USE, IDC_MACRO_NAME);
    if (keys_.Recorder().Count() == 0) return Warn(IDS_MACRO_KEYS_MISSING, IDC_MACRO_TEXT);

    // Left until the checks have passed: a refused Save adds no releases to the list.
    keys_.ReleaseHeldModifiers();
    const TlMacroEvent* events = keys_.Recorder().Events();
    // The header counts as one element, so 3 events copy 4; the recorder's limit keeps this within
    // KBD_LIST_ELEMENTS.
    if (eventsTarget) memcpy(eventsTarget, events, sizeof(TlMacroEvent) * (events[0].value + 1));
    if (nameTarget) *nameTarget = name;
    nameTarget = nullptr;
    eventsTarget = nullptr;
    EndModal(IDOK);
}
