// The device buttons' assignments for the five document types, their numbered
// configurations in the registry, the catalogue of assignable commands and the running
// of a pressed button.
//
// Lifecycle: the deferred start-up makes one CCommands for the main add-in object;
// every device-type answer of the driver calls Init (load the tree, or rebuild it with
// the built-in defaults) and PublishAll; the driver link's reports reach
// SetDriverFunctionCount, AddDriverFunction, OnDriverButtonFunction, OnButtonPress and
// OnButtonRelease; the mapping dialog and the configuration commands use the
// configuration operations. Everything runs on the host's user-interface thread; the
// host is reached through the process-wide application.
//
// Registry tree, HKEY_CURRENT_USER\kRootKey\{Type}: default value 15 (the layout
// marker), CurrentConfiguration; {Type}\{N}: default value N, Title, Button01..Button21
// (REG_SZ name), ButtonNN.ID and ButtonNN.CmdID (REG_DWORD).
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "hvtdata.h"

class CCommandsOwner;

// One button's assignment: cmdId within the group (0: none), name = group + line feed
// + command, the group's kind (0 until resolved against the catalogue), and the
// driver's function identifier for a driver function (else 0).
struct SEButtonAssignment {
    int32_t cmdId = 0;
    std::wstring name;
    int32_t kind = 0;
    int32_t id = 0;
};

// One catalogue entry: host command id, virtual-key code, driver function index or
// device command number; value = the driver's function identifier (else 0).
struct CToolCommand {
    int32_t cmdId;
    std::wstring name;
    int32_t value;
};

// One tool group of the catalogue, entries in insertion order.
struct CToolsList {
    std::wstring name;
    int32_t kind;
    std::vector<CToolCommand> commands;
};

// Tool kinds; 0 or more is a host command bar (the host main window's handle).
enum ToolKind {
    ToolKindKey = -1,
    ToolKindMenu = -2,
    ToolKindDriverFunction = -3,
    ToolKindDeviceView = -4,
    ToolKindDevice = -5,
};

class CCommands {
public:
    static const wchar_t kRootKey[];
    static const int kButtons = 21;        // stored buttons
    static const int kAssignable = 15;     // buttons the user and the driver assign
    static const int kConfigDevice = OV_DEVICE_HELMORA;   // the device type with configurations
    static const wchar_t kDriverGroup[];   // "Tarnvik Functions"

    explicit CCommands(CCommandsOwner* owner);

    // --- settings tree
    bool Init(int deviceType);
    bool LoadAll();
    bool LoadCurrent(const std::wstring& typeKey, SEButtonAssignment* array);
    void SaveAll();
    bool SaveCurrent(const std::wstring& typeKey, const SEButtonAssignment* array);
    void ApplyDefaults(int type, int configuration);
    void ClearButtons(int type);
    bool CreateConfiguration(const std::wstring& typeKey, int number, const std::wstring& title);
    // The new number (2 or more), 0 on failure.
    int NewConfiguration(int type, std::wstring* title);
    bool DeleteConfiguration(int type, int number);
    bool SwitchConfiguration(int type, int number);
    int GetCurrentConfiguration(int type) const;
    int GetNextConfiguration(int type) const;
    int GetPreviousConfiguration(int type) const;
    std::wstring GetTitle(int type) const;
    bool SetTitle(int type, const std::wstring& text);
    bool EnumConfiguration(int type, DWORD index, int* number, std::wstring* title) const;
    void ResetToDefaults(int type);
    void SetButton(int type, int button, int cmdId, const std::wstring& group, const std::wstring& command, int kind,
                   int id);
    void AssignButton(int type, int button, int cmdId, const std::wstring& group, const std::wstring& command, int kind);
    // Buttons 1 to 21; unknown types and buttons leave the outputs empty and 0.
    void GetButton(int type, int button, std::wstring* group, std::wstring* display, int* kind, int* cmdId,
                   int* function) const;
    static bool SplitName(const std::wstring& name, std::wstring* group, std::wstring* display);

    // --- catalogue and driver functions
    void Rebuild();
    bool PublishAll(bool refresh);
    void PublishCommand(const std::wstring& group, const std::wstring& command, int cmdId, int kind, int value);
    void SetDriverFunctionCount(int count);
    bool AddDriverFunction(const std::wstring& name, int index, int identifier);
    int FindDriverFunctionId(int index) const;
    bool OnDriverButtonFunction(int type, int button, int function);

    // --- buttons
    bool OnButtonPress(int type, int button);
    bool OnButtonRelease(int button);

    // The key path of a document type below HKEY_CURRENT_USER (empty for other codes).
    static std::wstring TypeKey(int type);
    // The array of a document type, null for other codes.
    SEButtonAssignment* Buttons(int type);
    const SEButtonAssignment* Buttons(int type) const;
    const std::vector<CToolsList>& Catalogue() const { return catalogue_; }
    int DeviceType() const { return deviceType_; }
    int DriverFunctionCount() const { return functionCount_; }
    int ButtonDriverFunction(int button) const;

private:
    // The current configuration and the numbers of all; false for other codes or without a key.
    bool Configurations(int type, int* current, std::vector<int>* numbers) const;
    void AppendMenuGroup(HWND mainWindow);
    void AppendCommandBars();

    CCommandsOwner* owner_;
    SEButtonAssignment buttons_[5][kButtons + 1];
    int deviceType_ = 0;
    std::vector<CToolsList> catalogue_;
    CToolsList functions_;
    int functionCount_ = 0;
    int buttonFunctions_[kButtons + 1] = {};
};

// The virtual-key code each button holds down (0: none), process-wide.
extern uint16_t HeldKeys[22];
