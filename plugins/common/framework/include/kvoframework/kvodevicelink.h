// A link the device can sit on (CKvoDeviceT<Link>, kvodevicet.h): a CKvoTransport that
// also reports what it learns of the driver to the device, which implements these
// reports. Beyond them the device calls the link's SetButtonAbsolute (button, function
// number) and reads and changes its suspension counter m_nSuspended.
//
// Lifecycle: as CKvoTransport's (Connect -> events and requests -> Disconnect); the
// reports come between Connect and Disconnect. Threads: the link makes every report on
// the host's user-interface thread.
#pragma once
#include "kvorecords.h"
#include "kvotransport.h"

class CKvoDeviceLink : public CKvoTransport {
public:
    // The driver's function for a button (function 0 or below: none).
    virtual void OnButtonFunction(int button, int function) = 0;
    // Driver function index (from 0), and the number of them.
    virtual void SetFunction(int index, const CKvoFunction& function) = 0;
    virtual void SetFunctionCount(int n) = 0;
    // The driver's filters and overall sensitivity.
    virtual void OnDominantChanged(bool on) = 0;
    virtual void OnRotationsChanged(bool on) = 0;
    virtual void OnTranslationsChanged(bool on) = 0;
    // The driver wants the plug-in's assignments and info line again.
    virtual void ResendAssignments() = 0;
    virtual void OnSensitivityChanged(float scale) = 0;
    // Motion flows again.
    virtual bool NotifyResumed() { return true; }
};
