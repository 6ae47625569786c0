// The input records the adapter base injects, and the one call that sends them (through
// the user-interface seams).
#pragma once
#include <windows.h>
#include <vector>
#include "kofcore/kofevent.h"

namespace kof {

// A key press or release with the scan code of the key (MapVirtualKeyW, type 0).
INPUT KeyRecord(WORD key, bool release);
INPUT MouseRecord(DWORD flags, LONG dx = 0, LONG dy = 0, DWORD data = 0);
// One SendInput call with the records; the number sent.
UINT SendRecords(const std::vector<INPUT>& records);
inline UINT SendRecord(const INPUT& record) { return SendRecords({record}); }
// What "on press" members act on: a button press or a motion event.
inline bool OnPress(const CKof_Event& event) { return event.isButtonPressEvent() || event.isMotionEvent(); }
// The state of a key as the user holds it (the high bit of GetAsyncKeyState).
bool KeyHeld(int key);

}  // namespace kof
