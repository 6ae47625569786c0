// The library's entry point: the module handle, the page's control classes, the priorities of the process that
// loads the core and of every thread that starts in it.
#include <windows.h>
#include "mappingpage.h"
#include "pluginmanager.h"
#include "priority.h"

namespace {
HINSTANCE g_instance = NULL;
}

HINSTANCE GetModuleInstance() { return g_instance; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        g_instance = instance;
        RegisterPageClasses(instance);
        RaiseProcessPriority();
        break;
    case DLL_THREAD_ATTACH:
        AdjustThreadPriority();
        break;
    case DLL_PROCESS_DETACH:
        if (reserved != NULL)
            SetProcessEnding();
        break;
    default:
        break;
    }
    return TRUE;
}
