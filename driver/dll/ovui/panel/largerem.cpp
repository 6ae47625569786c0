/*
 * Shows a list of names in a dialog and hands the selected one to the host for removal. Create has
 * to come first: until the window exists, ResetList and AddName do nothing. The Delete button
 * depends only on the list's selection, so each step here that may change the selection ends in
 * EnableDelete.
 */
#include "largerem.h"
#include <string>
#include "hvtsrvres.h"

namespace {
const int kHelpCommand = 57670;   // the standard help command
}

bool LargeRem::Create(HINSTANCE resources) {
    if (!CreateDialogFrom(resources, IDD_REMOVE_CONFIG, nullptr)) return false;
    EnableDelete();
    return true;
}

void LargeRem::ResetList() {
    if (!Exists()) return;
    SendDlgItemMessageW(Hwnd(), IDC_REMOVE_LIST, LB_RESETCONTENT, 0, 0);
    EnableDelete();
}

void LargeRem::AddName(const wchar_t* name) {
    if (Exists()) SendDlgItemMessageW(Hwnd(), IDC_REMOVE_LIST, LB_ADDSTRING, 0, (LPARAM)(name ? name : L""));
}

// The list box sends LBN_SELCHANGE for the user's picks but not for LB_SETCURSEL or
// LB_RESETCONTENT, so code that changes the selection itself has to call this afterwards.
void LargeRem::EnableDelete() {
    bool selected = SendDlgItemMessageW(Hwnd(), IDC_REMOVE_LIST, LB_GETCURSEL, 0, 0) != LB_ERR;
    EnableWindow(GetDlgItem(Hwnd(), IDC_REMOVE_DELETE), selected);
}

INT_PTR LargeRem::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_REMOVE_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
        EnableDelete();
        *handled = true;
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_REMOVE_DELETE) {
        OnButtonRemove();
        *handled = true;
        return TRUE;
    }
    // Help: the command (F1 through the dialog's keys) and the system's F1 message.
    if ((message == WM_COMMAND && LOWORD(wParam) == kHelpCommand) || message == WM_HELP) {
        host_.Help();
        *handled = true;
        return TRUE;
    }
    return UiWindow::OnMessage(message, wParam, lParam, handled);
}

void LargeRem::OnButtonRemove() {
    HWND list = GetDlgItem(Hwnd(), IDC_REMOVE_LIST);
    int selected = (int)SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR) return;
    int length = (int)SendMessageW(list, LB_GETTEXTLEN, selected, 0);
    if (length < 0) return;
    // One element more than the length, for the terminating null that LB_GETTEXT writes: a name of
    // 5 characters needs 6. LB_GETTEXTLEN may report more than the real length, so the string is
    // cut at the null afterwards.
    std::wstring name(length + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, selected, (LPARAM)&name[0]);
    name.resize(wcslen(name.c_str()));
    host_.RemoveConfiguration(Hwnd(), name.c_str());
    // The list was filled again; nothing is selected.
    SendMessageW(list, LB_SETCURSEL, (WPARAM)-1, 0);
    EnableDelete();
}
