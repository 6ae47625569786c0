// The client input shim: an application links it instead of the client library. It loads
// the library on the first client call and forwards every call of zi.h; without the
// library every call fails with HVT_LIBRARY_MISSING (16).
#pragma once
#include "hvtdata.h"
#include "hvterror.h"
#include "zi.h"

#ifdef __cplusplus
extern "C" {
#endif

// 0 once the library is loaded and initialised, 16 when it cannot be loaded. The
// arguments are ignored.
int32_t __cdecl ZiEnsureLoaded(void* unused, int32_t unused2, ...);

// Header words of a settings-sync packet passed by value: its operation and its item
// (in the shim's 8-bit build only).
int32_t OVAPI ZiSyncPacketOperation(int32_t size, int32_t hashCode, int32_t operation);
int32_t OVAPI ZiSyncPacketItem(int32_t size, int32_t hashCode, int32_t operation, int32_t item);

#ifdef __cplusplus
}
#endif
