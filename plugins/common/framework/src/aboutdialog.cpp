/*
 * Shows a modal about box whose text is a resource format filled with the module's own file
 * version. DoModal runs it over the thread's active window, and WM_INITDIALOG leads to
 * OnInitDialog, which reads the version and fills the controls. The text control's handle is
 * dropped when the window goes.
 */
#include "kvoframework/kvoaboutdialog.h"
#include <vector>
#include "dlgtext.h"
#include "kvoframework/kvoframeworkres.h"

CAboutDialog::CAboutDialog(HINSTANCE module) : CKvoDialog(IDD_KVO_ABOUT), m_hModule(module), m_hText(NULL) {}

CAboutDialog::~CAboutDialog()
{
    if (m_hWnd != NULL)
        Close(0);
}

INT_PTR CAboutDialog::DoModal() { return CKvoDialog::DoModal(m_hModule, ::GetActiveWindow()); }

BOOL CAboutDialog::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_INITDIALOG:
        result = OnInitDialog();
        return TRUE;
    case WM_SHOWWINDOW:
        return TRUE;
    case WM_DESTROY:
        m_hText = NULL;
        return TRUE;
    case WM_COMMAND:
        return CloseOnOkCancel(wParam);
    default:
        return FALSE;
    }
}

void CAboutDialog::OnFinalMessage(HWND) { m_hText = NULL; }

_Kvo::CString CAboutDialog::FileVersionText(HINSTANCE module)
{
    WCHAR path[MAX_PATH + 1] = {0};
    // The buffer is zeroed and one character longer than the size passed, so even a truncated path
    // ends in a null.
    if (::GetModuleFileNameW(module, path, MAX_PATH) == 0)
        return _Kvo::CString();
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0)
        return _Kvo::CString();
    std::vector<BYTE> block(size);
    VS_FIXEDFILEINFO* info = NULL;
    UINT length = 0;
    // On success info points into block, so it must be read before block goes out of scope.
    if (!::GetFileVersionInfoW(path, 0, size, block.data()) ||
        !::VerQueryValueW(block.data(), L"\\", reinterpret_cast<LPVOID*>(&info), &length) || info == NULL ||
        length < sizeof(VS_FIXEDFILEINFO))
        return _Kvo::CString();
    _Kvo::CString text;
    // High words come first: MS 0x00020005 with LS 0x00010007 gives "2.5.1", and the fourth part,
    // 7, is left out.
    text.Format(KVO_T("%d.%d.%d"), (int)HIWORD(info->dwFileVersionMS), (int)LOWORD(info->dwFileVersionMS),
                (int)HIWORD(info->dwFileVersionLS));
    return text;
}

BOOL CAboutDialog::OnInitDialog()
{
    KvoDialog::CentreTopmost(m_hWnd);
    kvodlg::SetSmallIcon(m_hWnd, m_hModule, IDI_KVO_SMALL);
    const _Kvo::CString version = FileVersionText(m_hModule);
    const _Kvo::CString format = kvodlg::ResourceString(m_hModule, IDS_KVO_ABOUT_TEXT);
    _Kvo::CString text;
    // The cast is needed because a variable argument list must receive the character pointer, not
    // the string object.
    text.Format(format, (const _Kvo::KCHAR*)version);
    m_hText = ::GetDlgItem(m_hWnd, IDC_KVO_ABOUT_TEXT);
    kvodlg::SetText(m_hText, text);
    kvodlg::SetText(m_hWnd, kvodlg::ResourceString(m_hModule, IDS_KVO_PLUGIN_NAME));
    return TRUE;
}
