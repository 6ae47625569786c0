// Settings-sync packets exchanged between the UI layer and applications, with their
// operation and item codes. Little-endian; every field 32-bit.
#pragma once
#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <assert.h>   // static_assert in C
#endif

// UI modes an application asks for (ZiSetUiMode, OvCtlSetUIMode, OvUiSetMode)
enum {
    ZI_UI_NO_CONTROLS = 0,
    ZI_UI_ALL_CONTROLS = -1,
};

// Operations
enum {
    ZI_SYNC_OP_COMMAND = 1,
    ZI_SYNC_OP_GET = 2,
    ZI_SYNC_OP_SET = 3,
};

// Items
enum {
    ZI_SYNC_ITEM_VERSION = 1,
    ZI_SYNC_ITEM_QUERY = 2,
    ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS = 4,
    ZI_SYNC_ITEM_FUNCTION = 5,
    ZI_SYNC_ITEM_BUTTON_ASSIGNMENT = 6,
    ZI_SYNC_ITEM_BUTTON_ASSIGNMENT_ABSOLUTE = 7,
    ZI_SYNC_ITEM_BUTTON_NAME = 8,
    ZI_SYNC_ITEM_AXIS_LABEL = 9,
    ZI_SYNC_ITEM_ORIENTATION = 10,
    ZI_SYNC_ITEM_FILTER = 11,
    ZI_SYNC_ITEM_AXES_STATE = 12,
    ZI_SYNC_ITEM_INFO_LINE = 13,
    ZI_SYNC_ITEM_SCALE_OVERALL = 14,
    ZI_SYNC_ITEM_SCALE_TX = 15,
    ZI_SYNC_ITEM_SCALE_TY = 16,
    ZI_SYNC_ITEM_SCALE_TZ = 17,
    ZI_SYNC_ITEM_SCALE_RX = 18,
    ZI_SYNC_ITEM_SCALE_RY = 19,
    ZI_SYNC_ITEM_SCALE_RZ = 20,
    ZI_SYNC_ITEM_INVOKE_ABSOLUTE_FUNCTION = 21,
};

// Selectors of ZI_SYNC_ITEM_FILTER
enum {
    ZI_SYNC_FILTER_TRANSLATIONS = 1,
    ZI_SYNC_FILTER_ROTATIONS = 2,
    ZI_SYNC_FILTER_DOMINANT = 3,
};

#define ZI_SYNC_HEADER_BYTES 16
// The largest packet: it must fit into an event record after its 32-bit type.
#define ZI_SYNC_PACKET_MAX_BYTES 5120
#define ZI_SYNC_DATA_BYTES (ZI_SYNC_PACKET_MAX_BYTES - ZI_SYNC_HEADER_BYTES)

// A packet is `size` bytes long (header included); the data that follows the header
// depends on the item. Shorter packets may live in shorter buffers: read only `size`.
typedef struct ZiSyncPacket {
    uint32_t size;
    int32_t hashCode;   // only the low 16 bits are compared
    uint32_t opCode;    // ZI_SYNC_OP_*
    uint32_t itemCode;  // ZI_SYNC_ITEM_*
    union {
        int32_t words[ZI_SYNC_DATA_BYTES / 4];
        float values[ZI_SYNC_DATA_BYTES / 4];
        uint8_t bytes[ZI_SYNC_DATA_BYTES];
    } data;
} ZiSyncPacket;

static_assert(sizeof(ZiSyncPacket) == ZI_SYNC_PACKET_MAX_BYTES, "ZiSyncPacket maximum size");
static_assert(offsetof(ZiSyncPacket, data) == ZI_SYNC_HEADER_BYTES, "ZiSyncPacket data offset");

// ---------------------------------------------------------------------------------
// Client calls: the entry points of the client library, which applications reach
// through the client input shim (ziapp.h). Texts are narrow unless wide is said.
#ifdef _WIN32
#include <windows.h>
#include "hvtcall.h"

#ifdef __cplusplus
extern "C" {
#endif

// A connection to the driver as ZiOpen returns it: a small number that fits in 32 bits.
typedef void* ZiHandle;

// Open record: ties a connection to the window that receives its notifications.
typedef struct ZiOpenData {
    HWND window;
} ZiOpenData;

// Message record: one window message as the application received it.
typedef struct ZiEventData {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
} ZiEventData;

// Device record of ZiGetDeviceInfo: 152 bytes, the type at byte 128, buttons at 132.
typedef struct ZiDeviceData {
    char firmware[128];
    int32_t type;             // OvDeviceType
    int32_t buttons;
    int32_t degreesOfFreedom;
    int32_t canBeep;
    int32_t reserved[2];
} ZiDeviceData;
static_assert(sizeof(ZiDeviceData) == 152, "ZiDeviceData is 152 bytes");
static_assert(offsetof(ZiDeviceData, type) == 128 && offsetof(ZiDeviceData, buttons) == 132, "ZiDeviceData type");

// Version record of ZiGetDriverInfo and ZiGetLibraryInfo.
typedef struct ZiVersionInfo {
    uint32_t major;
    uint32_t minor;
    uint32_t build;
    char name[128];
    char date[128];
} ZiVersionInfo;
static_assert(sizeof(ZiVersionInfo) == 268, "ZiVersionInfo is 268 bytes");

#define ZI_NAME_BYTES 128
// ZiHvtEvent.type of a settings-sync packet handed over by ZiGetEvent (the packet in the payload).
#define ZI_EVENT_SYNC 11

// The result code of the last client call.
extern int32_t HvtErrorVal;

int32_t OVAPI ZiBeep(ZiHandle handle, const char* pattern);
int32_t OVAPI ZiInitialize(void);
void OVAPI ZiTerminate(void);
int32_t OVAPI ZiGetNumDevices(void);
int32_t OVAPI ZiGetDeviceID(ZiHandle handle);
int32_t OVAPI ZiDeviceIndex(int32_t index);
int32_t OVAPI ZiDispatch(ZiHandle handle, void* a, void* b, void* c);
void OVAPI ZiOpenWinInit(ZiOpenData* open, HWND window);
ZiHandle OVAPI ZiOpen(const char* appName, int32_t deviceId, void* buttonMask, int32_t mode, ZiOpenData* open);
int32_t OVAPI ZiClose(ZiHandle handle);
void OVAPI ZiGetEventWinInit(ZiEventData* data, UINT message, WPARAM wParam, LPARAM lParam);
int32_t OVAPI ZiIsHovantaEvent(const MSG* message, ZiEventData* data);
struct ZiHvtEvent;
int32_t OVAPI ZiGetEvent(ZiHandle handle, int32_t flags, ZiEventData* data, struct ZiHvtEvent* event);
int32_t OVAPI ZiPeekEvent(ZiHandle handle, int32_t flags, ZiEventData* data, struct ZiHvtEvent* event);
int32_t OVAPI ZiRezero(ZiHandle handle);
int32_t OVAPI ZiGrabDevice(ZiHandle handle, int32_t exclusive);
int32_t OVAPI ZiReleaseDevice(ZiHandle handle);
int32_t OVAPI ZiButtonPressed(const struct ZiHvtEvent* event);
int32_t OVAPI ZiButtonReleased(const struct ZiHvtEvent* event);
int32_t OVAPI ZiSetUiMode(ZiHandle handle, int32_t mode);
int32_t OVAPI ZiGetDevicePort(int32_t deviceId, void* port);
int32_t OVAPI ZiGetDriverInfo(ZiVersionInfo* info);
void OVAPI ZiGetLibraryInfo(ZiVersionInfo* info);
int32_t OVAPI ZiGetDeviceInfo(ZiHandle handle, ZiDeviceData* info);
const char* OVAPI HvtErrorString(int32_t code);
int32_t OVAPI ZiSyncSendQuery(ZiHandle handle);
int32_t OVAPI ZiSyncGetVersion(ZiHandle handle, int32_t* major, int32_t* minor);
int32_t OVAPI ZiSyncGetNumberOfFunctions(ZiHandle handle, int32_t* count);
int32_t OVAPI ZiSyncGetFunction(ZiHandle handle, int32_t index, int32_t* function, wchar_t* name, int32_t* length);
int32_t OVAPI ZiSyncGetButtonAssignment(ZiHandle handle, int32_t button, int32_t* index);
int32_t OVAPI ZiSyncSetButtonAssignment(ZiHandle handle, int32_t button, int32_t index);
int32_t OVAPI ZiSyncSetButtonAssignmentAbsolute(ZiHandle handle, int32_t button, int32_t function);
int32_t OVAPI ZiSyncSetButtonName(ZiHandle handle, int32_t button, const wchar_t* name);
int32_t OVAPI ZiSyncGetAxisLabel(ZiHandle handle, int32_t axis, wchar_t* label, int32_t* length);
int32_t OVAPI ZiSyncSetAxisLabel(ZiHandle handle, int32_t axis, const wchar_t* label);
int32_t OVAPI ZiSyncGetFilter(ZiHandle handle, int32_t filter, int32_t* value);
int32_t OVAPI ZiSyncSetFilter(ZiHandle handle, int32_t filter, int32_t value);
int32_t OVAPI ZiSyncGetOrientation(ZiHandle handle, int32_t* axes);         // six values
int32_t OVAPI ZiSyncSetOrientation(ZiHandle handle, const int32_t* axes);   // six values
int32_t OVAPI ZiSyncGetAxesState(ZiHandle handle, int32_t* state);
int32_t OVAPI ZiSyncSetAxesState(ZiHandle handle, int32_t state);
int32_t OVAPI ZiSyncSetInfoLine(ZiHandle handle, int32_t duration, const wchar_t* text);
int32_t OVAPI ZiSyncGetScaleOverall(ZiHandle handle, float* value);
int32_t OVAPI ZiSyncSetScaleOverall(ZiHandle handle, float value);
int32_t OVAPI ZiSyncGetScaleTx(ZiHandle handle, float* value);
int32_t OVAPI ZiSyncSetScaleTx(ZiHandle handle, float value);
int32_t OVAPI ZiSyncGetScaleTy(ZiHandle handle, float* value);
int32_t OVAPI ZiSyncSetScaleTy(ZiHandle handle, float value);
int32_t OVAPI ZiSyncGetScaleTz(ZiHandle handle, float* value);
int32_t OVAPI ZiSyncSetScaleTz(ZiHandle handle, float value);
int32_t OVAPI ZiSyncGetScaleRx(ZiHandle handle, float* value);
int32_t OVAPI ZiSyncSetScaleRx(ZiHandle handle, float value);
int32_t OVAPI ZiSyncGetScaleRy(ZiHandle handle, float* value);
int32_t OVAPI ZiSyncSetScaleRy(ZiHandle handle, float value);
int32_t OVAPI ZiSyncGetScaleRz(ZiHandle handle, float* value);
int32_t OVAPI ZiSyncSetScaleRz(ZiHandle handle, float value);
int32_t OVAPI ZiSyncInvokeAbsoluteFunction(ZiHandle handle, int32_t function);
int32_t OVAPI ZiSyncSetButtonState(ZiHandle handle, int32_t button, int32_t state);
int32_t OVAPI ZiGetDeviceName(ZiHandle handle, char* name);                    // ZI_NAME_BYTES
int32_t OVAPI ZiGetButtonName(ZiHandle handle, int32_t button, char* name);    // ZI_NAME_BYTES
int32_t OVAPI ZiGetDeviceImageFileName(ZiHandle handle, char* path, int32_t* length);
HICON OVAPI ZiGetCompanyIcon(void);
int32_t OVAPI ZiGetCompanyLogoFileName(char* path, int32_t* length);

// Exports of the client library only (not forwarded by the shim): an event callback
// that the library calls with (event, context); it returns 0 when it took the event.
typedef int32_t (OVAPI* ZiEventCallback)(const struct ZiHvtEvent* event, void* context);
int32_t OVAPI RegisterCallback(ZiEventCallback callback, void* context);
void OVAPI UnregisterCallback(void);

#ifdef __cplusplus
}
#endif
#endif  // _WIN32
