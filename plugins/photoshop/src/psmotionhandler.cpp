/*
 * Turns the driver's window messages into scrolling and zooming of the host's document. Start
 * finds the driver and registers the host window; the port reported by the driver then decides
 * whether motion and presses take effect. OnMotion reduces six axes to either a pan or a zoom, and
 * Step applies it, opening a gesture at the first nonzero motion and closing it at a zero one. The
 * scroll bars and the zoom field used on the way belong to the controller, whose destructor
 * deletes what is left.
 */
#include "psmotionhandler.h"
#include <math.h>
#include "pscontroller.h"
#include "vwmclientdecode.h"
#include "vwmclientmotion.h"
#include "vwmprotocol.h"

int g_portIsUsb = 0;

namespace {
// At scale 1 an axis value of 32 scrolls by 1.
const double kPanFactor = 0.03125;
const double kZoomFactor = 1.0 / 4096;
}  // namespace

CPsMotionHandler::CPsMotionHandler(CPsController& controller)
    : msgCommand(0), msgMotion(0), msgPress(0), msgRelease(0), msgZoomDone(0), driverWindow(NULL), hostWindow(NULL),
      scale(1.0), idle(1), zoomSum(0), panXRest(0), panYRest(0), m_controller(controller)
{
}

void CPsMotionHandler::Start(HWND host)
{
    const VwmClientMessages& ids = VwmClientIds();
    msgCommand = (uint16_t)ids.command;
    msgMotion = (uint16_t)ids.motion;
    msgPress = (uint16_t)ids.press;
    msgRelease = (uint16_t)ids.release;
    msgZoomDone = (uint16_t)::RegisterWindowMessageA("TactimoPhotoshopEvent");
    hostWindow = host;
    scale = 1.0;
    idle = 1;
    zoomSum = panXRest = panYRest = 0;
    driverWindow = VwmClientFindDriver();
    // Without a driver nothing is sent; a later VWM_CMD_REREGISTER repeats the search.
    if (driverWindow != NULL)
        Register();
}

void CPsMotionHandler::Register()
{
    ::SendMessageA(driverWindow, msgCommand, VWM_CMD_APP_WINDOW, reinterpret_cast<LPARAM>(hostWindow));
    ::SendMessageA(driverWindow, msgCommand, VWM_CMD_GET_DEVICE_PORT, reinterpret_cast<LPARAM>(hostWindow));
}

LRESULT CPsMotionHandler::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // RegisterWindowMessage gives ids from 0xC000 to 0xFFFF, so ordinary window messages leave
    // here before any decoding.
    if (message < 0xC000 || message > 0xFFFF)
        return 0;
    if (message == msgZoomDone) {
        if (m_controller.zoomField != NULL)
            m_controller.zoomField->state |= CPsZoomField::ZOOM_DONE;
        return 0;
    }
    const VwmClientMessages ids = {msgMotion, msgPress, msgRelease, msgCommand, 0, 0, 0};
    VwmClientEvent event;
    switch (VwmClientDecode(ids, message, wParam, lParam, &event)) {
    case VWM_EVENT_COMMAND:
        if (event.command == VWM_CMD_REREGISTER) {
            driverWindow = VwmClientFindDriver();
            if (driverWindow != NULL) {
                // Cleared before registering again, so motion and presses are ignored until a port
                // answer sets it.
                g_portIsUsb = 0;
                Register();
            }
        } else if (event.command == VWM_CMD_DEVICE_PORT) {
            // A low word of 0 switches motion and presses on, any other value switches them off.
            g_portIsUsb = LOWORD(lParam) == 0 ? 1 : 0;
        }
        return 0;
    case VWM_EVENT_MOTION:
        if (g_portIsUsb)
            OnMotion(window, wParam, lParam);
        return 1;
    case VWM_EVENT_PRESS:
        if (g_portIsUsb)
            OnButton(wParam);
        return 1;
    default:
        return 0;
    }
}

void CPsMotionHandler::OnMotion(HWND window, WPARAM translation, LPARAM rotation)
{
    MSG newest = {};
    newest.wParam = translation;
    newest.lParam = rotation;
    VwmClientDrainMotion(window, msgMotion, &newest);
    VwmClientEvent motion;
    const VwmClientMessages ids = {msgMotion, 0, 0, 0, 0, 0, 0};
    // Decoded after the drain call, so the axes come from what newest holds then, not from the
    // arguments.
    VwmClientDecode(ids, msgMotion, newest.wParam, newest.lParam, &motion);
    const int32_t xT = motion.axes[0], yT = motion.axes[1], zT = motion.axes[2];
    const int32_t xR = motion.axes[3], zR = motion.axes[5];
    double panX = -xT, panY = zT;
    const double zoom = -yT;
    // The stronger of translation and rotation pans, and a tie goes to translation. With xT=10,
    // zT=0 and xR=zR=8, 128 beats 100 and both pan values become 8.
    if (xT * xT + zT * zT < xR * xR + zR * zR)
        panX = zR, panY = xR;
    // Zoom must beat the winning pan: yT=-20 gives 400 against 128 and zooms. An all-zero motion
    // falls to the pan branch, the only one that can report zero and so end the gesture.
    if (panX * panX + panY * panY < zoom * zoom)
        Step(0, 0, zoom * kZoomFactor * scale, false, ZOOM_ONLY);
    else
        Step(panX * kPanFactor * scale, panY * kPanFactor * scale, 0, panX == 0 && panY == 0, PAN_ONLY);
}

// The bounds apply to the old value, so one step may pass them once.
void CPsMotionHandler::OnButton(WPARAM button)
{
    // Six presses from 1 reach 1/64, and a seventh leaves it there; button 6 stops at 64 in the
    // same way.
    if (button == 5)
        scale = scale > 1.0 / 64 ? scale / 2 : 1.0 / 64;
    else if (button == 6)
        scale = scale >= 64 ? 64 : scale * 2;
    else if (button == 7)
        scale = 1.0;
}

// A gesture starts with the scroll bars and the zoom field found; without them the
// gesture stays idle.
bool CPsMotionHandler::BeginGesture()
{
    CPsController& c = m_controller;
    delete c.scrollBars;
    c.scrollBars = new CPsScrollBars;
    if (c.zoomField == NULL)
        c.zoomField = new CPsZoomField;
    c.zoomField->state = CPsZoomField::READY;
    if (c.scrollBars->Find(hostWindow)) {
        idle = 0;
        return true;
    }
    // Both objects go and idle stays set, so the next nonzero motion searches again.
    delete c.scrollBars;
    c.scrollBars = NULL;
    delete c.zoomField;
    c.zoomField = NULL;
    return false;
}

void CPsMotionHandler::Step(double dx, double dy, double dz, bool zero, Kind kind)
{
    CPsController& c = m_controller;
    if (idle) {
        // The motion that opens a gesture is also applied, by the code below.
        if (zero || !BeginGesture())
            return;
    } else if (zero) {
        delete c.scrollBars;
        c.scrollBars = NULL;
        idle = 1;
        return;
    }
    if (c.zoomField == NULL || c.zoomField->state != CPsZoomField::READY || c.scrollBars == NULL)
        return;
    if (kind == ZOOM_ONLY) {
        zoomSum += dz;
        const double current = CPsZoomField::Current(hostWindow);
        // The exponential makes equal steps equal ratios, and opposite steps cancel: 0.5 takes 100
        // to about 165, and -0.5 takes it back.
        c.zoomField->Set(hostWindow, exp(zoomSum) * current, current);
        zoomSum = 0;
        return;
    }
    panXRest += dx;
    // The cast cuts toward zero and the rest is carried on, so slow motion isn't lost: three steps
    // of 0.75 scroll 0, 1 and 1 and leave 0.25.
    const int n = (int)panXRest;
    c.scrollBars->ScrollHorizontal(-n);
    panXRest -= n;
    panYRest += dy;
    const int m = (int)panYRest;
    c.scrollBars->ScrollVertical(m);
    panYRest -= m;
}
