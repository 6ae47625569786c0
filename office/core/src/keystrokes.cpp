// Input for the foreground application: the wheel, cursor and page keys, history, the
// clipboard shortcuts and Escape.
#include "inputrecords.h"
#include "kofcore/kofplugin.h"

namespace {

using kof::KeyHeld;
using kof::KeyRecord;

// The records of a shortcut: the keys the user holds that it must not see (lifted) are
// released first and pressed again after it, in reverse order; the modifier (0: none) is
// pressed and released around the key unless the user holds it already.
std::vector<INPUT> Shortcut(const std::vector<WORD>& lifted, WORD modifier, bool modifierHeld, WORD key)
{
    std::vector<INPUT> records;
    for (WORD k : lifted)
        records.push_back(KeyRecord(k, true));
    bool pressModifier = modifier != 0 && !modifierHeld;
    if (pressModifier)
        records.push_back(KeyRecord(modifier, false));
    records.push_back(KeyRecord(key, false));
    records.push_back(KeyRecord(key, true));
    if (pressModifier)
        records.push_back(KeyRecord(modifier, true));
    for (auto k = lifted.rbegin(); k != lifted.rend(); ++k)
        records.push_back(KeyRecord(*k, false));
    return records;
}

// The held keys among the candidates, in their order.
std::vector<WORD> Held(std::initializer_list<std::pair<WORD, bool>> candidates)
{
    std::vector<WORD> held;
    for (const auto& c : candidates)
        if (c.second)
            held.push_back(c.first);
    return held;
}

void SendEach(const std::vector<INPUT>& records)
{
    for (const INPUT& record : records)
        kof::SendRecord(record);
}

// The page key with one modifier, in one call; the other modifier and Shift are lifted.
void ModifiedPage(WORD modifier, WORD other, WORD page)
{
    bool altHeld = KeyHeld(VK_MENU), ctrlHeld = KeyHeld(VK_CONTROL), shiftHeld = KeyHeld(VK_SHIFT);
    bool modifierHeld = modifier == VK_MENU ? altHeld : ctrlHeld, otherHeld = other == VK_MENU ? altHeld : ctrlHeld;
    kof::SendRecords(Shortcut(Held({{other, otherHeld}, {VK_SHIFT, shiftHeld}}), modifier, modifierHeld, page));
}

// Alt + the arrow key; Alt is pressed and released around it unless the user holds it.
void History(WORD arrow)
{
    bool altHeld = KeyHeld(VK_MENU);
    if (!altHeld) {
        if (kof::SendRecord(KeyRecord(VK_MENU, false)) != 1)
            return;
        Sleep(1);
    }
    kof::SendRecords({KeyRecord(arrow, false), KeyRecord(arrow, true)});
    if (!altHeld) {
        Sleep(1);
        kof::SendRecord(KeyRecord(VK_MENU, true));
    }
}

// Ctrl + the letter, each record in a call of its own; a held Alt is lifted meanwhile.
void Clipboard(WORD letter)
{
    bool altHeld = KeyHeld(VK_MENU), ctrlHeld = KeyHeld(VK_CONTROL);
    SendEach(Shortcut(Held({{VK_MENU, altHeld}}), VK_CONTROL, ctrlHeld, letter));
}

}  // namespace

void CKof_Plugin::mouseWheel(const CKof_Event& event)
{
    if (event.isMotionEvent())
        kof::SendRecord(kof::MouseRecord(MOUSEEVENTF_WHEEL, 0, 0, (DWORD)(event.getAxis(0) / 10)));
}

void CKof_Plugin::cursorKey(const CKof_Event& event, int trigger, WORD negativeKey, WORD positiveKey)
{
    if (!event.isMotionEvent())
        m_triggers[trigger].ResetTrigger();
    else if (!m_triggers[trigger].IsTriggered(event.getAxis(0)))
        return;
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    if (!GetGUIThreadInfo(0, &gui))
        return;
    int value = event.getAxis(0);
    if (value == 0)
        return;
    WORD key = value < 0 ? negativeKey : positiveKey;
    if (m_panFocus.HasWindow() && m_panFocus.m_hWnd != gui.hwndFocus)
        SetForegroundWindow(m_panFocus);
    kof::SendRecord(KeyRecord(key, false));
    kof::SendRecord(KeyRecord(key, true));
}

void CKof_Plugin::cursorLeftRight(const CKof_Event& event) { cursorKey(event, 2, VK_LEFT, VK_RIGHT); }
void CKof_Plugin::cursorUpDown(const CKof_Event& event) { cursorKey(event, 3, VK_UP, VK_DOWN); }

void CKof_Plugin::cursor(const CKof_Event& event)
{
    cursorLeftRight(event);
    CKof_Event swapped(event);
    swapped.swapAxes(0, 1);
    cursorUpDown(swapped);
}

// The members that act on a press: the shortcut, once.
#define KOF_ON_PRESS(member, action)                  \
    void CKof_Plugin::member(const CKof_Event& event) \
    {                                                 \
        if (kof::OnPress(event))                      \
            action;                                   \
    }
KOF_ON_PRESS(pageUp, kof::SendRecords({KeyRecord(VK_PRIOR, false), KeyRecord(VK_PRIOR, true)}))
KOF_ON_PRESS(pageDown, kof::SendRecords({KeyRecord(VK_NEXT, false), KeyRecord(VK_NEXT, true)}))
KOF_ON_PRESS(ctrlPageUp, ModifiedPage(VK_CONTROL, VK_MENU, VK_PRIOR))
KOF_ON_PRESS(ctrlPageDown, ModifiedPage(VK_CONTROL, VK_MENU, VK_NEXT))
KOF_ON_PRESS(altPageUp, ModifiedPage(VK_MENU, VK_CONTROL, VK_PRIOR))
KOF_ON_PRESS(altPageDown, ModifiedPage(VK_MENU, VK_CONTROL, VK_NEXT))
KOF_ON_PRESS(back, History(VK_LEFT))
KOF_ON_PRESS(forward, History(VK_RIGHT))
KOF_ON_PRESS(copy, Clipboard('C'))
KOF_ON_PRESS(cut, Clipboard('X'))
KOF_ON_PRESS(paste, Clipboard('V'))
#undef KOF_ON_PRESS

void CKof_Plugin::escape(const CKof_Event& event)
{
    if (!kof::OnPress(event))
        return;
    bool altHeld = KeyHeld(VK_MENU), ctrlHeld = KeyHeld(VK_CONTROL);
    SendEach(Shortcut(Held({{VK_CONTROL, ctrlHeld}, {VK_MENU, altHeld}}), 0, false, VK_ESCAPE));
}
