// Memory of the configuration code. Every allocation goes through here so that tests
// can make the n-th allocation fail and check that nothing is leaked.
#pragma once
#include <stddef.h>
#include <wchar.h>

void* TlAlloc(size_t bytes);           // zeroed; null when out of memory
void TlRelease(void* block);
wchar_t* TlStrDup(const wchar_t* text);
wchar_t* TlStrDupN(const wchar_t* text, size_t length);

// Test hooks: fail the allocation with this ordinal (counted from 0 after the call;
// -1 never) and report the number of blocks alive.
void TlAllocFailAt(long ordinal);
long TlAllocCount(void);
long TlAllocLive(void);

// Test hook for stale pointers: while guarded, every block is made on pages of its
// own, and a released one's pages stay reserved and inaccessible, so that reading or
// writing through a pointer to it faults at once. Blocks made before the guard are
// released as usual; TlAllocGuard(0) gives the kept pages back.
void TlAllocGuard(int on);
