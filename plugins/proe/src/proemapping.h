// The Pro/ENGINEER plug-in's button mappings: one mapping environment per host mode
// (registry sub key: the mode's name, built-in mappings "<mode> 1" and "<mode> 2" from the
// mode's default tables, new mappings named after the mode's display name), and the
// command catalogue of the button editor: host commands by name, grouped by the prefix
// of their identifiers and labelled from the host's resource files below
// "<host directory>\text\resource", the built-in views and picks, the driver's functions
// ("Tarnvik") and the user's mapkeys from "config.pro" in the host's current folder.
// Every assignment goes to the device; a mapping's name goes to the device's information
// line as "Pro/ENGINEER <name>".
//
// The host directory is PRO_DIRECTORY, or else the folder three levels above the host's
// program.
//
// Lifecycle: construct (reads the mapkeys once) -> LoadMappings (at start and every
// second: re-initialises the mappings when the mode's display name changed) ->
// ReloadMapkeysIfChanged (every second) -> destructor.
// Threads: the host's user-interface thread; button presses come where the plug-in
// object receives them. Nothing is locked.
#pragma once
#include "kvoframework/kvobuttonmapping.h"
#include "mapkeys.h"
#include "proecommand.h"

// The category of the driver's functions.
extern const _Kvo::KCHAR* const g_szProEFunctionCategory;

class CKvoProEButtonMapping : public CKvoButtonMapping {
public:
    explicit CKvoProEButtonMapping(const _Kvo::KCHAR* applicationName);
    ~CKvoProEButtonMapping() override;

    // 1 when the mappings were re-initialised for a mode of another display name; never
    // throws.
    int LoadMappings();
    // The working command of the button (0 to 14); a mapkey's comes with its macro text
    // from the current list (an empty one when the mapkey is gone).
    BOOL GetButtonCommand(int index, CProECommand& out);
    // When "config.pro" changed: the mapkeys read again. 1 when they were and one carried a
    // label; never throws.
    int ReloadMapkeysIfChanged();

    const _Kvo::CString& GetHostDirectory() const { return m_strHostDirectory; }
    CMapkeyList& GetMapkeys() { return m_mapkeys; }
    int GetLastMode() const { return m_nLastMode; }

    // --- CKvoButtonMapping
    // The command to the device's button index + 1.
    int OnAssignmentChanged(int index, const CKvoCommand& command) override;
    int OnMappingRenamed(const _Kvo::CString& name) override;
    // LoadMappings.
    BOOL ReloadMappings() override { return LoadMappings(); }

    // --- CKvoCommandInterface
    BOOL GetCategoryName(_Kvo::CString& category, const CKvoCommand& command) override;
    BOOL FindCommandByAccelerator(CKvoCommand&, const ACCEL&) override { return FALSE; }
    BOOL GetCategories(_Kvo::CStringList& names, _Kvo::CStringList& texts) override;
    BOOL GetCommandText(_Kvo::CString& text, const CKvoCommand& command) override;
    // 1 in data for a host command that its resource file marks as a check button.
    BOOL GetCommandData(int& data, const CKvoCommand& command) override;
    BOOL GetDisplayText(_Kvo::CString& text, const CKvoCommand& command) override;
    BOOL GetCommands(CKvoCommandList& commands, const _Kvo::CString& category) override;

private:
    // The host's resource file of the identifier.
    _Kvo::CString ResourcePath(const _Kvo::CString& identifier) const;
    void AppendHostCommands(CKvoCommandList& commands, const _Kvo::KCHAR* prefix) const;

    CMapkeyList m_mapkeys;
    CHostConfigFile m_configFile;
    _Kvo::CString m_strHostDirectory;
    int m_nLastMode;
    int m_nLastDisplayId;
};
