// The simulated devices of simdevice.dll behind the USB layer's backend seam: the layer's test
// build (HidPortSim) and its own tests link this backend.
#pragma once
#include "hidbackend.h"

namespace hidport {
HidBackend& SimulatedBackend();
}
