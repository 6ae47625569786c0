// CCommands: the command catalog and the button configurations per document type.
//
// The catalog holds everything a device button can be assigned to: the host's menu
// commands and toolbar buttons, a fixed set of keys, the add-in's tools and the driver's
// functions, in groups. Three tables (drawing, part, assembly) of button records hold the
// current configuration of each document type; the records are stored in the registry
// under HKEY_CURRENT_USER by text and driver code only and matched against the catalog
// again by Resolve.
//
// Lifecycle: the add-in object makes the catalog at the first device notification
// (OnDeviceType: catalog rebuilt, tables loaded or the registry tree recreated with
// defaults), rebuilds it before the mapping panel opens and on the host's menu and
// document events, and deletes it when it terminates. The owner may be null (then no
// labels go to the driver and no button acts).
//
// Threads: the host's user-interface thread only.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <list>
#include <string>

namespace vlnsw {

class CSwtestApp;

// What a record or a group is: the values below, or the handle of a host toolbar window.
typedef int64_t CommandKind;
const CommandKind kKindNone = 0;
const CommandKind kKindKey = -1;
const CommandKind kKindMenu = -2;
const CommandKind kKindTool = -3;
const CommandKind kKindDriver = -4;
// True when the kind is the handle of a host toolbar window.
bool IsToolbarKind(CommandKind kind);

struct ButtonRecord {
    DWORD id = 0;
    std::wstring text;
    CommandKind kind = kKindNone;
    DWORD code = 0;
};

struct CToolCommand {
    DWORD id = 0;
    std::wstring name;
    DWORD code = 0;
};

struct CToolsList {
    std::wstring name;
    CommandKind kind = kKindNone;
    std::list<CToolCommand> commands;
    // New commands go to the front of the list.
    void Add(DWORD id, const std::wstring& name, DWORD code) { commands.push_front(CToolCommand{id, name, code}); }
};

// One button's record for display.
struct ButtonAssignment {
    std::wstring group;
    std::wstring name;
    CommandKind kind = kKindNone;
    DWORD id = 0;
    DWORD function = 0;  // the driver function number of a driver-function record, else 0
};

const int kButtons = 21;
const wchar_t kDriverGroup[] = L"Tarnvik Functions";
const wchar_t kToolGroup[] = L"Steerline";
// The document-type keys under HKEY_CURRENT_USER; null for any type but 1, 2 and 3.
const wchar_t* DocTypeKey(int docType);

class CCommands {
public:
    explicit CCommands(CSwtestApp* owner);
    // The catalog of the add-in object.
    static CCommands* Create(CSwtestApp* app);
    virtual ~CCommands();

    // Configurations.
    int OnDeviceType(int deviceType);
    bool LoadAll();
    bool LoadTable(const wchar_t* path, ButtonRecord* table);
    bool SaveAll();
    bool SaveTable(const wchar_t* path, const ButtonRecord* table);
    void ClearTable(int docType);
    void ApplyDefaults(int docType, int number);
    void ResetToDefaults(int docType);
    int GetCurrentConfiguration(int docType);
    bool CreateConfiguration(const wchar_t* path, int number, const std::wstring& title);
    int NewConfiguration(int docType, std::wstring* title);
    bool SelectConfiguration(int docType, int number);
    int NextConfiguration(int docType);
    int PreviousConfiguration(int docType);
    bool DeleteConfiguration(int docType, int number);
    bool EnumConfiguration(int docType, int index, int* number, std::wstring* title);
    std::wstring GetTitle(int docType);
    void SetTitle(int docType, const std::wstring& title);

    // Catalog.
    void Rebuild();
    void SetFunctionCount(int count);
    // 1 when this completed the announced functions (the catalog is rebuilt then).
    int AddDriverFunction(const std::wstring& name, int number, int code);
    DWORD DriverCodeOf(DWORD function) const;
    int FillTree(HWND tree);
    const std::list<CToolsList>& Groups() const { return groups_; }

    // Assignments and actions.
    void Resolve(bool notify);
    void SetButtonAssignment(int docType, int button, DWORD id, const std::wstring& group, const std::wstring& name,
                             CommandKind kind);
    ButtonAssignment GetButtonAssignment(int docType, int button);
    // 1 after the driver's last button (the tables were resolved again), else 0.
    int SetDriverAssignment(int docType, int button, int function);
    int ExecuteButton(int docType, int button);
    int ReleaseButton(int docType, int button);

    // The table of a document type; null for any other type.
    ButtonRecord* Table(int docType);
    DWORD DeviceType() const { return deviceType_; }

private:
    void AddMenuGroup();
    void AddMenuItems(HMENU menu, const std::wstring& prefix, CToolsList* group);
    void AddKeyboardGroup();
    void AddToolbarGroup(HWND toolbar);
    void AddToolGroup();
    void AddGroup(CToolsList&& group);
    HWND MainWindow() const;
    void DefaultSet0(int docType, ButtonRecord* table);
    void DefaultSet1(int docType, ButtonRecord* table);
    void CommonDefaults(int docType, ButtonRecord* table);
    void RunTool(DWORD tool);

    CSwtestApp* owner_;
    DWORD deviceType_ = 0;
    DWORD expectedFunctions_ = 0;
    DWORD driverAssignments_[kButtons + 1] = {};
    CToolsList functions_;
    std::list<CToolsList> groups_;
    ButtonRecord drawing_[kButtons + 1];
    ButtonRecord part_[kButtons + 1];
    ButtonRecord assembly_[kButtons + 1];
};

}  // namespace vlnsw
