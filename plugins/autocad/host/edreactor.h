// The host's editor and the reactors it notifies. A reactor is the application's object;
// the editor keeps a pointer to it from addReactor to removeReactor and calls its
// notifications on the host's main thread. The base class does nothing on any of them.
//
// beginQuit comes when the user asks the host to quit; a reactor that calls veto() from
// inside it keeps the host running. (The reactor may remove and delete itself before it
// returns: the request is kept by the host, not by the reactor.)
#pragma once
#include "acbase.h"

class AcEditorReactor : public AcRxObject {
public:
    virtual void commandWillStart(const ACHAR* globalCommandName) {}
    virtual void commandEnded(const ACHAR* globalCommandName) {}
    virtual void commandCancelled(const ACHAR* globalCommandName) {}
    virtual void commandFailed(const ACHAR* globalCommandName) {}
    virtual void sysVarWillChange(const ACHAR* variableName) {}
    virtual void sysVarChanged(const ACHAR* variableName, Adesk::Boolean success) {}
    virtual void layoutSwitched(const ACHAR* layoutName) {}
    virtual void beginQuit() {}

    // From inside beginQuit: the host is not to quit. (A call of the host library.)
    Acad::ErrorStatus veto();
};

class AcEditor : public AcRxObject {
public:
    static AcEditor* cast(AcRxObject* object) { return dynamic_cast<AcEditor*>(object); }
    virtual void addReactor(AcEditorReactor* reactor) = 0;
    virtual void removeReactor(AcEditorReactor* reactor) = 0;
};

// The editor, from the system registry.
inline AcEditor* acedEditor() {
    AcRxDictionary* registry = acrxSysRegistry();
    return registry ? AcEditor::cast(registry->at(ACAD_EDITOR_ENTRY)) : nullptr;
}
