// The control panel and the button editor's handling of the host's shortcuts.
#include <windows.h>
#include <math.h>
#include <commctrl.h>
#include "panel.h"
#include "coreinterface.h"
#include "notify.h"
#include "resource.h"
#include "uiseams/uiseams.h"

// --- the picture of the panel and the splash

COLORREF KvoBackgroundColour()
{
    // The colour manager is asked only from version value 4000 on. Older hosts, or a null manager,
    // get the system's button colour.
    if (HIWORD(Get3DSMAXVersion()) >= 4000) {
        IColorManager* colours = ColorMan();
        if (colours != NULL)
            return colours->GetColor(15);
    }
    return ::GetSysColor(COLOR_BTNFACE);
}

// Each call loads a new bitmap. The colour is fixed at loading, so a later change of the host's
// colours does not reach a picture already made.
HBITMAP KvoLoadLogo(HINSTANCE instance)
{
    COLORMAP map = {RGB(255, 255, 255), KvoBackgroundColour()};
    return ::CreateMappedBitmap(instance, IDB_KVO_LOGO, 0, &map, 1);
}

// Three slider steps double the value: position 8 gives 1.0, 11 gives 2.0, 5 gives 0.5, and the
// ends 0 and 16 give about 0.16 and 6.35.
double KvoSliderToSensitivity(int position) { return pow(2.0, (position - 8) / 3.0); }

int KvoSensitivityToSlider(double sensitivity)
{
    // Written as a negation so that NaN is caught along with zero and negative values, for which
    // the logarithm has no usable result.
    if (!(sensitivity > 0.0))
        return 0;
    const double p = 3.0 * log2(sensitivity);
    // Rounds to the nearest step, halves away from zero: 0.5 gives p = -3 and position 5. The
    // result is not limited to 0 to 16 (100 gives 28); the trackbar itself holds the position
    // within its range.
    return (int)(p < 0 ? -floor(-p + 0.5) : floor(p + 0.5)) + 8;
}

// Returns 0 when the panel is already open, has no dialog number or cannot be created. It does not
// store the window handle itself; PanelDialogProc does that during creation.
int CKvoStudioPanel::Create(HWND parent, IKvoStudioControl* control)
{
    if (m_hWnd != NULL || m_nDialog == 0)
        return 0;
    INITCOMMONCONTROLSEX init = {8, 0};
    ::InitCommonControlsEx(&init);
    // Must be set before the dialog is created, because WM_INITDIALOG arrives inside
    // CreateDialogParamW and reads the settings through it.
    m_pControl = control;
    HWND window = ::CreateDialogParamW(m_hInstance, MAKEINTRESOURCEW(m_nDialog), parent, PanelDialogProc, (LPARAM)this);
    if (window == NULL)
        return 0;
    ::ShowWindow(window, SW_SHOWNORMAL);
    return 1;
}

int CKvoStudioPanel::Close()
{
    if (m_hWnd == NULL)
        return 0;
    const HWND window = m_hWnd;
    // Cleared before the window is destroyed: messages sent during destruction then fail the
    // handle test in PanelDialogProc, and the mirrors already treat the panel as closed.
    m_hWnd = NULL;
    const int result = ::DestroyWindow(window);
    // The icon goes after the window that displays it; null makes the next OnInitDialog load a new
    // one.
    if (m_hIcon != NULL) {
        ::DestroyIcon(m_hIcon);
        m_hIcon = NULL;
    }
    return result;
}

// Setting the check mark from code sends no click notification, so the mirrors built on this do
// not lead back into OnCommand.
void CKvoStudioPanel::Check(int id, int value)
{
    if (m_hWnd != NULL)
        ::CheckDlgButton(m_hWnd, id, value ? BST_CHECKED : BST_UNCHECKED);
}

// The two buttons are set separately, so a value other than 0 or 1 clears both.
void CKvoStudioPanel::SetCameraMode(int value)
{
    Check(IDC_KVO_MOVE_CAMERA, value == 1);
    Check(IDC_KVO_MOVE_SCENE, value == 0);
}

void CKvoStudioPanel::SetDominant(int value) { Check(IDC_KVO_PANEL_DOMINANT, value); }
void CKvoStudioPanel::SetAutoKey(int value) { Check(IDC_KVO_AUTO_KEY, value); }
void CKvoStudioPanel::SetLockTo3DView(int value) { Check(IDC_KVO_LOCK_3D, value); }
void CKvoStudioPanel::SetMoveObjects(int value) { Check(IDC_KVO_MOVE_OBJECTS, value); }
void CKvoStudioPanel::SetAlignAxes(int value) { Check(IDC_KVO_ALIGN_AXES, value); }
void CKvoStudioPanel::SetDisableRolling(int value) { Check(IDC_KVO_DISABLE_ROLLING, value); }
void CKvoStudioPanel::SetSuspendMotion(int value) { Check(IDC_KVO_SUSPEND, value); }

// 0 is the camera, 1 the scene and 2 the focal button; any other value leaves all three unchecked.
void CKvoStudioPanel::SetPivot(int value)
{
    Check(IDC_KVO_PIVOT_FOCAL, value == 2);
    Check(IDC_KVO_PIVOT_CAMERA, value == 0);
    Check(IDC_KVO_PIVOT_SCENE, value == 1);
}

// TBM_SETPOS raises no WM_HSCROLL, so the exact value held by the control is not replaced by the
// rounded slider step.
void CKvoStudioPanel::SetTranslationSensitivity(double value)
{
    if (m_hWnd != NULL)
        ::SendDlgItemMessageW(m_hWnd, IDC_KVO_TRANSLATION_SLIDER, TBM_SETPOS, TRUE, KvoSensitivityToSlider(value));
}

void CKvoStudioPanel::SetRotationSensitivity(double value)
{
    if (m_hWnd != NULL)
        ::SendDlgItemMessageW(m_hWnd, IDC_KVO_ROTATION_SLIDER, TBM_SETPOS, TRUE, KvoSensitivityToSlider(value));
}

INT_PTR CALLBACK CKvoStudioPanel::PanelDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        if (message == WM_INITDIALOG) {
            CKvoStudioPanel* panel = reinterpret_cast<CKvoStudioPanel*>(lParam);
            ::SetWindowLongPtrW(window, DWLP_USER, lParam);
            if (panel == NULL)
                return FALSE;
            // OnInitDialog and the mirrors it calls work on m_hWnd, so the handle has to be stored
            // first.
            panel->m_hWnd = window;
            panel->OnInitDialog(panel->m_pControl);
            // FALSE tells the dialog manager not to set the keyboard focus to a default control;
            // the result of OnInitDialog is not used.
            return FALSE;
        }
        CKvoStudioPanel* panel = reinterpret_cast<CKvoStudioPanel*>(::GetWindowLongPtrW(window, DWLP_USER));
        // Covers messages that arrive before WM_INITDIALOG, when no panel is stored yet, and those
        // that arrive once Close has cleared the handle.
        if (panel == NULL || panel->m_hWnd != window)
            return FALSE;
        switch (message) {
        case WM_CLOSE: panel->Close(); break;
        case WM_COMMAND: panel->OnCommand(LOWORD(wParam)); break;
        case WM_HSCROLL: panel->OnScroll((HWND)lParam, wParam); break;
        }
    } catch (...) {
    }
    return FALSE;
}

// Passes a click on to the studio. Only the id is looked at, not the notification code.
void CKvoStudioPanel::OnCommand(int id)
{
    IKvoStudioControl* c = m_pControl;
    if (c == NULL)
        return;
    const int checked = ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
    switch (id) {
    // The clicked button keeps the state the click gave it, only its counterpart is cleared here.
    // The pivot cases below instead set all three buttons through SetPivot.
    case IDC_KVO_MOVE_CAMERA: Check(IDC_KVO_MOVE_SCENE, 0); c->SetCameraMode(1); break;
    case IDC_KVO_MOVE_SCENE: Check(IDC_KVO_MOVE_CAMERA, 0); c->SetCameraMode(0); break;
    case IDC_KVO_PIVOT_CAMERA: SetPivot(0); c->SetPivot(0); break;
    case IDC_KVO_PIVOT_FOCAL: SetPivot(2); c->SetPivot(2); break;
    case IDC_KVO_PIVOT_SCENE: SetPivot(1); c->SetPivot(1); break;
    case IDC_KVO_LOCK_3D: c->SetLockTo3DView(checked); break;
    case IDC_KVO_DISABLE_ROLLING: c->SetDisableRolling(checked); break;
    case IDC_KVO_ALIGN_AXES: c->SetAlignAxes(checked); break;
    case IDC_KVO_PANEL_DOMINANT: c->SetDominant(checked); break;
    case IDC_KVO_MOVE_OBJECTS: c->SetMoveObjects(checked); break;
    case IDC_KVO_SUSPEND: c->SuspendMotion(checked); break;
    case IDC_KVO_AUTO_KEY: c->SetAutoKey(checked); break;
    case IDC_KVO_PANEL_EDITOR: c->ShowButtonEditor(); break;
    }
}

void CKvoStudioPanel::OnScroll(HWND slider, WPARAM wParam)
{
    if (m_pControl == NULL || slider == NULL)
        return;
    const int code = LOWORD(wParam);
    // Only the two thumb codes carry the position in the high word; for arrow keys, paging and the
    // rest the slider must be asked. Position 14 then becomes a sensitivity of 4.
    const int position = code == TB_THUMBPOSITION || code == TB_THUMBTRACK
                             ? (int)HIWORD(wParam)
                             : (int)::SendMessageW(slider, TBM_GETPOS, 0, 0);
    const double s = KvoSliderToSensitivity(position);
    const int id = ::GetDlgCtrlID(slider);
    if (id == IDC_KVO_TRANSLATION_SLIDER)
        m_pControl->SetTranslationSensitivity(s);
    else if (id == IDC_KVO_ROTATION_SLIDER)
        m_pControl->SetRotationSensitivity(s);
}

BOOL CKvoStudioPanel::OnInitDialog(IKvoStudioControl* control)
{
    // Beside the cursor, fully on the screen, the top edge at least at 1.
    const int W = ::GetSystemMetrics(SM_CXSCREEN), H = ::GetSystemMetrics(SM_CYSCREEN);
    POINT cursor = {0, 0};
    uiseams::Ui().GetCursorPos(&cursor);
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // On a 1920 by 1080 screen with a 300 by 600 window and the cursor at (1900, 100), x = 1750
    // would pass the right edge and becomes 1620, and y = -100 becomes 1.
    int x = cursor.x - w / 2;
    if (x + w >= W)
        x = W - w;
    int y = cursor.y - h / 3;
    if (y < 1)
        y = 1;
    if (y + h >= H)
        y = H - h;
    ::MoveWindow(m_hWnd, x, y, w, h, FALSE);

    // Created at the first opening and shared by later ones, so it must not be deleted with a
    // window.
    static HFONT font = ::CreateFontW(8, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    ::SendMessageW(m_hWnd, WM_SETFONT, (WPARAM)font, FALSE);
    // Loaded without LR_SHARED, so the panel owns the icon and Close destroys it.
    if (m_hIcon == NULL)
        m_hIcon = (HICON)::LoadImageW(m_hInstance, MAKEINTRESOURCEW(657), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                      ::GetSystemMetrics(SM_CYSMICON), 0);
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, (LPARAM)m_hIcon);
    HBITMAP old = (HBITMAP)::SendDlgItemMessageW(m_hWnd, IDC_KVO_PICTURE, STM_SETIMAGE, IMAGE_BITMAP,
                                                 (LPARAM)KvoLoadLogo(m_hInstance));
    // STM_SETIMAGE hands back the picture the control showed before, which is no longer in use
    // there.
    if (old != NULL)
        ::DeleteObject(old);
    // The range comes before any position, since positions are limited to it. Sensitivity 1.0 is
    // the middle, 8, and remains when there is no control to read from.
    for (int id : {IDC_KVO_TRANSLATION_SLIDER, IDC_KVO_ROTATION_SLIDER}) {
        ::SendDlgItemMessageW(m_hWnd, id, TBM_SETRANGE, TRUE, MAKELPARAM(0, 16));
        ::SendDlgItemMessageW(m_hWnd, id, TBM_SETPOS, TRUE, KvoSensitivityToSlider(1.0));
    }
    if (control != NULL) {
        SetCameraMode(control->GetCameraMode());
        SetDominant(control->GetDominant());
        SetAutoKey(control->GetAutoKey());
        SetFlyMode(control->GetFlyMode());
        SetLockTo3DView(control->GetLockTo3DView());
        SetMoveObjects(control->GetMoveObjects());
        SetPivot(control->GetPivot());
        SetAlignAxes(control->GetAlignAxes());
        SetDisableRolling(control->GetDisableRolling());
        SetSuspendMotion(control->IsMotionSuspended());
        SetTranslationSensitivity(control->GetTranslationSensitivity());
        SetRotationSensitivity(control->GetRotationSensitivity());
    }
    return TRUE;
}

// The base class gets each message after the host-related work here, even if that work threw, and
// its return value is the one passed on.
BOOL CKvoStudioMappingDialog::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    try {
        IActionManager* manager = m_pCore != NULL ? m_pCore->GetActionManager() : NULL;
        if (message == WM_ACTIVATE && manager != NULL) {
            if (LOWORD(wParam) == WA_INACTIVE) {
                // Shortcuts come back on only if this dialog turned them off.
                if (m_bSwitchedOff)
                    manager->EnableAccelerators();
                m_bSwitchedOff = FALSE;
            } else {
                // Remembers whether the shortcuts were on, so that a user who works with them off
                // does not find them on after leaving the editor.
                m_bSwitchedOff = manager->AcceleratorsEnabled();
                if (m_bSwitchedOff)
                    manager->DisableAccelerators();
            }
        } else if (message == WM_INITDIALOG && m_pCore != NULL) {
            // Registration lets the host's message loop do the keyboard handling for this modeless
            // dialog.
            m_pCore->RegisterDlgWnd(window);
        } else if (message == WM_NCDESTROY && m_pCore != NULL) {
            // WM_NCDESTROY is the last message a window gets, so the registration covers its whole
            // life.
            m_pCore->UnRegisterDlgWnd(window);
        }
    } catch (...) {
    }
    return CKvoButtonMappingDialog::OnMessage(window, message, wParam, lParam, result);
}
