// Connections: one named map with an event ring per application, the entries written
// into it, the notifications posted for them, and the authenticity mark.
#include <stdio.h>
#include <string.h>
#include "h80mark.h"
#include "h80state.h"
#include "h80texts.h"

// Carries events and sync packets from the driver to applications through rings in shared memory.
// H80CreateConnection claims an unused map name and links the connection into g_h80.connections.
// The two write functions check the room, copy an entry in, publish the head, post a window
// message and only then move the sequence number on. The driver writes at its private head, while
// the client moves the tail as it reads. H80RemoveSharedObjects takes down the connections
// together with the request map and named objects that H80CreateRequestMap set up.
static SECURITY_ATTRIBUTES* SharedAttributes() {
    // The user's default security; handles are inheritable.
    static SECURITY_ATTRIBUTES sa = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return &sa;
}

// Numbers run from 1 to 65535 and wrap back to 1, so 0 never numbers an entry.
static uint16_t NextSequence(uint16_t s) { return s == 0xFFFF ? 1 : (uint16_t)(s + 1); }

static void Notify(H80Connection* c, uint32_t kind, uint16_t sequence, bool withCounter) {
    WPARAM w = (WPARAM)H80NotifyWParam(withCounter ? g_h80.eventCounter : 0u, (uint32_t)c->number);
    LPARAM l = (LPARAM)H80NotifyLParam(kind, sequence);
    // Until the connection has a message number of its own, the one registered in OvTransInit
    // stands in.
    PostMessageW(c->window, c->messageId ? c->messageId : g_h80.messageId, w, l);
}

H80Connection* H80CreateConnection(HWND window) {
    H80Connection* c = (H80Connection*)calloc(1, sizeof(H80Connection));
    if (!c) return nullptr;
    c->sequence = 1;
    c->window = window;
    // The search begins at the shared counter and tries each number at most once, so it ends even
    // when all names are taken.
    for (int tries = 0; tries < H80_MAX_CONNECTIONS && !c->mapping; ++tries) {
        wchar_t name[32];
        _snwprintf(name, 31, H80_CONNECTION_MAP_FORMAT, g_h80.connectionCounter);
        name[31] = 0;
        HANDLE m = CreateFileMappingW(INVALID_HANDLE_VALUE, SharedAttributes(), PAGE_READWRITE, 0,
                                      sizeof(H80ConnectionMap), name);
        // A name already in use still yields a valid handle, but to the existing map. Only the
        // last error tells the two cases apart, so it must be read before another call changes it.
        if (m && GetLastError() != ERROR_ALREADY_EXISTS) {
            c->mapping = m;
            c->number = g_h80.connectionCounter;
        } else if (m) {
            CloseHandle(m);
        }
        if (!c->mapping) g_h80.connectionCounter = (g_h80.connectionCounter + 1) % H80_MAX_CONNECTIONS;
    }
    if (!c->mapping) {
        free(c);
        return nullptr;
    }
    c->view = (H80ConnectionMap*)MapViewOfFile(c->mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(H80ConnectionMap));
    if (!c->view) {
        CloseHandle(c->mapping);
        free(c);
        return nullptr;
    }
    c->view->head = 0;
    c->view->tail = 0;
    g_h80.connectionCounter = (g_h80.connectionCounter + 1) % H80_MAX_CONNECTIONS;
    c->next = g_h80.connections;
    g_h80.connections = c;
    return c;
}

static void Unlink(H80Connection* connection) {
    for (H80Connection** p = &g_h80.connections; *p; p = &(*p)->next) {
        if (*p == connection) {
            *p = connection->next;
            return;
        }
    }
}

static void FreeConnection(H80Connection* c) {
    if (c->view) UnmapViewOfFile(c->view);
    if (c->mapping) CloseHandle(c->mapping);
    free(c);
}

void H80CloseConnection(H80Connection* connection) {
    if (!connection) return;
    Unlink(connection);
    FreeConnection(connection);
}

// Empties the ring by setting both offsets and the driver's own head to 0. The notice uses up a
// sequence number although no entry is written, and that number is returned.
uint16_t H80FlushConnection(H80Connection* c) {
    c->view->tail = 0;
    c->head = 0;
    c->view->head = 0;
    uint16_t sequence = c->sequence;
    Notify(c, H80_KIND_FLUSH, sequence, false);
    c->sequence = NextSequence(c->sequence);
    return sequence;
}

// One byte stays unused, because head equal to tail means an empty ring. With head 100 and tail
// 300 there are 300 - 100 - 1 = 199 bytes, and two headers of 4 leave 191.
uint32_t H80FreeSpace(uint32_t head, uint32_t tail, int headers) {
    if (head >= H80_RING_BYTES || tail >= H80_RING_BYTES) return 0;   // a damaged ring takes nothing
    int64_t free = head < tail ? (int64_t)tail - head - 1 : (int64_t)H80_RING_BYTES - 1 - head + tail;
    free -= 4 * headers;
    return free < 0 ? 0 : (uint32_t)free;
}

// Wraps at the ring's end but does not look at the tail, so the caller must have checked the room.
// The new head stays private until PutEntry publishes it.
static void PutBytes(H80Connection* c, const void* data, uint32_t size) {
    const uint8_t* p = (const uint8_t*)data;
    uint32_t h = c->head;
    for (uint32_t i = 0; i < size; ++i) {
        c->view->ring[h] = p[i];
        h = (h + 1) % H80_RING_BYTES;
    }
    c->head = h;
}

// Writes one entry (sequence, length, payload in two parts) and publishes the new head.
static uint16_t PutEntry(H80Connection* c, const void* first, uint32_t firstSize, const void* rest,
                         uint32_t restSize) {
    uint16_t sequence = c->sequence;
    // Counts the payload alone, without the four header bytes.
    uint16_t length = (uint16_t)(firstSize + restSize);
    PutBytes(c, &sequence, 2);
    PutBytes(c, &length, 2);
    if (firstSize) PutBytes(c, first, firstSize);
    if (restSize) PutBytes(c, rest, restSize);
    // The entry's bytes must be visible before the head that announces them, or the client could
    // read a half-written entry.
    MemoryBarrier();
    c->view->head = c->head;
    return sequence;
}

void H80RefreshMark() { g_h80.mark = H80MarkOfDay(H80MarkDay()); }

// Carries one bit of the mark in the lowest bit of the period. The counter picks the bit, slot 0
// taking bit 31 and slot 31 taking bit 0. A period of 17 becomes 16 for a 0 bit and stays 17 for a
// 1 bit.
void H80MarkPeriod(ZiHvtEvent* event) {
    g_h80.eventCounter = (uint8_t)(g_h80.eventCounter + 1);
    unsigned slot = g_h80.eventCounter % 32;
    if (slot == 31) H80RefreshMark();
    int32_t period = event->u.motion.period;
    if (period == 0) return;
    // With a 0 bit, 1 would turn into 0, which the test above takes as nothing to mark. Starting
    // from 2 gives 2 or 3.
    if (period == 1) period = 2;
    uint32_t bit = (g_h80.mark >> (31 - slot)) & 1u;
    event->u.motion.period = (int32_t)(((uint32_t)period & ~1u) | bit);
}

// A button needs 96 bytes and two headers, 104 in all; a zero event needs 48 and one header, 52.
// When the room is short the event is dropped, but the client is still notified. Marking changes
// the period in the caller's own event.
int32_t H80WriteEvent(H80Connection* c, ZiHvtEvent* event) {
    uint32_t type = event->type;
    if (type == ZI_EVENT_MOTION || type == ZI_EVENT_COMBO || type == ZI_EVENT_ZERO) H80MarkPeriod(event);
    uint32_t payload = ZI_EVENT_MOTION_BYTES, required = 96;
    int headers = 2;
    if (type == ZI_EVENT_ZERO) {
        required = 48;
        headers = 1;
    } else if (type != ZI_EVENT_BUTTON && type != ZI_EVENT_MOTION && type != ZI_EVENT_COMBO) {
        payload = sizeof(ZiHvtEvent);
        required = sizeof(ZiHvtEvent) + 48;
    }
    // Motion stops short of a full ring: it leaves the room of one more event with its
    // headers, so a client that falls behind loses motion (the next one replaces it) but
    // still gets the button change or the return to rest that follows.
    uint32_t kept = (type == ZI_EVENT_MOTION || type == ZI_EVENT_COMBO) ? 96 + 2 * H80_ENTRY_HEADER_BYTES : 0;
    uint32_t tail = c->view->tail;
    if (H80FreeSpace(c->head, tail, headers) < required + kept) {
        if (g_h80.ctl.OvCtlLog) {
            wchar_t text[160];
            _snwprintf(text, 159, L"h80trans:OvTransSendEvent: Error: Buffer full.  Ignoring new event type=%d.  "
                                  L"Resignaling last event.\n", (int)type);
            text[159] = 0;
            g_h80.ctl.OvCtlLog(text);
        }
        Notify(c, type, c->sequence, true);
        return HVT_SHM_NO_ANSWER;
    }
    uint16_t sequence = PutEntry(c, event, payload, nullptr, 0);
    // Posted after the head is published, so the entry is already in the ring when the message
    // arrives.
    Notify(c, type, sequence, true);
    c->sequence = NextSequence(c->sequence);
    return 0;
}

int32_t H80WriteSync(H80Connection* c, const ZiSyncPacket* packet) {
    if (packet->size < ZI_SYNC_HEADER_BYTES) return HVT_INVALID_ARGUMENT;
    if (packet->size > ZI_SYNC_PACKET_MAX_BYTES) {
        H80LogFormat(1, H80_TXT_SYNC_TOO_BIG, (int)(packet->size + 4), (int)sizeof(ZiHvtEvent));
        return HVT_BUFFER_TOO_SMALL;
    }
    // A 4-byte kind goes ahead of the packet, so 100 packet bytes make a payload of 104 and take
    // 108 with the header.
    uint32_t length = packet->size + 4;
    uint32_t tail = c->view->tail;
    if (H80FreeSpace(c->head, tail, 1) < length) {
        H80LogFormat(1, H80_TXT_NO_ROOM);
        return HVT_BUFFER_TOO_SMALL;
    }
    g_h80.eventCounter = (uint8_t)(g_h80.eventCounter + 1);
    uint32_t kind = H80_KIND_SYNC;
    uint16_t sequence = PutEntry(c, &kind, 4, packet, packet->size);
    Notify(c, H80_KIND_SYNC, sequence, true);
    c->sequence = NextSequence(c->sequence);
    return 0;
}

void H80RemoveSharedObjects() {
    if (!g_h80.owned) return;
    DWORD w = g_h80.dvrLock ? WaitForSingleObject(g_h80.dvrLock, H80_LOCK_WAIT_MS) : WAIT_FAILED;
    bool locked = w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
    // OvTransInit in another process reads a stamp of 0 as no driver running.
    if (g_h80.map) g_h80.map->stamp = 0;
    while (g_h80.connections) {
        H80Connection* c = g_h80.connections;
        g_h80.connections = c->next;
        PostMessageW(c->window, c->messageId ? c->messageId : g_h80.messageId, (WPARAM)(c->number & 0xFF),
                     (LPARAM)((uint32_t)H80_KIND_END << 16));
        FreeConnection(c);
    }
    // The cleanup goes on even if the wait timed out, so the lock is released only when it was
    // obtained.
    if (locked) ReleaseMutex(g_h80.dvrLock);
    // Windows lets only the thread that took a mutex release it, here the one that ran
    // H80CreateRequestMap.
    if (g_h80.ownerHeld) ReleaseMutex(g_h80.owner);
    g_h80.ownerHeld = false;
    HANDLE* handles[] = {&g_h80.appPoke, &g_h80.dvrPoke, &g_h80.appLock, &g_h80.dvrLock, &g_h80.owner};
    for (HANDLE* h : handles) {
        if (*h) CloseHandle(*h);
        *h = nullptr;
    }
    if (g_h80.map) UnmapViewOfFile(g_h80.map);
    if (g_h80.mapping) CloseHandle(g_h80.mapping);
    g_h80.map = nullptr;
    g_h80.mapping = nullptr;
    g_h80.owned = false;
}
