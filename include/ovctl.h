// The server's side of every layer contract: the callback table that each layer receives
// in its initialisation, the records the callbacks take, and the driver's version record.
// The contracts of the layers themselves: ovdevlayer.h, ovtranslayer.h, ovuilayer.h.
//
// Lifecycle: the server fills its one OvCtlFunctionTable before it binds any layer and
// hands the table's address to OvDevInit, OvTransInit and OvUiInit, with a version record
// built afresh for each call; a layer copies what it keeps during that call. From then on
// until its termination entry point returns, a layer may call the callbacks.
// Thread: the callbacks run on the server's one thread, and the transports and the UI
// layer call them only there; OvCtlLog and OvCtlLogFormat are also called from the device
// layers' threads. No callback takes a lock.
// Version: every layer receives OvDriverVersion 5.9.2 "Tarnvik Driver"; no layer refuses
// a version. The device layer's own interface version is checked (ovdevlayer.h).
// Ownership: OvAppHdl records are the server's, valid from OvCtlOpen until the server
// closes the application (it then calls OvTransCloseHdl of the application's other
// transports and OvUiCloseAppHdl); layers read them and never free them. The OvOpenRequest
// a transport builds is copied into the OvAppHdl; its `connection` stays the transport's.
// Events and packets handed to a callback are the caller's for the duration of the call.
//
// All records cross module boundaries by pointer, laid out as below on both targets; all
// functions use the OVAPI convention.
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
// Entry-point lists. Each contract names its entry points once, as
// X(result, name, (parameters)) in binding and record order; these turn a list into the
// function types (name##Fn), the declarations of the exports, the slots of a record and
// the names the server binds.

#define OV_ENTRY_POINT_TYPE(result, name, parameters) typedef result(OVAPI* name##Fn) parameters;
#define OV_ENTRY_POINT_DECLARATION(result, name, parameters) result OVAPI name parameters;
#define OV_ENTRY_POINT_SLOT(result, name, parameters) name##Fn name;
#define OV_ENTRY_POINT_NAME(result, name, parameters) #name,
#define OV_ENTRY_POINT_COUNT(result, name, parameters) +1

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
// The server's callbacks: the slots of OvCtlFunctionTable, in order.

#define OV_CTL_SLOT_LIST(X)                                                                                        \
    X(OvAppHdl*, OvCtlOpen,                                                                                        \
      (const wchar_t* name, uint32_t mode, OvOpenRequest* request, uint32_t protocol, uint32_t* error)) /* 0 */   \
    X(HvtErrorCode, OvCtlClose, (OvAppHdl* app, uint32_t protocol))                                 /* 1 */        \
    X(HvtErrorCode, OvCtlBeep, (const char* pattern))                                               /* 2 */        \
    X(HvtErrorCode, OvCtlGetDeviceInfo, (OvDeviceInfo* out))                                        /* 3 */        \
    X(HvtErrorCode, OvCtlGrabDevice, (OvAppHdl* app, uint32_t mode))                                /* 4 */        \
    X(HvtErrorCode, OvCtlOutOfBand, (ZiHvtEvent* event))                                            /* 5 */        \
    X(HvtErrorCode, OvCtlReleaseDevice, (OvAppHdl* app))                                            /* 6 */        \
    X(HvtErrorCode, OvCtlRezero, (void))                                                            /* 7 */        \
    X(void, OvCtlLog, (const wchar_t* text))                                                        /* 8 */        \
    X(void, OvCtlLogFormat, (uint32_t level, const wchar_t* format, ...))        /* 9: %s = wide text */           \
    X(HvtErrorCode, OvCtlSetUIMode, (OvAppHdl* app, uint32_t mode))                                 /* 10 */       \
    X(int32_t, OvCtlSendEvent, (ZiHvtEvent* event))                 /* 11: may pass a transport's -16 on */        \
    X(void, OvCtlShutdown, (void))                                                                  /* 12 */       \
    X(void, OvCtlGetFlags, (OvCtlFlags* out))                                                       /* 13 */       \
    X(void, OvCtlSetFlags, (const OvCtlFlags* flags))                                               /* 14 */       \
    X(void, OvCtlGetUiTable, (OvUiTable** out))                                                     /* 15 */       \
    X(void, OvCtlProtocolChange, (uint32_t code, uint32_t protocol))                                /* 16 */       \
    X(int32_t, OvCtlSendSync, (ZiSyncPacket* packet))               /* 17: may pass a transport's -16 on */        \
    X(HvtErrorCode, OvCtlGetButtonName, (uint32_t button, char* name))  /* 18: the device layer's 8-bit name */    \
    X(HvtErrorCode, OvCtlGetDeviceImageFileName, (wchar_t* path, uint32_t* length)) /* 19: length in characters */ \
    X(OvAppHdl*, OvCtlGetCurrentApp, (void))                                                        /* 20 */       \
    X(uint32_t, OvCtlCheckSyncHash, (uint16_t hash))                               /* 21: 1 accepted, 0 not */

OV_CTL_SLOT_LIST(OV_ENTRY_POINT_TYPE)

struct OvCtlFunctionTable {
    OV_CTL_SLOT_LIST(OV_ENTRY_POINT_SLOT)
};
#define OV_CTL_SLOTS (0 OV_CTL_SLOT_LIST(OV_ENTRY_POINT_COUNT))
// Device layers keep and call only the first 20 slots.
#define OV_CTL_DEVICE_SLOTS 20

// ---------------------------------------------------------------------------------
// Layout checks for both targets

static_assert(OV_CTL_SLOTS == 22, "OvCtlFunctionTable has 22 slots");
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
#endif
