// The keyboard macro editor `Keyboard` (template 134), modal: a name field and the
// keystroke field `KbdEdit`, which records every key pressed while it has the focus
// (Tab, Enter, Esc and Alt included) and shows what it holds as text; Insert pause,
// Delete last, Clear all, Save and Cancel. On Save the caller's name and event buffer
// receive the trimmed name and the recorded list (with the releases of modifiers still
// held); nothing else is changed by the editor.
//
// Lifecycle and threads: made by the macro operation that runs it and gone when it
// returns; Run blocks the server's thread in the dialog's own loop, which offers every
// message bound for the keystroke field to KbdEdit before the dialog's navigation.
#pragma once
#include <windows.h>
#include <string>
#include "kbdevents.h"
#include "panelhost.h"
#include "uiwin.h"

// The display text of a list for the panel: the pause mark from the locale library, the
// log line to the server's log.
std::wstring TranslateTlKeyboardEvent(OvPanelHost& host, const TlMacroEvent* list);

class KbdEdit : public UiControl {
public:
    explicit KbdEdit(OvPanelHost& host) : host_(host) {}

    bool PreTranslateMessage(MSG* message) override;
    void InsertPause();
    void DeleteLast();
    void ClearAll();
    void ReleaseHeldModifiers();
    bool LoadEvents(const TlMacroEvent* events);
    const KbdRecorder& Recorder() const { return recorder_; }
    // The display text into the control, the caret at its end.
    void Refresh();

private:
    void TooLong();
    OvPanelHost& host_;
    KbdRecorder recorder_;
};

class Keyboard : public UiWindow {
public:
    explicit Keyboard(OvPanelHost& host) : host_(host), keys_(host) {}
    ~Keyboard() override { Destroy(); }

    // Set before Run: the macro being edited (-1 for a new one), the caller's name and
    // event buffer (KBD_LIST_ELEMENTS elements).
    int macroNumber = -1;
    std::wstring* nameTarget = nullptr;
    TlMacroEvent* eventsTarget = nullptr;

    // IDOK after Save, IDCANCEL after Cancel, -1 when the dialog could not be made.
    INT_PTR Run(HINSTANCE resources, HWND owner);

protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
    void OnOK() override;

private:
    void OnInitDialog();
    void Warn(UINT text, int focus);
    OvPanelHost& host_;
    KbdEdit keys_;
};
