// The server stubs of the transport's RPC interface, compiled with the project's
// exception macros, for the fake driver's own RPC server.
#include "rpcstubs.h"
#include "vwmrpc_s.c"
