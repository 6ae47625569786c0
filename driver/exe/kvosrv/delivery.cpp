// Event and sync delivery to the current target's transports. Without connected
// applications nothing can be delivered: events and packets are refused as unsupported.
#include "srv.h"

int32_t OVAPI OvCtlSendEvent(ZiHvtEvent* event) {
    if (!event) return HVT_INVALID_ARGUMENT;
    return HVT_UNSUPPORTED;
}

int32_t OVAPI OvCtlSendSync(ZiSyncPacket* packet) {
    if (!packet) return HVT_INVALID_ARGUMENT;
    return HVT_UNSUPPORTED;
}

uint32_t OVAPI OvCtlCheckSyncHash(uint16_t hash) { return 0; }
