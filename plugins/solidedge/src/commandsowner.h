// What the button assignments need of the main add-in object (CSEApp; a recording owner
// in tests): the driver requests, the device commands and the mapping dialog. Host
// user-interface thread only.
#pragma once
#include <string>

class CCommandsOwner {
public:
    virtual ~CCommandsOwner() = default;
    // Driver requests; each answers 0 without a driver link.
    virtual int SendButtonName(int button, const std::wstring& text) = 0;
    virtual int SendButtonAssignment(int button, int function) = 0;
    // The configuration title and the labels of buttons 15 to 1 to the driver.
    virtual int RefreshDriverLabels() = 0;
    // Opens the mapping dialog, or closes it (saving) when it is open.
    virtual void ShowMapping() = 0;
    virtual int FitView() = 0;
    virtual void NextConfiguration() = 0;
    // The device commands 1 to 7 (view commands, configuration steps, fit).
    virtual void RunDeviceCommand(int command) = 0;
    // major.minor of the host.
    virtual double HostVersionNumber() const = 0;
};
