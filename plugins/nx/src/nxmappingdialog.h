// The NX plug-in's button mapping editor: the framework's editor (template 646) whose
// push button 2183 carries the plug-in's text "Device Settings..." (string 607) and
// opens the device-settings dialog through the editor's owner.
//
// Lifecycle and threads: those of CKvoButtonMappingDialog (NX's user-interface thread).
// The owner outlives the editor.
#pragma once
#include "kvoframework/kvobuttonmappingdialog.h"

// What the editor asks of the plug-in object that owns it.
class CKvoNXEditorOwner {
public:
    virtual ~CKvoNXEditorOwner() {}
    // Shows the device-settings dialog (brought up or created).
    virtual int ShowDeviceSettings() = 0;
};

class CKvoNXButtonMappingDialog : public CKvoButtonMappingDialog {
public:
    // owner may be null: the button then does nothing.
    CKvoNXButtonMappingDialog(HINSTANCE module, CKvoNXEditorOwner* owner);

    BOOL OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL OnInitDialog(CKvoButtonMappingInterface* mapping) override;
    virtual void OnDeviceSettings();

private:
    CKvoNXEditorOwner* m_pOwner;
};
