// The test build of the layer plays the simulator's devices.
#include "backend_sim.h"

namespace hidport {
HidBackend& Backend() { return SimulatedBackend(); }
}
