// The server stubs of the RPC interface, compiled with the project's exception macros.
#include "rpcstubs.h"
#include "vwmrpc_s.c"
