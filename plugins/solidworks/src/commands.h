// CCommands: the command catalog and the button-mapping configurations per document type,
// as the rest of the add-in calls them. The add-in object makes it at the first device
// notification and owns it; everything runs on the host's user-interface thread.
#pragma once
#include <windows.h>
#include <string>

namespace vlnsw {

class CSwtestApp;

class CCommands {
public:
    // The catalog of the add-in object; null while the add-in has none.
    static CCommands* Create(CSwtestApp* app);
    virtual ~CCommands();

    void OnDeviceType(int deviceType);
    // Resolves the button tables; with notify the labels go to the driver.
    void Resolve(bool notify);
    void Rebuild();
    void SaveAll();
    void LoadAll();
    void SelectConfiguration(int docType, int number);
    int NextConfiguration(int docType);
    int PreviousConfiguration(int docType);
    std::wstring GetTitle(int docType);
    void SetTitle(int docType, const std::wstring& title);
    // A button's record: its name and, for a driver-function record, the function's code.
    void GetButtonAssignment(int docType, int button, std::wstring* name, DWORD* code);
    // True when the driver's assignment changed the button's record.
    bool SetDriverAssignment(int docType, int button, int function);
    int ExecuteButton(int docType, int button);
    int ReleaseButton(int docType, int button);
    void SetFunctionCount(int count);
    void AddDriverFunction(const std::wstring& name, int number, int code);
};

}  // namespace vlnsw
