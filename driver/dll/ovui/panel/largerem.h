// The modeless remove-configuration dialog `LargeRem` (template 135): the names of the
// user configurations (sorted), Delete for the selected one, Close. The panel's
// application box refill fills the list; the frame's menu shows the dialog.
//
// Lifecycle and threads: made once with the panel's windows, without a parent, hidden
// between uses (Close and Esc hide it); destroyed with the panel. Every call on the
// server's thread.
#pragma once
#include <windows.h>
#include "panelhost.h"
#include "uiwin.h"

class LargeRem : public UiWindow {
public:
    explicit LargeRem(OvPanelHost& host) : host_(host) {}
    ~LargeRem() override { Destroy(); }
    bool Create(HINSTANCE resources);
    void ResetControls() {}
    // The list: emptied (nothing selected, Delete disabled), one name added.
    void ResetList();
    void AddName(const wchar_t* name);

protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;

private:
    void OnButtonRemove();
    void EnableDelete();   // exactly while an entry is selected
    OvPanelHost& host_;
};
