#include "rpclink.h"
#include "vwmrpcbinding.h"

namespace acadkvo {

namespace {
// Never destroyed: the binding is freed by the shutdown, not while the module unloads.
CVwmRpcBinding& Binding() {
    static CVwmRpcBinding* binding = new CVwmRpcBinding;
    return *binding;
}
}  // namespace

unsigned long RpcBind() {
    unsigned long status = Binding().Bind();
    if (status) return status;
    HWND window = nullptr;
    return OvRpcGetTargetWindow(&window) ? 5 : 0;
}

void RpcUnbind() { Binding().Unbind(); }

unsigned long OvRpcGetTargetWindow(HWND* window) { return Binding().GetDriverWindow(window); }

unsigned long OvRpcGetMotion(int16_t motion[6]) { return Binding().GetMotion(motion); }

}  // namespace acadkvo
