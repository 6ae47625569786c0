// What the window-message transport keeps for the whole process, shared by the driver
// window, the sync packets and the RPC listener.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "ovtranslayer.h"
#include "ovuilayer.h"

namespace vwm {

// Read by the RPC procedures on the runtime's threads: every value is one aligned
// 32-bit word (or a window handle), written only by the server thread.
struct DriverState {
    HWND window;
    volatile int32_t motion[6];   // Tx, Ty, -Tz, Rx, Ry, -Rz as last sent
    UINT motionMsg, pressMsg, releaseMsg, commandMsg, syncCommandMsg, syncGetMsg, syncSetMsg;
};

extern HMODULE g_module;
extern DriverState g_state;
extern OvCtlFunctionTable g_ctl;

// A hung application must not hold the driver for long.
const UINT kSendTimeoutMs = 500;

// Writes text `id` of the transport's string table to the server's log.
void Log(UINT id);

// The settings-sync messages of an application: true when msg was one of them (or a
// WM_COPYDATA sync packet), with the answer for the sender in *result.
bool HandleSyncMessage(UINT msg, WPARAM w, LPARAM l, LRESULT* result);
int32_t SendSync(ZiSyncPacket* packet, OvAppHdl* app);

// The RPC listener thread: started once the driver window exists (it picks its endpoint
// itself, so the server's start does not wait for the service), stopped before the
// library goes away; stopping waits for an endpoint choice in progress.
bool StartRpc();
void StopRpc();

}  // namespace vwm
