// Application connections. The application list is not kept yet: every open is refused
// with "unsupported" and there is never an application to close or grab.
#include "srv.h"

OvAppHdl* OVAPI OvCtlOpen(const wchar_t* name, uint32_t mode, OvOpenRequest* request, uint32_t protocol,
                          uint32_t* error) {
    if (error) *error = HVT_UNSUPPORTED;
    return nullptr;
}

HvtErrorCode OVAPI OvCtlClose(OvAppHdl* app, uint32_t protocol) { return HVT_INVALID_HANDLE; }

HvtErrorCode OVAPI OvCtlGrabDevice(OvAppHdl* app, uint32_t mode) { return HVT_INVALID_HANDLE; }

HvtErrorCode OVAPI OvCtlReleaseDevice(OvAppHdl* app) { return HVT_INVALID_HANDLE; }

void OvCloseAllApps() {}
