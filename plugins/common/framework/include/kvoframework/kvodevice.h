// This build's device: the device over the window-message link, or, in a plug-in build
// that defines KVO_ZI_LINK, over the link through the client library (kvozitransport.h,
// beside that plug-in). The device's code stays the one in kvodevicet.h.
#pragma once
#include "kvodevicet.h"

#ifdef KVO_ZI_LINK
#include "kvozitransport.h"
typedef CKvoDeviceT<CKvoZiTransport> CKvoDevice;
#else
#include "kvovelarion.h"
typedef CKvoDeviceT<CKvoVelarion> CKvoDevice;
#endif
