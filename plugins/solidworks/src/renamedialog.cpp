/*
 * Runs a modal dialog with one edit box and writes its text through the caller's string pointer.
 * DoModal passes the object as the start parameter, and DialogProc keeps it in DWLP_USER for the
 * later OK.
 */
#include "renamedialog.h"
#include "comkit/guard.h"
#include "comkit/object.h"
#include "mappingres.h"

namespace vlnsw {

INT_PTR CRenameDialog::DoModal(HWND parent) {
    return DialogBoxParamW(comkit::ThisModule(), MAKEINTRESOURCEW(IDD_RENAME), parent, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CRenameDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return comkit::GuardOr<INT_PTR>(FALSE, [&]() -> INT_PTR {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            SetDlgItemTextW(window, IDC_RENAME_EDIT, reinterpret_cast<CRenameDialog*>(lParam)->text_->c_str());
            return TRUE;
        }
        CRenameDialog* self = reinterpret_cast<CRenameDialog*>(GetWindowLongPtrW(window, DWLP_USER));
        // The object is null for messages that come before WM_INITDIALOG.
        if (message != WM_COMMAND || !self) return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK: {
            HWND edit = GetDlgItem(window, IDC_RENAME_EDIT);
            // One place more than the text, for the terminator GetWindowTextW writes; its count
            // then trims the string. "abc" takes 4 places and ends as 3.
            std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
            text.resize(static_cast<size_t>(GetWindowTextW(edit, &text[0], static_cast<int>(text.size()))));
            *self->text_ = text;
            EndDialog(window, IDOK);
            return TRUE;
        }
        case IDCANCEL: EndDialog(window, IDCANCEL); return TRUE;
        default: return FALSE;
        }
    });
}

}  // namespace vlnsw
