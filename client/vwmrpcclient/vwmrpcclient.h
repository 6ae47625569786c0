// A client of the driver's local RPC interface. Every call returns 0 or the error of the
// call (an RPC status or exception code, for instance when no driver answers), with its
// outputs zeroed on failure; no call raises an exception.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "vwmprotocol.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VwmRpcMessageIds {
    uint32_t motion, press, release, command;
} VwmRpcMessageIds;

// A binding to the endpoint (null: the plain one) over "ncalrpc"; nothing is contacted yet.
unsigned long VwmRpcBind(const wchar_t* endpoint, void** binding);
void VwmRpcUnbind(void** binding);

unsigned long VwmRpcGetMessageIds(void* binding, VwmRpcMessageIds* ids);
unsigned long VwmRpcGetDriverWindow(void* binding, HWND* window);
unsigned long VwmRpcPostToDriver(void* binding, uint32_t wParam, int32_t lParam);
// The low 16 bits of Tx, Ty, -Tz, Rx, Ry, -Rz as the driver last sent them.
unsigned long VwmRpcGetMotion(void* binding, int16_t motion[6]);

#ifdef __cplusplus
}
#endif
