// The instructions dialog (template 483): the current configuration's INSTRUCTIONS
// text, a box that stops it appearing for the configuration, a button that opens the
// control panel and one for the configuration's help. OK, Cancel and the close box
// hide it.
//
// Lifecycle and threads: one per panel, created once without a parent when the panel's
// windows are made, shown by the layer when a configuration with instructions becomes
// current. Every call on the server's thread.
#pragma once
#include <windows.h>
#include "tlconfig.h"
#include "panelhost.h"
#include "uiwin.h"

class CInstructions : public UiWindow {
public:
    explicit CInstructions(OvPanelHost& host) : host_(host) {}
    ~CInstructions() override { Destroy(); }
    bool Create(HINSTANCE resources);
    // The pieces joined without separators; the box checked when the configuration does
    // not ask for the instructions (`dontShowAgain`).
    void SetInstructionsText(const TlStringList& pieces, bool dontShowAgain);
    void ResetControls() {}

protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;

private:
    void OnDontShowAgain();
    void OnHelp();
    void OnOpenPanel();

    OvPanelHost& host_;
};
