#include "tlalloc.h"
#include <stdlib.h>
#include <string.h>

namespace {
long g_failAt = -1;
long g_count = 0;
long g_live = 0;
}

void* TlAlloc(size_t bytes) {
    long ordinal = g_count++;
    if (g_failAt >= 0 && ordinal == g_failAt) return nullptr;
    void* block = calloc(1, bytes ? bytes : 1);
    if (block) ++g_live;
    return block;
}

void TlRelease(void* block) {
    if (!block) return;
    --g_live;
    free(block);
}

wchar_t* TlStrDupN(const wchar_t* text, size_t length) {
    wchar_t* copy = static_cast<wchar_t*>(TlAlloc((length + 1) * sizeof(wchar_t)));
    if (!copy) return nullptr;
    if (length) memcpy(copy, text, length * sizeof(wchar_t));
    copy[length] = 0;
    return copy;
}

wchar_t* TlStrDup(const wchar_t* text) {
    return text ? TlStrDupN(text, wcslen(text)) : nullptr;
}

void TlAllocFailAt(long ordinal) { g_failAt = ordinal; g_count = 0; }
long TlAllocCount(void) { return g_count; }
long TlAllocLive(void) { return g_live; }
