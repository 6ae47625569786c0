// The per-user set of named button mappings of one host application: which host
// command or driver function each mappable device button runs. It keeps the list of
// mappings and the current one, creates, selects, renames and deletes mappings, and
// leaves the buttons of the current mapping to its assignment state.
//
// Registry, below HKEY_CURRENT_USER\SOFTWARE\Marovin\<application>\ButtonMapping (and
// the optional sub key below that, together "the location"):
//   "Mapping<i>", "Mapping<i>Name"   REG_SZ: key and display name of mapping i, from 0;
//                                    the list ends at the first missing or empty key or
//                                    at the first missing name (that entry shows its key)
//   <key of a mapping>\...           the mapping's buttons (kvobuttonassignment.h)
// A built-in mapping's key is the one given to Initialize; a user mapping's key is its
// first display name. Only user mappings can be deleted.
//
// Which default table a mapping starts from, and the default name stored with it: on
// device type 29 the mapping with default key 0 takes table 1 ("_Kvo29Default1"), the
// one with default key 1 table 2 ("_Kvo29Default2"), every other table 0
// ("_Kvo29Default0"); a table that was not given is replaced by table 0. Other device
// types: table 0, "_Kvo0Default0".
//
// A plug-in derives one class: it implements the command interface and the two
// notifications, and may override ApplyMapping (calling this one).
//
// Lifecycle: construct (publishes the process's mapping set and command interface;
// not ready) -> SetSubKey, SetUserMappingName -> Initialize (ready once a mapping list
// exists; the first mapping is selected and applied) -> ... -> destructor (withdraws;
// writes nothing). Initialize may run again whenever the host changes mode. Every change
// of the list is written at once; button changes stay unsaved until Save.
// Threads: the host's user-interface thread; nothing is locked. One set per process.
#pragma once
#include "kvobuttonassignment.h"
#include "kvobuttonmappinginterface.h"

class CKvoButtonMapping : public CKvoButtonMappingInterface {
public:
    enum { MAX_TABLES = 4 };

    explicit CKvoButtonMapping(const _Kvo::KCHAR* applicationName);
    ~CKvoButtonMapping() override;
    CKvoButtonMapping(const CKvoButtonMapping&) = delete;
    CKvoButtonMapping& operator=(const CKvoButtonMapping&) = delete;

    // The plug-in sends the button's command to the device (or keeps it for the host).
    virtual int OnAssignmentChanged(int index, const CKvoCommand& command) = 0;
    // After a rename, and at the start of every ApplyMapping, with the current name.
    virtual int OnMappingRenamed(const _Kvo::CString& name) = 0;
    // list: tells the plug-in the current mapping's name, on device type 29 button 20 (no
    // command) and button 15 (function 58), then every mappable button from the last.
    virtual BOOL ApplyMapping();

    // --- CKvoButtonMappingInterface
    BOOL IsUserMapping() override;
    BOOL NewMapping(_Kvo::CString& name) override;
    BOOL GetAssignment(int index, CKvoCommand& command) override;
    BOOL GetCurrentMappingName(_Kvo::CString& name) override;
    int GetCurrentMappingIndex() override;
    BOOL GetMappingName(int index, _Kvo::CString& name) override;
    int GetMappingCount() override;
    int FindMapping(const _Kvo::CString& name) override;
    UINT IsChanged(int index) override;
    BOOL IsDefault(int index) override;
    BOOL SelectMappingByIndex(int index) override;
    BOOL SelectMapping(const _Kvo::CString& name) override;
    BOOL Initialize(const _Kvo::CStringList& keys, const CKvoCommand* const* tables) override;
    BOOL Initialize(const _Kvo::KCHAR* const* keys, const CKvoCommand* const* tables) override;
    BOOL ReloadForDevice() override;
    BOOL ReloadMappings() override { return FALSE; }
    BOOL DeleteMapping() override;
    BOOL RenameMapping(const _Kvo::CString& name) override;
    BOOL ResetButton(int index) override;
    BOOL Reset() override;
    BOOL RestoreDefault(int index) override;
    BOOL RestoreDefaults() override;
    BOOL Save() override;
    BOOL Assign(int index, const CKvoCommand& command) override;

    // Selects the mapping after the current one, the first after the last; FALSE (and
    // nothing selected) with fewer than two mappings.
    BOOL SelectNextMapping();
    // The built-in mappings' keys and display names (a missing name is its key) and the
    // default tables, null-terminated (at most four are used).
    BOOL Initialize(const _Kvo::CStringList& keys, const _Kvo::CStringList& names, const CKvoCommand* const* tables);
    // Below the application key; empty: none. Before Initialize.
    BOOL SetSubKey(const _Kvo::CString& name);
    // The base of new user mappings' names (default: application name + " User").
    BOOL SetUserMappingName(const _Kvo::CString& name);

    BOOL IsReady() const { return m_bReady; }
    const _Kvo::CString& GetApplicationKey() const { return m_strApplicationKey; }
    // The application key with the sub key.
    _Kvo::CString GetMappingLocation() const;

protected:
    // Selects a mapping by display name and loads its buttons; no notification.
    BOOL SelectDefaultMapping(const _Kvo::CString& name);
    BOOL ReadMappingList();
    BOOL WriteMappingList();
    BOOL DeleteMappingAt(int index);
    void UpdateUserMappingFlag();

    CKvoButtonAssignment m_assignment;

private:
    // The button's working command to the plug-in.
    void ReportButton(int index);

    BOOL m_bReady;
    _Kvo::CString m_strApplicationKey;
    _Kvo::CString m_strSubKey;
    _Kvo::CString m_strUserMappingName;
    _Kvo::CStringList m_keys;
    _Kvo::CStringList m_names;   // its cursor is the current mapping
    _Kvo::CStringList m_defaultKeys;
    int m_nTables;
    CKvoCommandList m_tables[MAX_TABLES];
    int m_bUserMapping;
};
