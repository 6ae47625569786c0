// Entry point: looks up the WOW64 query once; nothing else happens at load.
#include "setupaid_internal.h"

namespace setupaid {
Wow64QueryFn wow64Query = nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        HMODULE kernel = GetModuleHandleA("kernel32");
        if (kernel) {
            setupaid::wow64Query =
                reinterpret_cast<setupaid::Wow64QueryFn>(GetProcAddress(kernel, "IsWow64Process"));
        }
    }
    return TRUE;
}
