// Settings-sync packets exchanged between the UI layer and applications, with their
// operation and item codes. Little-endian; every field 32-bit.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Operations
enum {
    ZI_SYNC_OP_COMMAND = 1,
    ZI_SYNC_OP_GET = 2,
    ZI_SYNC_OP_SET = 3,
};

// Items
enum {
    ZI_SYNC_ITEM_VERSION = 1,
    ZI_SYNC_ITEM_QUERY = 2,
    ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS = 4,
    ZI_SYNC_ITEM_FUNCTION = 5,
    ZI_SYNC_ITEM_BUTTON_ASSIGNMENT = 6,
    ZI_SYNC_ITEM_BUTTON_ASSIGNMENT_ABSOLUTE = 7,
    ZI_SYNC_ITEM_BUTTON_NAME = 8,
    ZI_SYNC_ITEM_AXIS_LABEL = 9,
    ZI_SYNC_ITEM_ORIENTATION = 10,
    ZI_SYNC_ITEM_FILTER = 11,
    ZI_SYNC_ITEM_AXES_STATE = 12,
    ZI_SYNC_ITEM_INFO_LINE = 13,
    ZI_SYNC_ITEM_SCALE_OVERALL = 14,
    ZI_SYNC_ITEM_SCALE_TX = 15,
    ZI_SYNC_ITEM_SCALE_TY = 16,
    ZI_SYNC_ITEM_SCALE_TZ = 17,
    ZI_SYNC_ITEM_SCALE_RX = 18,
    ZI_SYNC_ITEM_SCALE_RY = 19,
    ZI_SYNC_ITEM_SCALE_RZ = 20,
    ZI_SYNC_ITEM_INVOKE_ABSOLUTE_FUNCTION = 21,
};

// Selectors of ZI_SYNC_ITEM_FILTER
enum {
    ZI_SYNC_FILTER_TRANSLATIONS = 1,
    ZI_SYNC_FILTER_ROTATIONS = 2,
    ZI_SYNC_FILTER_DOMINANT = 3,
};

#define ZI_SYNC_HEADER_BYTES 16
// The largest packet: it must fit into an event record after its 32-bit type.
#define ZI_SYNC_PACKET_MAX_BYTES 5120
#define ZI_SYNC_DATA_BYTES (ZI_SYNC_PACKET_MAX_BYTES - ZI_SYNC_HEADER_BYTES)

// A packet is `size` bytes long (header included); the data that follows the header
// depends on the item. Shorter packets may live in shorter buffers: read only `size`.
typedef struct ZiSyncPacket {
    uint32_t size;
    int32_t hashCode;   // only the low 16 bits are compared
    uint32_t opCode;    // ZI_SYNC_OP_*
    uint32_t itemCode;  // ZI_SYNC_ITEM_*
    union {
        int32_t words[ZI_SYNC_DATA_BYTES / 4];
        float values[ZI_SYNC_DATA_BYTES / 4];
        uint8_t bytes[ZI_SYNC_DATA_BYTES];
    } data;
} ZiSyncPacket;

static_assert(sizeof(ZiSyncPacket) == ZI_SYNC_PACKET_MAX_BYTES, "ZiSyncPacket maximum size");
static_assert(offsetof(ZiSyncPacket, data) == ZI_SYNC_HEADER_BYTES, "ZiSyncPacket data offset");
