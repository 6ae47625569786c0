// The viewer's connection to the driver through the client calls, and the device path
// of its window procedure.
#pragma once
#include <windows.h>
#include <stdint.h>

namespace ridavud {

// 1 when the connection is open.
bool OpenDevice(HWND window);
void CloseDevice();
void BeepDevice();
bool DeviceOpen();

// A message that is none of the window's own: true when it was answered (with 0), false
// when it goes to the default window procedure.
bool HandleDeviceMessage(UINT message, WPARAM wParam, LPARAM lParam);

// What one device event does to the model; also used by the tests.
void ApplyDeviceEvent(uint32_t type, int32_t released, const int32_t* axes);

}  // namespace ridavud
