// Events: each "HovantaMessage00" notification announces one entry in the connection's
// ring; ZiGetEvent takes that entry (ZiPeekEvent only reads it) and hands it over as a
// ZiHvtEvent, or to the registered callback.
#include <string.h>
#include "zilib.h"

using namespace zilib;

namespace {

ZiEventCallback g_callback;
void* g_context;

// Bytes the driver has written and the application not yet read.
uint32_t Pending(uint32_t head, uint32_t tail) {
    return head >= tail ? head - tail : H80_RING_BYTES - tail + head;
}

void ReadBytes(const H80ConnectionMap* ring, uint32_t* tail, void* out, uint32_t n) {
    uint8_t* p = (uint8_t*)out;
    for (uint32_t i = 0; i < n; ++i) {
        p[i] = ring->ring[*tail];
        *tail = (*tail + 1) % H80_RING_BYTES;
    }
}

// Reads the next entry into the event; 5 for an entry, 6 when the ring holds none.
int32_t ReadEntry(Connection* c, ZiHvtEvent* event, bool take) {
    volatile H80ConnectionMap* ring = c->ring;
    uint32_t head = ring->head, tail = ring->tail;
    MemoryBarrier();
    if (head >= H80_RING_BYTES || tail >= H80_RING_BYTES) {
        ring->tail = head < H80_RING_BYTES ? head : 0;   // a damaged ring starts over
        return HVT_EVENT_SKIP;
    }
    uint32_t available = Pending(head, tail);
    if (available < H80_ENTRY_HEADER_BYTES) return HVT_EVENT_SKIP;
    uint16_t header[2];
    ReadBytes(c->ring, &tail, header, 4);
    uint32_t length = header[1];
    if (length > available - 4 || length > sizeof(ZiHvtEvent) || length < 4) {
        if (take) ring->tail = head;   // an entry that cannot be whole: drop what is there
        return HVT_EVENT_SKIP;
    }
    memset(event, 0, sizeof *event);
    ReadBytes(c->ring, &tail, event, length);
    MemoryBarrier();
    if (take) ring->tail = tail;
    // A settings-sync entry is the type word 11 followed by the packet.
    return HVT_EVENT;
}

int32_t GetEvent(ZiHandle handle, ZiEventData* data, ZiHvtEvent* event, bool take) {
    if (!data || !event) return Result(HVT_INVALID_ARGUMENT);
    if (data->message != MessageId() || MessageId() == 0) return Result(HVT_NOT_AN_EVENT);
    intptr_t i = (intptr_t)handle - 1;
    if (i < 0 || i >= ZILIB_MAX_CONNECTIONS || !Slots()[i].used) return Result(HVT_INVALID_HANDLE);
    Connection* c = &Slots()[i];
    if ((int)H80NotifyNumber((uint32_t)data->wParam) != c->number) return Result(HVT_NOT_AN_EVENT);   // another connection's
    uint32_t kind = H80NotifyKind((uint32_t)data->lParam);
    if (kind == H80_KIND_END) {
        c->driverGone = true;
        return Result(HVT_DRIVER_NOT_RUNNING);
    }
    if (c->driverGone || !c->ring) return Result(HVT_DRIVER_NOT_RUNNING);
    if (kind == H80_KIND_FLUSH) return Result(HVT_EVENT_SKIP);
    int32_t rc = ReadEntry(c, event, take);
    if (rc == HVT_EVENT && take && g_callback && g_callback(event, g_context) == 0) rc = HVT_EVENT_SKIP;
    return Result(rc);
}

// The number (from 1) of the lowest button set in a mask, or -1.
int32_t LowestButton(uint32_t mask) {
    for (int b = 0; b < 32; ++b)
        if (mask & (1u << b)) return b + 1;
    return -1;
}

bool CarriesButtons(const ZiHvtEvent* e) {
    return e->type == ZI_EVENT_BUTTON || e->type == ZI_EVENT_MOTION || e->type == ZI_EVENT_COMBO ||
           e->type == ZI_EVENT_ZERO;
}

// The lowest button of one of the event's masks, or -1.
int32_t ButtonOf(const ZiHvtEvent* event, uint32_t ZiMotionData::*mask) {
    if (!event) {
        Result(HVT_INVALID_ARGUMENT);
        return -1;
    }
    Result(HVT_OK);
    return CarriesButtons(event) ? LowestButton(event->u.motion.*mask) : -1;
}

}  // namespace

extern "C" {

void OVAPI ZiGetEventWinInit(ZiEventData* data, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!data) {
        Result(HVT_INVALID_ARGUMENT);
        return;
    }
    data->message = message;
    data->wParam = wParam;
    data->lParam = lParam;
    Result(HVT_OK);
}

int32_t OVAPI ZiIsHovantaEvent(const MSG* message, ZiEventData* data) {
    if (!message) {
        Result(HVT_INVALID_ARGUMENT);
        return 0;
    }
    bool ours = MessageId() != 0 && message->message == MessageId();
    if (ours && data) ZiGetEventWinInit(data, message->message, message->wParam, message->lParam);
    Result(HVT_OK);
    return ours ? 1 : 0;
}

int32_t OVAPI ZiGetEvent(ZiHandle handle, int32_t, ZiEventData* data, ZiHvtEvent* event) {
    return GetEvent(handle, data, event, true);
}

int32_t OVAPI ZiPeekEvent(ZiHandle handle, int32_t, ZiEventData* data, ZiHvtEvent* event) {
    return GetEvent(handle, data, event, false);
}

int32_t OVAPI ZiButtonPressed(const ZiHvtEvent* event) { return ButtonOf(event, &ZiMotionData::buttonsPressed); }

int32_t OVAPI ZiButtonReleased(const ZiHvtEvent* event) { return ButtonOf(event, &ZiMotionData::buttonsReleased); }

int32_t OVAPI RegisterCallback(ZiEventCallback callback, void* context) {
    if (!callback) return Result(HVT_INVALID_ARGUMENT);
    g_callback = callback;
    g_context = context;
    return Result(HVT_OK);
}

void OVAPI UnregisterCallback(void) {
    g_callback = nullptr;
    g_context = nullptr;
    Result(HVT_OK);
}

}  // extern "C"
