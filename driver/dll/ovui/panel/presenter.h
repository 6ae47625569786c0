// The one presenter of the control panel: the only code that talks to OvPanel. The
// layer asks it to create, show, hide and destroy the panel's windows; the model tells
// it of every change, which it shows in the panel. The panel's handlers go the other
// way, to the model and the layer (panel.h).
//
// Lifecycle and threads: one per layer object, built with it after the model and added
// to the model's listeners first; it owns the panel (the control panel unless a test
// replaces it). The layer's start-up creates the button page and the windows once, its
// end destroys them. Every call on the server's thread.
#pragma once
#include <windows.h>
#include <memory>
#include "model.h"
#include "panelhost.h"

class OvPanel;

class OvPresenter : public OvModelListener {
public:
    OvPresenter(OvModel& model, OvPanelHost& host);
    ~OvPresenter() override;
    OvPresenter(const OvPresenter&) = delete;
    OvPresenter& operator=(const OvPresenter&) = delete;

    // Takes ownership of the panel, which then shows the model's boxes and sliders;
    // null restores the control panel.
    void SetPanel(OvPanel* panel);

    // The button page of the device type's layout with one function list per button
    // under `parent` (placed also when the page could not be created, which a message
    // box reports); false when not created or the type has no layout (logged).
    bool CreateButtonPage(int deviceType, HWND parent);
    // The dialogs and the frame under the tray window; the page moves into the frame.
    bool CreateWindows(HWND trayWindow, int deviceRow);
    HWND FrameWindow() const;
    void ShowFrame();
    void HideFrame();
    void BringFrameToFront();
    void DestroyFrame();
    void HideSettingsDialogs();
    void ShowInstructions(const TlStringList& lines);
    int RunSaveDialog();
    void ResetControls(int dialog);

    // OvModelListener
    void OnCheckChanged(int id) override;
    void OnSliderChanged(int id) override;
    void OnMenuMarkChanged(int item) override;
    void OnApplicationBoxChanged() override;
    void OnApplicationSelected(bool byName) override;
    void OnButtonListsChanged() override;
    void OnButtonListChanged(int list) override;
    void OnButtonSelectionChanged(int list) override;
    void OnButtonSelectionsChanged() override;
    void OnAxisLabelsChanged() override;
    void OnOrientationChanged() override;
    void OnZeroZoneAndPrecisionReset() override;

private:
    void FillList(int list);
    void SelectInList(int list);

    OvModel& model_;
    OvPanelHost& host_;
    std::unique_ptr<OvPanel> panel_;
};
