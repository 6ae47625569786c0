// The driver link's calls of the transport's local RPC interface: a binding to the
// plain endpoint and the last motion sample. The transport's own client
// (client/vwmrpcclient) is the default; a test may give the link another.
//
// The calls come from the host's user-interface thread; a failed call answers the RPC
// error and never raises.
#pragma once
#include <stdint.h>

class VlnRpc {
public:
    virtual ~VlnRpc() = default;
    // 0, or the error; *binding is null on failure.
    virtual unsigned long Bind(void** binding) = 0;
    virtual void Unbind(void** binding) = 0;
    // The six values (Tx, Ty, -Tz, Rx, Ry, -Rz of the last motion sent); 0 or the error.
    virtual unsigned long GetMotion(void* binding, int16_t motion[6]) = 0;
};

// The transport's client.
VlnRpc& DefaultRpc();
