// The local RPC interface of the window-message transport: one listener thread, started
// with the transport, picks the endpoint (the session query and the service checks, which
// may start the service and wait for it), registers the interface and listens until the
// transport ends; the runtime's threads answer the procedures from the transport's
// process-wide state. Of the server the listener calls only its log.
#include <windows.h>
#include <strsafe.h>
#include "vwmprotocol.h"
#include "vwmrpc.h"
#include "vwmservice.h"
#include "vwmstate.h"

namespace vwm {
namespace {

const wchar_t kProtocolSequence[] = VWM_RPC_PROTOCOL_SEQUENCE;
const wchar_t kEndpoint[] = VWM_RPC_ENDPOINT;
const unsigned kMaxCalls = 10;

HANDLE g_thread;
wchar_t g_endpoint[64];
SRWLOCK g_lock = SRWLOCK_INIT;
bool g_stopping;    // under g_lock
bool g_listening;   // under g_lock

// The plain endpoint, or with the session in front while the suite's RPC service runs.
void ChooseEndpoint(int session, wchar_t* endpoint, size_t chars) {
    bool service = session >= 0 && ((IsServiceInstalled() && IsServiceRunning()) || StartNTService());
    if (service)
        StringCchPrintfW(endpoint, chars, L"%.2d%s", session, kEndpoint);
    else
        StringCchCopyW(endpoint, chars, kEndpoint);
}

DWORD WINAPI Listener(void*) {
    ChooseEndpoint(QuerySessionNumber(), g_endpoint, 64);
    if (g_ctl.OvCtlLog) {
        wchar_t text[160];
        StringCchPrintfW(text, 160, L"vwmtrans: VelarionRPCServerInterface: endpoint is %s\n", g_endpoint);
        g_ctl.OvCtlLog(text);
    }
    // An endpoint stays with the process: a second start of the transport finds it.
    RPC_STATUS s = RpcServerUseProtseqEpW((RPC_WSTR)kProtocolSequence, kMaxCalls, (RPC_WSTR)g_endpoint, nullptr);
    if (s != RPC_S_OK && s != RPC_S_DUPLICATE_ENDPOINT) return 0;
    if (RpcServerRegisterIf(VelarionRPCServerInterface_v1_0_s_ifspec, nullptr, nullptr) != RPC_S_OK) return 0;
    // Listening starts and stops under the lock, so a stop never comes before the start.
    AcquireSRWLockExclusive(&g_lock);
    if (!g_stopping) g_listening = RpcServerListen(1, kMaxCalls, TRUE) == RPC_S_OK;
    bool listening = g_listening;
    ReleaseSRWLockExclusive(&g_lock);
    if (listening) RpcMgmtWaitServerListen();
    // Waits for the calls in progress.
    RpcServerUnregisterIf(VelarionRPCServerInterface_v1_0_s_ifspec, nullptr, TRUE);
    return 0;
}

}  // namespace

bool StartRpc() {
    if (g_thread) return true;
    g_stopping = false;
    g_listening = false;
    g_thread = CreateThread(nullptr, 0, Listener, nullptr, 0, nullptr);
    return g_thread != nullptr;
}

void StopRpc() {
    if (!g_thread) return;
    AcquireSRWLockExclusive(&g_lock);
    g_stopping = true;
    if (g_listening) RpcMgmtStopServerListening(nullptr);
    ReleaseSRWLockExclusive(&g_lock);
    // The thread ends by itself once the interface is gone; the library must outlive it.
    WaitForSingleObject(g_thread, INFINITE);
    CloseHandle(g_thread);
    g_thread = nullptr;
}

}  // namespace vwm

using vwm::g_state;

// The procedures, on the RPC runtime's threads.
extern "C" {

void __cdecl OvRpcGetMessageIds(handle_t, ULONG* motion, ULONG* press, ULONG* release, ULONG* command) {
    *motion = g_state.motionMsg;
    *press = g_state.pressMsg;
    *release = g_state.releaseMsg;
    *command = g_state.commandMsg;
}

void __cdecl OvRpcGetDriverWindow(handle_t, LONG* window) { *window = HandleToLong(g_state.window); }

void __cdecl OvRpcPostToDriver(handle_t, ULONG wParam, LONG lParam) {
    PostMessageW(g_state.window, g_state.commandMsg, (WPARAM)wParam, (LPARAM)lParam);
}

void __cdecl OvRpcGetMotion(handle_t, short motion[6]) {
    for (int i = 0; i < 6; ++i) motion[i] = (short)g_state.motion[i];
}

// The procedures take nothing from the runtime's memory.
void* __RPC_USER MIDL_user_allocate(size_t) { return nullptr; }
void __RPC_USER MIDL_user_free(void*) {}

}  // extern "C"
