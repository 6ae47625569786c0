// What the button-mapping editor and the plug-in call on the process's mapping set: the
// list of named mappings (select, new, rename, delete) and the buttons of the current
// one (assign, reset, restore the defaults, save). CKvoButtonMapping implements every
// operation; the command interface is its virtual base.
//
// Lifecycle: the mapping set publishes itself when it is constructed and withdraws when
// it is destroyed (KvoGetButtonMappingInterface). Operations marked "list" answer FALSE
// (or 0) until Initialize has produced a mapping list. Threads: the host's
// user-interface thread. Button indexes start at 0. The order of the operations is fixed.
#pragma once
#include "kvocommandinterface.h"

class CKvoButtonMappingInterface : public virtual CKvoCommandInterface {
public:
    // list: the current mapping is none of the built-in ones.
    virtual BOOL IsUserMapping() = 0;
    // Adds, selects and applies a user mapping; the name it got.
    virtual BOOL NewMapping(_Kvo::CString& name) = 0;
    // The command in effect for the button.
    virtual BOOL GetAssignment(int index, CKvoCommand& command) = 0;
    virtual BOOL GetCurrentMappingName(_Kvo::CString& name) = 0;
    // -1 when none is current.
    virtual int GetCurrentMappingIndex() = 0;
    virtual BOOL GetMappingName(int index, _Kvo::CString& name) = 0;
    virtual int GetMappingCount() = 0;
    // The first mapping of that display name (any case), -1 when none.
    virtual int FindMapping(const _Kvo::CString& name) = 0;
    // Bit i: button i differs from its saved command (index -1: every button).
    virtual UINT IsChanged(int index) = 0;
    // The button holds its default command (index -1: every button does).
    virtual BOOL IsDefault(int index) = 0;
    // list: select and apply a mapping.
    virtual BOOL SelectMappingByIndex(int index) = 0;
    virtual BOOL SelectMapping(const _Kvo::CString& name) = 0;
    // The built-in mappings' keys (also their display names) and up to four default
    // tables (null-terminated); the stored list, or else the built-in one, is loaded and
    // its first mapping selected and applied.
    virtual BOOL Initialize(const _Kvo::CStringList& keys, const CKvoCommand* const* tables) = 0;
    virtual BOOL Initialize(const _Kvo::KCHAR* const* keys, const CKvoCommand* const* tables) = 0;
    // list: the current mapping again, for the device now connected; applied.
    virtual BOOL ReloadForDevice() = 0;
    // Free for a plug-in of its own; the framework's answers FALSE.
    virtual BOOL ReloadMappings() = 0;
    // list: deletes the current mapping when it is a user mapping; the one before it is
    // selected and applied.
    virtual BOOL DeleteMapping() = 0;
    // list: a new display name for the current mapping (its key stays).
    virtual BOOL RenameMapping(const _Kvo::CString& name) = 0;
    // list: the button (or every button) back to its saved command.
    virtual BOOL ResetButton(int index) = 0;
    virtual BOOL Reset() = 0;
    // list: the button (or every button) back to its default command.
    virtual BOOL RestoreDefault(int index) = 0;
    virtual BOOL RestoreDefaults() = 0;
    // list: the commands in effect become the saved ones.
    virtual BOOL Save() = 0;
    // list: the command for the button (an empty command takes back an unsaved change).
    virtual BOOL Assign(int index, const CKvoCommand& command) = 0;
};

// The process's mapping set, null when none exists.
CKvoButtonMappingInterface* KvoGetButtonMappingInterface();
