// The module's own start and end: the settings key is created when the module is
// loaded and the host's user-interface library is started; the per-view records go
// when it is unloaded.
#include <windows.h>
#include "acadhost.h"
#include "settings.h"
#include "viewcontext.h"

namespace {

struct SettingsKeyCreated {
    SettingsKeyCreated() { acadkvo::InitSettingsKey(); }
} g_settingsKeyCreated;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) InitAcUiDLL();
    if (reason == DLL_PROCESS_DETACH) acadkvo::ClearViewContexts();
    return TRUE;
}
