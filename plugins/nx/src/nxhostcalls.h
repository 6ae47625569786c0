// NX's calls as the plug-in makes them (declared in nxcalls.h): each one looked up by
// name among the exports of the host process's program. A call the host lacks answers
// like a refused one: -1 from NX's C calls, a host error naming the call from the
// plug-in's own entry points.
//
// Lifecycle: BindNXHostCalls when the plug-in starts (ufsta); until then every call
// fails. Threads: NX's user-interface thread.
#pragma once
#include "nxcalls.h"

namespace nxhost {

// Looks every call up again in the program of this process.
void BindNXHostCalls();

int AddActions(const NXActionRecord* table);
int AskButtonId(const char* name, int* id);
int SetButtonSensitivity(int id, int sensitive);
int DisplayUrl(const char* url);
int AskApplicationModule(int* module);

int SessionIsInitialized(int* initialized, NXHostError* error);
int SessionInitialize(NXHostError* error);
int SessionTerminate(NXHostError* error);
int InfoWindowWrite(const char* text, NXHostError* error);
int FitWorkView(int* outcome, NXHostError* error);

}  // namespace nxhost
