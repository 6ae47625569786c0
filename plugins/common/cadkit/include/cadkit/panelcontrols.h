// What the CAD add-ins' button-mapping panels do with their controls: the device picture
// in the colour of the dialog's faces, the texts of tree and combo items, the combo box
// of configurations (item text a configuration's title, item data its number) and the
// drag of a command out of the tree.
//
// Lifecycle: none; the calls keep no state. The panel's thread (the host's
// user-interface thread) makes them.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>

namespace cadkit {

// The bitmap resource (LoadImage flags given) with every pure-yellow pixel in the
// system colour of 3-D faces; null when it cannot be loaded.
HBITMAP LoadFacePicture(HINSTANCE module, UINT id, UINT flags);

// A tree item's text, read into at most chars characters, and its item data.
std::wstring TreeItemText(HWND tree, HTREEITEM item, LPARAM* data, int chars);
std::wstring ComboItemText(HWND combo, int index);
int ComboCount(HWND combo);
int ComboSelection(HWND combo);
int ComboData(HWND combo, int index);
// The first item with that number; -1 when there is none.
int ComboFind(HWND combo, int number);
// Inserts a configuration before the first one with a greater number (at the end when
// there is none).
void ComboInsertByNumber(HWND combo, int number, const std::wstring& title);
// Appends a configuration and selects it.
void ComboAppendSelected(HWND combo, int number, const std::wstring& title);
// Gives the item at index another title, keeping its number, and selects it.
void ComboRetitle(HWND combo, int index, const std::wstring& title);

// The drag image of a tree item, drawn in a smoothed copy of the tree's font.
HIMAGELIST SmoothDragImage(HWND tree, HTREEITEM item);
// Ends the image list's drag over the window: the image goes, the capture is released
// and the cursor shows again.
void EndImageDrag(HWND window);

}  // namespace cadkit
