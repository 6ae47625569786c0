// The host's entry: "Startup" makes the controller for the host's main window (the
// active window), "Shutdown" deletes it, "About" shows the about box.
#include <string.h>
#include "pscontroller.h"
#include "pshost.h"
#include "resource.h"

// Declared ahead so that PluginInstance can take its address.
extern "C" PsErr PluginMain(const char* caller, const char* selector, void* message);

namespace {

CPsController* g_plugin = NULL;

HINSTANCE PluginInstance()
{
    // The address of PluginMain finds the module this code lies in, not the host's executable. The
    // reference count stays unchanged, so there is nothing to free; a failed lookup leaves NULL.
    HMODULE module = NULL;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&PluginMain), &module);
    return module;
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // An exception must not leave a procedure that Windows calls.
    try {
        if (message == WM_INITDIALOG)
            return TRUE;
        if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            ::EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
    } catch (...) {
    }
    return FALSE;
}

}  // namespace

extern "C" PsErr PluginMain(const char* caller, const char* selector, void*)
{
    PsErr result = PS_BAD_PARAMETER;
    try {
        // A different caller gets success with nothing done, while the right caller with a null or
        // unknown selector gets PS_BAD_PARAMETER.
        if (caller == NULL || strcmp(caller, PS_CALLER) != 0)
            return PS_NO_ERROR;
        if (selector == NULL)
            return result;
        if (strcmp(selector, PS_SELECTOR_ABOUT) == 0) {
            ::DialogBoxParamA(PluginInstance(), MAKEINTRESOURCEA(IDD_ABOUT), ::GetActiveWindow(), &AboutProc, 0);
            result = PS_NO_ERROR;
        } else if (strcmp(selector, PS_SELECTOR_STARTUP) == 0) {
            // GetActiveWindow sees only windows of the calling thread. With none active no
            // controller is made, yet the result is success; a repeated "Startup" keeps the
            // existing controller.
            HWND host = ::GetActiveWindow();
            if (g_plugin == NULL && host != NULL)
                g_plugin = new CPsController(host);
            result = PS_NO_ERROR;
        } else if (strcmp(selector, PS_SELECTOR_SHUTDOWN) == 0) {
            // Deleting NULL does nothing, so "Shutdown" without a controller also succeeds.
            delete g_plugin;
            g_plugin = NULL;
            result = PS_NO_ERROR;
        }
    } catch (...) {
    }
    return result;
}
