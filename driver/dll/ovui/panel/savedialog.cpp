/*
 * Asks for a name in a modal dialog and has the host save under it. Initialisation proposes a name
 * and centres the dialog on the panel's frame; the Save button and Enter both lead to
 * OnButtonSave, which ends the dialog unless the host answers 1.
 */
#include "savedialog.h"
#include <string>
#include "hvtsrvres.h"

namespace {
const int kLayerIcon = 123;
}

int Save::Run(HINSTANCE resources, HWND owner) {
    INT_PTR result = RunModal(resources, IDD_SAVE_CONFIG, owner);
    // Only 0 and -2 pass through; any other result, such as 3, becomes -1.
    return result == 0 || result == -2 ? (int)result : -1;
}

INT_PTR Save::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    if (message == WM_INITDIALOG) {
        if (HICON icon = LoadIconW(host_.Resources(), MAKEINTRESOURCEW(kLayerIcon)))
            SendMessageW(Hwnd(), WM_SETICON, ICON_BIG, (LPARAM)icon);
        // Only a user configuration's name is proposed.
        if (host_.IsUserConfiguration(host_.Model().DisplayName()))
            SetDlgItemTextW(Hwnd(), IDC_SAVE_NAME, host_.Model().DisplayName());
        HWND frame = host_.PanelFrame();
        if (host_.Model().PanelShown() && frame) {
            RECT f, d;
            GetWindowRect(frame, &f);
            GetWindowRect(Hwnd(), &d);
            // For a frame at 100 that is 600 wide and a dialog 200 wide, x is 100 + 400 / 2 = 300.
            int x = f.left + ((f.right - f.left) - (d.right - d.left)) / 2;
            int y = f.top + ((f.bottom - f.top) - (d.bottom - d.top)) / 2;
            SetWindowPos(Hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        SetForegroundWindow(Hwnd());
        SetFocus(GetDlgItem(Hwnd(), IDC_SAVE_NAME));
        *handled = true;
        return FALSE;   // the focus is set
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_SAVE_SAVE) {
        OnButtonSave();
        *handled = true;
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_SAVE_CANCEL) {
        EndModal(-2);
        *handled = true;
        return TRUE;
    }
    return UiWindow::OnMessage(message, wParam, lParam, handled);
}

void Save::OnButtonSave() {
    HWND field = GetDlgItem(Hwnd(), IDC_SAVE_NAME);
    int length = GetWindowTextLengthW(field);
    std::wstring name(length + 1, L'\0');
    GetWindowTextW(field, &name[0], length + 1);
    // Cuts the terminator, and any surplus when the reported length was more than the text copied.
    name.resize(wcslen(name.c_str()));
    int result = host_.SaveUnderName(Hwnd(), name.c_str());
    if (result == 1) {
        SetFocus(field);   // the dialog stays open
        return;
    }
    EndModal(result);
}
