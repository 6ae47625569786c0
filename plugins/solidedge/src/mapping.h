// The modeless button-mapping dialog: the catalogue as a tree, one button per device
// button beside the device's picture, and for the device with configurations the
// configuration combo box (with its context menu), New and Delete. Commands are
// dragged from the tree onto a button; a double click empties a button.
//
// Lifecycle: CSEApp::OpenMapping makes it and calls Create (template 162 for device type
// 29, else 161); it shows at once, which fills the tree and the combo and selects the
// current configuration. OK, Cancel, Esc and the close box save everything (SaveAll) and
// destroy the window; after its last message the dialog calls CSEApp::DeleteMapping,
// which deletes the object. Deleting the object while the window exists destroys the
// window without saving (the host's disconnect does). The rename box's modal loop may
// see either happen: it holds CSEApp, and its caller stops when the object is gone.
// Host user-interface thread only.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <memory>
#include <string>

class CCommands;
class CSEApp;

// The configuration combo box of the dialog: its context menu (rename, delete, next,
// previous, new) sends its commands to the dialog. Attached at the dialog's start,
// detached when the combo goes.
class CConfigComboBox {
public:
    void Attach(HWND combo);
    HWND Window() const { return combo_; }
    // The configuration number of the selected item; -1 with none.
    int SelectedNumber() const;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
    void OnContextMenu(POINT screen);
    HWND combo_ = nullptr;
};

class CMapping {
public:
    CMapping(CSEApp* app, CCommands* commands, int deviceType, int extra);
    ~CMapping();
    CMapping(const CMapping&) = delete;
    CMapping& operator=(const CMapping&) = delete;

    // Creates the window with the parent (null: none); false when it could not be made.
    bool Create(HWND parent);
    HWND Window() const { return window_; }

    // Selects the combo item of that configuration (none when absent) and switches to it.
    void SelectConfiguration(int number);
    // The buttons' texts from the assignments of the document type.
    void RefreshButtons(int type);
    // Saves and destroys the window; the object is deleted on the way (see above).
    void OnOK();

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInit();
    void ApplyLayout();
    void OnShow();
    void FillTree();
    void OnCommand(UINT id, UINT code);
    void OnBeginDrag(const NMTREEVIEWW& info);
    void OnDrop(POINT client);
    void OnSelectionChange();
    void OnNew();
    void OnDelete();
    void OnRename();
    HWND Item(int id) const { return GetDlgItem(window_, id); }

    CSEApp* app_;
    CCommands* commands_;
    int deviceType_;
    int extra_;
    HWND window_ = nullptr;
    int dragging_ = 0;
    int dragCmdId_ = 0;
    std::wstring dragGroup_, dragCommand_;
    int dragKind_ = 0;
    HIMAGELIST dragImage_ = nullptr;
    HBITMAP picture_ = nullptr;
    HIMAGELIST treeImages_ = nullptr;
    CConfigComboBox combo_;
    // False once the object is deleted; kept by a modal run inside it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
