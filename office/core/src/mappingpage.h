// The axis-mapping page: the dialog object attached to a window a host created from
// template 176, its function tree, its axis-mapping control with six rows of cells, the
// twelve direction pictures and the cap preview (cappreview.h).
//
// Lifecycle: the module registers the two control classes when it is attached
// (RegisterPageClasses). A host creates a window from template 176 and calls the factory
// (CreateAxisMappingDialog, published in the proxy's information record); the factory
// subclasses the window and its controls and loads them for the proxy's plug-in. The
// proxy hands the page every motion (update) and a configuration change (refresh
// command). The objects go when the window is destroyed. Threads: all of it runs on the
// thread that owns the page's window, which is the thread of the proxy's hidden window.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "axismapping.h"
#include "cappreview.h"
#include "kvolib/kvownd.h"

// Notifications between the page's controls.
const UINT QFON_ASSIGNMENT_ENDED = 32770;      // tree to dialog
const UINT QFON_ASSIGNMENT_CANCELLED = 32771;  // mapping control to dialog
const UINT QFON_AXIS_PLACED = 32772;           // mapping control to dialog, NMQFOAXIS
const UINT QFON_UNASSIGN = 32773;              // axis cell to mapping control
const UINT QFON_SWAP_AXIS = 32774;             // axis cell to mapping control

struct NMQFOAXIS {
    NMHDR header;
    int functionAxis;
};

// A plain window object of the page.
class CQfoWnd : public _Kvo::CWnd {};

class CQfoAxisCtrl : public CQfoWnd {
public:
    int m_kind;  // CQfoAxisMapping::Kind
    wchar_t m_text[33];
    int m_setup;
    int m_functionAxis;
    CKof_PluginFunction* m_function;
    COLORREF m_textColour, m_backColour;

    CQfoAxisCtrl();
    void show(const CQfoAxisMapping::Cell& cell, const std::wstring& text);
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CQfoAxis {
public:
    CQfoAxisCtrl m_cells[3];
    bool m_whole;
    bool m_negativeLeft;  // Tx..Rx; Ry and Rz have their negative half on the right
    CQfoAxis() : m_whole(false), m_negativeLeft(true) {}
    // Shows the whole cell or the two halves.
    void setMode(bool whole);
};

class CQfoAxisMappingCtrl : public CQfoWnd, private CQfoAxisMapping::Listener {
public:
    CQfoAxisMappingCtrl();
    // Creates the rows' cells and places them in the client area.
    void layout();
    void load(int pluginIndex);
    // The cell under a point of this control's client area: row and kind, false when none.
    bool hitTest(POINT point, int* row, int* kind) const;
    // While dragging: the row shows the layout a function needs; -1 restores every row.
    void previewLayout(int row, bool whole);
    bool assign(int row, int kind, int function, int axis);
    void finishAssignment() { m_model.finishAssignment(); }
    const CQfoAxisMapping& model() const { return m_model; }
    BOOL OnNotify(WPARAM wParam, NMHDR* header, LRESULT* result) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void axisPlaced(int functionAxis) override;
    void assignmentCancelled() override;
    void apply(const std::vector<CKof_FunctionSetup>& setups) override;
    void showRows();
    void notifyParent(UINT code, int functionAxis);

    CQfoAxis m_axes[CQfoAxisMapping::ROWS];
    CQfoAxisMapping m_model;
};

class CQfoAxisBitmap : public CQfoWnd {
public:
    int m_normalId, m_highlightId;
    HBITMAP m_normal, m_highlighted;
    bool m_highlight;

    CQfoAxisBitmap();
    ~CQfoAxisBitmap() override;
    void setBitmaps(int normalId, int highlightId);
    void setHighlight(bool on);
    // Loads both pictures again with the current button face (after a colour change).
    void reload();
};

class CQfoFunctionTreeCtrl : public CQfoWnd {
public:
    int m_pluginIndex;
    HTREEITEM m_dragged;
    bool m_dragging;
    HTREEITEM m_inProgress;  // parent of a function assigned axis by axis
    int m_remaining;         // axes still to assign
    HIMAGELIST m_dragImage;
    HIMAGELIST m_images;

    CQfoFunctionTreeCtrl();
    void createImages();
    void freeImages();
    void load(int pluginIndex);
    // A drag starting at a point of the tree's client area; whether it started.
    bool beginDrag(POINT point, HWND dialog);
    // The drag ended (placed: the assignment took the item).
    void endDrag(bool placed, HWND dialog);
    void greyAxis(int functionAxis);
    void clearMarks();
    // The dragged item: function index and axis, and whether it needs a whole row.
    bool draggedFunction(int* function, int* axis, bool* whole) const;

private:
    LPARAM itemData(HTREEITEM item) const;
    void setState(HTREEITEM item, UINT state, bool on);
};

class CQfoAxisMappingDialog : public CQfoWnd {
public:
    CQfoAxisMappingDialog();
    void initialise();
    void update(int tx, int ty, int tz, int rx, int ry, int rz);
    void reload();
    // The drag as the mouse reports it, at points of the dialog's client area.
    void onBeginDrag(POINT inTree);
    void onMouseMove(POINT point);
    void onDrop(POINT point);
    int highlighted() const { return m_highlighted; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, NMHDR* header, LRESULT* result) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostNcDestroy() override;

private:
    bool hitMapping(POINT point, int* row, int* kind) const;
    void detach();

    CQfoFunctionTreeCtrl m_tree;
    CQfoAxisMappingCtrl m_mapping;
    CQfoCapWrapperCtrl m_preview;
    CQfoAxisBitmap m_bitmaps[12];
    int m_highlighted;  // member, -1: none
    HICON m_icon;
};

// Registers "QfoAxisMappingCtl" and "QfoCapWrapperCtl" for the module.
void RegisterPageClasses(HINSTANCE module);
// The dialog factory: attaches the page to a window made from template 176; 1.
int WINAPI CreateAxisMappingDialog(HWND window);
// The page of this process, null when none.
CQfoAxisMappingDialog* CurrentPage();
