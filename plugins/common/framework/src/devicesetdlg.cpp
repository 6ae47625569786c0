/*
 * Shows a device's filters and sensitivity in a dialog and passes the user's changes to an owner.
 * The owner holds the settings: the dialog reads them when it is shown, and on a click or slider
 * move it fetches them again, changes one field and hands them back through ApplyDeviceSettings.
 * The setters work in the other direction and update the controls. The Report functions at the end
 * store a value in a settings object and mirror it in the dialog if one is open.
 */
#include "kvoframework/kvodevicesetdlg.h"
#include <commctrl.h>
#include <float.h>
#include <math.h>
#include "dlgtext.h"
#include "kvolib/kvownd.h"
#include "kvoframework/kvoframeworkres.h"

namespace {
// The sensitivities behind the slider's positions 0 to 12, in rising order; position 6 is 1.0. The
// slider's range in OnInitDialog must match the number of entries.
const float kSteps[13] = {0.01f, 0.03f, 0.06f, 0.13f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f};
const COLORREF kMagenta = RGB(255, 0, 255);
// The filter pictures, in the order they are recoloured.
const int kPictures[] = {IDC_KVO_TRANSLATION_PICTURE, IDC_KVO_ROTATION_PICTURE, IDC_KVO_DOMINANT_PICTURE};

// A check box of the window to the value (nothing without a window); 1.
int Check(HWND window, int box, int on)
{
    if (window != NULL)
        ::CheckDlgButton(window, box, on ? BST_CHECKED : BST_UNCHECKED);
    return 1;
}
}  // namespace

float SensitivityStep(int position) { return position >= 0 && position < 13 ? kSteps[position] : 0.0f; }

// Compares the value with each step and keeps the closest. A tie stays with the lower position, as
// the distance must be strictly smaller: 3.0 lies 1.0 from both 2.0 and 4.0 and gives position 7,
// which is 2.0. Values beyond the table go to its end, so 100 gives 12, and NaN leaves position 0.
int NearestSensitivityStep(float sensitivity)
{
    float best = FLT_MAX;
    int position = 0;
    for (int i = 0; i < 13; ++i) {
        const float distance = fabsf(kSteps[i] - sensitivity);
        if (distance < best) {   // a NaN distance is never smaller
            best = distance;
            position = i;
        }
    }
    return position;
}

// The slider handle stays NULL until WM_INITDIALOG, which is how the slider methods know that
// there is no control yet.
CDeviceSetDlg::CDeviceSetDlg(HINSTANCE module, CDeviceSetOwner* owner)
    : CKvoDialog(IDD_KVO_DEVICE_SETTINGS), m_hModule(module), m_pOwner(owner), m_hSlider(NULL)
{
    // The slider's window class.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
}

CDeviceSetDlg::~CDeviceSetDlg()
{
    if (m_hWnd != NULL)
        Close(0);
    m_pOwner = NULL;
}

HWND CDeviceSetDlg::Create(HWND parent) { return CKvoDialog::Create(m_hModule, parent); }

// Like the other setters, this can be called without a window. CheckDlgButton sends no BN_CLICKED,
// so setting a box from code does not come back through OnCheckBox.
int CDeviceSetDlg::SetTranslation(int on) { return Check(m_hWnd, IDC_KVO_TRANSLATION, on); }

int CDeviceSetDlg::SetRotation(int on) { return Check(m_hWnd, IDC_KVO_ROTATION, on); }

int CDeviceSetDlg::SetDominant(int on) { return Check(m_hWnd, IDC_KVO_DOMINANT, on); }

int CDeviceSetDlg::SetSensitivity(float sensitivity)
{
    // Setting the position by message raises no WM_HSCROLL, so the rounding to a step is not
    // passed back to the owner as a new sensitivity.
    if (m_hSlider != NULL)
        ::SendMessageW(m_hSlider, TBM_SETPOS, TRUE, NearestSensitivityStep(sensitivity));
    return 1;
}

int CDeviceSetDlg::ShowSettings(const CDeviceSettings& settings)
{
    SetTranslation(settings.m_bTranslations);
    SetRotation(settings.m_bRotations);
    SetDominant(settings.m_bDominant);
    return SetSensitivity(settings.m_fSensitivity);
}

BOOL CDeviceSetDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_INITDIALOG:
        result = OnInitDialog();
        return TRUE;
    case WM_SHOWWINDOW:
        // The controls are filled on showing and not at creation, so a dialog that was hidden
        // shows the current settings when it returns. FALSE marks the message as not handled here.
        OnShowWindow((BOOL)wParam);
        return FALSE;
    case WM_DESTROY:
        // From here on the slider methods do nothing, as the control is going away with the
        // window.
        m_hSlider = NULL;
        // The recoloured pictures are the dialog's own.
        for (int picture : kPictures)
            kvodlg::DeleteItemPicture(window, picture);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            return CloseOnOkCancel(wParam);
        case IDC_KVO_ROTATION:
        case IDC_KVO_TRANSLATION:
        case IDC_KVO_DOMINANT:
            // Check boxes send other notifications through WM_COMMAND too; a click is the one that
            // changes a setting.
            if (HIWORD(wParam) != BN_CLICKED)
                return FALSE;
            OnCheckBox(LOWORD(wParam));
            return TRUE;
        default:
            return FALSE;
        }
    case WM_HSCROLL:
        OnSensitivityScroll();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDeviceSetDlg::OnInitDialog()
{
    kvodlg::SetSmallIcon(m_hWnd, m_hModule, IDI_KVO_SMALL);
    kvodlg::SetText(m_hWnd, kvodlg::ResourceString(m_hModule, IDS_KVO_SETTINGS_TITLE));
    static const struct { int control; UINT text; } kTexts[] = {
        {IDC_KVO_SPEED_GROUP, IDS_KVO_SPEED},         {IDC_KVO_FILTER_GROUP, IDS_KVO_FILTER},
        {IDC_KVO_TRANSLATION, IDS_KVO_TRANSLATION},   {IDC_KVO_ROTATION, IDS_KVO_ROTATION},
        {IDC_KVO_DOMINANT, IDS_KVO_DOMINANT},
    };
    for (const auto& t : kTexts)
        kvodlg::SetItemString(m_hWnd, t.control, m_hModule, t.text);

    // The range 0 to 12 covers the 13 entries of kSteps, and line and page size of 1 make a key
    // press or a click beside the thumb move one step.
    m_hSlider = ::GetDlgItem(m_hWnd, IDC_KVO_SPEED);
    ::SendMessageW(m_hSlider, TBM_SETRANGEMIN, TRUE, 0);
    ::SendMessageW(m_hSlider, TBM_SETRANGEMAX, TRUE, 12);
    ::SendMessageW(m_hSlider, TBM_SETTICFREQ, 1, 0);
    ::SendMessageW(m_hSlider, TBM_SETPAGESIZE, 0, 1);
    ::SendMessageW(m_hSlider, TBM_SETLINESIZE, 0, 1);

    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (int picture : kPictures)
        RecolourPicture(::GetDlgItem(m_hWnd, picture), face);
    return TRUE;
}

// Nothing is read when the window is being hidden or when there is no owner.
void CDeviceSetDlg::OnShowWindow(BOOL shown)
{
    if (shown && m_pOwner != NULL)
        ShowSettings(m_pOwner->GetDeviceSettings());
}

void CDeviceSetDlg::OnCheckBox(int control)
{
    if (m_pOwner == NULL)
        return;
    // Starts from the owner's current settings so that applying them changes one filter and keeps
    // the other fields.
    CDeviceSettings settings = m_pOwner->GetDeviceSettings();
    const int on = ::IsDlgButtonChecked(m_hWnd, control) != BST_UNCHECKED ? 1 : 0;
    if (control == IDC_KVO_ROTATION)
        settings.m_bRotations = on;
    else if (control == IDC_KVO_TRANSLATION)
        settings.m_bTranslations = on;
    else
        settings.m_bDominant = on;
    m_pOwner->ApplyDeviceSettings(settings);
}

// Reads the position from the slider itself, so the scroll code in the message does not matter.
// Position 8, for example, becomes 4.0.
void CDeviceSetDlg::OnSensitivityScroll()
{
    if (m_pOwner == NULL || m_hSlider == NULL)
        return;
    CDeviceSettings settings = m_pOwner->GetDeviceSettings();
    settings.m_fSensitivity = SensitivityStep((int)::SendMessageW(m_hSlider, TBM_GETPOS, 0, 0));
    m_pOwner->ApplyDeviceSettings(settings);
}

// Replaces a control's bitmap with a copy whose magenta parts show the given colour, so that the
// picture blends into the dialog's background.
void CDeviceSetDlg::RecolourPicture(HWND control, COLORREF colour)
{
    // Setting a NULL image takes the bitmap off the control and returns it; a control without one
    // is left alone.
    HBITMAP old = reinterpret_cast<HBITMAP>(::SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, 0));
    if (old == NULL)
        return;
    HDC controlDC = ::GetDC(control);
    _Kvo::CDC source(::CreateCompatibleDC(controlDC));
    HGDIOBJ sourceBefore = source.SelectObject(old);
    BITMAP info = {};
    ::GetObjectW(old, sizeof(info), &info);
    POINT size = {info.bmWidth, info.bmHeight};
    ::DPtoLP(source, &size, 1);

    // Made from the control's DC, because a fresh memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would lose its colours.
    HBITMAP fresh = ::CreateCompatibleBitmap(controlDC, size.x, size.y);
    _Kvo::CDC target(::CreateCompatibleDC(controlDC));
    HGDIOBJ targetBefore = target.SelectObject(fresh);
    // The background goes first. The copy that follows leaves out magenta pixels, so the fill
    // stays visible there.
    target.FillSolidRect(0, 0, size.x, size.y, colour);
    ::TransparentBlt(target, 0, 0, size.x, size.y, source, 0, 0, size.x, size.y, kMagenta);

    // Both bitmaps are taken out of their DCs before one is handed to the control and the other
    // deleted, since a bitmap still selected into a DC cannot be deleted.
    target.SelectObject(targetBefore);
    source.SelectObject(sourceBefore);
    ::SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(fresh));
    ::DeleteObject(old);
    ::ReleaseDC(control, controlDC);
}

// Records the value even when no dialog is open. It does not call ApplyDeviceSettings, so a
// reported state is shown without being applied again.
int ReportTranslations(CDeviceSettings& settings, CDeviceSetDlg* open, int on)
{
    settings.m_bTranslations = on;
    if (open != NULL)
        open->SetTranslation(on);
    return 1;
}

int ReportRotations(CDeviceSettings& settings, CDeviceSetDlg* open, int on)
{
    settings.m_bRotations = on;
    if (open != NULL)
        open->SetRotation(on);
    return 1;
}

int ReportDominant(CDeviceSettings& settings, CDeviceSetDlg* open, int on)
{
    settings.m_bDominant = on;
    if (open != NULL)
        open->SetDominant(on);
    return 1;
}

// The settings keep the exact value while the slider moves to the nearest step: 3.0 is stored as
// 3.0 and shown at position 7.
int ReportSensitivity(CDeviceSettings& settings, CDeviceSetDlg* open, float sensitivity)
{
    settings.m_fSensitivity = sensitivity;
    if (open != NULL)
        open->SetSensitivity(sensitivity);
    return 1;
}
