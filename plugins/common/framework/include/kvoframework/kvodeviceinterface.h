// The process-wide facade over a plug-in's one device: the plug-in, its button mappings
// and its dialogs reach the device through it. The operations are static; every
// instance works on the same device, which Open creates and Close destroys.
//
// Lifecycle: Open (creates the device and connects it; nothing is left behind when the
// connection fails) -> SetController -> ... -> ClearController -> Close. One instance
// lives for the module (constructed at load); destroying any instance closes a device
// that is still open.
// Threads: the host's user-interface thread, like the device.
//
// Without a device every operation fails: false or 0, the scale getters 1.0.
#pragma once
#include "kvodevice.h"

class CKvoDeviceInterface {
public:
    CKvoDeviceInterface() {}
    virtual ~CKvoDeviceInterface();
    CKvoDeviceInterface(const CKvoDeviceInterface&) = delete;
    CKvoDeviceInterface& operator=(const CKvoDeviceInterface&) = delete;

    // False when a device exists already, or when it cannot be made or connected.
    static BOOL Open(HINSTANCE instance, HWND owner, HWND hostWindow);
    // Shuts the device down and destroys it; its result, false without a device.
    static BOOL Close();

    // Button numbers start at 1; function indexes at 0.
    static BOOL AssignButton(int button, const CKvoFunction& function);
    // The same, after looking for a driver function of the record's name (either case)
    // unless skipLookup is set: when there is one, the button gets that function.
    static BOOL AssignButton(int button, const CKvoFunction& function, BOOL skipLookup);
    static BOOL ClearButtonFunction(int button);
    static BOOL GetFunction(int index, CKvoFunction& out);
    static int GetFunctionCount();
    // The labels of the device type's mappable buttons.
    static BOOL GetButtonNames(_Kvo::CStringList& out);
    static int GetDeviceType();
    // The number of buttons a plug-in maps.
    static int GetButtonCount();
    static BOOL SetController(CKvoMotionController* controller);
    static BOOL ClearController();
    static BOOL SetInfoLine(const _Kvo::CString& text);
    // The driver's filters and overall scale.
    static BOOL SetDominant(bool on);
    static BOOL SetRotations(bool on);
    static BOOL SetTranslations(bool on);
    static BOOL SetSensitivity(float scale);
    // The device's own factors applied to motion.
    static BOOL SetOverallScale(double x);
    static double GetTranslationScale();
    static double GetRotationScale();
    static BOOL SetTranslationScale(double x);
    static BOOL SetRotationScale(double x);
    static BOOL Suspend();
    static BOOL Resume();

    // The device, null while none is open.
    static CKvoDevice* GetDevice() { return s_pDevice; }

private:
    static CKvoDevice* s_pDevice;
};
