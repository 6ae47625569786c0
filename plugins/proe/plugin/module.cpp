// The plug-in module: its instance (the class library and the framework load resources
// through it) and the toolkit's DLL-mode glue the host calls.
#include <windows.h>
#include "entries.h"
#include "kvolib/kvodefs.h"
#include "protoolkit.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

HINSTANCE GetModuleInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        ::DisableThreadLibraryCalls(instance);
    return TRUE;
}

extern "C" int user_initialize_plus(int argc, char* argv[], char* version, char* build, wchar_t* errorBuffer)
{
    // The host's toolkit calls are exported by the host program.
    ProTkBind(::GetModuleHandleW(NULL));
    return user_initialize(argc, argv, version, build, errorBuffer);
}

extern "C" void user_terminate_plus()
{
    user_terminate();
    ProTkInstall(NULL);
}
