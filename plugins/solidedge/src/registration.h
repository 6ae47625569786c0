// The add-in's self-registration: the class, its ProgIDs and type library, and the
// entries through which the host finds add-ins (display name, summary and help under
// the user's locale id, the auto-connect flag, the environment categories and the
// implemented add-in category). Runs on the caller's thread; COM must be initialised
// for the category registration.
#pragma once
#include <windows.h>

// DllRegisterServer: the class and the type library, then the add-in entries; the
// result of the first step.
HRESULT RegisterAddIn();
// DllUnregisterServer: removes the class keys (the type library stays); always S_OK.
HRESULT UnregisterAddIn();
