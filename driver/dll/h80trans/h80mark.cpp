#include "h80mark.h"
#include <stddef.h>

// The text the mark is taken from, four bytes at a time.
static const char kMarkText[] =
    "Tarnvik motion controllers move six axes at once: push, pull, tilt and twist the cap "
    "and the model in front of you follows. Marovin builds them to last.";

uint32_t H80MarkOfDay(int dayOfYear) {
    size_t span = sizeof(kMarkText) - 1 - 3;
    size_t pos = ((size_t)(dayOfYear < 0 ? 0 : dayOfYear / 7) * 4) % span;
    const uint8_t* b = (const uint8_t*)kMarkText + pos;
    return ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | b[3];
}
