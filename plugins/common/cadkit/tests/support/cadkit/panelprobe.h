// What the add-ins' panel tests read back from a button-mapping panel (the pixels of its
// device picture, the texts of its command tree) and how they start a drag from its tree.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <stddef.h>
#include <string>
#include "cadkit/panelcontrols.h"

namespace cadkit {

// Every second pixel of every second row: how many are pure yellow, how many the colour
// of 3-D faces.
struct PictureColours {
    size_t yellow = 0, face = 0;
};

inline PictureColours CountPictureColours(HBITMAP picture) {
    PictureColours counted;
    BITMAP info = {};
    GetObjectW(picture, sizeof info, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    for (int y = 0; y < info.bmHeight; y += 2)
        for (int x = 0; x < info.bmWidth; x += 2) {
            const COLORREF c = GetPixel(dc, x, y);
            counted.yellow += c == RGB(255, 255, 0);
            counted.face += c == GetSysColor(COLOR_3DFACE);
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    return counted;
}

// A tree item's text.
inline std::wstring TreeText(HWND tree, HTREEITEM item) {
    LPARAM data = 0;
    return TreeItemText(tree, item, &data, 260);
}

// Tells the panel that the mouse starts dragging a tree item, at a point of the tree.
inline void BeginTreeDrag(HWND dialog, HWND tree, int treeId, HTREEITEM item, POINT at) {
    NMTREEVIEWW info = {};
    info.hdr.hwndFrom = tree;
    info.hdr.idFrom = treeId;
    info.hdr.code = TVN_BEGINDRAGW;
    info.action = TVC_BYMOUSE;
    info.itemNew.hItem = item;
    info.ptDrag = at;
    SendMessageW(dialog, WM_NOTIFY, treeId, reinterpret_cast<LPARAM>(&info));
}

}  // namespace cadkit
