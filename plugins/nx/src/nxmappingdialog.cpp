/*
 * Adapts the framework's mapping dialog to NX by labelling the device-settings button and passing
 * its clicks to the owner.
 */
#include "nxmappingdialog.h"
#include "kvoframework/kvoframeworkres.h"
#include "kvonxres.h"

CKvoNXButtonMappingDialog::CKvoNXButtonMappingDialog(HINSTANCE module, CKvoNXEditorOwner* owner)
    : CKvoButtonMappingDialog(module), m_pOwner(owner)
{
}

BOOL CKvoNXButtonMappingDialog::OnInitDialog(CKvoButtonMappingInterface* mapping)
{
    const _Kvo::CString text(m_hModule, IDS_KVONX_DEVICE_SETTINGS);
#ifdef KVO_ANSI
    ::SetDlgItemTextA(m_hWnd, IDC_KVO_DEVICE_SETTINGS, text);
#else
    ::SetDlgItemTextW(m_hWnd, IDC_KVO_DEVICE_SETTINGS, text);
#endif
    return CKvoButtonMappingDialog::OnInitDialog(mapping);
}

BOOL CKvoNXButtonMappingDialog::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Handled before the base class, which never sees this command; other messages go on to it.
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_KVO_DEVICE_SETTINGS) {
        OnDeviceSettings();
        result = 0;
        return TRUE;
    }
    return CKvoButtonMappingDialog::OnMessage(window, message, wParam, lParam, result);
}

void CKvoNXButtonMappingDialog::OnDeviceSettings()
{
    // The dialog works without an owner; the button then does nothing.
    if (m_pOwner != nullptr)
        m_pOwner->ShowDeviceSettings();
}
