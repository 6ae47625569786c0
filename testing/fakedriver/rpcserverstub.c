// The server stubs of the driver's RPC interface, compiled with the project's exception
// macros, for the fake driver.
#include "rpcstubs.h"
#include "vwmrpc_s.c"
