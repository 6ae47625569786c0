// The module's own start: the settings key is created when the module is loaded, and
// the host's user-interface library is started.
#include <windows.h>
#include "acadhost.h"
#include "settings.h"

namespace {

struct SettingsKeyCreated {
    SettingsKeyCreated() { acadkvo::InitSettingsKey(); }
} g_settingsKeyCreated;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) InitAcUiDLL();
    return TRUE;
}
