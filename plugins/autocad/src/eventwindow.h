// The hidden event window that the driver sends its messages to: it learns the device
// type, exchanges the six axis scales with the driver's settings, turns some device
// buttons into AutoCAD commands, and queues the motion command when the cap moves.
//
// Created at start-up (as a child of AutoCAD's main window, never shown) and destroyed
// at shutdown, which also unregisters its class; AutoCAD's main thread only.
#pragma once
#include <windows.h>

namespace acadkvo {

#define ACADKVO_EVENT_CLASS L"ACADKVOCLS"
#define ACADKVO_EVENT_TITLE L"ACADKVOWND"

// Null when the class cannot be registered.
HWND CreateEventWindow();
LRESULT CALLBACK EventWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts the current record's six scales to the driver.
void SendScales();
void DeviceTypeChanged(const MSG& message);
void ButtonCommands(const MSG& message);
// 1 when a button was handled here, else 0 (or what the motion loop's filter answers).
int DispatchDriverEvent(const MSG& message);
// Queues text on the current document's command line (not activated, an inactive
// document wrapped up, echoed); nothing without a current document.
void QueueCommand(const wchar_t* text);

}  // namespace acadkvo
