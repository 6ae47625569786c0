// What the application's own message loops (the motion command and part moving) share:
// the classification of a window message during a loop, the draining of queued motion
// messages, and the stop-motion message that ends a loop. Main thread only.
//
// The stop-motion message is WM_USER posted to AutoCAD's main window with this pair in
// wParam and lParam; a WM_USER with other parameters is not it.
#pragma once
#include <windows.h>

namespace acadkvo {

const WPARAM kStopMotionWParam = 0x4B564F53;   // "KVOS"
const LPARAM kStopMotionLParam = 0x53544F50;   // "STOP"

// How a loop treats a message.
enum LoopMessageClass {
    kLoopHandle = 0,     // handle it as usual
    kLoopUserInput = 1,  // user input that ends the loop (then handled as usual)
    kLoopEnd = 2,        // an explicit end request
};

int ClassifyLoopMessage(const MSG& message);
// A key message of Escape.
bool IsEscapeMessage(const MSG& message);
// Takes the next queued MotionEvent of the window (and its children; null: of any
// window). A quit, which the system hands out whatever the filter, is not taken: it is
// left queued for the thread's own loop and ends the taking (false).
bool TakeQueuedMotion(HWND window, MSG* message);
// Removes every queued MotionEvent of AutoCAD's main window (and its children).
void DrainMotionMessages();
// Posts the stop-motion message, when AutoCAD's main window is known.
void PostStopMotion();

}  // namespace acadkvo
