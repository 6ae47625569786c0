// The large form of the Motion settings dialog `LargeFlt` (template 313): the overall
// speed, the six axis scales, precision and zero zone sliders, the filter boxes and the
// six axis boxes, rezero, the Orientation dialog and the factory motion settings, with
// the response-curve graph. Its boxes and the speed and axis sliders are the model's
// (the presenter shows the model in them); a user's change goes into the model and
// through the layer's operations into the configuration, the device and the
// application. Zero zone and precision are the layer's own settings, stored at once.
//
// Lifecycle and threads: one per panel, created once without a parent when the panel's
// windows are made and kept, hidden between uses, until they go. Every call on the
// server's thread, which runs its window procedure.
#pragma once
#include <windows.h>
#include "lggraph.h"
#include "settingsform.h"

// The click rule of the scale sliders: a click for every step a key or a click on the
// slider makes, one at the end of a drag that went on after its first step. The values
// are the scales of the watched output positions.
class OvSliderClicks {
public:
    static const int kMostValues = 6;
    // The clicks (0 to 2) of one notification `code`, given the watched values (at most
    // kMostValues) before the notification and now.
    int Step(int code, const float* earlier, const float* now, int count);

private:
    bool dragging_ = false;
    float saved_[kMostValues] = {};
};

class LargeFlt : public OvSettingsForm {
public:
    explicit LargeFlt(OvPanelHost& host);
    // The page that closing the form enables again; the Orientation dialog it shows.
    void SetPanelParts(UiWindow* page, UiWindow* orientation) {
        page_ = page;
        orientation_ = orientation;
    }

    void ResetControls();               // the zero zone from the stored dead band
    void SetAxisLabels();
    void ResetZeroZoneAndPrecision();   // the two sliders after their settings went back
    void InvalidateGraph();
    // The precision slider's position for a factor: the first step at or above it, 4
    // when the factor is above every step.
    static int PrecisionPosition(const float* precisions, float factor);

    LgGraph graph;
    CTransparentBitmap pictures[15];

protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
    void OnOK() override { OnClose(); }
    void OnCancel() override { OnClose(); }

private:
    BOOL OnInitDialog();
    void OnHScroll(int code);
    void OnAxisBox(int axis);
    void OnFilterBox(int id);
    void OnRezero();
    void OnClose();

    UiWindow* page_ = nullptr;
    UiWindow* orientation_ = nullptr;
};

// Trackbar set-up shared by the Motion settings forms: range, tick frequency, page
// and line size 1, position.
void OvSetUpTrackbar(HWND dialog, int id, int highest, int ticks, int position);
