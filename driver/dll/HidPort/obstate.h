// The latest state decoded from one interface's input reports.
#pragma once
#include <stdint.h>

#pragma pack(push, 1)
struct OBState {
    uint8_t reportId;      // id of the last report
    uint16_t axisTick;     // low 16 bits of the tick count of the last axis report
    int16_t tx, ty, tz;
    int16_t rx, ry, rz;
    uint16_t buttonTick;   // tick of the last button report
    uint32_t buttons;      // the device's own bit order
};
#pragma pack(pop)
static_assert(sizeof(OBState) == 21, "OBState is 21 bytes");
