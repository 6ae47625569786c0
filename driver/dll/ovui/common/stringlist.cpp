/*
 * Keeps private copies of strings in an array reallocated one slot larger for each append, so
 * pointers to its elements stay valid until Clear.
 */
#include "stringlist.h"
#include <string.h>
#include <wchar.h>
#include <new>

bool OvStringList::Append(const wchar_t* text) {
    size_t n = wcslen(text) + 1;
    wchar_t* copy = new (std::nothrow) wchar_t[n];
    wchar_t** grown = new (std::nothrow) wchar_t*[count + 1];
    // Both allocations are checked before the list is touched; delete[] accepts whichever one is
    // null.
    if (!copy || !grown) { delete[] copy; delete[] grown; return false; }
    memcpy(copy, text, n * sizeof(wchar_t));
    for (int i = 0; i < count; ++i) grown[i] = items[i];
    grown[count++] = copy;
    delete[] items;
    items = grown;
    return true;
}

void OvStringList::Clear() {
    for (int i = 0; i < count; ++i) delete[] items[i];
    delete[] items;
    items = nullptr;
    count = 0;
}

int OvStringList::IndexOf(const wchar_t* text) const {
    for (int i = 0; i < count; ++i)
        if (wcscmp(items[i], text) == 0) return i;
    return -1;
}
