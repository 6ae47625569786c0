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
