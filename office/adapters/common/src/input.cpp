/*
 * Builds keyboard records and injects them through the user-interface seams. KofSendModifiedKey
 * reads which modifiers are held, wraps the key in the releases and presses this calls for, and
 * sends the whole list at once.
 */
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

UINT KofSendModifiedKey(WORD modifier, WORD other, WORD key)
{
    // All three states are read before anything is sent, since the injected records would change
    // them. For Alt plus a key while Ctrl is held, the list is Ctrl up, Alt down, key down, key
    // up, Alt up, Ctrl down.
    bool otherHeld = KofKeyHeld(other), shiftHeld = KofKeyHeld(VK_SHIFT), modifierHeld = KofKeyHeld(modifier);
    std::vector<INPUT> inputs;
    if (otherHeld)
        inputs.push_back(KofKeyInput(other, true));
    if (shiftHeld)
        inputs.push_back(KofKeyInput(VK_SHIFT, true));
    if (!modifierHeld)
        inputs.push_back(KofKeyInput(modifier, false));
    inputs.push_back(KofKeyInput(key, false));
    inputs.push_back(KofKeyInput(key, true));
    if (!modifierHeld)
        inputs.push_back(KofKeyInput(modifier, true));
    if (shiftHeld)
        inputs.push_back(KofKeyInput(VK_SHIFT, false));
    if (otherHeld)
        inputs.push_back(KofKeyInput(other, false));
    return KofSendInputs(inputs);
}
