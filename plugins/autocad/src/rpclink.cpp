#include "rpclink.h"
#include "vwmrpcclient.h"

namespace acadkvo {

namespace {
void* g_binding;
}

unsigned long RpcBind() {
    RpcUnbind();
    unsigned long status = VwmRpcBind(nullptr, &g_binding);
    if (status) return status;
    HWND window = nullptr;
    return OvRpcGetTargetWindow(&window) ? 5 : 0;
}

// The binding handle is freed with the string binding: nothing uses it after shutdown.
void RpcUnbind() { VwmRpcUnbind(&g_binding); }

unsigned long OvRpcGetTargetWindow(HWND* window) { return VwmRpcGetDriverWindow(g_binding, window); }

unsigned long OvRpcGetMotion(int16_t motion[6]) { return VwmRpcGetMotion(g_binding, motion); }

}  // namespace acadkvo
