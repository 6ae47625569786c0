// The receiver of a plug-in's device events. Each plug-in derives one controller and
// registers it with the device interface; the controller also owns the framework's one
// motion filter, the dominant-axis filter.
//
// Lifecycle: the plug-in creates it, registers it, and keeps it alive until it is
// cleared or the device is closed; the device never owns it. Every call comes from the
// device on the host's user-interface thread. The order of the virtual operations is
// fixed so that derived controllers line up; the two never-sent notifications keep
// their places.
#pragma once
#include "kvoevent.h"
#include "kvorecords.h"

class CKvoMotionController {
public:
    CKvoMotionController() : m_bDominantFilter(0), m_nDominantAxis(0) {}
    virtual ~CKvoMotionController() {}

    virtual int OnButton(CKvoEvent& event) = 0;
    // The device is known or changed; nonzero when the plug-in is ready, after which
    // the framework asks the driver for the overall scale and the filter states.
    virtual int OnConnected() = 0;
    // The driver's function list is complete.
    virtual int OnFunctionsChanged() = 0;
    // A filtered and scaled motion or zero event.
    virtual int OnMotion(CKvoEvent& event) = 0;
    // The driver reports a button's function (an empty function when it has none).
    virtual int OnButtonFunctionChanged(int button, const CKvoFunction& function) = 0;
    virtual int OnUnusedNotification1() = 0;   // never sent
    virtual int OnDominantChanged(int on) = 0;
    virtual int OnTranslationsChanged(int on) = 0;
    virtual int OnRotationsChanged(int on) = 0;
    virtual int OnUnusedNotification2() = 0;   // never sent
    virtual int OnSensitivityChanged(float scale) = 0;
    // Keeps the one axis of largest magnitude; ties go to the axis kept last, then to
    // the lower index. Returns the event.
    virtual CKvoEvent& ApplyDominantFilter(CKvoEvent& event);
    // Motion delivery resumed or suspended: a zero event through FilterMotion and OnMotion.
    virtual int OnResumed();
    virtual int OnSuspended();
    // A zero event resets the dominant axis to Tx; other motion goes through the
    // dominant filter when it is enabled. True.
    virtual bool FilterMotion(CKvoEvent& event);
    // Told before each OnButton with the same event; the framework does not use the result.
    virtual int AcceptButton(CKvoEvent& event) { return 1; }

    int m_bDominantFilter;   // set by a derived controller to filter in FilterMotion
    int m_nDominantAxis;     // axis kept by the last dominant filtering, 0 to 5
};
