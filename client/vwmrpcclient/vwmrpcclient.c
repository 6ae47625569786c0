/*
 * Turns the exceptions of the RPC stubs into returned codes. Each public call zeroes a Call
 * record, and Run puts the binding in it and has the guard execute a small function that hands the
 * stub pointers into that record. The caller's outputs are written only after the guard returns,
 * so they never hold half a result.
 */
#include "vwmrpcclient.h"
#include <string.h>
#include "rpcguard.h"
#include "rpcstubs.h"
#include "vwmrpc.h"

unsigned long VwmRpcBind(const wchar_t* endpoint, void** binding) {
    *binding = NULL;
    RPC_WSTR text = NULL;
    RPC_STATUS s = RpcStringBindingComposeW(NULL, (RPC_WSTR)VWM_RPC_PROTOCOL_SEQUENCE, NULL,
                                            (RPC_WSTR)(endpoint ? endpoint : VWM_RPC_ENDPOINT), NULL, &text);
    if (s != RPC_S_OK) return s;
    RPC_BINDING_HANDLE h = NULL;
    s = RpcBindingFromStringBindingW(text, &h);
    // The string is needed only for the conversion, so it is freed whether or not that succeeded.
    RpcStringFreeW(&text);
    if (s == RPC_S_OK) *binding = h;
    return s;
}

void VwmRpcUnbind(void** binding) {
    if (*binding) RpcBindingFree((RPC_BINDING_HANDLE*)binding);
    *binding = NULL;
}

// One call's binding and outputs, filled inside the guard.
typedef struct Call {
    handle_t binding;
    ULONG ids[4];
    // The window handle travels as 32 bits; LongToHandle sign-extends it to pointer size on x64.
    LONG window;
    ULONG wParam;
    LONG lParam;
    short motion[6];
} Call;

static void CallGetIds(void* arg) {
    Call* c = (Call*)arg;
    VwmStub_OvRpcGetMessageIds(c->binding, &c->ids[0], &c->ids[1], &c->ids[2], &c->ids[3]);
}
static void CallGetWindow(void* arg) {
    Call* c = (Call*)arg;
    VwmStub_OvRpcGetDriverWindow(c->binding, &c->window);
}
static void CallPost(void* arg) {
    Call* c = (Call*)arg;
    VwmStub_OvRpcPostToDriver(c->binding, c->wParam, c->lParam);
}
static void CallGetMotion(void* arg) {
    Call* c = (Call*)arg;
    VwmStub_OvRpcGetMotion(c->binding, c->motion);
}

static unsigned long Run(void* binding, VwmGuardedFn fn, Call* c) {
    // A null binding is answered here and never reaches a stub; the record stays zeroed, so the
    // outputs do too.
    if (!binding) return RPC_S_INVALID_BINDING;
    c->binding = (handle_t)binding;
    return VwmRpcGuardCall(fn, c);
}

unsigned long VwmRpcGetMessageIds(void* binding, VwmRpcMessageIds* ids) {
    Call c;
    memset(&c, 0, sizeof c);
    unsigned long code = Run(binding, CallGetIds, &c);
    // A call that fails midway may already have stored some ids; clearing all four keeps them from
    // the caller.
    if (code) memset(c.ids, 0, sizeof c.ids);
    ids->motion = c.ids[0], ids->press = c.ids[1], ids->release = c.ids[2], ids->command = c.ids[3];
    return code;
}

unsigned long VwmRpcGetDriverWindow(void* binding, HWND* window) {
    Call c;
    memset(&c, 0, sizeof c);
    unsigned long code = Run(binding, CallGetWindow, &c);
    *window = code ? NULL : (HWND)LongToHandle(c.window);
    return code;
}

unsigned long VwmRpcPostToDriver(void* binding, uint32_t wParam, int32_t lParam) {
    Call c;
    memset(&c, 0, sizeof c);
    c.wParam = wParam;
    c.lParam = lParam;
    return Run(binding, CallPost, &c);
}

unsigned long VwmRpcGetMotion(void* binding, int16_t motion[6]) {
    Call c;
    memset(&c, 0, sizeof c);
    unsigned long code = Run(binding, CallGetMotion, &c);
    for (int i = 0; i < 6; ++i) motion[i] = code ? 0 : c.motion[i];
    return code;
}

// Memory the stubs ask for on the client side (none for these procedures).
void* __RPC_USER MIDL_user_allocate(size_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }
void __RPC_USER MIDL_user_free(void* p) {
    if (p) HeapFree(GetProcessHeap(), 0, p);
}
