// A client's binding to the driver's local RPC interface (vwmrpcclient.h), for the
// full-resolution motion sample that a motion notification only announces.
//
// Lifecycle: Bind (at every connect; the binding held before is freed first) ->
// GetMotion for each motion notification -> Unbind (also by the destructor). Nothing is
// contacted before the first call over the binding.
//
// Threads: one, the thread that owns the client's windows; the binding is not locked.
// No call raises: each answers 0 or the error (an RPC status or exception code) with its
// outputs zeroed.
#pragma once
#include <windows.h>
#include <stdint.h>

class CVwmRpcBinding {
public:
    CVwmRpcBinding() = default;
    ~CVwmRpcBinding() { Unbind(); }
    CVwmRpcBinding(const CVwmRpcBinding&) = delete;
    CVwmRpcBinding& operator=(const CVwmRpcBinding&) = delete;

    // A binding to the endpoint (null: the plain one, never the one with the session
    // number of the suite's RPC service).
    unsigned long Bind(const wchar_t* endpoint = nullptr);
    void Unbind();
    bool Bound() const { return binding_ != nullptr; }

    // Tx, Ty, -Tz, Rx, Ry, -Rz as the driver last delivered them, low 16 bits.
    unsigned long GetMotion(int16_t motion[6]);
    unsigned long GetDriverWindow(HWND* window);

private:
    void* binding_ = nullptr;
};
