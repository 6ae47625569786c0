// This build's device: the device over the window-message link. (A build whose plug-in
// reaches the driver through another link names that link here instead; the device's
// code stays the one in kvodevicet.h.)
#pragma once
#include "kvodevicet.h"
#include "kvovelarion.h"

typedef CKvoDeviceT<CKvoVelarion> CKvoDevice;
