// The module: its add-in object, the service state, load and unload, and the entry
// points InitUserDLL3, ExitUserDLL and the service exports.
#include "comkit/guard.h"
#include "exports.h"
#include "startup.h"

namespace vlnsw {

namespace {
CSwtestApp* g_app = nullptr;
bool g_serviceArmed = false;
HMODULE g_module = nullptr;
}  // namespace

CSwtestApp* TheApp() { return g_app; }

}  // namespace vlnsw

using vlnsw::g_app;

// The class library's resources come from this module.
HINSTANCE GetModuleInstance() { return vlnsw::g_module; }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        vlnsw::g_module = instance;
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // Unloaded without ExitUserDLL (at the process's end nothing is left to tidy).
        comkit::GuardOr(0, [] {
            if (!g_app) return;
            g_app->Terminate();
            delete g_app;
            g_app = nullptr;
        });
    }
    return TRUE;
}

VLNSW_EXPORT int __cdecl InitUserDLL3(IDispatch* host) {
    return comkit::GuardOr(-1, [&] {
        if (g_app) return 0;
        g_app = new vlnsw::CSwtestApp(host, vlnsw::g_module);
        if (!g_app->Start()) return -1;
        const int code = vlnsw::GetBuildDateCode(__DATE__);
        return code > 0 ? code : -1;
    });
}

VLNSW_EXPORT int __cdecl ExitUserDLL() {
    return comkit::GuardOr(1, [] {
        if (g_app) {
            g_app->Terminate();
            delete g_app;
            g_app = nullptr;
        }
        return 1;
    });
}

VLNSW_EXPORT int __cdecl InitializeServiceCB() {
    if (!g_app) return 2;
    vlnsw::g_serviceArmed = true;
    return 0;
}

VLNSW_EXPORT int __cdecl RegisterMotionCallback(vlnsw::MotionCallback callback) {
    if (!vlnsw::g_serviceArmed) return 4;
    if (g_app) g_app->SetMotionCallback(callback);
    return 0;
}

VLNSW_EXPORT int __cdecl RegisterButtonCallback(vlnsw::ButtonCallback callback) {
    if (!vlnsw::g_serviceArmed) return 4;
    if (g_app) g_app->SetButtonCallback(callback);
    return 0;
}

VLNSW_EXPORT int __cdecl TerminateServiceCB() {
    if (!vlnsw::g_serviceArmed) return 2;
    vlnsw::g_serviceArmed = false;
    if (g_app) {
        g_app->SetMotionCallback(nullptr);
        g_app->SetButtonCallback(nullptr);
    }
    return 0;
}
