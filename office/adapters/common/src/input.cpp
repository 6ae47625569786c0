#include "kofadapters/kofinput.h"
#include "uiseams/uiseams.h"

INPUT KofKeyInput(WORD key, bool release)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = (WORD)MapVirtualKeyW(key, 0);
    input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
    return input;
}

UINT KofSendInputs(std::vector<INPUT> inputs)
{
    if (inputs.empty())
        return 0;
    return uiseams::Ui().SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
}

bool KofKeyHeld(int key) { return (uiseams::Ui().GetAsyncKeyState(key) & 0x8000) != 0; }
