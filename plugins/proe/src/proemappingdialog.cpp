/*
 * Adds an identifier field and a device-settings button to the framework's mapping editor. Set-up
 * attaches the field's control and sets the captions before the base class runs, selection changes
 * then write to the field, and the control is released when the dialog is destroyed.
 */
#include "proemappingdialog.h"
#include "kvoframework/kvoframeworkres.h"
#include "proecommands.h"
#include "resource.h"

namespace {

void SetItemText(HWND dialog, int id, const _Kvo::KCHAR* text)
{
#ifdef KVO_ANSI
    ::SetDlgItemTextA(dialog, id, text);
#else
    ::SetDlgItemTextW(dialog, id, text);
#endif
}

}  // namespace

CKvoProEButtonMappingDialog::CKvoProEButtonMappingDialog(HINSTANCE module) : CKvoButtonMappingDialog(module) {}

BOOL CKvoProEButtonMappingDialog::OnInitDialog(CKvoButtonMappingInterface* mapping)
{
    // Attached before the base class's set-up, because OnCommandSelected does nothing while the
    // field has no window.
    m_commandField.SubclassWindow(::GetDlgItem(m_hWnd, IDC_PROE_COMMAND_ID));
    SetItemText(m_hWnd, IDC_PROE_COMMAND_CAPTION, _Kvo::CString(m_hModule, IDS_PROE_COMMAND));
    SetItemText(m_hWnd, IDC_KVO_DEVICE_SETTINGS, _Kvo::CString(m_hModule, IDS_PROE_DEVICE_SETTINGS));
    return CKvoButtonMappingDialog::OnInitDialog(mapping);
}

BOOL CKvoProEButtonMappingDialog::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_KVO_DEVICE_SETTINGS) {
        OnDeviceSettings();
        result = 0;
        return TRUE;
    }
    // The message is not consumed here; the base class still receives it below.
    if (message == WM_DESTROY && window == m_hWnd && m_commandField.m_hWnd != NULL)
        m_commandField.UnsubclassWindow();
    return CKvoButtonMappingDialog::OnMessage(window, message, wParam, lParam, result);
}

void CKvoProEButtonMappingDialog::OnCommandSelected()
{
    if (m_commandField.m_hWnd == NULL)
        return;
    _Kvo::CString identifier;
    const LRESULT selected = ::SendMessageW(m_commandList.m_hWnd, LB_GETCURSEL, 0, 0);
    if (selected != LB_ERR) {
        // The item data is the position in m_commands, which need not be the row in the list box.
        // The range check also catches LB_ERR, which is -1.
        const int index = (int)::SendMessageW(m_commandList.m_hWnd, LB_GETITEMDATA, (WPARAM)selected, 0);
        if (index >= 0 && index < m_commands.GetCount())
            identifier = m_commands.GetAt(index).m_strCommand;
    }
    SetItemText(m_hWnd, IDC_PROE_COMMAND_ID, identifier);
}

void CKvoProEButtonMappingDialog::OnDeviceSettings() { CmdDeviceSettings(NULL, NULL); }
