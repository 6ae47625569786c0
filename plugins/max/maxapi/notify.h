// The host's broadcast notifications: a plug-in registers a procedure with a parameter
// for a code and is called on the host's user-interface thread each time the host sends
// that code, until it unregisters (host library).
#pragma once
#include "maxtypes.h"

struct NotifyInfo {
    int intcode;
    void* callParam;
};

typedef void (*NOTIFYPROC)(void* param, NotifyInfo* info);

// Nonzero when the procedure was registered (once per procedure, parameter and code).
int RegisterNotification(NOTIFYPROC proc, void* param, int code);
// Removes the registration for one code; nonzero when there was one.
int UnRegisterNotification(NOTIFYPROC proc, void* param, int code);
// Removes it for every code.
int UnRegisterNotification(NOTIFYPROC proc, void* param);

// The host's release in the high word (e.g. 6000), its API and SDK revisions below.
DWORD Get3DSMAXVersion();
