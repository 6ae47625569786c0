// The window-message protocol as both ends see it (the transport vwmtrans and every
// application or plug-in that talks to the driver with window messages): the driver
// window, the registered messages, the command codes, the packing of every message
// parameter, the framing of a whole settings-sync packet and the local RPC endpoint.
// Free of driver internals: an application needs only this header and zi.h.
//
// An application finds the driver window by VWM_WINDOW_CLASS, registers the messages
// by their names (ids differ per session, names do not) and posts "CommandEvent"
// VWM_CMD_APP_WINDOW with its own window in lParam; from then on the driver posts it
// motion and button messages. The driver broadcasts VWM_CMD_REREGISTER when it starts,
// so applications that were waiting connect again. A settings-sync packet whose data fits
// into one 32-bit word travels as one of the three sync messages (hash and item in
// wParam, the data in lParam); any other travels whole in WM_COPYDATA. Both ends answer
// a sync message and a WM_COPYDATA packet with 1 when they took it, else 0.
#pragma once
#include <stdint.h>
#include <string.h>
#include "zi.h"

#define VWM_WINDOW_CLASS L"VELARION_3D_CONTROLLER"
#define VWM_WINDOW_TITLE L"Velarion 3D Controller"

// Registered messages, in the order the driver registers them.
#define VWM_MSG_COMMAND L"CommandEvent"              // both ways: wParam low word a VwmCommand
#define VWM_MSG_MOTION L"MotionEvent"                // to the application: VwmPackTriple of T and of R
#define VWM_MSG_BUTTON_PRESS L"ButtonPressEvent"     // to the application: bit n, VwmButtonPressLParam(n)
#define VWM_MSG_BUTTON_RELEASE L"ButtonReleaseEvent" // to the application: bit n, 0
#define VWM_MSG_SYNC_COMMAND L"SyncCommandEvent"     // both ways: VwmSyncWParam, the data
#define VWM_MSG_SYNC_GET L"SyncGetEvent"             // to the driver
#define VWM_MSG_SYNC_SET L"SyncSetEvent"             // both ways

// Commands: the low word of wParam of "CommandEvent" (the high word is not read).
enum VwmCommand {
    VWM_CMD_APP_WINDOW = 0x6C2F,       // to the driver, lParam the application's window: connect it
    VWM_CMD_BEEP = 0x6C31,             // to the driver
    VWM_CMD_APP_STARTS = 0x6C32,       // to the driver
    VWM_CMD_SET_UI_MODE = 0x6C35,      // to the driver, lParam nonzero: show the panel, 0: hide it
    VWM_CMD_REREGISTER = 0x6C38,       // broadcast by the driver when it starts, lParam 0
    VWM_CMD_DEVICE_TYPE = 0x6C39,      // answer, lParam VwmDeviceTypeLParam
    VWM_CMD_GET_DEVICE_TYPE = 0x6C3A,  // to the driver, lParam the window for the answer
    VWM_CMD_GET_DEVICE_PORT = 0x6C3B,  // to the driver, lParam the window for the answer
    VWM_CMD_DEVICE_PORT = 0x6C3C,      // answer, lParam a VWM_PORT_* value or VwmSerialPort
};

// The device-port answer.
#define VWM_PORT_USB 0
#define VWM_PORT_OTHER (-1)
// A serial port: its first digit only ("COM12" reports 1).
static inline int32_t VwmSerialPort(int32_t digit) { return (int32_t)(((uint32_t)digit << 16) | 1u); }

// The device-type answer: the type in the low word, the extra value in the high word.
static inline int32_t VwmDeviceTypeLParam(int32_t type, int32_t extra) {
    return (int32_t)((((uint32_t)extra & 0xFFFFu) << 16) | ((uint32_t)type & 0xFFFFu));
}

// lParam of "ButtonPressEvent" for button bit n (0-based): the bit of the button before it.
static inline uint32_t VwmButtonPressLParam(uint32_t n) { return 1u << ((n + 31) % 32); }

// Packs a triple: x and y in 11 bits (-1024..1023), z in 10 bits (-512..511). A value
// outside its range (tested in the order x below, x above, y, z) scales all three by
// bound / value in double precision with truncation toward zero, keeping their ratio;
// then each is clamped.
static inline void VwmFitTriple(int32_t v[3], int axis, int32_t bound, int below) {
    int crossed = below ? v[axis] < bound : v[axis] > bound;
    if (!crossed) return;
    double f = (double)bound / (double)v[axis];
    for (int i = 0; i < 3; ++i) v[i] = (int32_t)((double)v[i] * f);
}

static inline uint32_t VwmPackField(int32_t v, int32_t lo, int32_t hi, uint32_t mask) {
    return (uint32_t)(v < lo ? lo : v > hi ? hi : v) & mask;
}

static inline uint32_t VwmPackTriple(int32_t x, int32_t y, int32_t z) {
    int32_t v[3] = {x, y, z};
    VwmFitTriple(v, 0, -1024, 1);
    VwmFitTriple(v, 0, 1023, 0);
    VwmFitTriple(v, 1, -1024, 1);
    VwmFitTriple(v, 1, 1023, 0);
    VwmFitTriple(v, 2, -512, 1);
    VwmFitTriple(v, 2, 511, 0);
    return VwmPackField(v[0], -1024, 1023, 0x7FFu) | (VwmPackField(v[1], -1024, 1023, 0x7FFu) << 11) |
           (VwmPackField(v[2], -512, 511, 0x3FFu) << 22);
}

// The other end: the three signed values of a packed parameter.
static inline void VwmUnpackTriple(uint32_t packed, int32_t* x, int32_t* y, int32_t* z) {
    *x = (int32_t)(packed << 21) >> 21;
    *y = (int32_t)(packed << 10) >> 21;
    *z = (int32_t)packed >> 22;
}

// ---------------------------------------------------------------------------------
// Settings-sync packets as messages

// wParam of the three sync messages: the packet's hash (low 16 bits) high, its item low.
static inline uint32_t VwmSyncWParam(int32_t hashCode, uint32_t itemCode) {
    return (((uint32_t)hashCode & 0xFFFFu) << 16) | (itemCode & 0xFFFFu);
}
static inline uint32_t VwmSyncItem(uint32_t wParam) { return wParam & 0xFFFFu; }
static inline uint32_t VwmSyncHash(uint32_t wParam) { return (wParam >> 16) & 0xFFFFu; }

// Two 16-bit values in one lParam.
static inline uint32_t VwmPack16(int32_t high, int32_t low) {
    return (((uint32_t)high & 0xFFFFu) << 16) | ((uint32_t)low & 0xFFFFu);
}

// WM_COPYDATA with a whole packet: dwData VWM_COPYDATA_SYNC, cbData the packet's size,
// lpData the packet, wParam the sender's window.
#define VWM_COPYDATA_SYNC 0x6C3F

// How the driver sends a packet to an application.
enum VwmSyncForm {
    VWM_SYNC_NOT_CARRIED = 0,   // the transport refuses it (result 4)
    VWM_SYNC_POSTED = 1,        // "SyncCommandEvent" or "SyncSetEvent", lParam VwmSyncPostedLParam
    VWM_SYNC_WHOLE = 2,         // WM_COPYDATA
};

static inline int VwmSyncFormOf(uint32_t opCode, uint32_t itemCode) {
    if (opCode == ZI_SYNC_OP_COMMAND) return VWM_SYNC_POSTED;
    if (opCode != ZI_SYNC_OP_SET) return VWM_SYNC_NOT_CARRIED;
    switch (itemCode) {
    case ZI_SYNC_ITEM_FUNCTION:
    case ZI_SYNC_ITEM_AXIS_LABEL:
    case ZI_SYNC_ITEM_ORIENTATION:
        return VWM_SYNC_WHOLE;
    case ZI_SYNC_ITEM_VERSION:
    case ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS:
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT:
    case ZI_SYNC_ITEM_FILTER:
    case ZI_SYNC_ITEM_AXES_STATE:
        return VWM_SYNC_POSTED;
    default:
        return itemCode >= ZI_SYNC_ITEM_SCALE_OVERALL && itemCode <= ZI_SYNC_ITEM_SCALE_RZ ? VWM_SYNC_POSTED
                                                                                             : VWM_SYNC_NOT_CARRIED;
    }
}

// lParam of a posted packet (VWM_SYNC_POSTED) from the driver: a command carries 0; a
// version major high and minor low; a button assignment the function high and the
// button low; a filter its state high and the filter low; the number of functions and
// the axes state their low 16 bits; a scale the bits of its single-precision value.
static inline uint32_t VwmSyncPostedLParam(const ZiSyncPacket* p) {
    const int32_t* d = p->data.words;
    if (p->opCode == ZI_SYNC_OP_COMMAND) return 0;
    switch (p->itemCode) {
    case ZI_SYNC_ITEM_VERSION: return VwmPack16(d[0], d[1]);
    case ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS:
    case ZI_SYNC_ITEM_AXES_STATE: return (uint32_t)d[0] & 0xFFFFu;
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT:
    case ZI_SYNC_ITEM_FILTER: return VwmPack16(d[1], d[0]);
    default: return (uint32_t)d[0];
    }
}

// The packet an application's sync message stands for (op ZI_SYNC_OP_COMMAND, _GET or
// _SET by the message), zeroed beyond its size. A command to run a function and a get
// of an indexed item carry the low word of lParam; a set of a button assignment carries
// the button low and the function index high, sign-extended (so that -1 and -2 pass); of
// an absolute assignment or a filter the low and the zero-extended high word; of the
// axes state the low word; of a scale the bits of lParam as a single-precision value.
static inline void VwmSyncFromMessage(uint32_t op, uint32_t wParam, uint32_t lParam, ZiSyncPacket* p) {
    memset(p, 0, sizeof(*p));
    p->size = ZI_SYNC_HEADER_BYTES;
    p->hashCode = (int32_t)VwmSyncHash(wParam);
    p->opCode = op;
    p->itemCode = VwmSyncItem(wParam);
    const uint32_t item = p->itemCode;
    const uint32_t lo = lParam & 0xFFFFu, hi = (lParam >> 16) & 0xFFFFu;
    int32_t* d = p->data.words;
    if (op == ZI_SYNC_OP_COMMAND) {
        if (item == ZI_SYNC_ITEM_INVOKE_ABSOLUTE_FUNCTION) d[0] = (int32_t)lo, p->size += 4;
    } else if (op == ZI_SYNC_OP_GET) {
        if (item == ZI_SYNC_ITEM_FUNCTION || item == ZI_SYNC_ITEM_BUTTON_ASSIGNMENT || item == ZI_SYNC_ITEM_AXIS_LABEL ||
            item == ZI_SYNC_ITEM_FILTER)
            d[0] = (int32_t)lo, p->size += 4;
    } else if (item == ZI_SYNC_ITEM_BUTTON_ASSIGNMENT) {
        d[0] = (int32_t)lo, d[1] = (int32_t)(int16_t)hi, p->size += 8;
    } else if (item == ZI_SYNC_ITEM_BUTTON_ASSIGNMENT_ABSOLUTE || item == ZI_SYNC_ITEM_FILTER) {
        d[0] = (int32_t)lo, d[1] = (int32_t)hi, p->size += 8;
    } else if (item == ZI_SYNC_ITEM_AXES_STATE) {
        d[0] = (int32_t)lo, p->size += 4;
    } else if (item >= ZI_SYNC_ITEM_SCALE_OVERALL && item <= ZI_SYNC_ITEM_SCALE_RZ) {
        memcpy(&p->data.values[0], &lParam, 4);
        p->size += 4;
    }
}

// ---------------------------------------------------------------------------------
// The local RPC interface (vwmrpc.idl): protocol sequence and endpoint. While the suite's
// RPC service runs, the endpoint carries the driver's Terminal Services session number
// in front ("%.2d" then the plain endpoint).
#define VWM_RPC_PROTOCOL_SEQUENCE L"ncalrpc"
#define VWM_RPC_ENDPOINT L"Velarion3DController"
