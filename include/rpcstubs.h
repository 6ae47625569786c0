// Exception-frame macros for the RPC stubs that widl generates. GCC has no structured
// exception handling, so the stubs' try blocks become plain blocks: a finally block runs
// after its body, an except block never runs. On the server the RPC runtime catches what
// a stub raises and answers the client with a fault; on the client every call of the
// stubs goes through a guard that catches what they raise (client/vwmrpcclient/rpcguard.h).
#pragma once
#define USE_COMPILER_EXCEPTIONS 1
#include <rpc.h>
#include <rpcndr.h>

#undef RpcTryExcept
#undef RpcExcept
#undef RpcEndExcept
#undef RpcTryFinally
#undef RpcFinally
#undef RpcEndFinally
#undef RpcExceptionCode
#undef RpcAbnormalTermination

#define RpcTryExcept
#define RpcExcept(expr) if (0)
#define RpcEndExcept
#define RpcTryFinally
#define RpcFinally
#define RpcEndFinally
#define RpcExceptionCode() 0
#define RpcAbnormalTermination() 0
