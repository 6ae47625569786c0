// The application's start-up and shutdown, the attach to the driver and the filter of
// AutoCAD's message loop.
//
// StartUp runs on the start-up message and ShutDown on the unload message and on the
// first quit; a second ShutDown finds nothing left to undo. MessageFilter sees every
// message of AutoCAD's main loop from StartUp to ShutDown. Main thread only.
#pragma once
#include <windows.h>

namespace acadkvo {

void StartUp();
void ShutDown();
// Takes the host's main window, checks AutoCAD's version, creates the event window and
// attaches to the driver. Always 1.
int CheckHostAndCreateWindow();
// Attaches to the driver through the event window; prints when no driver runs.
void AttachDriver();
BOOL MessageFilter(MSG* message);

}  // namespace acadkvo
