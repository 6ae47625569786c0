// The UI-layer contract: the library in the server's OvUi folder that filters the device's
// events, assigns its buttons by the configuration of the application in front, keeps
// settings in step with applications and shows the panel.
//
// Lifecycle, every entry point on the server's one thread:
// 1. The server loads each library of the folder in turn and binds the seventeen entry
//    points of OV_UI_ENTRY_POINT_LIST by name, in order; a library that lacks one is
//    unloaded. OvUiGetInfo fills the table's name (OV_UI_NAME_CHARS).
// 2. OvUiInit(callback table, version, command line, initData set to 0): 0 = the UI
//    layer, and the server binds no other; a library that fails is unloaded without
//    OvUiTerm. This happens after the device is open and before the transports load.
// 3. While the server runs: OvUiFilter for every device event before it is delivered
//    (6 = consumed); OvUiServiceRequest for every message the server takes from its
//    queue (6 = handled, not dispatched); OvUiOutOfBand for every out-of-band request
//    before the device layer sees it (6 = taken); OvUiSetMode when the panel is to be
//    shown or hidden; OvUiSetAppHdl when the arbitration picks another target (null: none),
//    OvUiCloseAppHdl when an application leaves; the configuration queries
//    (OvUiCheckForConfig, OvUiGetConfigProtocol, OvUiGetConfigProtocolEx,
//    OvUiMatchConfigProtocol, OvUiGetConfigInt32Value) while the server connects and
//    arbitrates. The transports call OvUiHandleSyncPacket and OvUiHandleSyncPacketReply
//    through the table that OvCtlGetUiTable gives. OvUiIsForeground is bound but not
//    called by this server.
// 4. At shutdown (or on the server's shutdown message, which comes first) OvUiTerm, and
//    the library is unloaded; a second termination finds nothing bound.
// Version rule: none; the UI layer receives OvDriverVersion and the server checks no
// version of it.
// Ownership: OvUiTable is the server's; its layout is shared with the transports, which
// reach the sync entry points through its address. OvAppHdl records handed to the layer
// are the server's; events, messages and packets are the caller's for the call.
#pragma once
#include "ovctl.h"

#define OV_UI_ENTRY_POINT_LIST(X)                                                                                  \
    X(void, OvUiGetInfo, (wchar_t* name))  /* OV_UI_NAME_CHARS characters */                                       \
    X(HvtErrorCode, OvUiFilter, (ZiHvtEvent* event))  /* 6 consumed */                                             \
    X(HvtErrorCode, OvUiSetMode, (int32_t mode))                                                                   \
    X(HvtErrorCode, OvUiServiceRequest, (MSG* message))  /* 6 handled: not dispatched */                           \
    X(uint32_t, OvUiIsForeground, (void))                                                                          \
    X(HvtErrorCode, OvUiInit,                                                                                      \
      (const OvCtlFunctionTable* table, const OvDriverVersion* version, const wchar_t* const* cmdLine,             \
       uint32_t* initData))                                                                                        \
    X(HvtErrorCode, OvUiSetAppHdl, (const OvAppHdl* app))                                                          \
    X(HvtErrorCode, OvUiCloseAppHdl, (const OvAppHdl* app))                                                        \
    X(void, OvUiTerm, (void))                                                                                      \
    X(HvtErrorCode, OvUiOutOfBand, (ZiHvtEvent* event))  /* 6 consumed */                                          \
    X(HvtErrorCode, OvUiCheckForConfig, (const wchar_t* exeName, wchar_t* path))  /* path: 260 characters */       \
    X(HvtErrorCode, OvUiGetConfigProtocol, (const wchar_t* fileName, int32_t* protocol))                           \
    X(HvtErrorCode, OvUiGetConfigProtocolEx, (const wchar_t* filePath, int32_t* protocol))                         \
    X(HvtErrorCode, OvUiGetConfigInt32Value, (const OvAppHdl* app, const wchar_t* key, int32_t* value))            \
    X(HvtErrorCode, OvUiHandleSyncPacket, (ZiSyncPacket* packet))                                                  \
    X(HvtErrorCode, OvUiMatchConfigProtocol,                                                                       \
      (const wchar_t* exeName, int32_t protocol, wchar_t* path, int32_t pathChars))                                \
    X(HvtErrorCode, OvUiHandleSyncPacketReply, (ZiSyncPacket* packet, uint32_t* length))

OV_UI_ENTRY_POINT_LIST(OV_ENTRY_POINT_TYPE)
#define OV_UI_ENTRY_POINTS (0 OV_UI_ENTRY_POINT_LIST(OV_ENTRY_POINT_COUNT))
static_assert(OV_UI_ENTRY_POINTS == 17, "seventeen UI-layer entry points");

// The bound UI layer, owned by the server; the transports reach the sync entry points
// through the address OvCtlGetUiTable hands out.
struct OvUiTable {
    wchar_t name[OV_UI_NAME_CHARS];   // filled by OvUiGetInfo
    OV_UI_ENTRY_POINT_LIST(OV_ENTRY_POINT_SLOT)
    HMODULE module;
};

#if defined(_WIN64)
static_assert(sizeof(OvUiTable) == 304, "OvUiTable (x64)");
static_assert(offsetof(OvUiTable, OvUiHandleSyncPacket) == 160 + 14 * 8, "OvUiTable sync entry (x64)");
#else
static_assert(sizeof(OvUiTable) == 232, "OvUiTable (x86)");
static_assert(offsetof(OvUiTable, OvUiHandleSyncPacket) == 160 + 14 * 4, "OvUiTable sync entry (x86)");
#endif

// The exports, declared so that a layer's definitions are checked against the types.
#ifdef __cplusplus
extern "C" {
#endif
OV_UI_ENTRY_POINT_LIST(OV_ENTRY_POINT_DECLARATION)
#ifdef __cplusplus
}
#endif
