/*
 * Forwards every call to the C client with the one stored handle; Bind frees the old handle first
 * because VwmRpcBind overwrites it unread.
 */
#include "vwmrpcbinding.h"
#include "vwmrpcclient.h"

unsigned long CVwmRpcBinding::Bind(const wchar_t* endpoint) {
    Unbind();
    return VwmRpcBind(endpoint, &binding_);
}

void CVwmRpcBinding::Unbind() { VwmRpcUnbind(&binding_); }

unsigned long CVwmRpcBinding::GetMotion(int16_t motion[6]) { return VwmRpcGetMotion(binding_, motion); }

unsigned long CVwmRpcBinding::GetDriverWindow(HWND* window) { return VwmRpcGetDriverWindow(binding_, window); }
