// The plug-in's entry points and its module instance.
#include <windows.h>
#include <new>
#include "kvomaya.h"

namespace {
HINSTANCE g_instance = NULL;

// Removes the commands of the plug-in's object and deletes it, when there is one.
void DropObject(MFnPlugin& plugin)
{
    if (g_pKvoMaya == NULL)
        return;
    g_pKvoMaya->RemoveCommands(plugin);
    delete g_pKvoMaya;
    g_pKvoMaya = NULL;
}
}  // namespace

HINSTANCE GetModuleInstance() { return g_instance; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        ::DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" MStatus initializePlugin(MObject object)
{
    try {
        MFnPlugin plugin(object, "Marovin", "1.0", "Any");
        DropObject(plugin);
        g_pKvoMaya = new (std::nothrow) CKvoMaya(g_instance);
        if (g_pKvoMaya != NULL)
            g_pKvoMaya->Start(plugin);
    } catch (...) {
    }
    return MS::kSuccess;
}

extern "C" MStatus uninitializePlugin(MObject object)
{
    try {
        MFnPlugin plugin(object, "Unknown", "Unknown", "Any");
        DropObject(plugin);
    } catch (...) {
    }
    return MS::kSuccess;
}
