// What the Motion settings forms and the Orientation dialog share: each is made once
// from its template of the locale library without a parent, stays on top of other
// windows, and binds its picture controls as colour-keyed pictures.
//
// Lifecycle and threads: as the forms themselves (one per panel, created once, hidden
// between uses); every call on the server's thread.
#pragma once
#include <windows.h>
#include "pictures.h"
#include "panelhost.h"
#include "uiwin.h"

// A picture control of a form and the picture it shows.
struct OvFormPicture {
    int control, picture;
};

class OvSettingsForm : public UiWindow {
public:
    OvSettingsForm(OvPanelHost& host, int templateId) : host_(host), templateId_(templateId) {}
    ~OvSettingsForm() override { Destroy(); }
    // The form from its template, without a parent; false when not created.
    bool Create(HINSTANCE resources) {
        resources_ = resources;
        return CreateDialogFrom(resources, templateId_, nullptr);
    }

protected:
    // In the form's initialisation: binds `count` picture controls into `pictures` and
    // loads their pictures, then puts the form on top of other windows.
    void BindPicturesOnTop(CTransparentBitmap* pictures, const OvFormPicture* table, int count) {
        for (int i = 0; i < count; ++i)
            if (pictures[i].SubclassDlgItem(Hwnd(), table[i].control)) pictures[i].picture.Load(resources_, table[i].picture);
        SetWindowPos(Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    OvPanelHost& host_;
    HINSTANCE resources_ = nullptr;

private:
    int templateId_;
};
