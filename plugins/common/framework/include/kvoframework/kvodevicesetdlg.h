// The device-settings dialog of a plug-in (dialog 125 of its module): the translation,
// rotation and dominant-axis filters as check boxes and the sensitivity as a slider of
// 13 steps. Every change goes at once to the owner, the plug-in's main object, as a
// complete CDeviceSettings; there is no undo.
//
// Lifecycle: construct (module, owner) -> Create (parent; modeless) -> each showing
// loads the owner's current settings; the owner calls the setters when the driver
// reports a value (without a window they change nothing) -> OK or the close box
// destroys the window; Create may run again -> destroying the object ends a window
// still open and forgets the owner. Threads: the host's user-interface thread, which
// also calls the owner.
#pragma once
#include "kvodialog.h"
#include "kvorecords.h"

// What the dialog needs of its owner.
class CDeviceSetOwner {
public:
    virtual ~CDeviceSetOwner() {}
    // The settings in effect now.
    virtual CDeviceSettings GetDeviceSettings() = 0;
    // The complete new value after a change by the user; the dialog uses no result.
    virtual void ApplyDeviceSettings(const CDeviceSettings& settings) = 0;
};

// Sensitivity of slider position 0 .. 12 (0.01 .. 64); 0 outside.
float SensitivityStep(int position);
// The slider position whose step lies nearest; a tie goes to the lower position, NaN to 0.
int NearestSensitivityStep(float sensitivity);

class CDeviceSetDlg : public CKvoDialog {
public:
    CDeviceSetDlg(HINSTANCE module, CDeviceSetOwner* owner);
    ~CDeviceSetDlg() override;

    using CKvoDialog::Create;
    HWND Create(HWND parent);

    // Check box 1002, 1001, 1003 to the value; the slider to the nearest step. 1.
    int SetTranslation(int on);
    int SetRotation(int on);
    int SetDominant(int on);
    int SetSensitivity(float sensitivity);
    // The four setters in that order; the last one's result.
    int ShowSettings(const CDeviceSettings& settings);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL OnInitDialog();
    void OnShowWindow(BOOL shown);
    void OnCheckBox(int control);
    void OnSensitivityScroll();
    // The control's picture on a background of the colour: magenta pixels take it.
    static void RecolourPicture(HWND control, COLORREF colour);

    HINSTANCE m_hModule;
    CDeviceSetOwner* m_pOwner;
    HWND m_hSlider;   // while the window exists
};

// A value the driver reported: the owner's copy takes it, and the owner's dialog shows it
// while it is open (open: the dialog, or null). 1.
int ReportTranslations(CDeviceSettings& settings, CDeviceSetDlg* open, int on);
int ReportRotations(CDeviceSettings& settings, CDeviceSetDlg* open, int on);
int ReportDominant(CDeviceSettings& settings, CDeviceSetDlg* open, int on);
int ReportSensitivity(CDeviceSettings& settings, CDeviceSetDlg* open, float sensitivity);
