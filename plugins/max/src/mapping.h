// The plug-in's button mappings: the framework's registry-backed mapping set under the
// application name "KvoStudio", with the default tables per device type, every
// assignment pushed to the driver, and the catalogue of the host's actions for the
// button editor.
//
// A command is either an action (kind: the id of its action table, KVO_KIND_MACRO for
// the plug-in's own, 0 for the host's main table; item: the action's command id) or a
// driver function (function id, no item).
//
// Lifecycle: constructed with CKvoStudio; CKvoStudio::LoadDefaultMappings initialises
// it once the device is open. The catalogue reads the host's action manager through the
// core interface (none: empty answers). Threads: the host's user-interface thread.
#pragma once
#include "coreinterface.h"
#include "kvoframework/kvobuttonmapping.h"

// The id of the plug-in's own action table and action context.
const ActionTableId KVO_KIND_MACRO = 0x28873961;

class CKvoStudioButtonMapping : public CKvoButtonMapping {
public:
    explicit CKvoStudioButtonMapping(const _Kvo::KCHAR* applicationName);

    // The default tables for a device type, null-terminated (at most three).
    static void DefaultTables(int deviceType, const CKvoCommand* tables[4]);

    int OnAssignmentChanged(int index, const CKvoCommand& command) override;
    int OnMappingRenamed(const _Kvo::CString& name) override;
    BOOL ApplyMapping() override;
    BOOL GetAssignment(int index, CKvoCommand& command) override;

    // --- CKvoCommandInterface
    BOOL GetCategoryName(_Kvo::CString& category, const CKvoCommand& command) override;
    BOOL FindCommandByAccelerator(CKvoCommand& command, const ACCEL& accelerator) override;
    BOOL GetCategories(_Kvo::CStringList& names, _Kvo::CStringList& texts) override;
    BOOL GetCommandText(_Kvo::CString& text, const CKvoCommand& command) override;
    BOOL GetCommandData(int& data, const CKvoCommand& command) override;
    BOOL GetDisplayText(_Kvo::CString& text, const CKvoCommand& command) override;
    BOOL GetCommands(CKvoCommandList& commands, const _Kvo::CString& category) override;

private:
    static IActionManager* Manager();
    static ActionItem* FindAction(IActionManager* manager, const CKvoCommand& command);
};

// Category texts of the catalogue.
extern const _Kvo::KCHAR* const KVO_DRIVER_CATEGORY;
extern const _Kvo::KCHAR* const KVO_ALL_COMMANDS;
