// Every modal prompt and message box of the UI layer goes through this seam, so that
// tests answer them without a window ever blocking. The prompt in use is process-wide;
// a message box blocks the calling thread (the server's) until it is answered.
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
