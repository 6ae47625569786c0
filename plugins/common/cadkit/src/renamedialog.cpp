/*
 * Runs the modal rename box on the caller's string. DoModal passes the object as the creation
 * parameter, and DialogProc keeps it in the window's DWLP_USER slot for later messages.
 */
#include "cadkit/renamedialog.h"
#include "comkit/guard.h"

namespace cadkit {

INT_PTR CRenameDialog::DoModal(HWND parent) {
    return DialogBoxParamW(module_, MAKEINTRESOURCEW(template_), parent, DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CRenameDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return comkit::GuardOr<INT_PTR>(FALSE, [&]() -> INT_PTR {
        if (message == WM_INITDIALOG) {
            CRenameDialog* self = reinterpret_cast<CRenameDialog*>(lParam);
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            SetDlgItemTextW(window, self->edit_, self->text_->c_str());
            return TRUE;
        }
        // Messages that come before WM_INITDIALOG find no object here and get FALSE.
        CRenameDialog* self = reinterpret_cast<CRenameDialog*>(GetWindowLongPtrW(window, DWLP_USER));
        if (message != WM_COMMAND || !self) return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK: {
            HWND edit = GetDlgItem(window, self->edit_);
            // One character more for the terminator; GetWindowTextW returns the count without it,
            // so the resize drops it again.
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

}  // namespace cadkit
