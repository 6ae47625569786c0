// The host's command stack: named commands in groups, run by the host when the user or
// queued text names them (global or local name, either case). A command function runs on
// the host's main thread and may prompt (ads.h); transparent commands may start while
// another command waits for input.
#pragma once
#include "acbase.h"

// Command flags.
#define ACRX_CMD_MODAL 0x0000
#define ACRX_CMD_TRANSPARENT 0x0001
#define ACRX_CMD_REDRAW 0x0004

typedef void (*AcRxFunctionPtr)();

class AcEdCommandStack : public AcRxObject {
public:
    static AcEdCommandStack* cast(AcRxObject* object) { return dynamic_cast<AcEdCommandStack*>(object); }

    // eDuplicateKey when the group already holds a command of that global name.
    // functionCode is what the host reports for the running command; uiContext and
    // resources are not used by this application (null).
    virtual Acad::ErrorStatus addCommand(const ACHAR* group, const ACHAR* globalName, const ACHAR* localName,
                                         Adesk::Int32 flags, AcRxFunctionPtr function, void* uiContext = nullptr,
                                         int functionCode = -1, HINSTANCE resources = nullptr) = 0;
    // Removes every command of the group; eKeyNotFound when there is no such group.
    virtual Acad::ErrorStatus removeGroup(const ACHAR* group) = 0;
};

// The command stack, from the system registry.
inline AcEdCommandStack* acedRegCmds() {
    AcRxDictionary* registry = acrxSysRegistry();
    return registry ? AcEdCommandStack::cast(registry->at(ACAD_REGISTERED_COMMANDS_ENTRY)) : nullptr;
}
