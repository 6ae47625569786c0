// The client stubs of the RPC interface, compiled with the project's exception macros;
// they are called only through the guard of rpcguard.h.
#include "rpcstubs.h"
#include "vwmrpc_c.c"
