// Input for the foreground application: the wheel, cursor and page keys, history, the
// clipboard shortcuts and Escape.
#include "inputrecords.h"
#include "kofcore/kofplugin.h"

namespace {

using kof::KeyHeld;
using kof::KeyRecord;

void Press(std::vector<INPUT>& records, WORD key) { records.push_back(KeyRecord(key, false)); }
void Release(std::vector<INPUT>& records, WORD key) { records.push_back(KeyRecord(key, true)); }

// The page key with one modifier, in one call: modifiers the user holds are lifted for
// the shortcut and put back after it; the wanted one is pressed only when not held.
void ModifiedPage(WORD modifier, WORD other, WORD page)
{
    bool altHeld = KeyHeld(VK_MENU), ctrlHeld = KeyHeld(VK_CONTROL), shiftHeld = KeyHeld(VK_SHIFT);
    bool modifierHeld = modifier == VK_MENU ? altHeld : ctrlHeld, otherHeld = other == VK_MENU ? altHeld : ctrlHeld;
    std::vector<INPUT> records;
    if (otherHeld)
        Release(records, other);
    if (shiftHeld)
        Release(records, VK_SHIFT);
    if (!modifierHeld)
        Press(records, modifier);
    Press(records, page);
    Release(records, page);
    if (!modifierHeld)
        Release(records, modifier);
    if (shiftHeld)
        Press(records, VK_SHIFT);
    if (otherHeld)
        Press(records, other);
    kof::SendRecords(records);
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
    std::vector<INPUT> records;
    if (altHeld)
        Release(records, VK_MENU);
    if (!ctrlHeld)
        Press(records, VK_CONTROL);
    Press(records, letter);
    Release(records, letter);
    if (!ctrlHeld)
        Release(records, VK_CONTROL);
    if (altHeld)
        Press(records, VK_MENU);
    for (const INPUT& record : records)
        kof::SendRecord(record);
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

void CKof_Plugin::pageUp(const CKof_Event& event)
{
    if (kof::OnPress(event))
        kof::SendRecords({KeyRecord(VK_PRIOR, false), KeyRecord(VK_PRIOR, true)});
}

void CKof_Plugin::pageDown(const CKof_Event& event)
{
    if (kof::OnPress(event))
        kof::SendRecords({KeyRecord(VK_NEXT, false), KeyRecord(VK_NEXT, true)});
}

void CKof_Plugin::ctrlPageUp(const CKof_Event& event)
{
    if (kof::OnPress(event))
        ModifiedPage(VK_CONTROL, VK_MENU, VK_PRIOR);
}

void CKof_Plugin::ctrlPageDown(const CKof_Event& event)
{
    if (kof::OnPress(event))
        ModifiedPage(VK_CONTROL, VK_MENU, VK_NEXT);
}

void CKof_Plugin::altPageUp(const CKof_Event& event)
{
    if (kof::OnPress(event))
        ModifiedPage(VK_MENU, VK_CONTROL, VK_PRIOR);
}

void CKof_Plugin::altPageDown(const CKof_Event& event)
{
    if (kof::OnPress(event))
        ModifiedPage(VK_MENU, VK_CONTROL, VK_NEXT);
}

void CKof_Plugin::back(const CKof_Event& event)
{
    if (kof::OnPress(event))
        History(VK_LEFT);
}

void CKof_Plugin::forward(const CKof_Event& event)
{
    if (kof::OnPress(event))
        History(VK_RIGHT);
}

void CKof_Plugin::copy(const CKof_Event& event)
{
    if (kof::OnPress(event))
        Clipboard('C');
}

void CKof_Plugin::cut(const CKof_Event& event)
{
    if (kof::OnPress(event))
        Clipboard('X');
}

void CKof_Plugin::paste(const CKof_Event& event)
{
    if (kof::OnPress(event))
        Clipboard('V');
}

void CKof_Plugin::escape(const CKof_Event& event)
{
    if (!kof::OnPress(event))
        return;
    bool altHeld = KeyHeld(VK_MENU), ctrlHeld = KeyHeld(VK_CONTROL);
    std::vector<INPUT> records;
    if (ctrlHeld)
        Release(records, VK_CONTROL);
    if (altHeld)
        Release(records, VK_MENU);
    Press(records, VK_ESCAPE);
    Release(records, VK_ESCAPE);
    if (altHeld)
        Press(records, VK_MENU);
    if (ctrlHeld)
        Press(records, VK_CONTROL);
    for (const INPUT& record : records)
        kof::SendRecord(record);
}
