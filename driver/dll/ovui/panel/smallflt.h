// The small form of the Motion settings dialog `SmallFlt` (template 312): the overall
// speed and the three filter boxes, kept in step with the large form through the model,
// and Advanced, which swaps it for the large form. The form that the panel's Motion
// settings button opens first.
//
// Lifecycle and threads: as the large form (largeflt.h): one per panel, created once
// without a parent, hidden between uses. Every call on the server's thread.
#pragma once
#include <windows.h>
#include "settingsform.h"

class SmallFlt : public OvSettingsForm {
public:
    explicit SmallFlt(OvPanelHost& host);
    // The page that closing the form enables again; the large form Advanced shows.
    void SetPanelParts(UiWindow* page, UiWindow* large) {
        page_ = page;
        large_ = large;
    }

    CTransparentBitmap pictures[3];

protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
    void OnOK() override { OnClose(); }
    void OnCancel() override { OnClose(); }

private:
    void OnHScroll(int code);
    void OnClose();

    UiWindow* page_ = nullptr;
    UiWindow* large_ = nullptr;
};
