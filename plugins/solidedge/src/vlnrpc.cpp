/*
 * Forwards the link's calls one to one to the transport's client functions, through a single
 * stateless object created on first use.
 */
#include "vlnrpc.h"
#include "vwmrpcclient.h"

namespace {

class TransportRpc : public VlnRpc {
public:
    unsigned long Bind(void** binding) override { return VwmRpcBind(nullptr, binding); }
    void Unbind(void** binding) override { VwmRpcUnbind(binding); }
    unsigned long GetMotion(void* binding, int16_t motion[6]) override { return VwmRpcGetMotion(binding, motion); }
};

}  // namespace

VlnRpc& DefaultRpc() {
    static TransportRpc rpc;
    return rpc;
}
