/*
 * Lets the user tie the functions of a plug-in to motion axes by dragging them from a tree onto
 * rows of cells, and shows the current motion as a preview and a highlighted picture. The dialog
 * object holds the mouse during a drag: the tree tells what is dragged, the mapping control finds
 * the cell and passes the drop to its model, and the model calls back with the table to store in
 * the plug-in. Tree and mapping control don't know each other; they report to the dialog through
 * WM_NOTIFY. Windows must be subclassed, laid out and given images before the first load.
 */
#include "mappingpage.h"
#include <math.h>
#include <strsafe.h>
#include "kofres.h"
#include "pluginmanager.h"
#include "proxy.h"
#include "uiseams/uiseams.h"

HINSTANCE GetModuleInstance();

namespace {

// The direction pictures are the controls 1266 + member: members 0..5 the negative
// directions of Tx..Rz, 6..11 the positive ones (the template puts Ry- and Rz- right and
// Ry+ and Rz+ left, beside the halves of their mapping rows).
const int kFirstBitmapControl = 1266;
// The last number is 189, not 188, so these ids can't be computed from the first one as those of
// the highlighted set can.
const int kNormal[12] = {177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 189};
const int kHighlighted[12] = {193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204};
// The order is the meaning: the tree uses a function's number of axes as its image index, so a
// function with two axes shows the third entry.
const int kTreeImages[4] = {IDB_TREE_NONE, IDB_TREE_ONE, IDB_TREE_TWO, IDB_TREE_THREE};
const int kHighlightLength = 60;
const int kRowRy = 4;

// Not an owner: the factory sets it, detach clears it, and the page object deletes itself.
CQfoAxisMappingDialog* g_page = NULL;

// The font is looked up once and kept for the life of the process. Callers share it and must not
// delete it.
HFONT CellFont()
{
    static HFONT font = NULL;
    if (font == NULL)
        font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    if (font == NULL)
        font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Sans Serif");
    return font;
}

// The message is sent, not posted, so the header may live on the caller's stack. It may also be
// the first member of a larger record, which the receiver reaches by casting the header pointer
// back.
void SendNotify(HWND from, UINT code, NMHDR* header)
{
    header->hwndFrom = from;
    header->idFrom = (UINT_PTR)GetDlgCtrlID(from);
    header->code = code;
    SendMessageW(GetParent(from), WM_NOTIFY, header->idFrom, (LPARAM)header);
}

}  // namespace

CQfoAxisMappingDialog* CurrentPage() { return g_page; }

// -- axis cell ------------------------------------------------------------------------------------

CQfoAxisCtrl::CQfoAxisCtrl()
    : m_kind(0), m_setup(-1), m_functionAxis(0), m_function(NULL), m_textColour(GetSysColor(COLOR_BTNTEXT)),
      m_backColour(GetSysColor(COLOR_BTNFACE))
{
    m_text[0] = L'\0';
}

// Text beyond 32 characters is cut off, because the buffer holds 33 with the terminator. Before
// layout has created the window only the fields are set.
void CQfoAxisCtrl::show(const CQfoAxisMapping::Cell& cell, const std::wstring& text)
{
    m_setup = cell.setup;
    m_functionAxis = cell.functionAxis;
    m_function = cell.function;
    StringCchCopyW(m_text, ARRAYSIZE(m_text), text.c_str());
    if (m_hWnd != NULL) {
        SetWindowTextW(m_hWnd, m_text);  // also what readers of the window see
        InvalidateRect(m_hWnd, NULL, TRUE);
    }
}

BOOL CQfoAxisCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    try {
        // The cell paints itself from m_text, in the current system colours, so a colour change
        // needs only a repaint.
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_hWnd, &ps);
            RECT client;
            GetClientRect(m_hWnd, &client);
            FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
            HGDIOBJ old = SelectObject(dc, CellFont());
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            DrawTextW(dc, m_text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            SelectObject(dc, old);
            EndPaint(m_hWnd, &ps);
            *result = 0;
            return TRUE;
        }
        if (message == WM_CONTEXTMENU || message == WM_RBUTTONUP) {
            HMENU menu = LoadMenuW(GetModuleInstance(), MAKEINTRESOURCEW(IDM_AXIS_CELL));
            POINT at;
            uiseams::Ui().GetCursorPos(&at);
            // TPM_RETURNCMD makes the call return the chosen command instead of sending
            // WM_COMMAND. Dismissing the menu gives 0, as does a menu that failed to load, and
            // then no notification goes out.
            UINT command = menu != NULL ? (UINT)uiseams::Ui().TrackPopupMenuEx(GetSubMenu(menu, 0),
                                                                              TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x,
                                                                              at.y, m_hWnd, NULL)
                                        : 0;
            if (menu != NULL)
                DestroyMenu(menu);
            NMHDR header;
            if (command == ID_UNASSIGN)
                SendNotify(m_hWnd, QFON_UNASSIGN, &header);
            else if (command == ID_SWAP_AXIS)
                SendNotify(m_hWnd, QFON_SWAP_AXIS, &header);
            *result = 0;
            return TRUE;
        }
    } catch (...) {
    }
    return FALSE;
}

// Shows either the whole cell or the two halves, which occupy the same strip of the control.
// SW_SHOWNA avoids activating a cell while a drag is going on.
void CQfoAxis::setMode(bool whole)
{
    m_whole = whole;
    ShowWindow(m_cells[CQfoAxisMapping::WHOLE].m_hWnd, whole ? SW_SHOWNA : SW_HIDE);
    ShowWindow(m_cells[CQfoAxisMapping::NEGATIVE].m_hWnd, whole ? SW_HIDE : SW_SHOWNA);
    ShowWindow(m_cells[CQfoAxisMapping::POSITIVE].m_hWnd, whole ? SW_HIDE : SW_SHOWNA);
}

// -- mapping control ------------------------------------------------------------------------------

CQfoAxisMappingCtrl::CQfoAxisMappingCtrl() : m_model(*this) {}

// Pixels left over by the integer division are split above and below the rows: a client height of
// 200 with six rows gives rows of 33 and a top of 1. A client width of 200 leaves 192 inside the
// margins, so the halves are 95 wide and start at 4 and 101. May be called again; existing cells
// are then only moved.
void CQfoAxisMappingCtrl::layout()
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    const int margin = 4, gap = 2;
    int height = client.bottom / CQfoAxisMapping::ROWS;
    int top = (client.bottom - height * CQfoAxisMapping::ROWS) / 2;
    int width = client.right - 2 * margin;
    for (int r = 0; r < CQfoAxisMapping::ROWS; ++r) {
        CQfoAxis& axis = m_axes[r];
        axis.m_negativeLeft = r < kRowRy;
        int y = top + r * height + gap / 2, h = height - gap;
        int half = (width - gap) / 2;
        int negativeX = axis.m_negativeLeft ? margin : margin + half + gap;
        int positiveX = axis.m_negativeLeft ? margin + half + gap : margin;
        const int x[3] = {negativeX, positiveX, margin}, w[3] = {half, half, width};
        // The entries of x and w follow the cell kinds: negative half, positive half, whole row.
        for (int k = 0; k < 3; ++k) {
            CQfoAxisCtrl& cell = axis.m_cells[k];
            cell.m_kind = k;
            if (cell.m_hWnd == NULL) {
                // The control id is the row number, which OnNotify reads back from idFrom. The
                // three cells of a row share it, so the kind has to be found by window handle.
                // SS_NOTIFY makes the static control receive mouse input, without which the
                // context menu would not open. The window starts hidden, and setMode below decides
                // what shows.
                HWND window = CreateWindowExW(0, L"Static", L"", WS_CHILD | SS_SUNKEN | SS_CENTER | SS_NOTIFY, x[k], y,
                                              w[k], h, m_hWnd, (HMENU)(INT_PTR)r, GetModuleInstance(), NULL);
                cell.SubclassWindow(window);
            } else {
                MoveWindow(cell.m_hWnd, x[k], y, w[k], h, FALSE);
            }
        }
        axis.setMode(axis.m_whole);
    }
}

void CQfoAxisMappingCtrl::load(int pluginIndex)
{
    // The adapter's own connections (the manager's entry is the loaded adapter).
    CKof_Application* plugin = Manager().pluginAt(pluginIndex);
    std::vector<CKof_FunctionSetup> setups;
    if (plugin != NULL)
        for (int i = 0; i < plugin->getNumberOfConnections(); ++i)
            setups.push_back(*plugin->queryFunctionSetup(i));
    // Without a plug-in the model is loaded with index -1 and no connections, so that the previous
    // plug-in's rows don't stay on screen.
    m_model.load(plugin, plugin != NULL ? pluginIndex : -1, setups);
    showRows();
}

// Copies the model into the cells. Methods that change the model call this afterwards. It also
// puts back each row's real layout, ending any preview.
void CQfoAxisMappingCtrl::showRows()
{
    for (int r = 0; r < CQfoAxisMapping::ROWS; ++r) {
        const CQfoAxisMapping::Row& row = m_model.row(r);
        for (int k = 0; k < 3; ++k)
            m_axes[r].m_cells[k].show(row.cells[k], m_model.cellText(r, k));
        m_axes[r].setMode(row.whole);
    }
}

bool CQfoAxisMappingCtrl::hitTest(POINT point, int* row, int* kind) const
{
    // Visible cells are tried first, then hidden ones. The second pass matters in the gap between
    // two halves: with halves at 4 to 98 and 101 to 195, x = 99 misses both but lies in the hidden
    // whole cell, so that kind is returned. The outputs stay untouched when nothing is hit.
    for (int visible = 1; visible >= 0; --visible)
        for (int r = 0; r < CQfoAxisMapping::ROWS; ++r)
            for (int k = 0; k < 3; ++k) {
                HWND cell = m_axes[r].m_cells[k].m_hWnd;
                if (cell == NULL || (IsWindowVisible(cell) != FALSE) != (visible != 0))
                    continue;
                RECT rect;
                GetWindowRect(cell, &rect);
                // Treats the rectangle as two points and converts it from screen coordinates to
                // this control's client area, where the tested point is given.
                MapWindowPoints(NULL, m_hWnd, (POINT*)&rect, 2);
                if (PtInRect(&rect, point)) {
                    *row = r;
                    *kind = k;
                    return true;
                }
            }
    return false;
}

// Changes only which cells are shown, never the model, so calling it with row -1, which matches no
// row, undoes it completely.
void CQfoAxisMappingCtrl::previewLayout(int row, bool whole)
{
    for (int r = 0; r < CQfoAxisMapping::ROWS; ++r)
        m_axes[r].setMode(r == row ? whole : m_model.row(r).whole);
}

// The rows are shown again even if the model refuses the function, since the preview may have left
// a row in the wrong layout.
bool CQfoAxisMappingCtrl::assign(int row, int kind, int function, int axis)
{
    bool done = m_model.assign(row, kind, function, axis);
    showRows();
    return done;
}

// The functionAxis value matters only for QFON_AXIS_PLACED; the dialog doesn't read it for a
// cancellation.
void CQfoAxisMappingCtrl::notifyParent(UINT code, int functionAxis)
{
    NMQFOAXIS record;
    record.functionAxis = functionAxis;
    SendNotify(m_hWnd, code, &record.header);
}

void CQfoAxisMappingCtrl::axisPlaced(int functionAxis) { notifyParent(QFON_AXIS_PLACED, functionAxis); }

void CQfoAxisMappingCtrl::assignmentCancelled() { notifyParent(QFON_ASSIGNMENT_CANCELLED, 0); }

// Called by the model with the complete table, not a difference. The size goes to the plug-in in
// bytes, and an empty table as null with size 0. Serializing comes last, so that it works on the
// new configuration.
void CQfoAxisMappingCtrl::apply(const std::vector<CKof_FunctionSetup>& setups)
{
    CKof_Application* plugin = m_model.plugin();
    if (plugin == NULL)
        return;
    std::vector<CKof_FunctionSetup> table(setups);
    plugin->setConfiguration(table.empty() ? NULL : table.data(), (int)(table.size() * sizeof(CKof_FunctionSetup)));
    plugin->serialize(Proxy());
}

// Handles the menu commands of the cells. The row comes from the control id and the kind from the
// sender's window handle; a sender that isn't one of that row's cells is left unhandled.
// Exceptions stop here so that they don't pass through the window procedure.
BOOL CQfoAxisMappingCtrl::OnNotify(WPARAM wParam, NMHDR* header, LRESULT* result)
{
    try {
        int row = (int)header->idFrom;
        if ((header->code != QFON_UNASSIGN && header->code != QFON_SWAP_AXIS) || row < 0 ||
            row >= CQfoAxisMapping::ROWS)
            return FALSE;
        int kind = -1;
        for (int k = 0; k < 3; ++k)
            if (m_axes[row].m_cells[k].m_hWnd == header->hwndFrom)
                kind = k;
        if (kind < 0)
            return FALSE;
        // Unassigning concerns the one cell, whereas swapping concerns the row as a whole and
        // ignores the kind.
        if (header->code == QFON_UNASSIGN)
            m_model.unassign(row, kind);
        else
            m_model.swap(row);
        showRows();
        *result = 1;
    } catch (...) {
    }
    return TRUE;
}

BOOL CQfoAxisMappingCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(m_hWnd, &client);
        FillRect((HDC)wParam, &client, GetSysColorBrush(COLOR_BTNFACE));
        // The frame is drawn together with the background, so a single erase restores both. A
        // result of 1 tells Windows that nothing is left to erase.
        FrameRect((HDC)wParam, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
        *result = 1;
        return TRUE;
    }
    return FALSE;
}

// -- direction pictures ---------------------------------------------------------------------------

CQfoAxisBitmap::CQfoAxisBitmap()
    : m_normalId(0), m_highlightId(0), m_normal(NULL), m_highlighted(NULL), m_highlight(false)
{
}

// A static control doesn't free a bitmap given to it with STM_SETIMAGE, so the object owns both
// and deletes them here.
CQfoAxisBitmap::~CQfoAxisBitmap()
{
    if (m_normal != NULL)
        DeleteObject(m_normal);
    if (m_highlighted != NULL)
        DeleteObject(m_highlighted);
}

void CQfoAxisBitmap::setBitmaps(int normalId, int highlightId)
{
    m_normalId = normalId;
    m_highlightId = highlightId;
    reload();
}

void CQfoAxisBitmap::reload()
{
    // Magenta is the pictures' transparent colour and is replaced by the button face at load time.
    // That bakes the system colour into the bitmap, which is why a colour change needs a reload.
    COLORMAP map = {RGB(255, 0, 255), GetSysColor(COLOR_BTNFACE)};
    HBITMAP normal = CreateMappedBitmap(GetModuleInstance(), m_normalId, 0, &map, 1);
    HBITMAP highlighted = CreateMappedBitmap(GetModuleInstance(), m_highlightId, 0, &map, 1);
    HBITMAP oldNormal = m_normal, oldHighlighted = m_highlighted;
    m_normal = normal;
    m_highlighted = highlighted;
    // The control gets its new picture before the old bitmaps are deleted, so it never refers to a
    // deleted one.
    if (m_hWnd != NULL)
        SendMessageW(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)(m_highlight ? m_highlighted : m_normal));
    if (oldNormal != NULL)
        DeleteObject(oldNormal);
    if (oldHighlighted != NULL)
        DeleteObject(oldHighlighted);
}

void CQfoAxisBitmap::setHighlight(bool on)
{
    // Remembered so that a later reload puts back the same one of the two pictures.
    m_highlight = on;
    if (m_hWnd != NULL)
        SendMessageW(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)(on ? m_highlighted : m_normal));
}

// -- function tree ----------------------------------------------------------------------------------

CQfoFunctionTreeCtrl::CQfoFunctionTreeCtrl()
    : m_pluginIndex(-1), m_dragged(NULL), m_dragging(false), m_inProgress(NULL), m_remaining(0), m_dragImage(NULL),
      m_images(NULL)
{
}

// Releases an earlier list first, so it can be called again. ImageList_AddMasked copies the
// picture, with white as transparent, so each loaded bitmap can be deleted at once.
void CQfoFunctionTreeCtrl::createImages()
{
    freeImages();
    m_images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 0);
    for (int id : kTreeImages) {
        HBITMAP bitmap = (HBITMAP)LoadImageW(GetModuleInstance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0);
        ImageList_AddMasked(m_images, bitmap, RGB(255, 255, 255));
        DeleteObject(bitmap);
    }
    TreeView_SetImageList(m_hWnd, m_images, TVSIL_NORMAL);
}

// The tree doesn't destroy its image list, so it is taken off the control and destroyed here. Call
// this while the tree is still subclassed, since it needs the window handle.
void CQfoFunctionTreeCtrl::freeImages()
{
    if (m_images == NULL)
        return;
    if (m_hWnd != NULL)
        TreeView_SetImageList(m_hWnd, NULL, TVSIL_NORMAL);
    ImageList_Destroy(m_images);
    m_images = NULL;
}

void CQfoFunctionTreeCtrl::load(int pluginIndex)
{
    TreeView_DeleteAllItems(m_hWnd);
    m_pluginIndex = pluginIndex;
    // These handles referred to the items just deleted and must not outlive them.
    m_dragged = m_inProgress = NULL;
    m_dragging = false;
    m_remaining = 0;
    CKof_Application* plugin = pluginIndex >= 0 ? Manager().pluginAt(pluginIndex) : NULL;
    if (plugin == NULL)
        return;
    for (int i = 0; i < plugin->getNumberOfFunctions(); ++i) {
        CKof_PluginFunction* function = plugin->queryFunction(i);
        if (function == NULL)
            continue;
        int n = function->getNumberOfAxes();
        wchar_t text[512] = L"";
        function->getFunctionCbDescription(text, sizeof text);
        TVINSERTSTRUCTW insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        insert.item.pszText = text;
        insert.item.iImage = insert.item.iSelectedImage = n;
        // The low word holds the number of axes for both levels; the high word holds the function
        // index on a root and the axis index on a child. Function 2 with three axes gives the root
        // (3, 2) and children (3, 0), (3, 1) and (3, 2). Skipped null functions still count, so
        // the index stays the plug-in's own.
        insert.item.lParam = MAKELPARAM(n, i);
        HTREEITEM root = TreeView_InsertItem(m_hWnd, &insert);
        // A function with at most one axis gets no children: its root is the leaf that is dragged.
        if (n <= 1)
            continue;
        for (int j = 0; j < n; ++j) {
            function->getAxisCbDescription(text, sizeof text, j, 1);
            insert.hParent = root;
            insert.item.lParam = MAKELPARAM(n, j);
            TreeView_InsertItem(m_hWnd, &insert);
        }
        // Expanding has to wait until the children exist, because an item without children can't
        // be expanded.
        TreeView_Expand(m_hWnd, root, TVE_EXPAND);
    }
}

LPARAM CQfoFunctionTreeCtrl::itemData(HTREEITEM item) const
{
    TVITEMW data = {};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    TreeView_GetItem(m_hWnd, &data);
    return data.lParam;
}

// Only the bits named in state change, since they also serve as the mask; a null item is ignored.
void CQfoFunctionTreeCtrl::setState(HTREEITEM item, UINT state, bool on)
{
    if (item != NULL)
        TreeView_SetItemState(m_hWnd, item, on ? state : 0, state);
}

// Marks an axis of the function under way as used, so that beginDrag refuses it. Children were
// inserted in axis order, so the position among the siblings is the axis index. An index beyond
// the last child marks nothing.
void CQfoFunctionTreeCtrl::greyAxis(int functionAxis)
{
    if (m_inProgress == NULL)
        return;
    HTREEITEM child = TreeView_GetChild(m_hWnd, m_inProgress);
    for (int j = 0; child != NULL; ++j, child = TreeView_GetNextSibling(m_hWnd, child))
        if (j == functionAxis)
            setState(child, TVIS_CUT, true);
}

// Forgets the function under way and removes its marks. It sends no notification, so the dialog
// can call it on a cancellation without getting an end message back.
void CQfoFunctionTreeCtrl::clearMarks()
{
    if (m_inProgress != NULL) {
        setState(m_inProgress, TVIS_BOLD, false);
        for (HTREEITEM child = TreeView_GetChild(m_hWnd, m_inProgress); child != NULL;
             child = TreeView_GetNextSibling(m_hWnd, child))
            setState(child, TVIS_CUT, false);
    }
    m_inProgress = NULL;
    m_remaining = 0;
}

// Without a function under way any leaf can be dragged, but not a root with children. Once a
// function with several axes is under way, only its own axes that aren't greyed yet are accepted,
// so it is finished before another one starts.
bool CQfoFunctionTreeCtrl::beginDrag(POINT point, HWND dialog)
{
    TVHITTESTINFO hit = {};
    hit.pt = point;
    HTREEITEM item = TreeView_HitTest(m_hWnd, &hit);
    if (item == NULL)
        return false;
    if (hit.flags & TVHT_ONITEM)
        TreeView_SelectItem(m_hWnd, item);
    bool leaf = TreeView_GetChild(m_hWnd, item) == NULL;
    HTREEITEM parent = TreeView_GetParent(m_hWnd, item);
    if (m_inProgress == NULL ? !leaf
                             : (parent != m_inProgress || (TreeView_GetItemState(m_hWnd, item, TVIS_CUT) & TVIS_CUT)))
        return false;
    if (m_inProgress == NULL) {
        // The count is taken only at the first drag of a function; later drags continue with what
        // is left. A function without axes counts as 1, as it still needs one drop.
        m_remaining = LOWORD(itemData(item));
        if (m_remaining < 1)
            m_remaining = 1;
        if (m_remaining > 1 && parent != NULL) {
            m_inProgress = parent;
            setState(parent, TVIS_BOLD, true);
        }
    }
    m_dragged = item;
    m_dragging = true;
    m_dragImage = TreeView_CreateDragImage(m_hWnd, item);
    // The drag goes on without a picture if none could be made.
    if (m_dragImage != NULL) {
        ImageList_BeginDrag(m_dragImage, 0, 0, 0);
        POINT at = point;
        MapWindowPoints(m_hWnd, dialog, &at, 1);
        ImageList_DragEnter(dialog, at.x, at.y);
    }
    // With the capture set, moves and the button release reach the dialog even outside its window.
    SetCapture(dialog);
    return true;
}

// For a child the function index comes from its parent and the axis from the item itself: child
// (3, 1) under root (3, 2) gives function 2, axis 1, whole row. A root leaf (0, 5) gives function
// 5, axis 0 and no whole row. Works only until endDrag clears the item.
bool CQfoFunctionTreeCtrl::draggedFunction(int* function, int* axis, bool* whole) const
{
    if (!m_dragging || m_dragged == NULL)
        return false;
    HTREEITEM parent = TreeView_GetParent(m_hWnd, m_dragged);
    LPARAM data = itemData(m_dragged);
    *function = HIWORD(parent != NULL ? itemData(parent) : data);
    *axis = parent != NULL ? HIWORD(data) : 0;
    *whole = LOWORD(data) > 0;
    return true;
}

void CQfoFunctionTreeCtrl::endDrag(bool placed, HWND dialog)
{
    if (m_dragImage != NULL) {
        ImageList_DragLeave(dialog);
        ImageList_EndDrag();
        ImageList_Destroy(m_dragImage);
        m_dragImage = NULL;
    }
    if (GetCapture() == dialog)
        ReleaseCapture();
    m_dragging = false;
    HTREEITEM dragged = m_dragged;
    m_dragged = NULL;
    int axes = dragged != NULL ? LOWORD(itemData(dragged)) : 0;
    NMHDR header;
    if (placed) {
        // With three axes the count goes 3, 2, 1, 0. The first two drops grey their item and leave
        // the function under way; the third falls through to the end notification.
        if (--m_remaining > 0) {
            setState(dragged, TVIS_CUT, true);
            return;
        }
    } else {
        uiseams::Ui().MessageBeep(0);
        // A count below the number of axes means at least one axis is already placed, so a missed
        // drop doesn't end the assignment. A miss on the very first drop (3 of 3 left) does, and
        // frees the tree for other functions.
        if (m_inProgress != NULL && m_remaining < axes)
            return;  // the assignment under way goes on
    }
    clearMarks();
    SendNotify(m_hWnd, QFON_ASSIGNMENT_ENDED, &header);
}

// -- dialog -------------------------------------------------------------------------------------------

CQfoAxisMappingDialog::CQfoAxisMappingDialog() : m_highlighted(-1), m_icon(NULL) {}

void CQfoAxisMappingDialog::initialise()
{
    m_tree.SubclassWindow(GetDlgItem(m_hWnd, IDC_FUNCTION_TREE));
    m_mapping.SubclassWindow(GetDlgItem(m_hWnd, IDC_AXIS_MAPPING));
    m_preview.SubclassWindow(GetDlgItem(m_hWnd, IDC_CAP_PREVIEW));
    wchar_t home[520] = L"";
    if (Manager().readHomeDirectory(home, sizeof home) != NULL) {
        // The home folder is read as it is stored: with or without its closing separator.
        size_t length = wcslen(home);
        bool separated = length > 0 && (home[length - 1] == L'\\' || home[length - 1] == L'/');
        wchar_t geometry[520];
        StringCchPrintfW(geometry, ARRAYSIZE(geometry), L"%s%sOffice\\Geometry", home, separated ? L"" : L"\\");
        m_preview.renderer().setGeometryDirectory(geometry);
    }
    // Control, picture pair and member share one index, which update also uses to choose the
    // highlight.
    for (int i = 0; i < 12; ++i) {
        m_bitmaps[i].SubclassWindow(GetDlgItem(m_hWnd, kFirstBitmapControl + i));
        m_bitmaps[i].setBitmaps(kNormal[i], kHighlighted[i]);
    }
    // Layout creates the cells and createImages the tree pictures; both come before reload fills
    // the controls.
    m_mapping.layout();
    m_tree.createImages();
    m_icon = LoadIconW(NULL, IDI_APPLICATION);
    reload();
}

// Tree and mapping must be loaded for the same plug-in, because the function index dragged out of
// one is handed to the other.
void CQfoAxisMappingDialog::reload()
{
    int plugin = Proxy().configuredPlugin();
    m_tree.load(plugin);
    m_mapping.load(plugin);
}

void CQfoAxisMappingDialog::update(int tx, int ty, int tz, int rx, int ry, int rz)
{
    m_preview.update(tx, ty, tz, rx, ry, rz);
    const int values[6] = {tx, ty, tz, rx, ry, rz};
    double sum = 0;
    int dominant = 0;
    for (int i = 0; i < 6; ++i) {
        sum += (double)values[i] * values[i];
        // The strict comparison lets the earlier axis win a tie.
        if (abs(values[i]) > abs(values[dominant]))
            dominant = i;
    }
    // A push shorter than 60 highlights nothing. With tx = -50 and ry = 40 the length is about 64
    // and tx dominates, giving member 0; ry = 70 alone gives 6 + 4 = 10.
    int member = sqrt(sum) < kHighlightLength ? -1 : (values[dominant] > 0 ? 6 + dominant : dominant);
    // Motion arrives constantly, so the pictures are touched only when the direction changes.
    if (member == m_highlighted)
        return;
    if (m_highlighted >= 0)
        m_bitmaps[m_highlighted].setHighlight(false);
    if (member >= 0)
        m_bitmaps[member].setHighlight(true);
    m_highlighted = member;
}

bool CQfoAxisMappingDialog::hitMapping(POINT point, int* row, int* kind) const
{
    MapWindowPoints(m_hWnd, m_mapping.m_hWnd, &point, 1);
    return m_mapping.hitTest(point, row, kind);
}

void CQfoAxisMappingDialog::onBeginDrag(POINT inTree) { m_tree.beginDrag(inTree, m_hWnd); }

void CQfoAxisMappingDialog::onMouseMove(POINT point)
{
    if (!m_tree.m_dragging)
        return;
    ImageList_DragMove(point.x, point.y);
    int row, kind, function, axis;
    bool whole;
    // The outputs are read only after both calls succeed. Anywhere off the cells the preview is
    // withdrawn.
    if (hitMapping(point, &row, &kind) && m_tree.draggedFunction(&function, &axis, &whole))
        m_mapping.previewLayout(row, whole);
    else
        m_mapping.previewLayout(-1, false);
}

void CQfoAxisMappingDialog::onDrop(POINT point)
{
    if (!m_tree.m_dragging)
        return;
    int row, kind, function, axis;
    bool whole, placed = false;
    if (hitMapping(point, &row, &kind) && m_tree.draggedFunction(&function, &axis, &whole))
        placed = m_mapping.assign(row, kind, function, axis);
    // The preview ends before the tree finishes the drag. endDrag has to be last because it clears
    // the item that draggedFunction reads.
    m_mapping.previewLayout(-1, false);
    m_tree.endDrag(placed, m_hWnd);
}

BOOL CQfoAxisMappingDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A normal button click carries the notification code 0 and isn't accepted here; the sender
    // has to put 1 in the high word.
    if (LOWORD(wParam) != IDC_REFRESH || HIWORD(wParam) != 1)
        return FALSE;
    try {
        reload();
    } catch (...) {
    }
    return TRUE;
}

BOOL CQfoAxisMappingDialog::OnNotify(WPARAM wParam, NMHDR* header, LRESULT* result)
{
    try {
        switch (header->code) {
        // The tree may report in ANSI or Unicode form. Both records have the same layout, so one
        // cast serves for ptDrag. Right-button drags are accepted too, which is why either
        // button's release drops.
        case TVN_BEGINDRAGW:
        case TVN_BEGINRDRAGW:
        case TVN_BEGINDRAGA:
        case TVN_BEGINRDRAGA:
            if (header->idFrom == IDC_FUNCTION_TREE)
                onBeginDrag(reinterpret_cast<NMTREEVIEWW*>(header)->ptDrag);
            return TRUE;
        case QFON_ASSIGNMENT_ENDED:
            m_mapping.finishAssignment();
            return TRUE;
        case QFON_ASSIGNMENT_CANCELLED:
            m_tree.clearMarks();
            return TRUE;
        case QFON_AXIS_PLACED:
            m_tree.greyAxis(reinterpret_cast<NMQFOAXIS*>(header)->functionAxis);
            return TRUE;
        default:
            return FALSE;
        }
    } catch (...) {
    }
    return TRUE;
}

BOOL CQfoAxisMappingDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    try {
        // The casts keep the sign: with the capture set, points left of or above the client area
        // are negative.
        POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        switch (message) {
        case WM_MOUSEMOVE:
            if (!m_tree.m_dragging)
                return FALSE;
            onMouseMove(point);
            return TRUE;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (!m_tree.m_dragging)
                return FALSE;
            onDrop(point);
            return TRUE;
        case WM_SYSCOLORCHANGE:
            // Windows sends this message to top-level windows only, so it has to be passed on to
            // the controls.
            for (HWND child = GetWindow(m_hWnd, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT))
                SendMessageW(child, WM_SYSCOLORCHANGE, wParam, lParam);
            for (CQfoAxisBitmap& bitmap : m_bitmaps)
                bitmap.reload();
            return FALSE;
        case WM_PAINT:
            // Only the minimized window is painted here, with the icon centred; otherwise default
            // painting applies.
            if (!IsIconic(m_hWnd))
                return FALSE;
            {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(m_hWnd, &ps);
                RECT client;
                GetClientRect(m_hWnd, &client);
                DrawIcon(dc, (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2,
                         (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2, m_icon);
                EndPaint(m_hWnd, &ps);
            }
            return TRUE;
        case WM_DESTROY:
            // WM_DESTROY reaches a window before its children are destroyed, so the controls can
            // still be released in an orderly way.
            detach();
            return FALSE;
        default:
            return FALSE;
        }
    } catch (...) {
    }
    return FALSE;
}

void CQfoAxisMappingDialog::detach()
{
    // A later page may have taken the pointer over, and that one must stay registered.
    if (g_page == this)
        g_page = NULL;
    Proxy().setDialogWindow(NULL);
    for (CQfoAxisBitmap& bitmap : m_bitmaps)
        bitmap.UnsubclassWindow();
    m_mapping.UnsubclassWindow();
    m_tree.freeImages();
    m_tree.UnsubclassWindow();
    m_preview.UnsubclassWindow();
}

// The factory allocates the page with new, and this is where it is freed, together with its member
// controls. Nothing may use the page afterwards.
void CQfoAxisMappingDialog::PostNcDestroy() { delete this; }

// -- module ---------------------------------------------------------------------------------------------

void RegisterPageClasses(HINSTANCE module)
{
    WNDCLASSW wc = {};
    // CS_GLOBALCLASS lets a dialog template created by another module find these classes. The
    // windows have only default behaviour until the page subclasses them.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = module;
    wc.hCursor = LoadCursorW(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    wc.lpszClassName = L"QfoAxisMappingCtl";
    RegisterClassW(&wc);
    wc.style = CS_GLOBALCLASS;
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"QfoCapWrapperCtl";
    RegisterClassW(&wc);
}

int WINAPI CreateAxisMappingDialog(HWND window)
{
    try {
        // A window whose user data is already set is taken as occupied and left alone. The result
        // is 1 on every path, so callers can't tell success from refusal.
        if (window == NULL || !IsWindow(window) || GetWindowLongPtrW(window, GWLP_USERDATA) != 0)
            return 1;
        CQfoAxisMappingDialog* page = new CQfoAxisMappingDialog();
        if (!page->SubclassWindow(window)) {
            delete page;
            return 1;
        }
        // From here on the window's destruction frees the page. An exception in initialise
        // therefore leaves it attached instead of deleting it.
        g_page = page;
        Proxy().setDialogWindow(window);
        page->initialise();
    } catch (...) {
    }
    return 1;
}
