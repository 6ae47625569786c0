// The device as the device interface, the button mappings and the dialogs reach it,
// whatever link it sits on: the plug-in's event receiver, the driver's function list, the
// button assignments, the information line, the scales of motion and suspension, and the
// link itself. CKvoDeviceT<Link> (kvodevicet.h) implements it over the link the plug-in
// supplies; the window-message plug-ins open CKvoDevice (kvodevice.h).
//
// Lifecycle: made and connected by CKvoDeviceInterface::Open<Device> -> SetController ->
// events and requests -> Shutdown (also run by the destructor) -> destroyed by
// CKvoDeviceInterface::Close. The device never owns the controller.
// Threads: every call on the host's user-interface thread.
#pragma once
#include "kvolib/kvostring.h"
#include "kvomotioncontroller.h"
#include "kvorecords.h"
#include "kvotransport.h"

class CKvoDeviceBase {
public:
    virtual ~CKvoDeviceBase() {}

    // The link under the device: connection, filters, sensitivity, device information.
    virtual CKvoTransport& GetLink() = 0;

    // A non-null controller replaces the current one; null is refused (false).
    virtual BOOL SetController(CKvoMotionController* controller) = 0;
    virtual BOOL ClearController() = 0;
    virtual CKvoMotionController* GetController() const = 0;

    // Driver function index (from 0); false when there is none.
    virtual BOOL GetFunction(int index, CKvoFunction& out) = 0;
    virtual int GetFunctionCount() const = 0;

    // Stores the function for button (from 1) and sends it; false for a button the device
    // does not have. ClearButtonFunction sends the driver's "no function".
    virtual BOOL AssignButton(int button, const CKvoFunction& function) = 0;
    virtual BOOL ClearButtonFunction(int button) = 0;
    // Sends the text unless it equals the last one (then true).
    virtual BOOL SetInfoLine(const _Kvo::CString& text) = 0;

    // Disconnects and empties the lists; true.
    virtual BOOL Shutdown() = 0;

    // The factors applied to motion, relative to the overall scale; false for x not above 0.
    virtual BOOL SetOverallScale(double x) = 0;
    virtual double GetTranslationScale() const = 0;
    virtual double GetRotationScale() const = 0;
    virtual BOOL SetTranslationScale(double x) = 0;
    virtual BOOL SetRotationScale(double x) = 0;

    // Motion is dropped while suspended; Resume is true exactly when the count reached 0.
    virtual BOOL Suspend() = 0;
    virtual BOOL Resume() = 0;
};
