// Keyboard input the adapters inject themselves, through the user-interface seams.
#pragma once
#include <windows.h>
#include <vector>

// A key press or release with the key's scan code (MapVirtualKeyW, type 0).
INPUT KofKeyInput(WORD key, bool release);
// One SendInput call with the records; the number sent.
UINT KofSendInputs(std::vector<INPUT> inputs);
// Whether the user holds the key (the high bit of GetAsyncKeyState, through the seams).
bool KofKeyHeld(int key);
// The key with the modifier (VK_MENU or VK_CONTROL), in one SendInput call: the other
// modifier and Shift, where the user holds them, are lifted before and pressed again
// after it; the modifier is pressed and released around the key unless it is held.
UINT KofSendModifiedKey(WORD modifier, WORD other, WORD key);
