// Waits until the driver's RPC interface answers on its plain endpoint: then the
// listener thread has logged its endpoint and the host's log may be read again.
#pragma once
#include <windows.h>
#include "vwmrpcclient.h"

inline bool WaitForRpc(DWORD timeoutMs) {
    void* binding = nullptr;
    if (VwmRpcBind(nullptr, &binding)) return false;
    HWND window = nullptr;
    DWORD end = GetTickCount() + timeoutMs;
    bool ready = false;
    while (!(ready = VwmRpcGetDriverWindow(binding, &window) == 0) && (int32_t)(end - GetTickCount()) > 0) Sleep(20);
    VwmRpcUnbind(&binding);
    return ready;
}
