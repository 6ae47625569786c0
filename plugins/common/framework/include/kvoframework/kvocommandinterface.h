// How a plug-in describes its host's commands to the button mappings and their editor:
// categories, the commands in each, their labels, display texts and host data, and the
// command bound to a keyboard shortcut. The plug-in implements it (as the virtual base
// of its button-mapping set); the mapping set, the assignment state and the editor call
// it.
//
// Lifecycle: the process's mapping set publishes itself as the command interface when
// it is constructed and withdraws when it is destroyed; KvoGetCommandInterface is null
// in between. Threads: the host's user-interface thread. Every operation answers TRUE
// or FALSE and fills its out arguments on TRUE. The order of the operations is fixed.
#pragma once
#include "kvorecords.h"

class CKvoCommandInterface {
public:
    virtual ~CKvoCommandInterface() {}

    // The name of the category that holds the command.
    virtual BOOL GetCategoryName(_Kvo::CString& category, const CKvoCommand& command) = 0;
    // The host command bound to a shortcut: fVirt FVIRTKEY | FNOINVERT plus FSHIFT,
    // FCONTROL and FALT for the modifiers held, key the virtual key, cmd 0.
    virtual BOOL FindCommandByAccelerator(CKvoCommand& command, const ACCEL& accelerator) = 0;
    // The categories to offer: their names (passed back to GetCommands) and, in the same
    // order, their display texts.
    virtual BOOL GetCategories(_Kvo::CStringList& names, _Kvo::CStringList& texts) = 0;
    // The command's label (kept as the command's name).
    virtual BOOL GetCommandText(_Kvo::CString& text, const CKvoCommand& command) = 0;
    // A host-defined number (kept as the command's data).
    virtual BOOL GetCommandData(int& data, const CKvoCommand& command) = 0;
    // The command's display text (kept as the command's text).
    virtual BOOL GetDisplayText(_Kvo::CString& text, const CKvoCommand& command) = 0;
    // The commands of a category.
    virtual BOOL GetCommands(CKvoCommandList& commands, const _Kvo::CString& category) = 0;
};

// The process's command interface: that of its button-mapping set, null when none exists.
CKvoCommandInterface* KvoGetCommandInterface();
