// The window-message protocol as both ends see it: the driver window, the registered
// messages, the command codes and the packing of three axes into one message parameter.
#pragma once
#include <stdint.h>

#define VWM_WINDOW_CLASS L"VELARION_3D_CONTROLLER"
#define VWM_WINDOW_TITLE L"Velarion 3D Controller"

#define VWM_MSG_COMMAND L"CommandEvent"
#define VWM_MSG_MOTION L"MotionEvent"
#define VWM_MSG_BUTTON_PRESS L"ButtonPressEvent"
#define VWM_MSG_BUTTON_RELEASE L"ButtonReleaseEvent"
#define VWM_MSG_SYNC_COMMAND L"SyncCommandEvent"
#define VWM_MSG_SYNC_GET L"SyncGetEvent"
#define VWM_MSG_SYNC_SET L"SyncSetEvent"

enum VwmCommand {
    VWM_CMD_APP_WINDOW = 0x6C2F,
    VWM_CMD_BEEP = 0x6C31,
    VWM_CMD_APP_STARTS = 0x6C32,
    VWM_CMD_SET_UI_MODE = 0x6C35,
    VWM_CMD_REREGISTER = 0x6C38,
    VWM_CMD_DEVICE_TYPE = 0x6C39,
    VWM_CMD_GET_DEVICE_TYPE = 0x6C3A,
    VWM_CMD_GET_DEVICE_PORT = 0x6C3B,
    VWM_CMD_DEVICE_PORT = 0x6C3C,
};

// dwData of a WM_COPYDATA message that carries a whole settings-sync packet.
#define VWM_COPYDATA_SYNC 0x6C3F

// Packs a triple: x and y in 11 bits (-1024..1023), z in 10 bits (-512..511). Values
// outside are scaled down together, keeping their ratio, then clamped.
uint32_t VwmPackTriple(int32_t x, int32_t y, int32_t z);

// The other end: the three signed values of a packed parameter.
inline void VwmUnpackTriple(uint32_t packed, int32_t* x, int32_t* y, int32_t* z) {
    *x = (int32_t)(packed << 21) >> 21;
    *y = (int32_t)(packed << 10) >> 21;
    *z = (int32_t)packed >> 22;
}
