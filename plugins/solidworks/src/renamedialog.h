// CRenameDialog: the modal "Rename Configuration" dialog (template 27826): one edit
// (control 1098) that starts with the given text; OK copies the edit's text back.
// Host user-interface thread only.
#pragma once
#include <windows.h>
#include <string>

namespace vlnsw {

class CRenameDialog {
public:
    explicit CRenameDialog(std::wstring* text) : text_(text) {}
    // IDOK or IDCANCEL (-1 when the dialog could not be made); the text changes only on OK.
    INT_PTR DoModal(HWND parent);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::wstring* text_;
};

}  // namespace vlnsw
