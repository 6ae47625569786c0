// Whole settings-sync packets on the client side of the window-message protocol: the
// check a client makes before it reads a packet the driver sent in WM_COPYDATA, and the
// set packets a client sends that way (a button name, an information line) or queues for
// a posted "SyncSetEvent" (a button assignment). The window-level checks (the sender is
// the driver window, dwData is VWM_COPYDATA_SYNC) are the caller's.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <wchar.h>
#include "zi.h"
#include "zisyncsize.h"

// True when the cbData bytes at data hold a packet a client may read as a packet of the
// operation opCode (the driver sends set packets whole): at least the header, a size
// field no larger than cbData, every data word the item needs and, for an item with a
// text, its terminator.
static inline int VwmClientPacketReadable(const void* data, uint32_t cbData, uint32_t opCode) {
    if (!data || cbData < ZI_SYNC_HEADER_BYTES) return 0;
    const ZiSyncPacket* p = (const ZiSyncPacket*)data;
    if (p->size < ZI_SYNC_HEADER_BYTES || p->size > cbData || p->size > ZI_SYNC_PACKET_MAX_BYTES) return 0;
    uint32_t textAt = 0;
    if (p->size < ZiSyncNeededBytes(opCode, p->itemCode, &textAt)) return 0;
    return !textAt || ZiSyncTextEnds(p, textAt, p->size);
}

// A set of ZI_SYNC_ITEM_BUTTON_ASSIGNMENT: button and function number; 24 bytes.
static inline uint32_t VwmClientAssignmentPacket(ZiSyncPacket* p, int32_t hashCode, uint32_t button, uint32_t function) {
    p->size = ZI_SYNC_HEADER_BYTES + 8;
    p->hashCode = hashCode;
    p->opCode = ZI_SYNC_OP_SET;
    p->itemCode = ZI_SYNC_ITEM_BUTTON_ASSIGNMENT;
    p->data.words[0] = (int32_t)button;
    p->data.words[1] = (int32_t)function;
    return p->size;
}

// A set of an item with one word and a text (ZI_SYNC_ITEM_BUTTON_NAME: the button;
// ZI_SYNC_ITEM_INFO_LINE: the duration, 0xFFFFFFFF for as long as it stands): the
// header, the word, the UTF-16 text with its terminator and two bytes of padding, so
// 24 + 2 * length bytes. A text too long for the largest packet is cut. The size.
static inline uint32_t VwmClientTextPacket(ZiSyncPacket* p, int32_t hashCode, uint32_t itemCode, uint32_t word,
                                           const wchar_t* text, size_t length) {
    const size_t most = (ZI_SYNC_PACKET_MAX_BYTES - ZI_SYNC_HEADER_BYTES - 8) / 2;
    if (length > most) length = most;
    p->size = (uint32_t)(ZI_SYNC_HEADER_BYTES + 8 + 2 * length);
    p->hashCode = hashCode;
    p->opCode = ZI_SYNC_OP_SET;
    p->itemCode = itemCode;
    p->data.words[0] = (int32_t)word;
    uint8_t* at = p->data.bytes + 4;
    for (size_t i = 0; i < length; ++i, at += 2) {
        at[0] = (uint8_t)((uint16_t)text[i] & 0xFF);
        at[1] = (uint8_t)((uint16_t)text[i] >> 8);
    }
    memset(at, 0, 4);   // the terminator and the padding
    return p->size;
}
