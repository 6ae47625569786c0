// The link's binding to the driver's local RPC interface: one process-wide binding to
// the plain endpoint over "ncalrpc" (never the session-prefixed one of the suite's RPC
// service). Bound and unbound by the link on the host's user-interface thread, used
// there for the motion sample of every motion message.
#pragma once
#include <windows.h>
#include <stdint.h>

namespace vlnsw {

// 0, or E_FAIL when the string binding cannot be composed or bound. A binding already
// held is freed first.
HRESULT RpcBindDriver();
// Frees the binding, when there is one. 0.
HRESULT RpcUnbindDriver();
// The driver's last motion (Tx, Ty, Tz, Rx, Ry, Rz, low 16 bits as the driver delivered
// them): 0, or the code of the RPC exception the call raised (no binding, no driver);
// every exception is caught.
unsigned long RpcGetLastMotion(int16_t sample[6]);

}  // namespace vlnsw
