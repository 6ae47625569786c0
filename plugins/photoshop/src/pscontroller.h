// The plug-in in its host: one per process, made at "Startup" for the host's main
// window and deleted at "Shutdown". It subclasses the main window, whose messages go to
// the motion handler first; during a gesture it holds the document's scroll bars, and
// from the first gesture on the zoom field.
#pragma once
#include <windows.h>
#include "psmotionhandler.h"
#include "psscrollbars.h"
#include "pszoomfield.h"
#include "windowsubclass.h"

class CPsController {
public:
    // Subclasses the host window and starts the handler (registration with the driver).
    explicit CPsController(HWND hostWindow);
    // Restores the host window's procedure; the scroll bars and the zoom field go.
    ~CPsController();
    CPsController(const CPsController&) = delete;
    CPsController& operator=(const CPsController&) = delete;

    static CPsController* Instance();

    CWindowSubclass frameSubclass;
    CPsMotionHandler handler;
    CPsScrollBars* scrollBars;
    CPsZoomField* zoomField;
};
