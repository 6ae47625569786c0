// The module's shared pieces: its instance, its string loader, the class descriptor the
// host asks for through LibClassDesc, the plug-in's action table and the splash dialog.
//
// Lifecycle: the descriptor is one static object, constructed when the module loads and
// destroyed when it unloads (it deletes the action table, then CKvoStudio). The host
// calls it on its user-interface thread.
//
// Unloading: closing the device link waits for the link's threads, which cannot end
// while the loader runs the module's static destructors (they need the loader lock to
// leave). So the host's shutdown call (LibShutdown, before it frees the module) deletes
// CKvoStudio and with it closes the link. While the link is open the module holds a
// reference to itself: a host that frees it without the shutdown call leaves it loaded
// (it goes with the process, whose other threads are gone by then) instead of hanging.
#pragma once
#include "kvostudio.h"

HINSTANCE GetModuleInstance();
// String id of the module into one static buffer of 256 characters, overwritten by the
// next call.
const MCHAR* LoadResourceText(int id);
// The modal splash dialog 112 over the host's main window; closes itself after 2 s.
void ShowSplashDialog(HWND parent);

class KvoStudioActionTable : public ActionTable {
public:
    KvoStudioActionTable(ActionTableId id, ActionContextId contextId, TSTR& name) : ActionTable(id, contextId, name) {}
};

// The rows of the plug-in's action table.
extern ActionDescription KvoStudioActions[];
extern const int KvoStudioActionCount;

class CKvoStudioClassDesc : public ClassDesc2 {
public:
    CKvoStudioClassDesc() : m_pStudio(NULL), m_pActionTable(NULL), m_hHeld(NULL) {}
    ~CKvoStudioClassDesc() override;

    int IsPublic() override { return 1; }
    void* Create(BOOL loading) override;
    const MCHAR* ClassName() override;
    SClass_ID SuperClassID() override { return UTILITY_CLASS_ID; }
    Class_ID ClassID() override { return Class_ID(0x24120789, 0x6DF46F72); }
    const MCHAR* Category() override { return LoadResourceText(5); }
    int NumActionTables() override { return 1; }
    ActionTable* GetActionTable(int) override;
    const MCHAR* InternalName() override { return ClassName(); }
    HINSTANCE HInstance() override { return GetModuleInstance(); }

    CKvoStudio* GetStudio() const { return m_pStudio; }
    // Before the module is freed: CKvoStudio goes (the link closes), the registration
    // for notification 73 ends and the module's reference to itself is released. A
    // later create starts anew.
    void Shutdown();

private:
    static void ClassDescNotifyProc(void* param, NotifyInfo* info);
    // Takes the module's reference to itself once the device link is open.
    void HoldModuleWhileLinked();

    CKvoStudio* m_pStudio;
    KvoStudioActionTable* m_pActionTable;
    HMODULE m_hHeld;   // the module's reference to itself, null when none
};

CKvoStudioClassDesc& GetKvoStudioClassDesc();
