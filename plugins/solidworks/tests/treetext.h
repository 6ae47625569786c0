// Texts of a tree-view control's items, for the tests of the command tree.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>

namespace swtest {

inline std::wstring TreeText(HWND tree, HTREEITEM item) {
    wchar_t text[128] = {};
    TVITEMW query = {};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = 128;
    TreeView_GetItem(tree, &query);
    return text;
}

// The first item below parent (TVI_ROOT: the top level), then its siblings.
inline HTREEITEM TreeFirst(HWND tree, HTREEITEM parent) {
    return parent == TVI_ROOT ? TreeView_GetRoot(tree) : TreeView_GetChild(tree, parent);
}

// The texts of the items below parent, in the tree's order.
inline std::vector<std::wstring> TreeTexts(HWND tree, HTREEITEM parent) {
    std::vector<std::wstring> texts;
    for (HTREEITEM item = TreeFirst(tree, parent); item; item = TreeView_GetNextSibling(tree, item))
        texts.push_back(TreeText(tree, item));
    return texts;
}

}  // namespace swtest
