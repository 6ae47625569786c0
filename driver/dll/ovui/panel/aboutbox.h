// The About box of the control panel (template 125): the About picture with the
// suite's version, the device's firmware version and its name written black on it.
//
// Lifecycle and threads: built for one run of the frame's About command and gone after
// it; Run blocks the server's thread in the dialog's own loop until Close.
#pragma once
#include <windows.h>
#include "pictures.h"
#include "panelhost.h"
#include "uiwin.h"

class AboutBox : public UiWindow {
public:
    explicit AboutBox(OvPanelHost& host) : host_(host) {}
    // Runs the dialog modally, owned by `owner`; its result (-1 when it could not run).
    INT_PTR Run(HINSTANCE resources, HWND owner);

    // The version of this build of the suite.
    static const int kVersion[3];

protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;

private:
    BOOL OnInitDialog();
    void OnPaint();
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT message);

    OvPanelHost& host_;
    HINSTANCE resources_ = nullptr;
    CLgBitmap picture_;
};
