/*
 * Hands out zeroed blocks, each behind a small header that tells TlRelease whether it came from
 * the heap or from pages of its own. The header decides how a block is released, so blocks made
 * before and after a switch of the guard can live side by side. The counters are shared by all
 * callers and unlocked, so one thread at a time may use them.
 */
#include "tlalloc.h"
#include <windows.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {
long g_failAt = -1;
long g_count = 0;
long g_live = 0;

// In front of every block: where it came from and, for pages, how many bytes they span.
enum : size_t { kHeap = 0x48454150, kPages = 0x50414745 };
// The alignment pads the header to 16 bytes, so the body keeps the 16-byte alignment of the
// header.
struct alignas(16) Header {
    size_t kind;
    size_t span;
};

bool g_guard = false;
std::vector<void*> g_kept;   // released guarded pages, inaccessible

void* Body(Header* header) { return header + 1; }
Header* HeaderOf(void* block) { return static_cast<Header*>(block) - 1; }
}  // namespace

void* TlAlloc(size_t bytes) {
    // Counted before any test, so a failed request uses up its ordinal too.
    long ordinal = g_count++;
    if (g_failAt >= 0 && ordinal == g_failAt) return nullptr;
    // Leaves room for adding the header size without wrapping round.
    if (bytes > (size_t)-1 / 2) return nullptr;
    Header* header;
    if (g_guard) {
        size_t span = sizeof(Header) + (bytes ? bytes : 1);
        header = static_cast<Header*>(VirtualAlloc(nullptr, span, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (header) *header = {kPages, span};
    } else {
        header = static_cast<Header*>(calloc(1, sizeof(Header) + (bytes ? bytes : 1)));
        if (header) *header = {kHeap, 0};
    }
    if (!header) return nullptr;
    ++g_live;
    return Body(header);
}

void TlRelease(void* block) {
    if (!block) return;
    --g_live;
    Header* header = HeaderOf(block);
    if (header->kind != kPages) {
        free(header);
        return;
    }
    if (!g_guard) {
        VirtualFree(header, 0, MEM_RELEASE);
        return;
    }
    // The pages are kept, not freed, so no later block can take over the address and hide a stale
    // pointer.
    DWORD old;
    VirtualProtect(header, header->span, PAGE_NOACCESS, &old);
    g_kept.push_back(header);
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

void TlAllocGuard(int on) {
    g_guard = on != 0;
    if (g_guard) return;
    for (void* pages : g_kept) VirtualFree(pages, 0, MEM_RELEASE);
    g_kept.clear();
}
