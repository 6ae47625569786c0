// The transport-layer contract: a library in the server's OvTrans folder that carries
// events and settings-sync packets to connected applications over one protocol and hands
// their connections and requests to the server through its callbacks.
//
// Lifecycle, every entry point on the server's one thread:
// 1. The server loads the library and binds the eight entry points of
//    OV_TRANS_ENTRY_POINT_LIST by name, in order; a library that lacks one is unloaded.
// 2. The server clears protocol, transClass and eventMask of the transport's
//    OvTransRecord and calls OvTransGetInfo, which fills them and the description text.
//    A second transport of the same protocol, or one that the -protocol option excludes,
//    is unloaded. At most OV_MAX_TRANSPORTS are loaded.
// 3. OvTransInit(callback table, version, command line, initData, retValue), while the
//    server's hidden transport window exists: retValue 0 = usable, and the result is the
//    transport's wait handle (null: none). A transport that fails is unloaded without
//    OvTransTerm.
// 4. Each time the wait handle is signalled the server calls OvTransServiceRequest. The
//    transport connects applications with OvCtlOpen and lets them go with OvCtlClose.
//    The server delivers with OvTransSendEvent (only event types whose bit is in
//    eventMask) and OvTransSendSync, asks protocol-5 transports OvTransIsValidHdl in its
//    arbitration, and calls OvTransCloseHdl when an application leaves through another
//    transport or the server closes it.
// 5. At shutdown OvTransTerm, and the library is unloaded.
// Version rule: none; transports receive OvDriverVersion and check nothing.
// Threads: a transport may run threads of its own that call nothing of the server.
// Ownership: OvTransRecord and its description buffer (OV_TRANS_DESCRIPTION_CHARS) are
// the server's. OvAppHdl records are the server's; openData.connection is the
// transport's own per-application data, freed by the transport on OvTransCloseHdl or
// OvTransTerm. A transport reaches the UI layer's sync entry points through the
// OvUiTable address that OvCtlGetUiTable gives (ovuilayer.h).
#pragma once
#include "ovctl.h"

#define OV_TRANS_ENTRY_POINT_LIST(X)                                                                               \
    X(HANDLE, OvTransInit,                                                                                         \
      (const OvCtlFunctionTable* table, const OvDriverVersion* version, const wchar_t* const* cmdLine,             \
       uint32_t* initData, uint32_t* retValue))                                                                    \
    X(void, OvTransTerm, (void))                                                                                   \
    X(int32_t, OvTransServiceRequest, (void))                                                                      \
    X(int32_t, OvTransSendEvent, (OvAppHdl* app, ZiHvtEvent* event))                                               \
    X(int32_t, OvTransIsValidHdl, (OvAppHdl* app))                                                                 \
    X(int32_t, OvTransCloseHdl, (OvAppHdl* app))                                                                   \
    X(int32_t, OvTransGetInfo, (OvTransRecord* record))                                                            \
    X(int32_t, OvTransSendSync, (ZiSyncPacket* packet, OvAppHdl* app))

OV_TRANS_ENTRY_POINT_LIST(OV_ENTRY_POINT_TYPE)
#define OV_TRANS_ENTRY_POINTS (0 OV_TRANS_ENTRY_POINT_LIST(OV_ENTRY_POINT_COUNT))
static_assert(OV_TRANS_ENTRY_POINTS == 8, "eight transport entry points");

// One loaded transport, owned by the server. OvTransGetInfo fills protocol, transClass,
// eventMask and the text that description points to (OV_TRANS_DESCRIPTION_CHARS).
struct OvTransRecord {
    uint32_t protocol;      // OvTransportProtocol
    uint32_t transClass;
    uint32_t eventMask;     // bit n: carries ZiEventType n
    wchar_t* description;
    OV_TRANS_ENTRY_POINT_LIST(OV_ENTRY_POINT_SLOT)
    HMODULE module;
};

#if defined(_WIN64)
static_assert(sizeof(OvTransRecord) == 96, "OvTransRecord (x64)");
static_assert(offsetof(OvTransRecord, OvTransInit) == 24, "OvTransRecord entry points (x64)");
#else
static_assert(sizeof(OvTransRecord) == 52, "OvTransRecord (x86)");
static_assert(offsetof(OvTransRecord, OvTransInit) == 16, "OvTransRecord entry points (x86)");
#endif

// The exports, declared so that a transport's definitions are checked against the types.
#ifdef __cplusplus
extern "C" {
#endif
OV_TRANS_ENTRY_POINT_LIST(OV_ENTRY_POINT_DECLARATION)
#ifdef __cplusplus
}
#endif
