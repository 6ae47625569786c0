// The device-layer contract: a library in the server's OvDev folder that finds and opens
// one device and turns what it sends into event records.
//
// Lifecycle, every entry point on the server's one thread:
// 1. The server loads the library and binds the thirteen entry points of
//    OV_DEV_ENTRY_POINT_LIST by name, in order; a library that lacks one is unloaded.
// 2. OvDevGetInfo fills the server's OvDevLayerInfo. Version rule: a layer whose
//    interfaceVersion is not above 1 is unloaded; layers report OV_DEV_INTERFACE_VERSION.
// 3. OvDevInit(callback table, version, command line): 0 = usable. The layer keeps the
//    first OV_CTL_DEVICE_SLOTS slots and calls no other. A layer that fails is terminated
//    (OvDevTerm) and unloaded.
// 4. OvDevOpen(device): the server sets the port name of its OvDeviceInfo first; 0 =
//    opened, 19 = the model is no longer supported. A layer whose device is not accepted
//    is closed (when it opened one), terminated and unloaded. Device discovery runs
//    OvDevInit and OvDevOpen of one library again for every port it probes, without
//    OvDevTerm in between: the layer takes the last table and version it was given.
// 5. While the device is open the server waits on OvDeviceInfo.waitHandle and, when it
//    is signalled, calls OvDevParse until it answers 0 (5 = an event copied into the
//    record, 6 = input consumed, 17 = closed).
//    The commands (OvDevBeep, OvDevRezero, OvDevOutOfBand) and the queries
//    (OvDevGetCurrentDeviceInfo, OvDevGetButtonName, OvDevGetDeviceImageFileName) come
//    at any time in between, mostly through the server's callbacks. OvDevReset is bound
//    but not called by this server.
// 6. At shutdown OvDevClose (when a device is open), OvDevTerm, and the library is unloaded.
// Threads: a layer may run threads of its own from OvDevInit or OvDevOpen on and ends them
// in OvDevClose or OvDevTerm; from them it calls only OvCtlLog and OvCtlLogFormat, and it
// hands events over by signalling the wait handle.
// Ownership: OvDevLayerInfo, OvDeviceInfo and the event records are the server's; the
// layer fills them during the call. The handles in OvDeviceInfo are the layer's until
// OvDevClose.
#pragma once
#include "ovctl.h"

#define OV_DEV_INTERFACE_VERSION 2    // OvDevLayerInfo.interfaceVersion of a usable layer

#define OV_DEV_ENTRY_POINT_LIST(X)                                                                                 \
    X(void, OvDevGetInfo, (OvDevLayerInfo* info))                                                                  \
    X(HvtErrorCode, OvDevOpen, (OvDeviceInfo* device))                                                             \
    X(HvtErrorCode, OvDevClose, (void))                                                                            \
    X(HvtErrorCode, OvDevParse, (ZiHvtEvent* event)) /* 5 event copied, 0 none pending, 6 consumed, 17 closed */   \
    X(HvtErrorCode, OvDevReset, (void))                                                                            \
    X(HvtErrorCode, OvDevBeep, (const char* pattern))                                                              \
    X(HvtErrorCode, OvDevRezero, (void))                                                                           \
    X(HvtErrorCode, OvDevOutOfBand, (ZiHvtEvent* event))                                                           \
    X(HvtErrorCode, OvDevInit,                                                                                     \
      (const OvCtlFunctionTable* table, const OvDriverVersion* version, const wchar_t* const* cmdLine))            \
    X(void, OvDevTerm, (void))                                                                                     \
    X(HvtErrorCode, OvDevGetCurrentDeviceInfo, (OvDeviceInfo* device))                                             \
    X(HvtErrorCode, OvDevGetButtonName, (uint32_t button, char* name))  /* names of at most 7 characters */        \
    X(HvtErrorCode, OvDevGetDeviceImageFileName,                                                                   \
      (char* path, uint32_t* length))  /* length in characters, terminator included */

OV_DEV_ENTRY_POINT_LIST(OV_ENTRY_POINT_TYPE)
#define OV_DEV_ENTRY_POINTS (0 OV_DEV_ENTRY_POINT_LIST(OV_ENTRY_POINT_COUNT))
static_assert(OV_DEV_ENTRY_POINTS == 13, "thirteen device-layer entry points");

// The exports, declared so that a layer's definitions are checked against the types.
#ifdef __cplusplus
extern "C" {
#endif
OV_DEV_ENTRY_POINT_LIST(OV_ENTRY_POINT_DECLARATION)
#ifdef __cplusplus
}
#endif
