// The Maya plug-in's one object: it opens the framework's device, receives its events and
// turns each into a call of a script procedure whose name begins with "_KvoOn", and it
// registers the nine script commands through which those procedures query the device
// and change the button assignments.
//
// Lifecycle: initializePlugin makes it (deleting one made before) and runs Start; a
// Start that cannot open the device or register the receiver registers no commands.
// RemoveCommands undoes Start; uninitializePlugin runs it and deletes the object.
// Threads: all on the host's user-interface thread; the framework delivers its events
// there through its message window.
#pragma once
#include <windows.h>
#include "kvoframework/kvomotioncontroller.h"
#include "mfnplugin.h"

class CKvoMaya : public CKvoMotionController {
public:
    explicit CKvoMaya(HINSTANCE instance);
    ~CKvoMaya() override;
    CKvoMaya(const CKvoMaya&) = delete;
    CKvoMaya& operator=(const CKvoMaya&) = delete;

    // Opens the device under the host's window (the dummy window "TVelarionDeviceDummy"
    // of this process subclassed when there is one), registers this object as its receiver with the base
    // scale 1/384 and registers the commands. 1 when the commands exist, else 0.
    int Start(MFnPlugin& plugin);
    // Forgets the receiver, closes the device and deregisters the commands.
    void RemoveCommands(MFnPlugin& plugin);

    // The label of the command word to the button (see MayaButtonLabel); the framework's result.
    int AssignButton(int button, const _Kvo::CString& command);
    // The mapping's name as the device's information line (see MayaMappingLabel).
    int SetMappingLabel(const _Kvo::CString& label);

    // --- the device's events
    int OnButton(CKvoEvent& event) override;
    int OnConnected() override;
    int OnFunctionsChanged() override { return 1; }
    int OnMotion(CKvoEvent& event) override;
    int OnButtonFunctionChanged(int button, const CKvoFunction& function) override;
    int OnUnusedNotification1() override { return 1; }
    int OnDominantChanged(int) override { return 1; }
    int OnTranslationsChanged(int) override { return 1; }
    int OnRotationsChanged(int) override { return 1; }
    int OnUnusedNotification2() override { return 1; }
    int OnSensitivityChanged(float) override { return 1; }
    // Motion stopped: a zero motion event, not through FilterMotion.
    int OnSuspended() override;

private:
    HINSTANCE m_hInstance;
};

// The plug-in's object, null while none exists.
extern CKvoMaya* g_pKvoMaya;
