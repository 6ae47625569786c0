// The simulated devices of simdevice.dll behind the layer's backend seam (test builds).
#pragma once
#include "hidbackend.h"

namespace hidport {
HidBackend& SimulatedBackend();
}
