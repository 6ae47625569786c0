// A guard for code that may raise a structured exception (RPC client stubs raise one for
// every failed call): GCC cannot catch them, so the guard installs an exception frame of
// its own around the call, unwinds the frames above it when an exception passes, and
// returns the exception code. The guarded function must be plain C (no C++ frames).
#pragma once
#ifdef __cplusplus
extern "C" {
#endif

typedef void (*VwmGuardedFn)(void* arg);

// Calls fn(arg): 0 when it returned, else the code of the exception it raised.
unsigned long VwmRpcGuardCall(VwmGuardedFn fn, void* arg);

#ifdef __cplusplus
}
#endif
