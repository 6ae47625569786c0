/*
 * Runs the dialog that shows and changes the device settings held by the owning add-in.
 * WM_INITDIALOG sets up texts, slider and pictures, and WM_SHOWWINDOW then loads the current
 * settings into the controls. Each click or slider move reads the owner's settings, changes one
 * field and hands them back at once, so the dialog keeps no copy of its own.
 */
#include "devicesettingsdlg.h"
#include <windows.h>
#include <commctrl.h>
#include "comkit/object.h"
#include <math.h>
#include "inventor.h"
#include "resource.h"

// The index is the slider position, so the slider's range, the clamp in OnTrackbar and the search
// loop must all agree with the 13 entries. Position 6 is the factor 1.
const float KvoSensitivitySteps[13] = {0.01f, 0.03f, 0.06f, 0.13f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f};

int KvoNearestSensitivityStep(float sensitivity) {
    int best = 0;
    for (int i = 1; i < 13; ++i)
        if (fabsf(KvoSensitivitySteps[i] - sensitivity) < fabsf(KvoSensitivitySteps[best] - sensitivity)) best = i;
    return best;
}

namespace {

// The static's bitmap again with its magenta parts in the dialog's face colour.
void FaceColouredBitmap(HWND dialog, int id) {
    HWND picture = GetDlgItem(dialog, id);
    HBITMAP old = reinterpret_cast<HBITMAP>(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP info;
    if (!old || !GetObjectW(old, sizeof info, &info)) return;
    HDC screen = GetDC(nullptr);
    HDC source = CreateCompatibleDC(screen), target = CreateCompatibleDC(screen);
    // Made compatible with the screen, not with the target: a new memory DC holds a monochrome
    // bitmap, and a bitmap made from it would have no colours.
    HBITMAP fresh = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    HGDIOBJ oldSource = SelectObject(source, old), oldTarget = SelectObject(target, fresh);
    RECT all = {0, 0, info.bmWidth, info.bmHeight};
    // The background has to be painted first, because TransparentBlt leaves the target untouched
    // wherever the source is magenta.
    FillRect(target, &all, GetSysColorBrush(COLOR_BTNFACE));
    TransparentBlt(target, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, info.bmWidth, info.bmHeight, RGB(255, 0, 255));
    // Both bitmaps must leave their DCs before the DCs are deleted, the new one is given to the
    // control and the old one is destroyed.
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    DeleteDC(source);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
    HBITMAP previous = reinterpret_cast<HBITMAP>(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(fresh)));
    // The control returns the bitmap it held, normally the same handle as old; the two tests see
    // that it is then deleted just once.
    if (previous && previous != fresh) DeleteObject(previous);
    if (old != previous) DeleteObject(old);
}

}  // namespace

CKvoDeviceSettingsDlg::CKvoDeviceSettingsDlg(CKvoInventor* owner) : CKvoDialog(IDD_DEVICE_SETTINGS), m_owner(owner) {}

CKvoDeviceSettingsDlg::~CKvoDeviceSettingsDlg() {
    if (m_hWnd) DestroyWindow(m_hWnd);
}

INT_PTR CKvoDeviceSettingsDlg::DoModal(HWND parent) {
    // Registers the trackbar's window class, which has to exist before the dialog creates its
    // controls.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    return CKvoDialog::DoModal(comkit::ThisModule(), parent);
}

void CKvoDeviceSettingsDlg::Initialise() {
    SetWindowTextW(m_hWnd, m_owner->String(IDS_DEVICE_SETTINGS).c_str());
    const struct {
        int control;
        UINT text;
    } texts[] = {{IDC_SENSITIVITY_GROUP, IDS_SENSITIVITY}, {IDC_FILTER_GROUP, IDS_FILTER}, {IDC_TRANSLATION, IDS_TRANSLATION},
                 {IDC_ROTATION, IDS_ROTATION},             {IDC_DOMINANT, IDS_DOMINANT}};
    for (const auto& t : texts) SetDlgItemTextW(m_hWnd, t.control, m_owner->String(t.text).c_str());
    m_trackbar = GetDlgItem(m_hWnd, IDC_SENSITIVITY);
    // Positions 0 to 12 match the indices of the step table. Line and page sizes of 1 make each
    // key press or click on the channel move one step.
    SendMessageW(m_trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 12));
    SendMessageW(m_trackbar, TBM_SETTICFREQ, 1, 0);
    SendMessageW(m_trackbar, TBM_SETPAGESIZE, 0, 1);
    SendMessageW(m_trackbar, TBM_SETLINESIZE, 0, 1);
    for (int id : {IDC_TRANSLATION_PICTURE, IDC_ROTATION_PICTURE, IDC_DOMINANT_PICTURE}) FaceColouredBitmap(m_hWnd, id);
}

// Setting the controls from code sends no click or scroll message, so nothing is written back. A
// stored 3.0 is shown at position 7 and stays 3.0 until the user moves the slider.
void CKvoDeviceSettingsDlg::ShowSettings(const CKvoInvDeviceSettings& settings) {
    if (!m_hWnd) return;
    CheckDlgButton(m_hWnd, IDC_TRANSLATION, settings.translation ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_ROTATION, settings.rotation ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_DOMINANT, settings.dominant ? BST_CHECKED : BST_UNCHECKED);
    SendMessageW(m_trackbar, TBM_SETPOS, TRUE, KvoNearestSensitivityStep(settings.sensitivity));
}

void CKvoDeviceSettingsDlg::OnCheck(int id) {
    // Starting from the owner's current settings keeps the other flags and the sensitivity as they
    // are.
    CKvoInvDeviceSettings settings = m_owner->GetDeviceSettings();
    const int on = IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0;
    if (id == IDC_TRANSLATION) settings.translation = on;
    if (id == IDC_ROTATION) settings.rotation = on;
    if (id == IDC_DOMINANT) settings.dominant = on;
    m_owner->SetDeviceSettings(settings);
}

void CKvoDeviceSettingsDlg::OnTrackbar() {
    CKvoInvDeviceSettings settings = m_owner->GetDeviceSettings();
    LRESULT position = SendMessageW(m_trackbar, TBM_GETPOS, 0, 0);
    if (position < 0) position = 0;
    if (position > 12) position = 12;
    settings.sensitivity = KvoSensitivitySteps[position];
    m_owner->SetDeviceSettings(settings);
}

BOOL CKvoDeviceSettingsDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
    case WM_INITDIALOG:
        Initialise();
        result = TRUE;
        return TRUE;
    case WM_SHOWWINDOW:
        // A wParam of 1 means the window is being shown, so the controls are refreshed then and
        // not when it is hidden.
        if (wParam == 1) ShowSettings(m_owner->GetDeviceSettings());
        return FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED && (id == IDC_TRANSLATION || id == IDC_ROTATION || id == IDC_DOMINANT)) {
            OnCheck(id);
            return TRUE;
        }
        return CloseOnOkCancel(wParam);
    }
    case WM_HSCROLL:
        OnTrackbar();
        return TRUE;
    case WM_DESTROY:
        m_trackbar = nullptr;
        return FALSE;
    default:
        (void)window;
        return FALSE;
    }
}
