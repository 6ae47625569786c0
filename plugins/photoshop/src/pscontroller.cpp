/*
 * Ties the plug-in to the host's main window for as long as the controller lives. FrameProc has no
 * argument for the controller and finds it through g_controller, which the constructor sets and
 * the destructor clears.
 */
#include "pscontroller.h"

namespace {

CPsController* g_controller = NULL;

// The host main window's procedure while subclassed: the handler sees every message,
// then the host's own procedure answers it.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CPsController* controller = g_controller;
    if (controller == NULL || controller->frameSubclass.Window() != hwnd)
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    try {
        controller->handler.OnMessage(hwnd, message, wParam, lParam);
    } catch (...) {
    }
    return controller->frameSubclass.CallPrevious(hwnd, message, wParam, lParam);
}

}  // namespace

CPsController* CPsController::Instance() { return g_controller; }

CPsController::CPsController(HWND hostWindow) : handler(*this), scrollBars(NULL), zoomField(NULL)
{
    // Set before the window is subclassed, since FrameProc needs it from its first message on.
    g_controller = this;
    frameSubclass.Attach(hostWindow, &FrameProc);
    handler.Start(hostWindow);
}

CPsController::~CPsController()
{
    // Comes first, so that the subclass no longer leads messages to the handler while its objects
    // are deleted.
    frameSubclass.Restore();
    delete scrollBars;
    scrollBars = NULL;
    delete zoomField;
    zoomField = NULL;
    if (g_controller == this)
        g_controller = NULL;
}
