// A module that carries the class library and exports its classes, as a plug-in or the
// office core does; another module links against these exports.
#include <windows.h>

namespace {
HINSTANCE g_instance = NULL;
}

HINSTANCE GetModuleInstance() { return g_instance; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_instance = instance;
    return TRUE;
}
