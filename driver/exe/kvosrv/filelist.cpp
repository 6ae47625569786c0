// A sorted listing of the directory entries that match a wildcard path.
#include "srv.h"
#include <stdlib.h>

// Builds a linked list from a directory search by inserting each entry at its sorted place. Every
// node points to the head through pFirst, so when "a" arrives after "b" and becomes the new head,
// the whole list is updated. No match gives null, and running out of memory later gives the
// entries gathered so far. The caller walks with OvFileListNext and must release the list with
// OvFileListFree.
OvFileListNode* OvFileListOpen(const wchar_t* pattern) {
    if (!pattern) return nullptr;
    OvFileListNode* first = (OvFileListNode*)calloc(1, sizeof(OvFileListNode));
    if (!first) return nullptr;
    first->pFirst = first;
    HANDLE find = FindFirstFileW(pattern, &first->findData);
    if (find == INVALID_HANDLE_VALUE) {
        free(first);
        return nullptr;
    }
    first->hFind = find;
    WIN32_FIND_DATAW data;
    while (FindNextFileW(find, &data)) {
        OvFileListNode* node = (OvFileListNode*)calloc(1, sizeof(OvFileListNode));
        if (!node) break;
        node->pFirst = first;
        node->hFind = find;
        node->findData = data;
        // Ascending by UTF-16 code units; equal names keep their order.
        OvFileListNode* prev = nullptr;
        OvFileListNode* at = first;
        while (at && wcscmp(at->findData.cFileName, data.cFileName) <= 0) {
            prev = at;
            at = at->pNext;
        }
        node->pNext = at;
        if (prev) {
            prev->pNext = node;
        } else {
            first = node;
            for (OvFileListNode* n = first; n; n = n->pNext) n->pFirst = first;
        }
    }
    // The nodes still carry this handle in hFind, but it is closed from here on.
    FindClose(find);
    return first;
}

int OvFileListNext(OvFileListNode** cursor) {
    if (!cursor || !*cursor) return 0;
    *cursor = (*cursor)->pNext;
    return *cursor != nullptr;
}

// Starts from pFirst, so passing any node frees the whole list.
int OvFileListFree(OvFileListNode* list) {
    if (!list) return 0;
    OvFileListNode* n = list->pFirst;
    while (n) {
        OvFileListNode* next = n->pNext;
        free(n);
        n = next;
    }
    return 1;
}
