// The buttons of the one mapping that is current in the mapping set: the default, the
// saved and the working command of every button, kept in the mapping's registry key
// (HKEY_CURRENT_USER\<location>\<mapping key>):
//   "Version"                    REG_DWORD 258; a key without it, or lower, is deleted
//                                when the mapping loads
//   "<type>DefaultAssignment"    REG_SZ, the default name the mapping was saved with
//   "Assignment<n>"              REG_MULTI_SZ, the saved command of button n
//   "Assignment<n>Temp"          REG_MULTI_SZ, the working command of button n while it
//                                differs from the saved one (an unsaved change survives a
//                                restart of the host)
// Two masks tell the editor which buttons differ from their saved (changed) and their
// default (not default) commands; bit i is button i, for buttons below the count.
// Commands count as equal when their ids are equal and their names equal in any case.
//
// Lifecycle: the mapping set sets the location, the default name and the defaults, then
// Setup loads the mapping; every later selection does the same again. Empty before the
// first Setup with a positive button count. Commands are completed (name, text, data)
// through the process's command interface.
// Threads: the host's user-interface thread only.
#pragma once
#include "kvorecords.h"

class CKvoButtonAssignment {
public:
    enum { VERSION = 258, LOADED_BUTTONS = 15 };

    CKvoButtonAssignment();
    virtual ~CKvoButtonAssignment() {}

    void SetLocation(const _Kvo::CString& location) { m_strLocation = location; }
    void SetDefaultName(const _Kvo::CString& name) { m_strDefaultName = name; }
    void SetDefaults(const CKvoCommandList& defaults) { m_defaults = defaults; }

    // Stores the three; FALSE without loading for a count of 0 or less, else Load.
    BOOL Setup(const _Kvo::CString& mappingKey, int deviceType, int buttonCount);
    // Defaults (at least 15), then the saved and the unsaved commands of buttons 0 to 14.
    BOOL Load();

    BOOL GetAssignment(int index, CKvoCommand& out);
    // Index -1 (any negative): the whole changed mask; else the button's bit of it.
    UINT IsChanged(int index) const;
    // Index -1: no button differs from its default; else this button does not.
    BOOL IsDefault(int index) const;

    // The working command of the button; an empty command takes the saved one back. The
    // change is kept as the button's Temp value while it differs from the saved command.
    // FALSE for an index outside the list, or when the key can be neither opened nor
    // created (the change then lives in memory only).
    BOOL Assign(int index, const CKvoCommand& command);
    BOOL ResetButton(int index);
    BOOL Reset();
    BOOL RestoreDefault(int index);
    BOOL RestoreDefaults();
    // Writes every working command and drops the Temp values: they become the saved ones.
    // FALSE (nothing changes) for a count of 0 or less, or when the key can be neither
    // opened nor created.
    BOOL Save();
    // Deletes that mapping's key below the location, with everything in it.
    BOOL DeleteMappingKey(const _Kvo::CString& mappingKey);

    int GetButtonCount() const { return m_nButtons; }
    int GetDeviceType() const { return m_nDeviceType; }
    const _Kvo::CString& GetMappingKey() const { return m_strMappingKey; }
    const _Kvo::CString& GetDefaultName() const { return m_strDefaultName; }

private:
    void LoadDefaults();
    void UpdateMasks(int start);
    // Deletes the Temp values of buttons first to last.
    void DeleteTemps(int first, int last);
    // The mapping's key below HKEY_CURRENT_USER; false when the mapping key names none
    // (empty, or separators only: it would name the location itself).
    bool KeyPath(const _Kvo::CString& mappingKey, _Kvo::CString& path) const;
    _Kvo::CString DefaultAssignmentName() const;

    int m_nButtons;
    int m_nDeviceType;
    UINT m_nChanged;
    UINT m_nNotDefault;
    _Kvo::CString m_strLocation;
    _Kvo::CString m_strDefaultName;
    _Kvo::CString m_strMappingKey;
    CKvoCommandList m_defaults;
    CKvoCommandList m_saved;
    CKvoCommandList m_working;
};
