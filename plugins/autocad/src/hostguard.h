// A guard around host calls that may fault: a structured exception raised inside (an
// access violation in the host, say) ends the guarded body and is reported instead of
// ending AutoCAD. GCC cannot catch those, so the guard is the exception frame of the
// driver link's RPC client (rpcguard.h).
//
// The frames between the guard and the fault are left without their clean-ups: a
// guarded body keeps nothing that needs destroying (no strings, no containers) while it
// calls the host.
#pragma once
#include "rpcguard.h"

namespace acadkvo {

// Runs body(); true when it returned, false when an exception ended it.
template <class Body>
bool HostGuard(Body& body) {
    struct Call {
        static void Run(void* p) { (*static_cast<Body*>(p))(); }
    };
    return VwmRpcGuardCall(&Call::Run, &body) == 0;
}

}  // namespace acadkvo
