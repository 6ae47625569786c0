// The USB layer's process-wide state behind the OvDev* entry points, and the few
// settings tests may change.
#pragma once
#include <windows.h>
#include <stddef.h>
#include "hidbackend.h"
#include "pacing.h"

namespace hidport {

// The clock of the pacing thread started by the next OvDevOpen (null: the real one).
void SetPacingClock(PacingClock* clock);
// What happens when a forbidden vendor's interface is listed (null: the process ends
// with exit code -1).
void SetForbiddenDeviceAction(void (*action)());
// Capacity of the event queue (events).
void SetQueueCapacity(size_t events);
size_t QueuedEvents();
// Told of every arrival (slot, 1) and removal (slot, 2) the notification window handles.
void SetDeviceChangeHook(void (*hook)(int slot, int what));
// Interval of the LED refresh timer started by the next open (milliseconds).
void SetLedRefreshInterval(DWORD ms);
bool LedRefreshRunning();
// Pause after the LEDs are turned off at close (milliseconds).
void SetCloseLedPause(DWORD ms);
// The layer's notification window (null when there is none).
HWND NotificationWindow();
// Number of interfaces in the device table.
int StoredInterfaces();

}  // namespace hidport
