// One device event as the framework hands it to a plug-in: a button going down or up,
// or motion of the cap on six axes (Tx, Ty, Tz, Rx, Ry, Rz).
//
// Lifecycle: a plain value, built by the driver link on the host's thread for each
// delivery and passed by reference to the plug-in's controller.
#pragma once
#include <windows.h>

class CKvoEvent {
public:
    enum { BUTTON = 1, MOTION = 2, ZERO = 4 };

    // A zero event: type 4, no buttons, all axes 0.
    CKvoEvent() { Reset(); }
    // Motion from the driver's six integers (Tx first), unscaled: type 2 when any is
    // nonzero, else 4.
    CKvoEvent(int tx, int ty, int tz, int rx, int ry, int rz);
    // A press or a release of one button.
    CKvoEvent(int button, bool pressed);
    virtual ~CKvoEvent() {}
    CKvoEvent(const CKvoEvent& other) = default;
    CKvoEvent& operator=(const CKvoEvent& other) = default;

    // Axis 0 to 5; 0.0 for any other index.
    double GetAxis(int index) const { return index >= 0 && index < 6 ? m_axes[index] : 0.0; }
    // Axis 0 to 5; any other index is ignored.
    void SetAxis(int index, double value)
    {
        if (index >= 0 && index < 6)
            m_axes[index] = value;
    }
    void Reset();

    int m_nType;
    int m_nPressed;    // button that went down, -1 when none
    int m_nReleased;   // button that went up, -1 when none
    double m_axes[6];
};
