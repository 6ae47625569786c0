/*
 * Shows a banner window for a minimum time. Create hands the minimum in milliseconds to
 * WM_INITDIALOG, where OnInitDialog turns it into an end tick, and the destructor waits out what
 * remains before closing a window that is still open.
 */
#include "kvoframework/kvobannerdialog.h"
#include "kvolib/kvodefs.h"
#include "kvoframework/kvoframeworkres.h"

DWORD(WINAPI* CBannerDialog::s_pfnGetTickCount)() = &::GetTickCount;
VOID(WINAPI* CBannerDialog::s_pfnSleep)(DWORD) = &::Sleep;

CBannerDialog::CBannerDialog() : CKvoDialog(IDD_KVO_BANNER), m_dwShownUntil(0) {}

CBannerDialog::~CBannerDialog()
{
    if (m_hWnd == NULL)
        return;
    const DWORD wait = Remaining();
    // This blocks the destroying thread, which handles no posted messages meanwhile.
    if (wait > 0)
        s_pfnSleep(wait);
    Close(0);
}

HWND CBannerDialog::Create(HWND parent, DWORD minimumMs)
{
    return CKvoDialog::Create(GetModuleInstance(), parent, (LPARAM)minimumMs);
}

DWORD CBannerDialog::Remaining() const
{
    // The difference as a signed number: the tick count wraps after 49.7 days.
    const LONG left = (LONG)(m_dwShownUntil - s_pfnGetTickCount());
    // End tick 0x10 with the clock at 0xFFFFFFF0 leaves 32 ms; a passed end is negative and gives
    // 0.
    return left > 0 ? (DWORD)left : 0;
}

BOOL CBannerDialog::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_INITDIALOG:
        result = OnInitDialog((DWORD)lParam);
        return TRUE;
    case WM_COMMAND:
        return CloseOnOkCancel(wParam);
    default:
        return FALSE;
    }
}

BOOL CBannerDialog::OnInitDialog(DWORD minimumMs)
{
    KvoDialog::CentreTopmost(m_hWnd);
    m_dwShownUntil = s_pfnGetTickCount() + minimumMs;
    return TRUE;
}
