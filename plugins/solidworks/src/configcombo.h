// CConfigComboBox: the mapping panel's combo box of configurations (control 1039). Each
// item's text is a configuration's title, its item data the configuration's number.
// Its context menu (sub-menu 0 of menu 27825: Rename..., Delete, Next, Previous, New;
// Delete greyed while the selected number is below 2) sends its commands to the panel.
//
// Lifecycle: the panel attaches it to the combo in its initialisation; it detaches
// itself when the combo is destroyed. Host user-interface thread only.
#pragma once
#include <windows.h>

namespace vlnsw {

class CConfigComboBox {
public:
    void Attach(HWND combo);
    HWND Window() const { return combo_; }
    // The item data of the selected item; -1 when nothing is selected (or no combo).
    int SelectedNumber() const;

private:
    static LRESULT CALLBACK ComboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR data);
    void OnContextMenu(LPARAM point);

    HWND combo_ = nullptr;
};

}  // namespace vlnsw
