// The name hash that stamps settings-sync packets, the same on the server and on every
// client side: the 16-bit sum of the bytes of an executable file name, where a to z
// count as A to Z and every byte counts as a signed 8-bit value (0x80..0xFF as their
// value minus 256). Two hashes are compared as signed 16-bit values.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Sums at most maxBytes bytes, or up to the terminating zero when it comes first.
static inline uint16_t ZiSyncHash(const char* name, size_t maxBytes) {
    uint16_t h = 0;
    if (!name) return 0;
    for (size_t i = 0; i < maxBytes && name[i] != 0; ++i) {
        int c = (signed char)name[i];
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        h = (uint16_t)(h + c);
    }
    return h;
}

// The hash as it travels in a packet's 32-bit field: widened with its sign.
static inline int32_t ZiSyncHashField(uint16_t hash) { return (int32_t)(int16_t)hash; }

// A packet's hash field (only its low 16 bits count) against a computed hash.
static inline int ZiSyncHashMatches(int32_t field, uint16_t hash) {
    return (int16_t)(uint16_t)field == (int16_t)hash;
}
