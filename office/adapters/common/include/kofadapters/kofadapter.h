// What every office adapter library shares: its single plug-in instance with the export
// pair "load"/"unload", the callbacks of its function table, the class-dispatched
// pan-focus wrapper and the cursor nudge.
//
// Lifecycle: the core calls load (host's thread) once or more; the first call constructs
// the plug-in, later calls hand out the same object. unload (host's thread) stops the
// plug-in's worker and then its own threads (the plug-in's stopThreads()), and destroys
// the plug-in only when all of them ended; a thread still running after its time-out
// keeps the plug-in allocated and the library pinned, so nothing it uses goes away.
// The instance pointer is null before load, after unload and while unload runs; a
// callback then does nothing. Callbacks run on the plug-in's worker thread and never let
// an exception out.
//
// An adapter library:
//     KOF_ADAPTER_EXPORTS(CKof_WordPlugin)                 (in its exports source)
//     CKof_PluginFunction(L"Page Up", 0, &KofCall<CKof_WordPlugin, &CKof_Plugin::pageUp>, 25)
#pragma once
#include <windows.h>
#include <functional>
#include "kofadapters/automationworker.h"
#include "kofcore/kofplugin.h"

template <class Plugin>
struct KofInstance {
    static Plugin* pointer;
};
template <class Plugin>
Plugin* KofInstance<Plugin>::pointer = nullptr;

// Keeps the module holding the address loaded for the rest of the process.
void KofPinModuleOf(const void* address);

template <class Plugin>
CKof_Application* KofLoad()
{
    Plugin*& instance = KofInstance<Plugin>::pointer;
    if (instance == nullptr) {
        try {
            instance = new Plugin;
        } catch (...) {
            instance = nullptr;
        }
    }
    return instance != nullptr ? static_cast<CKof_PluginThread*>(instance) : nullptr;
}

template <class Plugin>
void KofUnload()
{
    Plugin* instance = KofInstance<Plugin>::pointer;
    if (instance == nullptr)
        return;
    KofInstance<Plugin>::pointer = nullptr;
    bool ended = instance->stop();
    ended = instance->stopThreads() && ended;
    if (ended)
        delete instance;
    else
        KofPinModuleOf(reinterpret_cast<const void*>(&KofUnload<Plugin>));
}

// The callback of a function-table entry: the member of the instance, when there is one.
template <class Plugin, auto Member>
void KofCall(const CKof_Event& event)
{
    Plugin* instance = KofInstance<Plugin>::pointer;
    if (instance == nullptr)
        return;
    try {
        (instance->*Member)(event);
    } catch (...) {
    }
}

#define KOF_ADAPTER_EXPORTS(Plugin)                                                  \
    extern "C" CKof_Application* __cdecl load(HMODULE) { return KofLoad<Plugin>(); } \
    extern "C" void __cdecl unload() { KofUnload<Plugin>(); }

// The construction steps of the template before the adapter's own init: the plug-in
// name, the function table, the default motion setups and (when given) the default
// button setups.
template <size_t Functions, size_t Motion>
void KofSetTables(CKof_PluginThread& plugin, const wchar_t* name, CKof_PluginFunction (&functions)[Functions],
                  CKof_FunctionSetup (&motion)[Motion])
{
    plugin.setName(name);
    plugin.setFunctions(functions, (int)sizeof functions);
    plugin.initDefaultConfiguration(motion, (int)sizeof motion);
}
template <size_t Functions, size_t Motion, size_t Buttons>
void KofSetTables(CKof_PluginThread& plugin, const wchar_t* name, CKof_PluginFunction (&functions)[Functions],
                  CKof_FunctionSetup (&motion)[Motion], CKof_FunctionSetup (&buttons)[Buttons])
{
    KofSetTables(plugin, name, functions, motion);
    plugin.initButtonConfiguration(buttons, (int)sizeof buttons);
}

// The pan-focus wrapper whose scrolling member depends on the class of the pan focus:
// a motion event chooses the pan focus afresh (a changed one first gets a zero event
// through the member chosen for it), the member chosen for the pan focus gets the event,
// a zero or button event then clears the pan focus. flags: KOF_VSCROLL or KOF_HSCROLL.
// keepPage: a pan focus of the class "Internet Explorer_Server" (a web page) stays, without
// a zero event, when the new candidate is a child of it.
typedef void (CKof_Plugin::*KofOperation)(const CKof_Event& event);
typedef std::function<KofOperation(const CKofWindow& window)> KofChooser;
void KofClassDispatched(CKof_Plugin& plugin, const CKof_Event& event, DWORD flags, const KofChooser& choose,
                        bool keepPage = false);
// The class of a web page (an embedded browser's document window).
extern const wchar_t KOF_PAGE_CLASS[];
// The choice of the browsers' autoscroll functions: a web page autoscrolls, any other
// window scrolls by lines (in the direction of the flags, KOF_VSCROLL or KOF_HSCROLL).
KofChooser KofPageOrLines(DWORD flags);

// The axis slots of one-axis motion setups (Tx, Ty, Tz, Rx, Rz) and their polarities.
extern const int KOF_AXIS_TX[KOF_AXES], KOF_AXIS_TY[KOF_AXES], KOF_AXIS_TZ[KOF_AXES], KOF_AXIS_RX[KOF_AXES],
    KOF_AXIS_RZ[KOF_AXES];
extern const int KOF_POSITIVE[KOF_AXES], KOF_NEGATIVE[KOF_AXES];
// The two-axis pan setups: Tx and Tz (both positive), Rz (negative) and Rx (positive).
extern const int KOF_AXES_TX_TZ[KOF_AXES], KOF_AXES_RZ_RX[KOF_AXES];
extern const int KOF_POSITIVE_POSITIVE[KOF_AXES], KOF_NEGATIVE_POSITIVE[KOF_AXES];

// What the automation adapters' zoom handlers hand their worker: the event's axis 0
// shaped by the exponential response curve (minimum 0, scale 1.0).
void KofPostZoom(CKof_Plugin& plugin, CKof_AutomationWorker& worker, const CKof_Event& event);

// Moves the cursor one pixel down and right and back (the user-interface seams).
void KofCursorNudge();

// The GUI state of the foreground window's thread (all empty when it cannot be read).
GUITHREADINFO KofForegroundGui();

// The active child that the MDI client reports (WM_MDIGETACTIVE); null for a null
// client or one that does not answer within the time.
HWND KofActiveMdiChild(HWND client);
const UINT KOF_ANSWER_MS = 500;
