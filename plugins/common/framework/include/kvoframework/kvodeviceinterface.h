// The process-wide facade over a plug-in's one device: the plug-in, its button mappings
// and its dialogs reach the device through it. The operations are static; every
// instance works on the same device, which Open creates and Close destroys. The plug-in
// names its device, and with it the link, when it opens it: Open<CKvoDevice> for the
// device over the window-message link (kvodevice.h), Open<CKvoDeviceT<Link>> over a link
// of its own. Everything else sees the device as a CKvoDeviceBase.
//
// Lifecycle: Open (creates the device and connects it; nothing is left behind when the
// connection fails) -> SetController -> ... -> ClearController -> Close. One instance
// lives for the module (constructed at load); destroying any instance closes a device
// that is still open.
// Threads: the host's user-interface thread, like the device.
//
// Without a device every operation fails: false or 0, the scale getters 1.0.
#pragma once
#include <new>
#include <type_traits>
#include "kvodevicebase.h"

class CKvoDeviceInterface {
public:
    CKvoDeviceInterface() {}
    virtual ~CKvoDeviceInterface();
    CKvoDeviceInterface(const CKvoDeviceInterface&) = delete;
    CKvoDeviceInterface& operator=(const CKvoDeviceInterface&) = delete;

    // Makes the device, a Device, and connects it. False when a device exists already
    // (none is made then), or when it cannot be made or connected.
    template <class Device>
    static BOOL Open(HINSTANCE instance, HWND owner, HWND hostWindow)
    {
        static_assert(std::is_base_of<CKvoDeviceBase, Device>::value, "a device is a CKvoDeviceBase");
        if (s_pDevice != NULL)
            return FALSE;
        return Adopt(new (std::nothrow) Device, instance, owner, hostWindow);
    }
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
    static CKvoDeviceBase* GetDevice() { return s_pDevice; }
    // The device as the type Open made; null while none is open or when it is another.
    template <class Device>
    static Device* GetDevice()
    {
        return dynamic_cast<Device*>(s_pDevice);
    }

private:
    // Takes the new device (null: false) and connects it; one that does not connect is
    // shut down and destroyed again.
    static BOOL Adopt(CKvoDeviceBase* device, HINSTANCE instance, HWND owner, HWND hostWindow);

    static CKvoDeviceBase* s_pDevice;
};
