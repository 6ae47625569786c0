// The button mapping editor: the modeless dialog (template 646 of the plug-in's module)
// in which the user sees and changes the host application's button mappings. It lists
// the host's command categories and the commands of the selected one, shows one
// read-only field per mappable device button with the command assigned to it, and
// assigns a command to a button by dragging it onto the field, through context menus
// (menu 663) or the "Assign to" menu; it resets, restores defaults and saves. On device
// types 29 and up it also offers the list of mappings (select, new, delete, rename in
// the combo's text). Every change goes straight to the mapping set through its
// CKvoButtonMappingInterface, which tells the plug-in; the editor only displays.
// Message boxes and popup menus go through the plug-ins' user-interface seams
// (uiseams), so tests answer them.
//
// Lifecycle: construct (module) -> Create (owner, mapping interface) -> the plug-in
// calls Refresh when the host mode or the driver's functions changed and
// UpdateButtonField when the driver reports a button's function -> OK, Cancel or the
// close box destroy the window (nothing is saved; unsaved changes stay in the mapping
// set) -> Create may run again (a plug-in does so when the device changes) ->
// destroying the object destroys a window still open. A drag runs from the command
// list's begin-drag notification to the drop or cancel of the dialog's own drag loop,
// with the mouse captured.
// Threads: the host's user-interface thread only; the drag loop runs in its message
// handling.
#pragma once
#include <vector>
#include "kvobuttonmappinginterface.h"
#include "kvodeviceinfo.h"
#include "kvolib/kvodragdrop.h"

// An edit control whose keys go to its parent first: a key (or system key) becomes an
// NM_KEYDOWN notification (NMKEY); the control handles it only when the parent answers
// 0. Its context menu is the parent's.
class CKvoEdit : public _Kvo::CEdit {
public:
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// The key handling of the editor's list boxes over a list box class: a key becomes an
// NM_KEYDOWN notification; when the parent answers nonzero the key is consumed and from
// then on character messages get no default processing. A system key is notified and
// gets default processing when the parent answers 0.
template <class ListBox>
class CKvoKeyListT : public ListBox {
public:
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    BOOL m_bSuppressChars = FALSE;
};

// Sends the control's parent an NM_KEYDOWN notification for a key message (virtual
// key, and the key flags from the high word of lParam); the parent's answer.
LRESULT KvoNotifyKeyDown(HWND control, WPARAM key, LPARAM keyData);

template <class ListBox>
BOOL CKvoKeyListT<ListBox>::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (KvoNotifyKeyDown(this->m_hWnd, wParam, lParam) == 0)
            return FALSE;
        if (message == WM_KEYDOWN)
            m_bSuppressChars = TRUE;
        *result = 0;
        return TRUE;
    case WM_CHAR:
        if (!m_bSuppressChars)
            return FALSE;
        *result = 0;
        return TRUE;
    default:
        return ListBox::OnMessage(message, wParam, lParam, result);
    }
}

class CKvoListBox : public CKvoKeyListT<_Kvo::CListBox> {};
// Also starts drags with either mouse button (the class library's drag source).
class CKvoDragDropListBox : public CKvoKeyListT<_Kvo::CDragDropListBox> {};

class CKvoButtonMappingDialog : public _Kvo::CWnd, public _Kvo::CDropTarget {
public:
    enum { MAX_FIELDS = 15 };

    explicit CKvoButtonMappingDialog(HINSTANCE module);
    ~CKvoButtonMappingDialog() override;

    // FALSE when there is no template or a window exists already, or when it cannot be
    // made; otherwise shows the editor, owned by owner.
    BOOL Create(HWND owner, CKvoButtonMappingInterface* mapping);
    // Categories and commands, then the mappings and the button fields.
    BOOL Refresh();
    // The mapping combo (when shown) and every button field; FALSE without a window.
    BOOL RefreshMappings();
    // The field of the button (from 0) shows its command again.
    BOOL UpdateButtonField(int index);
    // The device the editor describes: null (the default) for the process's device
    // (CKvoDeviceInterface). Taken when the window is made.
    void UseDeviceInfo(const CKvoDeviceInfo* info) { m_pDeviceInfo = info; }

    // The command being dragged, null when none.
    CKvoCommand* GetHeldCommand() const { return static_cast<CKvoCommand*>(GetDragObject()); }

    // --- _Kvo::CWnd
    BOOL OnNotify(WPARAM wParam, NMHDR* header, LRESULT* result) override;
    using _Kvo::CWnd::OnMessage;

    // --- the dialog's own handlers
    // Every message of the window, from the init message on; TRUE when handled.
    virtual BOOL OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual void OnAssignHere();
    virtual void BeginCommandDrag();
    virtual void RefreshCommands();
    virtual void OnCommandSelected() {}
    virtual void RefreshCategories();
    virtual void OnCancel();
    virtual void OnDeleteMapping();
    virtual void EndCommandDrag();
    virtual BOOL OnInitDialog(CKvoButtonMappingInterface* mapping);
    virtual void OnMappingDropDown();
    virtual void OnMappingEditEnd();
    virtual void OnMappingEditUpdate();
    virtual void OnMappingSelected();
    virtual void OnMappingSelEndCancel();
    virtual void OnMappingSelEndOk();
    virtual void OnNewMapping();
    virtual void OnOK();
    virtual void OnResetMapping();
    virtual void OnResetButton();
    virtual void OnRestoreDefaults();
    virtual void OnRestoreDefault();
    virtual void OnSave();
    virtual void OnUnassign();

    // --- _Kvo::CDropTarget: points on the screen
    DWORD OnDragEnter(_Kvo::CWnd* window, DWORD keyState, POINT point) override;
    DWORD OnDragOver(_Kvo::CWnd* window, DWORD keyState, POINT point) override;
    BOOL OnDrop(_Kvo::CWnd* window, DWORD effect, POINT point) override;
    void OnDragLeave(_Kvo::CWnd* window) override;

protected:
    BOOL OnCommandMessage(WPARAM wParam, LPARAM lParam);
    BOOL OnContextMenu(HWND window, LPARAM lParam);
    void ShowContextMenu(HWND window, POINT point);
    BOOL OnMouseDuringDrag(UINT message, WPARAM wParam, LPARAM lParam);
    void OnHostShortcut(const NMKEY& key);
    void RefreshButtonFields();
    void SetButtonFieldText(int index, const _Kvo::CString& text);
    void UpdateControls();
    void Cleanup();
    // Operations on the target button; the field shows the result.
    void AfterButtonChange(BOOL ok);
    void LayOut(int deviceType, const _Kvo::CStringList& labels);
    void ShowDevicePicture(int deviceType, POINT offset);
    // The shown button whose field is this window; -1 for none.
    int FieldIndex(HWND window) const;
    int DeviceType() const;
    int ButtonCount() const;
    BOOL ButtonNames(_Kvo::CStringList& out) const;
    BOOL EnableControl(int id, BOOL enable);
    void EnableMenuCommand(UINT id, BOOL enable);
    BOOL SelectListText(HWND list, const _Kvo::CString& text);
    void FillList(HWND list, const _Kvo::CStringList& texts, BOOL sorted);

    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE m_hModule;
    WORD m_wTemplate;
    int m_bModal;
    HWND m_hOwner;
    CKvoButtonMappingInterface* m_pMapping;
    const CKvoDeviceInfo* m_pDeviceInfo;
    int m_nDeviceType;   // at the window's creation
    _Kvo::CStringList m_categoryNames;
    CKvoListBox m_categoryList;
    CKvoDragDropListBox m_commandList;
    CKvoCommandList m_commands;
    _Kvo::CComboBox m_mappingCombo;
    CKvoEdit m_mappingComboText;
    std::vector<CKvoEdit*> m_fields;
    int m_nFields;
    int m_nTarget;
    int m_nEditedMapping;
    int m_bSortCategories;
    _Kvo::CMenu m_menu;          // menu 663
    _Kvo::CMenu m_assignMenu;    // "Assign to"
    _Kvo::CMenu m_commandMenu;   // the command list's pop-up, opening "Assign to"
    _Kvo::CImageList* m_pDragImage;
    HCURSOR m_hNoDropCursor;
    HCURSOR m_hSavedCursor;
    HCURSOR m_hLastCursor;
};
