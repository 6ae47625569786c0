/*
 * Subclasses the configurations' combo box so that a context-menu request on it opens the add-in's
 * popup. Attach hands the object's address to ComboProc as reference data, and messages are served
 * through that address, so the object must stay in place while the window is subclassed.
 * OnContextMenu relies on SelectedNumber to decide whether the delete item is greyed.
 */
#include "cadkit/configcombo.h"
#include <commctrl.h>
#include <windowsx.h>
#include "comkit/guard.h"
#include "uiseams/uiseams.h"

namespace cadkit {

namespace {
const UINT_PTR kSubclassId = 1;
}  // namespace

void CConfigComboBox::Attach(HWND combo) {
    if (!combo || !SetWindowSubclass(combo, ComboProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) return;
    // Set only once the subclass is in place; until then SelectedNumber answers -1.
    combo_ = combo;
}

int CConfigComboBox::SelectedNumber() const {
    if (!combo_) return -1;
    const LRESULT index = SendMessageW(combo_, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(SendMessageW(combo_, CB_GETITEMDATA, index, 0));
}

LRESULT CALLBACK CConfigComboBox::ComboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR data) {
    return comkit::GuardOr<LRESULT>(0, [&]() -> LRESULT {
        CConfigComboBox* self = reinterpret_cast<CConfigComboBox*>(data);
        switch (message) {
        case WM_CONTEXTMENU:
            self->OnContextMenu(lParam);
            return 0;
        case WM_NCDESTROY:
            // The break below still passes the message down the subclass chain.
            RemoveWindowSubclass(window, ComboProc, kSubclassId);
            self->combo_ = nullptr;
            break;
        default: break;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    });
}

void CConfigComboBox::OnContextMenu(LPARAM point) {
    POINT at = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    if (at.x == -1 && at.y == -1) {
        // From the keyboard: at the combo's corner.
        RECT r = {};
        GetWindowRect(combo_, &r);
        at = {r.left, r.bottom};
    }
    HMENU menu = LoadMenuW(module_, MAKEINTRESOURCEW(menu_));
    if (!menu) return;
    HMENU popup = GetSubMenu(menu, 0);
    if (SelectedNumber() < 2) EnableMenuItem(popup, deleteItem_, MF_BYCOMMAND | MF_GRAYED);
    uiseams::Ui().TrackPopupMenuEx(popup, TPM_RIGHTBUTTON, at.x, at.y, GetParent(combo_), nullptr);
    // Destroying the loaded menu destroys its sub-menu popup too.
    DestroyMenu(menu);
}

}  // namespace cadkit
