// The Orientation dialog `LgOrient` (template 315): the zoom pair chooses the
// configuration's ORIENTATION and with it the active user axis map of the current
// device row; the scroll-direction pair, for 2D-only configurations, inverts the signs
// of the active map. Every change fills the panel again from the configuration and
// tells the application the new map.
//
// Lifecycle and threads: one per panel, created once without a parent and hidden
// between uses (the large Motion settings form shows it). Every call on the server's
// thread.
#pragma once
#include <windows.h>
#include "settingsform.h"

class LgOrient : public OvSettingsForm {
public:
    explicit LgOrient(OvPanelHost& host);
    // The four buttons from the configuration (also when a configuration fills the panel).
    void ConfigToControls();
    void ResetControls() {}

    void OnZoomHorizontal() { OnZoom(0); }
    void OnZoomVertical() { OnZoom(1); }
    void OnScrollStandard() { OnScroll(false); }
    void OnScrollInverted() { OnScroll(true); }

    // Which pattern the active map has (2D-only configurations).
    int scrollStandard = 0;
    int scrollInverted = 0;
    CTransparentBitmap pictures[4];

protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
    void OnCancel() override { Show(SW_HIDE); }

private:
    void OnZoom(int orientation);
    void OnScroll(bool inverted);
    void Changed();
};
