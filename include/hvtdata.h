// The event record, the device description and the device types shared by the
// device layers, the server, the transports and the UI layer. Every record here is
// laid out exactly as it crosses module boundaries (little-endian, both targets).
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

// ZiEventType
enum {
    ZI_EVENT_BUTTON = 1,
    ZI_EVENT_MOTION = 2,
    ZI_EVENT_COMBO = 3,
    ZI_EVENT_ZERO = 4,
    ZI_EVENT_EXCEPTION = 5,
    ZI_EVENT_OUT_OF_BAND = 6,
    ZI_EVENT_ORIENTATION = 7,
    ZI_EVENT_KEYBOARD_MACRO = 8,
};

#define ZI_EVENT_PAYLOAD_BYTES 5120
// Bytes of a button, motion, combination or zero event that carry meaning.
#define ZI_EVENT_MOTION_BYTES 48

// Button, motion, combination and zero events.
typedef struct ZiMotionData {
    uint32_t buttonsLast;
    uint32_t buttonsCurrent;
    uint32_t buttonsPressed;
    uint32_t buttonsReleased;
    int32_t tx, ty, tz;
    int32_t rx, ry, rz;
    int32_t period;  // milliseconds the axis values stand for
} ZiMotionData;

enum {
    OV_OOB_FILTER_STATE = 1,
    OV_OOB_BEEPS_OFF = 2,
    OV_OOB_LEDS_OFF = 3,
};

#pragma pack(push, 4)
// Out-of-band payload (offsets within the event record): a sub-command byte and its arguments.
typedef struct OvOutOfBand {
    uint8_t subCommand;          // offset 4
    uint8_t pad0[3];
    uint8_t args[8];             // offsets 8..15
    const wchar_t* text;         // offset 16 (display sub-commands 6 and 7)
#if !defined(_WIN64)
    uint8_t pad1[12];
#else
    uint8_t pad1[8];
#endif
    const wchar_t* text2;        // offset 32 (display sub-command 9)
} OvOutOfBand;

typedef struct ZiHvtEvent {
    uint32_t type;  // ZiEventType
    union {
        ZiMotionData motion;
        uint32_t orientation;      // type 7: 1 switch on, 0 off
        OvOutOfBand outOfBand;     // type 6
        uint8_t payload[ZI_EVENT_PAYLOAD_BYTES];
    } u;
} ZiHvtEvent;
#pragma pack(pop)

static_assert(sizeof(ZiHvtEvent) == 5124, "ZiHvtEvent is 5124 bytes");
static_assert(offsetof(ZiHvtEvent, u.motion.tx) == 20, "ZiHvtEvent Tx offset");
static_assert(offsetof(ZiHvtEvent, u.motion.period) == 44, "ZiHvtEvent period offset");
static_assert(offsetof(ZiHvtEvent, u.outOfBand.text) == 16, "OvOutOfBand text offset");
static_assert(offsetof(ZiHvtEvent, u.outOfBand.text2) == 32, "OvOutOfBand second text offset");

// State bits of OvDeviceInfo.
enum {
    OV_STATE_DEVICE_MODE = 1u << 0,
    OV_STATE_DOMINANT = 1u << 1,
    OV_STATE_ROTATIONS = 1u << 2,
    OV_STATE_TRANSLATIONS = 1u << 3,
    OV_STATE_COMPRESS_MODE = 1u << 4,
    OV_STATE_COMPRESSED = 1u << 5,
};

typedef struct OvDeviceInfo {
    int32_t type;            // OvDeviceType
    int32_t buttons;
    int32_t degreesOfFreedom;
    int32_t canBeep;
    wchar_t name[128];
    wchar_t port[128];       // written by the caller before OvDevOpen
    wchar_t firmware[256];
    int32_t major;
    int32_t minor;
    int32_t orientation;
    HANDLE waitHandle;       // INVALID_HANDLE_VALUE while no device is open
    HANDLE serialHandle;
    OVERLAPPED overlapped;
    int32_t ledEnable;
    uint32_t stateBits;      // OV_STATE_*
} OvDeviceInfo;

#if defined(_WIN64)
static_assert(sizeof(OvDeviceInfo) == 1112, "OvDeviceInfo is 1112 bytes (x64)");
static_assert(offsetof(OvDeviceInfo, waitHandle) == 1056, "OvDeviceInfo wait handle (x64)");
static_assert(offsetof(OvDeviceInfo, stateBits) == 1108, "OvDeviceInfo state bits (x64)");
#else
static_assert(sizeof(OvDeviceInfo) == 1088, "OvDeviceInfo is 1088 bytes (x86)");
static_assert(offsetof(OvDeviceInfo, waitHandle) == 1052, "OvDeviceInfo wait handle (x86)");
static_assert(offsetof(OvDeviceInfo, stateBits) == 1084, "OvDeviceInfo state bits (x86)");
#endif

typedef struct OvDevLayerInfo {
    uint32_t typeMask;           // bit n: serves device type n
    wchar_t description[80];
    int32_t interfaceVersion;    // 2
    int32_t reserved1;
    int32_t reserved2;
} OvDevLayerInfo;
static_assert(sizeof(OvDevLayerInfo) == 176, "OvDevLayerInfo is 176 bytes");

// OvDeviceType
enum {
    OV_DEVICE_ANY = -1,
    OV_DEVICE_UNKNOWN = 0,
    OV_DEVICE_ORB2 = 1,
    OV_DEVICE_ORB3 = 2,
    OV_DEVICE_PIVOTRAK = 3,
    OV_DEVICE_BRIMFEL = 4,
    OV_DEVICE_GLIMMON360 = 5,
    OV_DEVICE_WAYFIN = 6,
    OV_DEVICE_ORB2A = 7,
    OV_DEVICE_ORB2B = 8,
    OV_DEVICE_ORB2C = 9,
    OV_DEVICE_ORB3A = 10,
    OV_DEVICE_ORB3B = 11,
    OV_DEVICE_ORB3C = 12,
    OV_DEVICE_ORB4000 = 13,
    OV_DEVICE_TACTIMO_CLASSIC = 14,
    OV_DEVICE_TACTIMO_PLUS = 15,
    OV_DEVICE_TACTIMO_XT = 16,
    OV_DEVICE_JOLTRAM = 17,
    OV_DEVICE_DRAFTEL = 18,
    OV_DEVICE_TACTIMO_CLASSIC_PROMO = 19,
    OV_DEVICE_SERIAL_DRAFTEL = 20,
    OV_DEVICE_ORB5 = 21,
    OV_DEVICE_TEST = 22,
    OV_DEVICE_WAYVANE = 23,
    OV_DEVICE_WAYVANE2 = 24,
    OV_DEVICE_ROAMETT = 25,
    OV_DEVICE_ROAMETT1 = 26,
    OV_DEVICE_ORB5A = 27,
    OV_DEVICE_KESTROW = 28,
    OV_DEVICE_HELMORA = 29,
};
