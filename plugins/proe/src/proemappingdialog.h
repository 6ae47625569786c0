// The Pro/ENGINEER plug-in's button mapping editor: the framework's editor (template 646)
// with the identifier of the selected command in field 2182 under its caption 2184
// ("Pro/ENGINEER Command", string 606), and push button 2183 ("Device Settings...",
// string 607), which opens the plug-in's device-settings dialog (the menu's command).
//
// Lifecycle and threads: those of CKvoButtonMappingDialog (the host's user-interface
// thread).
#pragma once
#include "kvoframework/kvobuttonmappingdialog.h"

class CKvoProEButtonMappingDialog : public CKvoButtonMappingDialog {
public:
    explicit CKvoProEButtonMappingDialog(HINSTANCE module);

    BOOL OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Field 2182: the identifier of the selected command, empty without a selection.
    void OnCommandSelected() override;
    BOOL OnInitDialog(CKvoButtonMappingInterface* mapping) override;
    // The menu's device-settings command.
    virtual void OnDeviceSettings();

private:
    _Kvo::CEdit m_commandField;
};
