// The add-in's self-registration: its three classes with their ProgIDs, the type library
// InvBridgeLib, and below the add-in class the values through which the host finds and
// loads it (type library, settings, categories, description). Runs on the caller's
// thread; writes through the predefined keys (a registry redirection is followed).
#pragma once
#include <windows.h>

// DllRegisterServer: the classes, then the type library; the first failure.
HRESULT RegisterAddIn();
// DllUnregisterServer: removes the class and ProgID keys and the type library.
HRESULT UnregisterAddIn();
