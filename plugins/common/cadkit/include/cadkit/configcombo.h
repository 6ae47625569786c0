// CConfigComboBox: the button-mapping panel's combo box of configurations (item text a
// configuration's title, item data its number) with its context menu: sub-menu 0 of the
// add-in's configuration menu (Rename..., Delete, Next, Previous, New), "Delete" greyed
// while the selected number is below 2, tracked with the right button at the click (at
// the combo's corner when it comes from the keyboard); its commands go to the panel.
//
// Lifecycle: the panel attaches it to the combo in its initialisation; it detaches
// itself when the combo is destroyed. Host user-interface thread only.
#pragma once
#include <windows.h>

namespace cadkit {

class CConfigComboBox {
public:
    // The menu resource of the add-in's module and the id of its "Delete" item.
    CConfigComboBox(HINSTANCE module, UINT menu, UINT deleteItem) : module_(module), menu_(menu), deleteItem_(deleteItem) {}
    CConfigComboBox(const CConfigComboBox&) = delete;
    CConfigComboBox& operator=(const CConfigComboBox&) = delete;

    void Attach(HWND combo);
    HWND Window() const { return combo_; }
    // The item data of the selected item; -1 when nothing is selected (or no combo).
    int SelectedNumber() const;

private:
    static LRESULT CALLBACK ComboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR data);
    void OnContextMenu(LPARAM point);

    HINSTANCE module_;
    UINT menu_, deleteItem_;
    HWND combo_ = nullptr;
};

}  // namespace cadkit
