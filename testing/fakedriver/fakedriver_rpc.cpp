/*
 * Serves the driver's RPC procedures inside the fake driver from a table of values and callbacks
 * kept in g_answers. Start copies that table, opens the endpoint and begins listening; from then
 * on the RPC runtime calls the OvRpc procedures on its own threads. Motion takes a separate path:
 * SetSample stores six values under g_lock and OvRpcGetMotion copies them out.
 */
#include "fakedriver_rpc.h"
#include "vwmprotocol.h"
#include "vwmrpc.h"

namespace fakerpc {

namespace {

Answers g_answers;
SRWLOCK g_lock = SRWLOCK_INIT;
short g_sample[6];   // under g_lock

}  // namespace

bool Start(const Answers& answers) {
    // g_answers is filled before listening begins, because the procedures read it without the
    // lock.
    g_answers = answers;
    RPC_STATUS s = RpcServerUseProtseqEpW((RPC_WSTR)VWM_RPC_PROTOCOL_SEQUENCE, 10, (RPC_WSTR)VWM_RPC_ENDPOINT, nullptr);
    if (s != RPC_S_OK && s != RPC_S_DUPLICATE_ENDPOINT) return false;
    if (RpcServerRegisterIf(VelarionRPCServerInterface_v1_0_s_ifspec, nullptr, nullptr) != RPC_S_OK) return false;
    // TRUE makes the call return at once instead of blocking the calling thread.
    return RpcServerListen(1, 10, TRUE) == RPC_S_OK;
}

void SetSample(const int32_t values[6]) {
    AcquireSRWLockExclusive(&g_lock);
    // The cast keeps the low 16 bits: 40000 is answered as -25536.
    for (int i = 0; i < 6; ++i) g_sample[i] = (short)values[i];
    ReleaseSRWLockExclusive(&g_lock);
}

}  // namespace fakerpc

using fakerpc::g_answers;

extern "C" {

void __cdecl OvRpcGetMessageIds(handle_t, ULONG* motion, ULONG* press, ULONG* release, ULONG* command) {
    *motion = g_answers.motion;
    *press = g_answers.press;
    *release = g_answers.release;
    *command = g_answers.command;
    g_answers.log("rpc ids");
}

void __cdecl OvRpcGetDriverWindow(handle_t, LONG* window) {
    *window = HandleToLong(g_answers.window());
    g_answers.log("rpc window");
}

void __cdecl OvRpcPostToDriver(handle_t, ULONG wParam, LONG lParam) {
    g_answers.log("rpc post " + std::to_string(wParam) + " " + std::to_string(lParam));
    g_answers.post((WPARAM)wParam, (LPARAM)lParam);
}

void __cdecl OvRpcGetMotion(handle_t, short motion[6]) {
    std::string line = "rpc motion";
    AcquireSRWLockShared(&fakerpc::g_lock);
    for (int i = 0; i < 6; ++i) {
        motion[i] = fakerpc::g_sample[i];
        line += " " + std::to_string(motion[i]);
    }
    ReleaseSRWLockShared(&fakerpc::g_lock);
    g_answers.log(line);
}

void* __RPC_USER MIDL_user_allocate(size_t) { return nullptr; }
void __RPC_USER MIDL_user_free(void*) {}

}  // extern "C"
