/*
 * Forwards the plug-in's calls to functions exported by the host program, through pointers found
 * at run time, so the module does not need those exports in order to load. BindNXHostCalls fills
 * g_calls, and each wrapper tests its own pointer before using it, so a host without one function
 * loses that call alone. Wrappers that take an NXHostError empty it first and let Missing fill it
 * when the pointer is null.
 */
#include "nxhostcalls.h"
#include <windows.h>
#include <stdio.h>

namespace nxhost {
namespace {

// Each type has to match the exported function's real signature, because Bind casts the address
// and nothing checks it.
struct Calls {
    UF_MB_add_actions_fn addActions;
    UF_MB_ask_button_id_fn askButtonId;
    UF_MB_set_button_sensitivity_fn setButtonSensitivity;
    UF_UI_display_url_fn displayUrl;
    UF_ask_application_module_fn askApplicationModule;
    KvoNXSessionIsInitialized_fn sessionIsInitialized;
    KvoNXSessionInitialize_fn sessionInitialize;
    KvoNXSessionTerminate_fn sessionTerminate;
    KvoNXInfoWindowWrite_fn infoWindowWrite;
    KvoNXFitWorkView_fn fitWorkView;
};
// Zeroed, so before binding every wrapper takes its failure path.
Calls g_calls = {};

template <typename F>
void Bind(HMODULE program, F& call, const char* name)
{
    // A name that is not exported gives null, which also replaces an address from an earlier
    // binding.
    call = reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(program, name)));
}

// The host error of a call the host does not have.
int Missing(const char* name, NXHostError* error)
{
    // The error record is optional. _TRUNCATE shortens a message that is too long and still ends
    // it with a null.
    if (error != NULL)
        _snprintf_s(error->text, sizeof(error->text), _TRUNCATE, "%s is not available", name);
    return -1;
}

// A host error record that starts empty.
void Clear(NXHostError* error)
{
    if (error != NULL)
        error->text[0] = '\0';
}

}  // namespace

void BindNXHostCalls()
{
    // NULL asks for the program that started the process, not this DLL. The handle adds no
    // reference and must not be freed.
    HMODULE program = ::GetModuleHandleW(NULL);
    Bind(program, g_calls.addActions, "UF_MB_add_actions");
    Bind(program, g_calls.askButtonId, "UF_MB_ask_button_id");
    Bind(program, g_calls.setButtonSensitivity, "UF_MB_set_button_sensitivity");
    Bind(program, g_calls.displayUrl, "UF_UI_display_url");
    Bind(program, g_calls.askApplicationModule, "UF_ask_application_module");
    Bind(program, g_calls.sessionIsInitialized, "KvoNXSessionIsInitialized");
    Bind(program, g_calls.sessionInitialize, "KvoNXSessionInitialize");
    Bind(program, g_calls.sessionTerminate, "KvoNXSessionTerminate");
    Bind(program, g_calls.infoWindowWrite, "KvoNXInfoWindowWrite");
    Bind(program, g_calls.fitWorkView, "KvoNXFitWorkView");
}

// Calls without an error record can only report -1, and output arguments such as id are then left
// unwritten.
int AddActions(const NXActionRecord* table) { return g_calls.addActions ? g_calls.addActions(table) : -1; }
int AskButtonId(const char* name, int* id) { return g_calls.askButtonId ? g_calls.askButtonId(name, id) : -1; }
int SetButtonSensitivity(int id, int sensitive)
{
    return g_calls.setButtonSensitivity ? g_calls.setButtonSensitivity(id, sensitive) : -1;
}
int DisplayUrl(const char* url) { return g_calls.displayUrl ? g_calls.displayUrl(url) : -1; }
int AskApplicationModule(int* module)
{
    return g_calls.askApplicationModule ? g_calls.askApplicationModule(module) : -1;
}

int SessionIsInitialized(int* initialized, NXHostError* error)
{
    // Emptied first, so text from an earlier failure is not taken for this call's.
    Clear(error);
    // Without the export, initialized is not written; the result must be checked before it is
    // read.
    return g_calls.sessionIsInitialized ? g_calls.sessionIsInitialized(initialized, error)
                                        : Missing("KvoNXSessionIsInitialized", error);
}
int SessionInitialize(NXHostError* error)
{
    Clear(error);
    return g_calls.sessionInitialize ? g_calls.sessionInitialize(error) : Missing("KvoNXSessionInitialize", error);
}
int SessionTerminate(NXHostError* error)
{
    Clear(error);
    return g_calls.sessionTerminate ? g_calls.sessionTerminate(error) : Missing("KvoNXSessionTerminate", error);
}
int InfoWindowWrite(const char* text, NXHostError* error)
{
    Clear(error);
    return g_calls.infoWindowWrite ? g_calls.infoWindowWrite(text, error) : Missing("KvoNXInfoWindowWrite", error);
}
int FitWorkView(int* outcome, NXHostError* error)
{
    Clear(error);
    return g_calls.fitWorkView ? g_calls.fitWorkView(outcome, error) : Missing("KvoNXFitWorkView", error);
}

}  // namespace nxhost
