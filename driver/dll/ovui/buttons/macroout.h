// Output of the motion-map actions and the user macros: keyboard-macro events to the
// application, scroll and wheel messages to the window under the cursor, and mouse
// drags synthesised for the two supported drawing hosts.
#pragma once
#include <windows.h>
#include "hvtdata.h"
#include "tlconfig.h"

// Records of a keyboard-macro event hold at most this many key events; a longer macro
// goes out as several events in order.
enum { OV_MACRO_EVENTS_PER_RECORD = 424 };

// Fills `out` with the keyboard-macro event of the macro's key events from `first`
// on; the result is the number of key events it carries (0 when none is left).
int OvBuildMacroEvent(const TlConfig& config, const TlMacro& macro, int first, ZiHvtEvent* out);

// Test seams: the millisecond clock (timeGetTime) and the message to the window under
// the cursor (null restores the defaults).
typedef DWORD (WINAPI* OvClockFn)(void);
typedef void (*OvCursorMessageFn)(UINT message, WPARAM wParam, LPARAM lParam);
void OvSetMacroClock(OvClockFn fn);
void OvSetCursorMessage(OvCursorMessageFn fn);
