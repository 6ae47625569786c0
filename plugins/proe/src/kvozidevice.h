// The Pro/ENGINEER plug-in's device: the framework's device (kvodevicet.h) over this
// plug-in's link CKvoZiTransport (kvozitransport.h, where the lifecycle and the threads
// are stated). The plug-in opens it with CKvoDeviceInterface::Open<CKvoDevice>.
#pragma once
#include "kvoframework/kvodevicet.h"
#include "kvozitransport.h"

typedef CKvoDeviceT<CKvoZiTransport> CKvoDevice;
