// The window-message protocol as the plug-ins' driver link speaks it: the driver
// window's class, the registered message names, the command codes, the tag of a
// WM_COPYDATA sync packet and the unpacking of three axes from one message parameter.
//
// The same definitions as the window-message transport's own (driver/dll/vwmtrans/
// vwmprotocol.h), copied here while the protocol has no header that both sides include;
// this is the framework's only copy and goes once both sides share one.
#pragma once
#include <stdint.h>

#define VWM_WINDOW_CLASS L"VELARION_3D_CONTROLLER"

#define VWM_MSG_COMMAND L"CommandEvent"
#define VWM_MSG_MOTION L"MotionEvent"
#define VWM_MSG_BUTTON_PRESS L"ButtonPressEvent"
#define VWM_MSG_BUTTON_RELEASE L"ButtonReleaseEvent"
#define VWM_MSG_SYNC_COMMAND L"SyncCommandEvent"
#define VWM_MSG_SYNC_GET L"SyncGetEvent"
#define VWM_MSG_SYNC_SET L"SyncSetEvent"

enum VwmCommand {
    VWM_CMD_APP_WINDOW = 0x6C2F,        // 27695: registers the window in lParam
    VWM_CMD_SET_UI_MODE = 0x6C35,       // 27701
    VWM_CMD_REREGISTER = 0x6C38,        // 27704: the driver (re)started
    VWM_CMD_DEVICE_TYPE = 0x6C39,       // 27705: the answer to 27706
    VWM_CMD_GET_DEVICE_TYPE = 0x6C3A,   // 27706
    VWM_CMD_GET_DEVICE_PORT = 0x6C3B,   // 27707
};

// dwData of a WM_COPYDATA message that carries a whole settings-sync packet.
#define VWM_COPYDATA_SYNC 0x6C3F

// The three signed values of a packed parameter: x and y in 11 bits, z in 10 bits.
inline void VwmUnpackTriple(uint32_t packed, int32_t* x, int32_t* y, int32_t* z) {
    *x = (int32_t)(packed << 21) >> 21;
    *y = (int32_t)(packed << 10) >> 21;
    *z = (int32_t)packed >> 22;
}
