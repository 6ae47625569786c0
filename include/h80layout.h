// The shared-memory protocol as both ends see it (the transport h80trans and the client
// library): object names, the request map, the per-connection ring map, request and
// answer codes, and the notification message. Little-endian, the same on both targets.
//
// The request cycle: the driver creates the named objects and the request map and
// stamps the map with its start time (stamp 0: no driver). An application takes
// H80_APP_LOCK, writes code, replyWanted, length and the request fields into the map,
// releases H80_DVR_POKE and waits for H80_APP_POKE; the driver serves the request on its
// own thread and releases H80_APP_POKE at once when no answer is wanted, else after it
// wrote the result into code (H80_ANSWER_PRESENT with length answer bytes, or an error
// below). The application then reads the answer and releases its lock. Request fields
// are 32-bit words read in order; a field is taken only when it ends within length.
//
// The ring: the open request gives an application a connection map of its own
// (H80_CONNECTION_MAP_FORMAT, number 00..99). The driver writes entries (u16 sequence,
// u16 payload length, payload; split across the ring's end where they meet it) and
// publishes head after each; the application reads from tail and publishes tail. One
// byte of the ring always stays empty. After each entry the driver posts the message
// H80_MESSAGE_BASE "00" to the application's window, packed as below.
#pragma once
#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <assert.h>   // static_assert in C
#endif

#define H80_DVR_LOCK L"HovantaDvrLock"
#define H80_APP_LOCK L"HovantaAppLock"
#define H80_REQUEST_MAP L"HovantaMemMap"
#define H80_APP_POKE L"HovantaAppPoke"
#define H80_DVR_POKE L"HovantaDvrPoke"
// Held by the driver that owns the request map for as long as it runs; found abandoned,
// it tells a new driver that the owner ended without removing its objects.
#define H80_DVR_OWNER L"HovantaDvrOwner"
#define H80_MESSAGE_BASE L"HovantaMessage"
#define H80_CONNECTION_MAP_FORMAT L"HovantaMemMap%02d"

#define H80_LOCK_WAIT_MS 30000
#define H80_DATA_BYTES 512
#define H80_RING_BYTES 1800
#define H80_MAX_CONNECTIONS 100
#define H80_ENTRY_HEADER_BYTES 4
#define H80_NAME_FIELD_BYTES 128
#define H80_MAX_APP_NAME 515

#pragma pack(push, 4)
typedef struct H80RequestMap {
    int64_t stamp;          // creation time of the owning driver (seconds since 1970), 0 when none
    int32_t code;           // request code in, result out (1 answer present, <0 error)
    uint32_t replyWanted;
    uint32_t length;        // request bytes in, answer bytes out
    uint8_t data[H80_DATA_BYTES];
} H80RequestMap;

typedef struct H80ConnectionMap {
    uint32_t head;          // written by the driver
    uint32_t tail;          // written by the application
    uint8_t ring[H80_RING_BYTES];
} H80ConnectionMap;
#pragma pack(pop)

static_assert(sizeof(H80RequestMap) == 532, "request map is 532 bytes");
static_assert(offsetof(H80RequestMap, data) == 20, "request data offset");
static_assert(sizeof(H80ConnectionMap) == 1808, "connection map is 1808 bytes");

// Results written into H80RequestMap.code.
enum {
    H80_ANSWER_PRESENT = 1,
    H80_SHORT_REQUEST = -13,
    H80_UNKNOWN_REQUEST = -14,
    H80_NO_ANSWER = -16,
};

// Notification kinds beyond the event types.
enum {
    H80_KIND_SYNC = 11,
    H80_KIND_FLUSH = 0xFE,
    H80_KIND_END = 0xFF,
};

// The notification message: wParam the 8-bit event counter and the connection number,
// lParam the kind and the entry's sequence number.
static inline uint32_t H80NotifyWParam(uint32_t counter, uint32_t number) {
    return ((counter & 0xFFu) << 8) | (number & 0xFFu);
}
static inline uint32_t H80NotifyLParam(uint32_t kind, uint16_t sequence) { return ((kind & 0xFFu) << 16) | sequence; }
static inline uint32_t H80NotifyNumber(uint32_t wParam) { return wParam & 0xFFu; }
static inline uint32_t H80NotifyKind(uint32_t lParam) { return (lParam >> 16) & 0xFFu; }

enum H80RequestCode {
    MMapQueryBufferSizes = 2,
    MMapCheckVersion = 3,
    MMapShutdownDriver = 4,
    MMapZiGetNumDevices = 101,
    MMapZiGetDevicePort = 103,
    MMapZiGetDriverInfo = 104,
    MMapZiGetDataRate = 105,
    MMapZiGetSensitivity = 106,
    MMapZiGetTuning = 107,
    MMapZiGetDataMode = 108,
    MMapReserved109 = 109,
    MMapReserved110 = 110,
    MMapReserved111 = 111,
    MMapZiSetDataMode = 112,
    MMapZiOpen = 113,
    MMapZiClose = 114,
    MMapZiWrite = 115,
    MMapZiConverse = 116,
    MMapZiBeep = 118,
    MMapZiRezero = 119,
    MMapGrabDevice = 120,
    MMapReleaseDevice = 121,
    MMapZiGetDeviceInfo = 122,
    MMapZiGetUiMode = 123,
    MMapZiSetUiMode = 124,
    MMapZiSyncPacket = 125,
    MMapZiSyncPacketReply = 126,
    MMapZiGetDeviceName = 127,
    MMapZiGetButtonName = 128,
    MMapZiGetDeviceImageFileName = 129,
    MMapZiFlushQueue = 201,
    MMapZiiVerify = 202,
};

// Beep pattern with which a client asks for raw motion values instead of a beep.
#define H80_RAW_MOTION_QUERY "J\rTR?\rUZ?\rM"
