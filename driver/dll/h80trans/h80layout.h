// The shared-memory protocol as both ends see it: object names, the request map, the
// per-connection ring map, request codes and answer codes. Little-endian, both targets.
#pragma once
#include <stddef.h>
#include <stdint.h>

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
