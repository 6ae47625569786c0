// CRenameDialog: the modal box that renames a configuration: it edits one string in place
// (an empty text is taken too).
//
// Lifecycle: construct with the string -> DoModal (IDOK: the string holds the edit's
// text; IDCANCEL: unchanged). Host user-interface thread only; the caller takes again
// whatever its modal loop may have changed.
#pragma once
#include <windows.h>
#include <string>

namespace cadkit {

class CRenameDialog {
public:
    // The dialog template of the add-in's module and its edit control.
    CRenameDialog(HINSTANCE module, UINT templateId, int editId, std::wstring* text)
        : module_(module), template_(templateId), edit_(editId), text_(text) {}
    INT_PTR DoModal(HWND parent);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE module_;
    UINT template_;
    int edit_;
    std::wstring* text_;
};

}  // namespace cadkit
