// The vocabulary of function numbers: what a device button does, and how buttons are
// numbered between the panel, the device and the applications.
#pragma once
#include <stdint.h>

// 0 for the application-button functions (1..11, 34..54, 58, 59), 1 for every other
// number (a driver function run inside the layer).
int OvIsDriverFunction(int number);
// The application button bit a function sets while its button is held; -1 for none.
int OvApplicationBit(int number);
// The device button bit that dispatch index 0..27 tests.
uint32_t OvDispatchBit(int index);
// Button numbers of the applications and of the panel (both 1-based); device type 29
// has seven panel buttons without an application number.
int OvApplicationToPanelButton(int deviceType, int n);
int OvPanelToApplicationButton(int deviceType, int p);
// The device types of the Tactimo family, the ones that have a firmware mode.
bool OvIsTactimoFamily(int deviceType);
bool OvHasFirmwareMode(int deviceType);
