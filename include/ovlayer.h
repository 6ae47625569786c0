// The interface between the driver server and its device, transport and UI layers:
// the server's callback table, the version and flag records, the connection records,
// the server's records of a loaded transport and of the UI layer, and the entry points
// of every layer. All records cross module boundaries by pointer, laid out as below on
// both targets; all functions use the OVAPI convention.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>
#include "hvtcall.h"
#include "hvtdata.h"
#include "hvterror.h"
#include "zi.h"

// ---------------------------------------------------------------------------------
// Constants

// OvTransportProtocol
enum {
    OV_PROTOCOL_OFFICE = 5,            // the office core's connection
    OV_PROTOCOL_WINDOW_MESSAGES = 10,  // vwmtrans
    OV_PROTOCOL_OTHER_3D = 25,         // known only to the office-core refusal rule
    OV_PROTOCOL_SHARED_MEMORY = 30,    // h80trans
    OV_WIN32_KEYBOARD = 50,            // keyboard macros
};

#define OV_MAX_TRANSPORTS 10
#define OV_OPEN_MODE_DEFAULT 1        // the only open mode OvCtlOpen accepts
#define OV_APP_LAST_TARGET 0x0002     // OvAppHdl.flags
#define OV_DEV_INTERFACE_VERSION 2    // OvDevLayerInfo.interfaceVersion of a usable layer
#define OV_TRANS_DESCRIPTION_CHARS 260
#define OV_UI_NAME_CHARS 80
#define OV_EXE_NAME_BYTES 260
#define OV_LOG_FILE_CHARS 260

// UI modes of OvCtlSetUIMode / OvUiSetMode: ZI_UI_* of zi.h.

// Driver version handed to every layer.
#define OV_DRIVER_MAJOR 5
#define OV_DRIVER_MINOR 9
#define OV_DRIVER_BUILD 2
#define OV_DRIVER_NAME "Tarnvik Driver"
#define OV_DRIVER_DATE "July 21, 2006"

// ---------------------------------------------------------------------------------
// Records

typedef struct OvDriverVersion {
    uint32_t major;
    uint32_t minor;
    uint32_t build;
    char name[128];   // zero-terminated
    char date[128];   // zero-terminated
} OvDriverVersion;
static_assert(sizeof(OvDriverVersion) == 268, "OvDriverVersion is 268 bytes");

// The five driver values a layer reads and changes through OvCtlGetFlags / OvCtlSetFlags.
typedef struct OvCtlFlags {
    int32_t eventsPerSecond;   // -1 when not set; pacing for 1..999
    uint32_t beepsDisabled;
    uint32_t ledsDisabled;
    uint32_t logMask;
    wchar_t logFile[OV_LOG_FILE_CHARS];
} OvCtlFlags;
static_assert(sizeof(OvCtlFlags) == 536, "OvCtlFlags is 536 bytes");

// Built by a transport for OvCtlOpen; the server fills pid and exeName.
typedef struct OvOpenRequest {
    HWND hWnd;
    void* connection;                 // the transport's own per-connection data
    uint32_t pid;
    char exeName[OV_EXE_NAME_BYTES];  // ANSI executable file name
    uint32_t rawMotion;               // nonzero: motion values unscaled
} OvOpenRequest;

struct OvTransRecord;

// One transport through which an application is reachable (lists run in descending
// protocol order).
typedef struct OvTransListEntry {
    int32_t protocol;
    struct OvTransRecord* pTrans;
    struct OvTransListEntry* pNext;
} OvTransListEntry;

// One connected application, owned by the server.
typedef struct OvAppHdl {
    uint32_t valid;           // 1 while in the server's application list
    struct OvAppHdl* pNext;
    uint32_t openMode;
    uint16_t flags;           // OV_APP_LAST_TARGET
    OvOpenRequest openData;
    wchar_t* pName;           // owned by the server
    uint32_t uiMode;
    OvTransListEntry* pTransport;
} OvAppHdl;

typedef struct OvCtlFunctionTable OvCtlFunctionTable;
typedef struct OvUiTable OvUiTable;
typedef struct OvTransRecord OvTransRecord;

// ---------------------------------------------------------------------------------
// The server's callbacks (slots of OvCtlFunctionTable, in order)

typedef OvAppHdl* (OVAPI* OvCtlOpenFn)(const wchar_t* name, uint32_t mode, OvOpenRequest* request,
                                       uint32_t protocol, uint32_t* error);                  // 0
typedef HvtErrorCode (OVAPI* OvCtlCloseFn)(OvAppHdl* app, uint32_t protocol);               // 1
typedef HvtErrorCode (OVAPI* OvCtlBeepFn)(const char* pattern);                              // 2
typedef HvtErrorCode (OVAPI* OvCtlGetDeviceInfoFn)(OvDeviceInfo* out);                       // 3
typedef HvtErrorCode (OVAPI* OvCtlGrabDeviceFn)(OvAppHdl* app, uint32_t mode);               // 4
typedef HvtErrorCode (OVAPI* OvCtlOutOfBandFn)(ZiHvtEvent* event);                           // 5
typedef HvtErrorCode (OVAPI* OvCtlReleaseDeviceFn)(OvAppHdl* app);                           // 6
typedef HvtErrorCode (OVAPI* OvCtlRezeroFn)(void);                                           // 7
typedef void (OVAPI* OvCtlLogFn)(const wchar_t* text);                                       // 8
typedef void (OVAPI* OvCtlLogFormatFn)(uint32_t level, const wchar_t* format, ...);          // 9: %s = wide text
typedef HvtErrorCode (OVAPI* OvCtlSetUIModeFn)(OvAppHdl* app, uint32_t mode);                // 10
typedef int32_t (OVAPI* OvCtlSendEventFn)(ZiHvtEvent* event);                                // 11: may pass a transport's -16 on
typedef void (OVAPI* OvCtlShutdownFn)(void);                                                 // 12
typedef void (OVAPI* OvCtlGetFlagsFn)(OvCtlFlags* out);                                      // 13
typedef void (OVAPI* OvCtlSetFlagsFn)(const OvCtlFlags* flags);                              // 14
typedef void (OVAPI* OvCtlGetUiTableFn)(OvUiTable** out);                                    // 15
typedef void (OVAPI* OvCtlProtocolChangeFn)(uint32_t code, uint32_t protocol);               // 16
typedef int32_t (OVAPI* OvCtlSendSyncFn)(ZiSyncPacket* packet);                              // 17: may pass a transport's -16 on
typedef HvtErrorCode (OVAPI* OvCtlGetButtonNameFn)(uint32_t button, char* name);             // 18: the device layer's 8-bit name
typedef HvtErrorCode (OVAPI* OvCtlGetDeviceImageFileNameFn)(wchar_t* path, uint32_t* length);  // 19: length in characters
typedef OvAppHdl* (OVAPI* OvCtlGetCurrentAppFn)(void);                                       // 20
typedef uint32_t (OVAPI* OvCtlCheckSyncHashFn)(uint16_t hash);                               // 21: 1 accepted, 0 not

struct OvCtlFunctionTable {
    OvCtlOpenFn OvCtlOpen;
    OvCtlCloseFn OvCtlClose;
    OvCtlBeepFn OvCtlBeep;
    OvCtlGetDeviceInfoFn OvCtlGetDeviceInfo;
    OvCtlGrabDeviceFn OvCtlGrabDevice;
    OvCtlOutOfBandFn OvCtlOutOfBand;
    OvCtlReleaseDeviceFn OvCtlReleaseDevice;
    OvCtlRezeroFn OvCtlRezero;
    OvCtlLogFn OvCtlLog;
    OvCtlLogFormatFn OvCtlLogFormat;
    OvCtlSetUIModeFn OvCtlSetUIMode;
    OvCtlSendEventFn OvCtlSendEvent;
    OvCtlShutdownFn OvCtlShutdown;
    OvCtlGetFlagsFn OvCtlGetFlags;
    OvCtlSetFlagsFn OvCtlSetFlags;
    OvCtlGetUiTableFn OvCtlGetUiTable;
    OvCtlProtocolChangeFn OvCtlProtocolChange;
    OvCtlSendSyncFn OvCtlSendSync;
    OvCtlGetButtonNameFn OvCtlGetButtonName;
    OvCtlGetDeviceImageFileNameFn OvCtlGetDeviceImageFileName;
    OvCtlGetCurrentAppFn OvCtlGetCurrentApp;
    OvCtlCheckSyncHashFn OvCtlCheckSyncHash;
};
#define OV_CTL_SLOTS 22
// Device layers keep and call only the first 20 slots.
#define OV_CTL_DEVICE_SLOTS 20

// ---------------------------------------------------------------------------------
// Device layer entry points (bound by name from the OvDev folder, in this order)

typedef void (OVAPI* OvDevGetInfoFn)(OvDevLayerInfo* info);
typedef HvtErrorCode (OVAPI* OvDevOpenFn)(OvDeviceInfo* device);
typedef HvtErrorCode (OVAPI* OvDevCloseFn)(void);
typedef HvtErrorCode (OVAPI* OvDevParseFn)(ZiHvtEvent* event);   // 5 event copied, 0 none pending, 6 consumed, 17 closed
typedef HvtErrorCode (OVAPI* OvDevResetFn)(void);
typedef HvtErrorCode (OVAPI* OvDevBeepFn)(const char* pattern);
typedef HvtErrorCode (OVAPI* OvDevRezeroFn)(void);
typedef HvtErrorCode (OVAPI* OvDevOutOfBandFn)(ZiHvtEvent* event);
typedef HvtErrorCode (OVAPI* OvDevInitFn)(const OvCtlFunctionTable* table, const OvDriverVersion* version,
                                          const wchar_t* const* cmdLine);
typedef void (OVAPI* OvDevTermFn)(void);
typedef HvtErrorCode (OVAPI* OvDevGetCurrentDeviceInfoFn)(OvDeviceInfo* device);
typedef HvtErrorCode (OVAPI* OvDevGetButtonNameFn)(uint32_t button, char* name);   // names of at most 7 characters
typedef HvtErrorCode (OVAPI* OvDevGetDeviceImageFileNameFn)(char* path, uint32_t* length);  // length in characters, terminator included

#define OV_DEV_ENTRY_POINTS 13

// ---------------------------------------------------------------------------------
// Transport layer entry points (bound by name from the OvTrans folder, in this order)

typedef HANDLE (OVAPI* OvTransInitFn)(const OvCtlFunctionTable* table, const OvDriverVersion* version,
                                      const wchar_t* const* cmdLine, uint32_t* initData, uint32_t* retValue);
typedef void (OVAPI* OvTransTermFn)(void);
typedef int32_t (OVAPI* OvTransServiceRequestFn)(void);
typedef int32_t (OVAPI* OvTransSendEventFn)(OvAppHdl* app, ZiHvtEvent* event);
typedef int32_t (OVAPI* OvTransIsValidHdlFn)(OvAppHdl* app);
typedef int32_t (OVAPI* OvTransCloseHdlFn)(OvAppHdl* app);
typedef int32_t (OVAPI* OvTransGetInfoFn)(OvTransRecord* record);
typedef int32_t (OVAPI* OvTransSendSyncFn)(ZiSyncPacket* packet, OvAppHdl* app);

#define OV_TRANS_ENTRY_POINTS 8

// One loaded transport, owned by the server. OvTransGetInfo fills protocol, transClass,
// eventMask and the text that description points to (OV_TRANS_DESCRIPTION_CHARS).
struct OvTransRecord {
    uint32_t protocol;      // OvTransportProtocol
    uint32_t transClass;
    uint32_t eventMask;     // bit n: carries ZiEventType n
    wchar_t* description;
    OvTransInitFn OvTransInit;
    OvTransTermFn OvTransTerm;
    OvTransServiceRequestFn OvTransServiceRequest;
    OvTransSendEventFn OvTransSendEvent;
    OvTransIsValidHdlFn OvTransIsValidHdl;
    OvTransCloseHdlFn OvTransCloseHdl;
    OvTransGetInfoFn OvTransGetInfo;
    OvTransSendSyncFn OvTransSendSync;
    HMODULE module;
};

// ---------------------------------------------------------------------------------
// UI layer entry points (bound by name from the OvUi folder, in this order)

typedef void (OVAPI* OvUiGetInfoFn)(wchar_t* name);            // OV_UI_NAME_CHARS characters
typedef HvtErrorCode (OVAPI* OvUiFilterFn)(ZiHvtEvent* event);   // 6 consumed
typedef HvtErrorCode (OVAPI* OvUiSetModeFn)(int32_t mode);
typedef HvtErrorCode (OVAPI* OvUiServiceRequestFn)(MSG* message);  // 6 handled: not dispatched
typedef uint32_t (OVAPI* OvUiIsForegroundFn)(void);
typedef HvtErrorCode (OVAPI* OvUiInitFn)(const OvCtlFunctionTable* table, const OvDriverVersion* version,
                                         const wchar_t* const* cmdLine, uint32_t* initData);
typedef HvtErrorCode (OVAPI* OvUiSetAppHdlFn)(const OvAppHdl* app);
typedef HvtErrorCode (OVAPI* OvUiCloseAppHdlFn)(const OvAppHdl* app);
typedef void (OVAPI* OvUiTermFn)(void);
typedef HvtErrorCode (OVAPI* OvUiOutOfBandFn)(ZiHvtEvent* event);  // 6 consumed
typedef HvtErrorCode (OVAPI* OvUiCheckForConfigFn)(const wchar_t* exeName, wchar_t* path);  // path: 260 characters
typedef HvtErrorCode (OVAPI* OvUiGetConfigProtocolFn)(const wchar_t* fileName, int32_t* protocol);
typedef HvtErrorCode (OVAPI* OvUiGetConfigProtocolExFn)(const wchar_t* filePath, int32_t* protocol);
typedef HvtErrorCode (OVAPI* OvUiGetConfigInt32ValueFn)(const OvAppHdl* app, const wchar_t* key, int32_t* value);
typedef HvtErrorCode (OVAPI* OvUiHandleSyncPacketFn)(ZiSyncPacket* packet);
typedef HvtErrorCode (OVAPI* OvUiMatchConfigProtocolFn)(const wchar_t* exeName, int32_t protocol, wchar_t* path,
                                                        int32_t pathChars);
typedef HvtErrorCode (OVAPI* OvUiHandleSyncPacketReplyFn)(ZiSyncPacket* packet, uint32_t* length);

#define OV_UI_ENTRY_POINTS 17

// The bound UI layer, owned by the server; the transports reach the sync entry points
// through the address OvCtlGetUiTable hands out.
struct OvUiTable {
    wchar_t name[OV_UI_NAME_CHARS];   // filled by OvUiGetInfo
    OvUiGetInfoFn OvUiGetInfo;
    OvUiFilterFn OvUiFilter;
    OvUiSetModeFn OvUiSetMode;
    OvUiServiceRequestFn OvUiServiceRequest;
    OvUiIsForegroundFn OvUiIsForeground;
    OvUiInitFn OvUiInit;
    OvUiSetAppHdlFn OvUiSetAppHdl;
    OvUiCloseAppHdlFn OvUiCloseAppHdl;
    OvUiTermFn OvUiTerm;
    OvUiOutOfBandFn OvUiOutOfBand;
    OvUiCheckForConfigFn OvUiCheckForConfig;
    OvUiGetConfigProtocolFn OvUiGetConfigProtocol;
    OvUiGetConfigProtocolExFn OvUiGetConfigProtocolEx;
    OvUiGetConfigInt32ValueFn OvUiGetConfigInt32Value;
    OvUiHandleSyncPacketFn OvUiHandleSyncPacket;
    OvUiMatchConfigProtocolFn OvUiMatchConfigProtocol;
    OvUiHandleSyncPacketReplyFn OvUiHandleSyncPacketReply;
    HMODULE module;
};

// ---------------------------------------------------------------------------------
// Declarations of the layer exports, so that a layer's definitions are checked
// against the types above.

#ifdef __cplusplus
extern "C" {
#endif
void OVAPI OvDevGetInfo(OvDevLayerInfo* info);
HvtErrorCode OVAPI OvDevOpen(OvDeviceInfo* device);
HvtErrorCode OVAPI OvDevClose(void);
HvtErrorCode OVAPI OvDevParse(ZiHvtEvent* event);
HvtErrorCode OVAPI OvDevReset(void);
HvtErrorCode OVAPI OvDevBeep(const char* pattern);
HvtErrorCode OVAPI OvDevRezero(void);
HvtErrorCode OVAPI OvDevOutOfBand(ZiHvtEvent* event);
HvtErrorCode OVAPI OvDevInit(const OvCtlFunctionTable* table, const OvDriverVersion* version,
                             const wchar_t* const* cmdLine);
void OVAPI OvDevTerm(void);
HvtErrorCode OVAPI OvDevGetCurrentDeviceInfo(OvDeviceInfo* device);
HvtErrorCode OVAPI OvDevGetButtonName(uint32_t button, char* name);
HvtErrorCode OVAPI OvDevGetDeviceImageFileName(char* path, uint32_t* length);

HANDLE OVAPI OvTransInit(const OvCtlFunctionTable* table, const OvDriverVersion* version,
                         const wchar_t* const* cmdLine, uint32_t* initData, uint32_t* retValue);
void OVAPI OvTransTerm(void);
int32_t OVAPI OvTransServiceRequest(void);
int32_t OVAPI OvTransSendEvent(OvAppHdl* app, ZiHvtEvent* event);
int32_t OVAPI OvTransIsValidHdl(OvAppHdl* app);
int32_t OVAPI OvTransCloseHdl(OvAppHdl* app);
int32_t OVAPI OvTransGetInfo(OvTransRecord* record);
int32_t OVAPI OvTransSendSync(ZiSyncPacket* packet, OvAppHdl* app);

void OVAPI OvUiGetInfo(wchar_t* name);
HvtErrorCode OVAPI OvUiFilter(ZiHvtEvent* event);
HvtErrorCode OVAPI OvUiSetMode(int32_t mode);
HvtErrorCode OVAPI OvUiServiceRequest(MSG* message);
uint32_t OVAPI OvUiIsForeground(void);
HvtErrorCode OVAPI OvUiInit(const OvCtlFunctionTable* table, const OvDriverVersion* version,
                            const wchar_t* const* cmdLine, uint32_t* initData);
HvtErrorCode OVAPI OvUiSetAppHdl(const OvAppHdl* app);
HvtErrorCode OVAPI OvUiCloseAppHdl(const OvAppHdl* app);
void OVAPI OvUiTerm(void);
HvtErrorCode OVAPI OvUiOutOfBand(ZiHvtEvent* event);
HvtErrorCode OVAPI OvUiCheckForConfig(const wchar_t* exeName, wchar_t* path);
HvtErrorCode OVAPI OvUiGetConfigProtocol(const wchar_t* fileName, int32_t* protocol);
HvtErrorCode OVAPI OvUiGetConfigProtocolEx(const wchar_t* filePath, int32_t* protocol);
HvtErrorCode OVAPI OvUiGetConfigInt32Value(const OvAppHdl* app, const wchar_t* key, int32_t* value);
HvtErrorCode OVAPI OvUiHandleSyncPacket(ZiSyncPacket* packet);
HvtErrorCode OVAPI OvUiMatchConfigProtocol(const wchar_t* exeName, int32_t protocol, wchar_t* path, int32_t pathChars);
HvtErrorCode OVAPI OvUiHandleSyncPacketReply(ZiSyncPacket* packet, uint32_t* length);
#ifdef __cplusplus
}
#endif

// ---------------------------------------------------------------------------------
// Layout checks for both targets

static_assert(sizeof(OvCtlFunctionTable) == OV_CTL_SLOTS * sizeof(void*), "OvCtlFunctionTable has 22 slots");
static_assert(offsetof(OvCtlFunctionTable, OvCtlCheckSyncHash) == 21 * sizeof(void*), "last slot");
static_assert(offsetof(OvCtlFunctionTable, OvCtlGetDeviceImageFileName) == 19 * sizeof(void*), "slot 19");
#if defined(_WIN64)
static_assert(sizeof(OvOpenRequest) == 288, "OvOpenRequest (x64)");
static_assert(offsetof(OvOpenRequest, pid) == 16, "OvOpenRequest pid (x64)");
static_assert(offsetof(OvOpenRequest, exeName) == 20, "OvOpenRequest exeName (x64)");
static_assert(offsetof(OvOpenRequest, rawMotion) == 280, "OvOpenRequest rawMotion (x64)");
static_assert(sizeof(OvTransListEntry) == 24, "OvTransListEntry (x64)");
static_assert(sizeof(OvAppHdl) == 336, "OvAppHdl (x64)");
static_assert(offsetof(OvAppHdl, flags) == 20, "OvAppHdl flags (x64)");
static_assert(offsetof(OvAppHdl, openData) == 24, "OvAppHdl openData (x64)");
static_assert(offsetof(OvAppHdl, pName) == 312, "OvAppHdl pName (x64)");
static_assert(offsetof(OvAppHdl, pTransport) == 328, "OvAppHdl pTransport (x64)");
static_assert(sizeof(OvTransRecord) == 96, "OvTransRecord (x64)");
static_assert(offsetof(OvTransRecord, OvTransInit) == 24, "OvTransRecord entry points (x64)");
static_assert(sizeof(OvUiTable) == 304, "OvUiTable (x64)");
static_assert(offsetof(OvUiTable, OvUiHandleSyncPacket) == 160 + 14 * 8, "OvUiTable sync entry (x64)");
#else
static_assert(sizeof(OvOpenRequest) == 276, "OvOpenRequest (x86)");
static_assert(offsetof(OvOpenRequest, pid) == 8, "OvOpenRequest pid (x86)");
static_assert(offsetof(OvOpenRequest, exeName) == 12, "OvOpenRequest exeName (x86)");
static_assert(offsetof(OvOpenRequest, rawMotion) == 272, "OvOpenRequest rawMotion (x86)");
static_assert(sizeof(OvTransListEntry) == 12, "OvTransListEntry (x86)");
static_assert(sizeof(OvAppHdl) == 304, "OvAppHdl (x86)");
static_assert(offsetof(OvAppHdl, flags) == 12, "OvAppHdl flags (x86)");
static_assert(offsetof(OvAppHdl, openData) == 16, "OvAppHdl openData (x86)");
static_assert(offsetof(OvAppHdl, pName) == 292, "OvAppHdl pName (x86)");
static_assert(offsetof(OvAppHdl, pTransport) == 300, "OvAppHdl pTransport (x86)");
static_assert(sizeof(OvTransRecord) == 52, "OvTransRecord (x86)");
static_assert(offsetof(OvTransRecord, OvTransInit) == 16, "OvTransRecord entry points (x86)");
static_assert(sizeof(OvUiTable) == 232, "OvUiTable (x86)");
static_assert(offsetof(OvUiTable, OvUiHandleSyncPacket) == 160 + 14 * 4, "OvUiTable sync entry (x86)");
#endif
