/*
 * Keeps one process-wide binding handle that binding replaces, unbinding frees and each motion
 * request hands to the RPC client.
 */
#include "driverrpc.h"
#include "vwmrpcclient.h"

namespace vlnsw {

namespace {
void* g_binding = nullptr;
}

HRESULT RpcBindDriver() {
    RpcUnbindDriver();
    return VwmRpcBind(nullptr, &g_binding) == 0 ? S_OK : E_FAIL;
}

HRESULT RpcUnbindDriver() {
    VwmRpcUnbind(&g_binding);
    return S_OK;
}

unsigned long RpcGetLastMotion(int16_t sample[6]) { return VwmRpcGetMotion(g_binding, sample); }

}  // namespace vlnsw
