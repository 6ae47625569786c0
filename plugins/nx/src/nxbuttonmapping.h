// The NX plug-in's button mappings: one environment per NX application, each with the
// command catalogue built from the menu tree NX hands over when the application becomes
// active and its own set of mappings (registry sub key: the application's name) with
// two built-in default mappings from the factory tables (nxdefaulttables.h). It answers
// the editor's and the assignment state's questions about commands (the catalogue of
// the current application, plus the driver's functions as the category "Tarnvik"),
// sends every button assignment to the device, and on device type 29 pins buttons 17
// to 20 to driver functions 17 to 14.
//
// Lifecycle: construct (application key "KvoNX"; no environment) -> SelectApplication
// each time NX reports an application (creates its environment the first time,
// rebuilds its catalogue whenever NX gives a menu tree, loads the default mappings) ->
// LoadDefaultMappings again whenever the plug-in hands NX its action interface ->
// destructor. Environments are never removed.
// Threads: NX's user-interface thread only; nothing is locked. The nesting level of the
// menu walk is process-wide.
#pragma once
#include "kvoframework/kvobuttonmapping.h"
#include "kvoframework/kvorecords.h"
#include "nxdefaulttables.h"
#include "nxhost.h"

// The category of the driver's functions.
extern const _Kvo::KCHAR* const g_szKvoFunctionCategory;

// What LoadDefaultMappings hands the mapping set for the current application.
struct NXDefaultMappings {
    _Kvo::CString name;       // the sub key
    _Kvo::CString baseName;   // the base of user mappings' names
    _Kvo::CStringList keys;
    _Kvo::CStringList names;
    const CKvoCommand* tables[CKvoButtonMapping::MAX_TABLES + 1];   // null-terminated
};

class CKvoNXButtonMapping : public CKvoButtonMapping {
public:
    CKvoNXButtonMapping();
    ~CKvoNXButtonMapping() override;

    // The command to the device's button index + 1; 0 without a device.
    int OnAssignmentChanged(int index, const CKvoCommand& command) override;
    // The info line "NX <name>".
    int OnMappingRenamed(const _Kvo::CString& name) override;
    // Type 29: buttons 20 to 17 get driver functions 14 to 17; then the base's. 1.
    BOOL ApplyMapping() override;

    // Makes the record's application current (see above); the result of
    // LoadDefaultMappings, 0 for a null record or application name.
    int SelectApplication(const NXApplicationRecord* record);
    // The menu walk: the commands and cascades of one level, appended to the list. 1.
    int AddMenuCommands(CKvoCategoryList& categories, const NXMenuNode* node);
    // Removes the accelerator marks: '&' alone, or a "(&X)" group with its parentheses.
    static void StripAccelerators(_Kvo::CString& text);
    // Removes every "...".
    static void StripEllipsis(_Kvo::CString& text);
    // The current application's default mappings into the mapping set; 1, 0 on failure.
    int LoadDefaultMappings();
    // What LoadDefaultMappings hands over for the current application.
    void ChooseDefaultMappings(NXDefaultMappings& out);

    // --- CKvoCommandInterface
    BOOL GetCategoryName(_Kvo::CString& category, const CKvoCommand& command) override;
    BOOL FindCommandByAccelerator(CKvoCommand& command, const ACCEL& accelerator) override;
    BOOL GetCategories(_Kvo::CStringList& names, _Kvo::CStringList& texts) override;
    BOOL GetCommandText(_Kvo::CString& text, const CKvoCommand& command) override;
    BOOL GetCommandData(int& data, const CKvoCommand& command) override;
    BOOL GetDisplayText(_Kvo::CString& text, const CKvoCommand& command) override;
    BOOL GetCommands(CKvoCommandList& commands, const _Kvo::CString& category) override;

    int GetCurrentApplicationIndex() const { return m_nCurrentApplication; }
    CKvoEnvironmentList& GetEnvironments() { return m_environments; }

private:
    // The categories of the current application; false when none is current.
    BOOL CurrentCategories(CKvoCategoryList& out);

    int m_nCurrentApplication;
    CKvoEnvironmentList m_environments;
};
