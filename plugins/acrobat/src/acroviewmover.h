// Moves the active page view of the host with the device: a push pans the view, a pull
// zooms it about the view's centre. Works only while the driver reports a USB device
// (port reply 0). One instance, on the host's user-interface thread.
#pragma once
#include "acrohost.h"
#include "acromotioncontroller.h"

class CAcroViewMover : public CAcroMotionController {
public:
    explicit CAcroViewMover(const AcroHostTable* host);

    LRESULT OnMotion(const CAcroEvent& event) override;
    // Buttons 5 to 7: half, double and reset the speed.
    LRESULT OnButton(const CAcroEvent& event) override;

    // One step of the active page view: pan by (dx, dy) device pixels at 100 %, zoom by
    // the factor e^dz.
    void Move(double dx, double dy, double dz);

    int32_t axisMode;   // 1: push pans and pull zooms; 0: Tx, Ty pan and Tz zooms
    double panFactor;
    double zoomFactor;

private:
    const AcroHostTable* m_host;
};
