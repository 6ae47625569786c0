// The key-event list of the keyboard macro editor, with no window: recording key
// messages into it (presses, releases of held modifiers, pauses), taking the last stroke
// back, and the text that names what it holds.
//
// A list is an array of TlMacroEvent: element 0 is the header (kind 0, value = the number
// n of events), elements 1 to n the events. The editor holds at most KBD_MAX_EVENTS
// events, as many as the layer sends of one macro; a press is taken only while the list
// keeps room for it, its release and one release for every modifier still held.
//
// Lifecycle and threads: a KbdRecorder lives as long as the editor that owns it; plain
// values, no locks; used on the thread of the editor (the server's).
#pragma once
#include <windows.h>
#include <stdint.h>
#include <functional>
#include <string>
#include "tlconfig.h"

enum {
    KBD_LIST_ELEMENTS = 425,                    // header and events
    KBD_MAX_EVENTS = KBD_LIST_ELEMENTS - 1,
    KBD_PAUSE_MS = 500,
};

inline bool KbdIsModifier(uint32_t key) { return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU; }

class KbdRecorder {
public:
    KbdRecorder();

    enum Result { kIgnored, kChanged, kTooLong };
    // A key message (WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_SYSKEYUP) with its virtual
    // key and key data: kChanged when recorded, kTooLong when a press does not fit.
    Result Key(UINT message, uint32_t key, uint32_t data);
    Result InsertPause();
    // Empties the list; what is held stays held.
    void ClearAll();
    // Appends the releases of the modifiers still held: Shift, Alt, Ctrl.
    void ReleaseHeldModifiers();
    // Removes the last stroke with the modifier presses and releases that belong to it
    // only; true when something was removed.
    bool DeleteLast();
    // Copies a list in; false (nothing changed) when it is not a valid list or holds more
    // events than the editor does.
    bool Load(const TlMacroEvent* events);

    const TlMacroEvent* Events() const { return list_; }
    int Count() const { return (int)list_[0].value; }
    int HeldCount() const { return held_; }

private:
    struct Modifier { uint32_t key; bool held; uint32_t pressData; };
    Modifier* Find(uint32_t key);
    bool Append(uint8_t kind, uint32_t value, uint32_t extra);

    TlMacroEvent list_[KBD_LIST_ELEMENTS];
    int held_ = 0;
    Modifier modifiers_[3];   // Shift, Alt, Ctrl
};

// Delete last on a list in place (see KbdRecorder::DeleteLast).
bool KbdDeleteLast(TlMacroEvent* list);

// The name of a key as the keyboard layout gives it, from a key message's key data.
std::wstring KbdKeyName(uint32_t data);
// The name of a virtual key through the scan code the layout maps it to.
std::wstring KbdVirtualKeyName(uint32_t key);

// The display text of a list ("" for none): strokes with their held modifiers as
// "<Shift>+A ", lone modifiers as "<Ctrl> ", pauses as the pause mark. A list whose
// header is not valid gives "" and a log line.
std::wstring TranslateTlKeyboardEvent(const TlMacroEvent* list, const wchar_t* pauseMark,
                                      const std::function<void(const wchar_t*)>& log);
