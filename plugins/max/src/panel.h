// The control panel (dialog 102): every user setting of the plug-in in one small
// modeless window, talking to CKvoStudio only through IKvoStudioControl. The mirrors
// let the actions and device buttons update the controls; they do nothing while the
// window is closed.
//
// The button editor CKvoStudioMappingDialog is the framework's, switching the host's
// keyboard shortcuts off while it is the active window.
//
// Lifecycle: Create (parent, interface) -> mirrors ... -> Close or the close box ->
// Create again reads every value anew. Threads: the host's user-interface thread.
#pragma once
#include "settings.h"
#include "kvoframework/kvobuttonmappingdialog.h"

// Slider position 0 to 16 and sensitivity: s = 2^((p - 8) / 3).
double KvoSliderToSensitivity(int position);
int KvoSensitivityToSlider(double sensitivity);

class CKvoStudioPanel {
public:
    explicit CKvoStudioPanel(HINSTANCE instance) : m_hWnd(NULL), m_hInstance(instance), m_nDialog(102), m_hIcon(NULL), m_pControl(NULL) {}
    ~CKvoStudioPanel() { Close(); }

    int Create(HWND parent, IKvoStudioControl* control);
    int Close();
    HWND GetHwnd() const { return m_hWnd; }

    void SetCameraMode(int value);
    void SetDominant(int value);
    void SetAutoKey(int value);
    void SetLockTo3DView(int value);
    void SetMoveObjects(int value);
    void SetPivot(int value);
    void SetAlignAxes(int value);
    void SetDisableRolling(int value);
    void SetSuspendMotion(int value);
    void SetFlyMode(int) {}
    void SetTranslationSensitivity(double value);
    void SetRotationSensitivity(double value);

private:
    static INT_PTR CALLBACK PanelDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnInitDialog(IKvoStudioControl* control);
    void OnCommand(int id);
    void OnScroll(HWND slider, WPARAM wParam);
    void Check(int id, int value);

    HWND m_hWnd;
    HINSTANCE m_hInstance;
    int m_nDialog;
    HICON m_hIcon;
    IKvoStudioControl* m_pControl;
};

class Interface;

class CKvoStudioMappingDialog : public CKvoButtonMappingDialog {
public:
    explicit CKvoStudioMappingDialog(HINSTANCE instance) : CKvoButtonMappingDialog(instance) {}
    // The host whose shortcuts and dialog handling the editor uses.
    void SetHost(Interface* core) { m_pCore = core; }
    BOOL OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    Interface* m_pCore = NULL;
    BOOL m_bSwitchedOff = FALSE;
};

// The background colour of the host's user interface (white in pictures becomes it).
COLORREF KvoBackgroundColour();
// The picture 622 with white shown in the host's background colour (shared by the
// panel and the splash; the caller owns the bitmap).
HBITMAP KvoLoadLogo(HINSTANCE instance);
