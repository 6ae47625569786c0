// The modal Save dialog: the user types the name the current configuration is saved
// under as a user configuration (the catalogue checks and writes it).
//
// Lifecycle and threads: made on the stack by the panel when the layer saves; Run
// returns when it ends. The server's thread.
#pragma once
#include <windows.h>
#include "panelhost.h"
#include "uiwin.h"

class Save : public UiWindow {
public:
    explicit Save(OvPanelHost& host) : host_(host) {}
    ~Save() override { Destroy(); }
    // 0 saved, -1 failed, -2 cancelled (Cancel, Esc or the close box).
    int Run(HINSTANCE resources, HWND owner);

protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
    void OnOK() override { OnButtonSave(); }   // Enter in the name field
    void OnCancel() override { EndModal(-2); }

private:
    void OnButtonSave();
    OvPanelHost& host_;
};
