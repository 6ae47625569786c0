/*
 * Window-message and GDI helpers for a panel's picture, tree and combo box. They keep nothing
 * between calls: the combo itself holds the configurations, each number as item data beside its
 * title, and the other combo helpers read it back through ComboData. The bitmap and the image list
 * returned here belong to the caller.
 */
#include "cadkit/panelcontrols.h"
#include "uiseams/uiseams.h"

namespace cadkit {

HBITMAP LoadFacePicture(HINSTANCE module, UINT id, UINT flags) {
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, flags));
    if (!bitmap) return nullptr;
    BITMAP info = {};
    GetObjectW(bitmap, sizeof info, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            if (GetPixel(dc, x, y) == RGB(255, 255, 0)) SetPixel(dc, x, y, face);
    // A bitmap can be selected into only one device context at a time, so it is taken out before
    // the caller gets it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

std::wstring TreeItemText(HWND tree, HTREEITEM item, LPARAM* data, int chars) {
    std::wstring text(static_cast<size_t>(chars), L'\0');
    TVITEMW query = {};
    query.mask = TVIF_TEXT | TVIF_PARAM;
    query.hItem = item;
    query.pszText = &text[0];
    query.cchTextMax = chars;
    TreeView_GetItem(tree, &query);
    *data = query.lParam;
    // The buffer was sized for chars characters; the string is cut at the first terminator.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

std::wstring ComboItemText(HWND combo, int index) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR) return std::wstring();
    // CB_GETLBTEXT also writes a terminator, which the returned length leaves out.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

int ComboCount(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)); }
int ComboSelection(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }
int ComboData(HWND combo, int index) { return static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, index, 0)); }

int ComboFind(HWND combo, int number) {
    for (int i = 0, count = ComboCount(combo); i < count; ++i)
        if (ComboData(combo, i) == number) return i;
    return -1;
}

void ComboInsertByNumber(HWND combo, int number, const std::wstring& title) {
    // CB_INSERTSTRING appends when given -1, the value left when no greater number exists. With 1
    // and 3 in the list, number 2 gets index 1.
    int before = -1;
    for (int i = 0, count = ComboCount(combo); i < count && before < 0; ++i)
        if (ComboData(combo, i) > number) before = i;
    const LRESULT item = SendMessageW(combo, CB_INSERTSTRING, before, reinterpret_cast<LPARAM>(title.c_str()));
    SendMessageW(combo, CB_SETITEMDATA, item, number);
}

void ComboAppendSelected(HWND combo, int number, const std::wstring& title) {
    const LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
    SendMessageW(combo, CB_SETITEMDATA, item, number);
    SendMessageW(combo, CB_SETCURSEL, item, 0);
}

void ComboRetitle(HWND combo, int index, const std::wstring& title) {
    const int number = ComboData(combo, index);
    // The new item goes in first and pushes the old one to index + 1. It has its number and the
    // selection before the old one is deleted, so the list never lacks the configuration.
    SendMessageW(combo, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(title.c_str()));
    SendMessageW(combo, CB_SETITEMDATA, index, number);
    SendMessageW(combo, CB_SETCURSEL, index, 0);
    SendMessageW(combo, CB_DELETESTRING, index + 1, 0);
}

HIMAGELIST SmoothDragImage(HWND tree, HTREEITEM item) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(tree, WM_GETFONT, 0, 0));
    LOGFONTW description = {};
    GetObjectW(font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
    description.lfQuality = ANTIALIASED_QUALITY;
    HFONT smooth = CreateFontIndirectW(&description);
    // The drag image is drawn in the tree's own font, so the tree borrows the smooth one for that
    // call. It gets its font back before the smooth one is deleted, and FALSE avoids a repaint.
    SendMessageW(tree, WM_SETFONT, reinterpret_cast<WPARAM>(smooth), FALSE);
    HIMAGELIST image = TreeView_CreateDragImage(tree, item);
    SendMessageW(tree, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (smooth) DeleteObject(smooth);
    return image;
}

void EndImageDrag(HWND window) {
    ImageList_DragLeave(window);
    ImageList_EndDrag();
    ReleaseCapture();
    // ShowCursor counts its calls, so this undoes one earlier hide.
    uiseams::Ui().ShowCursor(TRUE);
}

}  // namespace cadkit
