// The application's client of the driver's local RPC interface (vwmrpcbinding.h): one
// process-wide binding, made at start-up and freed at shutdown, used by the motion loop
// for the full motion sample. Every call answers 0 or the error of the call (an RPC
// status or exception code) with its outputs zeroed; none raises. Main thread only.
#pragma once
#include <windows.h>
#include <stdint.h>

namespace acadkvo {

// 0; the RPC status when no binding can be made; 5 when the test call of the driver
// window failed (no driver answers).
unsigned long RpcBind();
void RpcUnbind();
unsigned long OvRpcGetTargetWindow(HWND* window);
// Tx, Ty, -Tz, Rx, Ry, -Rz as the driver last delivered them, unscaled.
unsigned long OvRpcGetMotion(int16_t motion[6]);

}  // namespace acadkvo
