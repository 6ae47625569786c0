// Input reports in the layouts of the family's models, as a device sends them.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

namespace simdev {

using Report = std::vector<uint8_t>;

// A report as the simulator's pipe commands take it: two upper-case hex digits a byte.
inline std::string Hex(const Report& r) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : r) s += digits[b >> 4], s += digits[b & 15];
    return s;
}

inline void Put16(Report& r, size_t at, int v) {
    r[at] = (uint8_t)(v & 0xFF);
    r[at + 1] = (uint8_t)((v >> 8) & 0xFF);
}

// Whether a model sends one combined report (buttons and axes) rather than separate
// translation, rotation and button reports.
inline bool SendsCombined(uint16_t productId, uint16_t version) {
    switch (productId) {
    case 0xC603: case 0xC602: case 0xC605: case 0xC606: case 0xC616: return version < 0x0200;
    default: return false;
    }
}

// The model's input report length (report id included).
inline uint16_t InputLength(uint16_t productId, uint16_t version) { return SendsCombined(productId, version) ? 15 : 7; }

// Separate layout: report 1 (translation) or 2 (rotation), three raw 16-bit values.
inline Report Axes(uint8_t id, int a, int b, int c) {
    Report r(7, 0);
    r[0] = id;
    Put16(r, 1, a);
    Put16(r, 3, b);
    Put16(r, 5, c);
    return r;
}
inline Report Translation(int x, int y, int z) { return Axes(1, x, y, z); }
inline Report Rotation(int x, int y, int z) { return Axes(2, x, y, z); }

// Byte 1 of the four-button models: buttons 1-4 in the low nibble, bit 0x800 as 0x10.
inline uint8_t SmallButtonByte(uint32_t word) { return (uint8_t)((word & 0x0F) | ((word & 0x800) ? 0x10 : 0)); }

// Separate layout, report 3: the device's button word in the model's byte order.
inline Report Buttons(uint16_t productId, uint32_t word) {
    Report r(7, 0);
    r[0] = 3;
    switch (productId) {
    case 0x5000: case 0xC620:
        r[3] = (uint8_t)word;
        r[4] = (uint8_t)(word >> 8);
        break;
    case 0xC605: case 0xC607:
        r[1] = SmallButtonByte(word);
        break;
    case 0xC625:
        r[1] = (uint8_t)word;
        r[2] = (uint8_t)(word >> 8);
        r[3] = (uint8_t)(word >> 16);
        break;
    default:
        r[1] = (uint8_t)word;
        r[2] = (uint8_t)(word >> 8);
        break;
    }
    return r;
}

// Combined layout, report 0: button word and the six raw axis values as sent.
inline Report Combined(uint16_t productId, uint32_t word, int tx, int ty, int tz, int rx, int ry, int rz) {
    Report r(15, 0);
    r[0] = 0;
    if (productId == 0xC605) {
        r[1] = SmallButtonByte(word);
    } else if (productId == 0xC602) {
        r[1] = (uint8_t)(((word & 0x1) ? 0x10 : 0) | ((word & 0x2) ? 0x04 : 0) | ((word & 0x4) ? 0x08 : 0) |
                         ((word & 0x8) ? 0x01 : 0) | ((word & 0x800) ? 0x02 : 0));
    } else {
        r[1] = (uint8_t)word;
        r[2] = (uint8_t)(word >> 8);
    }
    Put16(r, 3, tx);
    Put16(r, 5, ty);
    Put16(r, 7, tz);
    Put16(r, 9, rx);
    Put16(r, 11, ry);
    Put16(r, 13, rz);
    return r;
}

// The output report of the old-firmware models (report id 0), as their descriptor lays
// it out: LED usages 75, 76 and 77 of page 8 are bits 0, 1 and 2 of byte 1; the value
// usage 67 of page 8 is byte 2 (on the three-byte report only). False for any other usage.
inline bool SetOutputUsage(uint8_t* report, uint32_t length, uint16_t page, uint16_t usage, uint32_t value) {
    if (page != 8 || length < 2) return false;
    if (usage >= 75 && usage <= 77) {
        if (value) report[1] |= (uint8_t)(1u << (usage - 75));
        else report[1] &= (uint8_t)~(1u << (usage - 75));
        return true;
    }
    if (usage == 67 && length >= 3) {
        report[2] = (uint8_t)value;
        return true;
    }
    return false;
}

}  // namespace simdev
