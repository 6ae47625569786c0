// Synthesised keys: one virtual key pressed or released for the window in front.
#pragma once
#include <windows.h>

// The call that injects input records: the system's SendInput unless a test installed
// its own (which then sees every record the layer would send).
typedef UINT (WINAPI* OvSendInputFn)(UINT count, LPINPUT inputs, int size);
void OvSetSendInput(OvSendInputFn fn);   // null restores SendInput

// Injects input records through that call; the number it inserted.
UINT OvSendInputs(UINT count, INPUT* inputs);

// Presses (up false) or releases (up true) one virtual key. A failure is not reported.
void OvSendVirtualKey(WORD key, bool up);
