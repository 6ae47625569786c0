#include <windows.h>
#include "ovuiapp.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    // Process end (reserved set): other libraries may be gone already; nothing is
    // released then. An explicit unload shuts the layer down as the server's term does.
    if (reason == DLL_PROCESS_DETACH && !reserved) TheApp().TermDLL();
    return TRUE;
}
