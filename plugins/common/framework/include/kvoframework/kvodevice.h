// The device over the window-message link, the one the framework's plug-ins open:
// CKvoDeviceInterface::Open<CKvoDevice>. Its code is CKvoDeviceT's (kvodevicet.h), its
// link CKvoVelarion's (kvovelarion.h), where the lifecycle and the threads are stated.
#pragma once
#include "kvodevicet.h"
#include "kvovelarion.h"

typedef CKvoDeviceT<CKvoVelarion> CKvoDevice;
