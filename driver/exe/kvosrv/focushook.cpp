// The focus hook: a system-wide hook from the suite's focus-hook library reports focus
// changes with "HovantaFocusHook", so the main loop can wait without a time-out.
#include "srv.h"

// Installs and removes one window hook whose procedure lives in a separate library. Setup loads
// the library, finds the procedure and sets the hook, undoing the earlier steps if a later one
// fails. Both statics are therefore either set together or null, and removal takes them in reverse
// order.
static HHOOK g_hook;
static HMODULE g_hookLib;

uint32_t OvInitFocusHook() {
    wchar_t path[OV_PATH_CHARS];
    OvExeFolderFile(L"ZiFocusHook.dll", path, OV_PATH_CHARS);
    wchar_t text[128];
    g_hookLib = LoadLibraryW(path);
    if (!g_hookLib) {
        OvFormat(text, 128, L"OvInitFocusHook: Error 0x%x Loading DLL\n", (unsigned)GetLastError());
        OvLogWrite(text);
        return HVT_LIBRARY_MISSING;
    }
    HOOKPROC proc = (HOOKPROC)GetProcAddress(g_hookLib, "FocusHook");
    if (!proc) {
        // Read before FreeLibrary, which may replace the thread's last error.
        DWORD error = GetLastError();
        FreeLibrary(g_hookLib);
        g_hookLib = nullptr;
        OvFormat(text, 128, L"OvInitFocusHook: Error 0x%x finding function\n", (unsigned)error);
        OvLogWrite(text);
        return HVT_LIBRARY_MISSING;
    }
    // Thread 0 hooks all threads of the desktop, which is why the procedure must be in a library
    // that other processes can load.
    g_hook = SetWindowsHookExW(WH_CALLWNDPROCRET, proc, g_hookLib, 0);
    if (!g_hook) {
        OvFormat(text, 128, L"OvInitFocusHook: Error 0x%x setting hook\n", (unsigned)GetLastError());
        OvLogWrite(text);
        FreeLibrary(g_hookLib);
        g_hookLib = nullptr;
        return HVT_LIBRARY_MISSING;
    }
    return HVT_OK;
}

uint32_t OvTermFocusHook() {
    if (!g_hook) return HVT_LIBRARY_MISSING;  // nothing installed: nothing to log
    BOOL ok = UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    if (g_hookLib) FreeLibrary(g_hookLib);
    g_hookLib = nullptr;
    if (!ok) {
        OvLogWrite(L"OvTermFocusHook: Error uninstalling hook\n");
        return HVT_LIBRARY_MISSING;
    }
    OvLogWrite(L"OvTermFocusHook: Hook removed\n");
    return HVT_OK;
}
