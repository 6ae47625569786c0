// Every modal prompt and message box of the UI layer goes through this seam, and every
// popup menu through the one below it, so that tests answer them without a window ever
// blocking. The prompt and the popup call in use are process-wide; a message box or a
// popup menu blocks the calling thread (the server's) until it is answered.
#pragma once
#include <windows.h>

class UiPrompt {
public:
    virtual ~UiPrompt() = default;
    // Shows a message box; the result is the button's id (IDYES, IDNO, IDOK ...).
    virtual int Message(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) = 0;
};

// The prompt in use: the system's message box unless a test installed its own.
UiPrompt& UiCurrentPrompt();
void UiSetPrompt(UiPrompt* prompt);   // null restores the system's message box

// A popup menu tracked at (x, y) for `owner` (the tray's, the panel's function lists' and
// application box's); the result is the chosen command (0 none).
typedef UINT (*OvTrackPopupFn)(HMENU menu, UINT flags, int x, int y, HWND owner);
void OvSetTrackPopup(OvTrackPopupFn fn);   // null restores the system's menu
UINT OvTrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner);   // through the replaceable call
