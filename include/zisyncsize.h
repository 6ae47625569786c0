// The sizes of settings-sync packets: the one rule by which every side checks a packet
// before it reads the packet's data (the window-message transport for a packet sent
// whole, the UI layer for every packet). A packet is well formed when its size lies
// between the header (ZI_SYNC_HEADER_BYTES) and ZI_SYNC_PACKET_MAX_BYTES, holds every
// data word its operation and item read, and, for an item with a text, holds the text's
// terminating UTF-16 NUL. Get requests carry at most the item's index; set packets (and
// the answers to gets) the item's whole data; commands only the function number of
// ZI_SYNC_ITEM_INVOKE_ABSOLUTE_FUNCTION. Any other operation reads no data.
#pragma once
#include <stdint.h>
#include "zi.h"

// The bytes a packet of this operation and item must hold (header included). An item
// with a text sets *textAt to the offset where the text begins (else 0); the size then
// counts at least its terminator.
static inline uint32_t ZiSyncNeededBytes(uint32_t opCode, uint32_t itemCode, uint32_t* textAt) {
    // Per item: the size of a set packet, where its text begins, whether a get carries an index.
    static const struct { uint16_t setBytes, textAt, getIndexed; } kItems[] = {
        {16, 0, 0},    // 0
        {24, 0, 0},    // ZI_SYNC_ITEM_VERSION: major, minor
        {16, 0, 0},    // ZI_SYNC_ITEM_QUERY
        {16, 0, 0},    // 3
        {20, 0, 0},    // ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS: n
        {26, 24, 1},   // ZI_SYNC_ITEM_FUNCTION: index, function, label
        {24, 0, 1},    // ZI_SYNC_ITEM_BUTTON_ASSIGNMENT: button, function index
        {24, 0, 0},    // ZI_SYNC_ITEM_BUTTON_ASSIGNMENT_ABSOLUTE: button, function
        {22, 20, 0},   // ZI_SYNC_ITEM_BUTTON_NAME: button, name
        {22, 20, 1},   // ZI_SYNC_ITEM_AXIS_LABEL: axis, label
        {40, 0, 0},    // ZI_SYNC_ITEM_ORIENTATION: six axes
        {24, 0, 1},    // ZI_SYNC_ITEM_FILTER: filter, state
        {20, 0, 0},    // ZI_SYNC_ITEM_AXES_STATE: state
        {22, 20, 0},   // ZI_SYNC_ITEM_INFO_LINE: duration, text
        {20, 0, 0},    // ZI_SYNC_ITEM_SCALE_OVERALL: value
        {20, 0, 0},    // ZI_SYNC_ITEM_SCALE_TX
        {20, 0, 0},    // ZI_SYNC_ITEM_SCALE_TY
        {20, 0, 0},    // ZI_SYNC_ITEM_SCALE_TZ
        {20, 0, 0},    // ZI_SYNC_ITEM_SCALE_RX
        {20, 0, 0},    // ZI_SYNC_ITEM_SCALE_RY
        {20, 0, 0},    // ZI_SYNC_ITEM_SCALE_RZ
        {16, 0, 0},    // ZI_SYNC_ITEM_INVOKE_ABSOLUTE_FUNCTION (a command)
    };
    const uint32_t h = ZI_SYNC_HEADER_BYTES;
    const int known = itemCode < sizeof(kItems) / sizeof(kItems[0]);
    *textAt = 0;
    switch (opCode) {
    case ZI_SYNC_OP_COMMAND:
        return itemCode == ZI_SYNC_ITEM_INVOKE_ABSOLUTE_FUNCTION ? h + 4 : h;
    case ZI_SYNC_OP_GET:
        return known && kItems[itemCode].getIndexed ? h + 4 : h;
    case ZI_SYNC_OP_SET:
        if (!known) return h;
        *textAt = kItems[itemCode].textAt;
        return kItems[itemCode].setBytes;
    default:
        return h;
    }
}

// True when a UTF-16 NUL lies in the bytes from textAt to size.
static inline int ZiSyncTextEnds(const void* packet, uint32_t textAt, uint32_t size) {
    const uint8_t* b = (const uint8_t*)packet;
    for (uint32_t o = textAt; o + 1 < size; o += 2)
        if (b[o] == 0 && b[o + 1] == 0) return 1;
    return 0;
}

// The whole rule for a packet whose size bytes are at hand.
static inline int ZiSyncWellFormed(const ZiSyncPacket* p) {
    if (p->size < ZI_SYNC_HEADER_BYTES || p->size > ZI_SYNC_PACKET_MAX_BYTES) return 0;
    uint32_t textAt = 0;
    if (p->size < ZiSyncNeededBytes(p->opCode, p->itemCode, &textAt)) return 0;
    return !textAt || ZiSyncTextEnds(p, textAt, p->size);
}
