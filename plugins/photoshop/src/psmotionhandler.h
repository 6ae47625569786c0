// The plug-in's handling of the driver's messages in the host's main window: the
// registration with the driver, the port reply, motion turned into panning (scroll
// bars) or zooming (the zoom field), and the speed buttons. Works only with a device on
// USB (port reply 0). On the host's user-interface thread. The protocol is the client
// core's (client/vwmclientcore): the registered messages, the driver window and decoding.
#pragma once
#include <windows.h>
#include <stdint.h>

class CPsController;

class CPsMotionHandler {
public:
    enum Kind { ZOOM_ONLY = 1, PAN_ONLY = 2 };

    explicit CPsMotionHandler(CPsController& controller);

    // Registers the messages and the host window with the driver, when it runs.
    void Start(HWND hostWindow);
    // A message of the host's main window: 1 for motion and button presses, else 0.
    LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // One step of a gesture: a zoom by e^dz, or a pan by (dx, dy) scroll positions; a
    // zero step ends the gesture.
    void Step(double dx, double dy, double dz, bool zero, Kind kind);

    uint16_t msgCommand, msgMotion, msgPress, msgRelease, msgZoomDone;
    HWND driverWindow;
    HWND hostWindow;
    double scale;
    uint32_t idle;
    double zoomSum, panXRest, panYRest;

private:
    void Register();
    void OnMotion(HWND window, WPARAM translation, LPARAM rotation);
    void OnButton(WPARAM button);
    bool BeginGesture();

    CPsController& m_controller;
};

// Whether the driver's device is on USB: its last port reply was 0. Module-wide.
extern int g_portIsUsb;
