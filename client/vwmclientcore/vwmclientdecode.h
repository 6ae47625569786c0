// What the driver's window messages say: motion, button, command and the three sync
// messages decoded for a client (a whole packet in WM_COPYDATA is vwmclientpacket.h's).
//
// Lifecycle: none. The window procedure of the client's window decodes each message it
// receives, on the thread that owns the window; the calls keep no state.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "vwmclientlink.h"

enum VwmClientEventKind {
    VWM_EVENT_NONE = 0,
    VWM_EVENT_MOTION,
    VWM_EVENT_PRESS,
    VWM_EVENT_RELEASE,
    VWM_EVENT_COMMAND,
    VWM_EVENT_SYNC_COMMAND,
    VWM_EVENT_SYNC_GET,
    VWM_EVENT_SYNC_SET,
};

struct VwmClientEvent {
    int kind;
    WPARAM wParam;      // the message's parameters as they came
    LPARAM lParam;
    int32_t axes[6];    // motion: Tx, Ty, Tz, Rx, Ry, Rz as packed (VwmUnpackTriple)
    bool rest;          // motion: both parameters 0, the device at rest
    int button;         // press, release: the button number (wParam)
    uint32_t command;   // command: the low word of wParam (VwmCommand)
    uint32_t item;      // sync: the item (low word of wParam)
    uint32_t hash;      // sync: the application's hash (high word of wParam)
    uint32_t low;       // sync: the low and the high 16 bits of lParam
    uint32_t high;
};

// The kind of the message for these ids (0 ids match nothing), with *out filled; every
// field another kind does not use is 0.
int VwmClientDecode(const VwmClientMessages& ids, UINT message, WPARAM wParam, LPARAM lParam, VwmClientEvent* out);

// One of the three sync messages.
inline bool VwmClientIsSync(int kind) { return kind >= VWM_EVENT_SYNC_COMMAND && kind <= VWM_EVENT_SYNC_SET; }

// A motion notification whose parameters are both 0: the device came to rest.
inline bool VwmClientIsRest(WPARAM wParam, LPARAM lParam) {
    return static_cast<uint32_t>(wParam) == 0 && static_cast<uint32_t>(lParam) == 0;
}
