/*
 * Lays out the banner when its dialog is initialised and then only hides it. WM_INITDIALOG loads
 * the picture, takes the window's size from it, places the text and starts the timer. The timer, a
 * click and the OK or Cancel command all end in SW_HIDE, so the window itself lives on until the
 * destructor or its owner destroys it.
 */
#include "bannerdlg.h"
#include "comkit/object.h"
#include "resource.h"

CKvoInvBannerDlg::CKvoInvBannerDlg(UINT pictureId, std::wstring text, POINT textPosition)
    : CKvoDialog(IDD_BANNER), m_pictureId(pictureId), m_text(std::move(text)), m_textPosition(textPosition) {}

CKvoInvBannerDlg::~CKvoInvBannerDlg() {
    // Destroyed here and not left to the base: WM_DESTROY can still reach this class's handler
    // while m_picture exists.
    if (m_hWnd) DestroyWindow(m_hWnd);
}

HWND CKvoInvBannerDlg::Create(HWND parent) { return CKvoDialog::Create(comkit::ThisModule(), parent); }

BOOL CKvoInvBannerDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_INITDIALOG: {
        m_picture.Load(m_pictureId);
        const SIZE size = m_picture.GetSize();
        RECT parent = {0, 0, 0, 0};
        GetWindowRect(GetParent(window), &parent);
        // Half of the spare room goes on each side: a parent 1000 wide and a picture 400 wide give
        // an offset of 300.
        MoveWindow(window, parent.left + (parent.right - parent.left - size.cx) / 2,
                   parent.top + (parent.bottom - parent.top - size.cy) / 2, size.cx, size.cy, TRUE);
        HWND picture = GetDlgItem(window, IDC_BANNER_PICTURE);
        m_picture.Subclass(picture);
        MoveWindow(picture, 0, 0, size.cx, size.cy, TRUE);
        if (!m_text.empty()) {
            HWND text = GetDlgItem(window, IDC_BANNER_TEXT);
            SetWindowTextW(text, m_text.c_str());
            RECT r;
            GetWindowRect(text, &r);
            // GetWindowRect answers in screen coordinates, so only the width and height of r are
            // used.
            MoveWindow(text, m_textPosition.x, m_textPosition.y, r.right - r.left, r.bottom - r.top, TRUE);
            ShowWindow(text, SW_SHOW);
        }
        SetTimer(window, kTimer, kShowMs, nullptr);
        result = TRUE;
        return TRUE;
    }
    case WM_TIMER:
        if (wParam != kTimer) return FALSE;
        // Windows timers repeat; this makes it fire once.
        KillTimer(window, kTimer);
        ShowWindow(window, SW_HIDE);
        return TRUE;
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK || id == IDCANCEL || (id == IDC_BANNER_PICTURE && (code == STN_CLICKED || code == STN_DBLCLK))) {
            ShowWindow(window, SW_HIDE);
            return TRUE;
        }
        return FALSE;
    }
    case WM_CTLCOLORSTATIC:
        // Only the text gets the hollow brush and transparent mode, which let the picture show
        // behind its letters.
        if (reinterpret_cast<HWND>(lParam) != GetDlgItem(window, IDC_BANNER_TEXT)) return FALSE;
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        return TRUE;
    case WM_DESTROY:
        // WM_DESTROY comes before the child windows go, so the picture control still exists here.
        m_picture.Unsubclass();
        return FALSE;
    default:
        return FALSE;
    }
}
