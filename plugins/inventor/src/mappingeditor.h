// The button mapping editor: the configurations of the current environment in a combo
// box (select, rename, New, Delete, Default), the categories of the command catalogue
// and their commands, and the 15 button boxes onto which commands are dragged. Every
// change goes into the add-in's configuration at once and is pushed to the driver; it
// reaches the registry when the configuration is saved (OK, a switch, New, or the
// add-in's command 1 while open).
//
// Lifecycle: construct (takes a reference on the add-in) -> DoModal on the host's thread
// -> while it runs the add-in forwards Refresh, RefreshConfigurations, RefreshButton and
// RefreshCommands (only while the window is visible) -> OK / Cancel / Escape / Close
// (the add-in's command) end it -> destroyed after the modal loop.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <memory>
#include <string>
#include <vector>
#include "category.h"
#include "comkit/comptr.h"
#include "configuration.h"
#include "kvoframework/kvodialog.h"
#include "picturectrl.h"
#include "subclass.h"

class CKvoInventor;

// Private messages of the editor: begin a drag (from the command list) and open a box's
// popup menu; wParam the control id, lParam the screen point (x low, y high 16 bits).
const UINT WM_KVO_BEGIN_DRAG = WM_USER + 1;
const UINT WM_KVO_BOX_POPUP = WM_USER + 2;

// One button box: shows the item of its slot (a clone it owns), with a tooltip for a
// name too wide for it; a right-button release asks the dialog for the popup menu.
class CKvoButtonBox : public CKvoSubclass {
public:
    static const UINT kToolId = 1313;
    ~CKvoButtonBox() override;
    void Show(const CKvoInvCommand* item);
    const CKvoInvCommand* Item() const { return m_item.get(); }
    HWND Tooltip() const { return m_tooltip; }
    bool TooltipActive() const { return m_tipActive; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<CKvoInvCommand> m_item;
    HWND m_tooltip = nullptr;
    bool m_tipActive = false;
};

// The command list: a press on an entry followed by a move of more than 3 pixels asks
// the dialog to begin a drag.
class CKvoCommandListBox : public CKvoSubclass {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    POINT m_down = {0, 0};
    bool m_pressed = false;
};

class CKvoMappingEditorDlg : public CKvoDialog {
public:
    static const int kBoxes = 15;
    static const int kBoxIds[kBoxes];

    explicit CKvoMappingEditorDlg(CKvoInventor* owner);
    ~CKvoMappingEditorDlg() override;

    INT_PTR DoModal(HWND parent);
    // Saves, pushes and ends the dialog with 0.
    void CloseAndSave();
    // Ends the dialog with 0 without saving.
    void End() { Close(0); }
    void Refresh();
    void RefreshConfigurations();
    void RefreshButton(int slot);
    void RefreshCommands();
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // What the tests look at.
    const CKvoButtonBox& Box(int slot) const { return m_boxes[slot]; }
    bool Dragging() const { return m_dragging; }
    const CKvoInventorConfiguration& Saved() const { return m_saved; }
    const CKvoCommandCategory& CurrentCommands() const { return m_commands; }

private:
    void Initialise();
    void ShowWarning();
    void FillCategories();
    void OnCategorySelected();
    void ShowConfiguration();
    void OnConfigurationSelected();
    void OnTitleEdited();
    void OnNew();
    void OnDelete();
    void OnDefault();
    void OnPopup(int id, POINT screen);
    void OnPopupCommand(UINT command);
    void BeginDrag(POINT screen);
    void DragMove(POINT screen);
    void Drop(POINT screen);
    int BoxAt(POINT screen) const;
    void SetHorizontalExtent(HWND list) const;

    comkit::ComPtr<CKvoInventor> m_owner;
    std::vector<std::wstring> m_categoryNames;
    CKvoCommandCategory m_commands;
    HWND m_combo = nullptr;
    HWND m_categories = nullptr;
    CKvoCommandListBox m_commandList;
    bool m_dragging = false;
    HIMAGELIST m_dragImage = nullptr;
    HCURSOR m_savedCursor = nullptr;
    bool m_cursorReplaced = false;
    const CKvoInvCommand* m_dragged = nullptr;
    int m_popupSlot = -1;
    CKvoInventorConfiguration m_saved;
    int m_currentEntry = -1;
    CKvoButtonBox m_boxes[kBoxes];
    CKvoPictureCtrl m_picture;
    HBRUSH m_warningBrush = nullptr;
};
