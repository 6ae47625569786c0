/*
 * Turns raw report bytes into axis values and button bits in an OBState. The ids and firmware
 * version select a layout first; a Separate layout spreads translation, rotation and buttons over
 * reports 1, 2 and 3, a Combined one carries them all in report 0. Fields that a report doesn't
 * carry keep their earlier values, so the caller must pass the same state for each report of a
 * device.
 */
#include "hidreport.h"
#include <string.h>
#include <initializer_list>

namespace hidport {
namespace {

// Low byte first: the bytes FE FF make 0xFFFE, which is -2.
int16_t S16(const uint8_t* b, int k) { return (int16_t)(uint16_t)(b[k] | (b[k + 1] << 8)); }
// Works in unsigned arithmetic so that nothing overflows: -32768 has no positive counterpart and
// comes back unchanged.
int16_t Neg(int16_t v) { return (int16_t)(uint16_t)(0u - (uint16_t)v); }
int16_t Add(int16_t v, int d) { return (int16_t)(uint16_t)((uint16_t)v + (uint16_t)d); }

bool IsFamilyVendor(uint16_t vid) { return vid == 0x0672 || vid == 0x046D; }

bool AnyOf(uint16_t pid, std::initializer_list<uint16_t> ids) {
    for (uint16_t id : ids) if (id == pid) return true;
    return false;
}

// Four-button models keep buttons 1-4 in the low nibble and their extra key in bit 4.
uint32_t SmallButtons(uint8_t b1) { return (b1 & 0x0Fu) | ((b1 & 0x10u) ? 0x800u : 0u); }

}  // namespace

// The version splits at 0x0200: 0xC603 is Combined at 0x0199 and Separate from 0x0200 on. The
// first list is Separate with every version.
ReportFormat FormatOf(uint16_t vid, uint16_t pid, uint16_t v) {
    if (!IsFamilyVendor(vid)) return ReportFormat::Ignored;
    if (AnyOf(pid, {0x5000, 0xC620, 0xC621, 0xC623, 0xC625})) return ReportFormat::Separate;
    if (v >= 0x0200 && AnyOf(pid, {0xC603, 0xC602, 0xC605, 0xC607, 0xC606, 0xC616})) return ReportFormat::Separate;
    if (v < 0x0200 && AnyOf(pid, {0xC603, 0xC602, 0xC605, 0xC606, 0xC616})) return ReportFormat::Combined;
    return ReportFormat::Ignored;
}

bool DecodeReport(uint16_t vid, uint16_t pid, uint16_t v, const uint8_t* report, size_t length,
                  uint16_t tick, OBState* st) {
    ReportFormat format = FormatOf(vid, pid, v);
    if (format == ReportFormat::Ignored || report == nullptr || length == 0) return false;
    // A short report reads as zeros past its end rather than as stale bytes.
    uint8_t b[16] = {};
    // Sixteen bytes cover the longest layout, whose last axis ends at b[14]; longer reports are
    // cut off.
    memcpy(b, report, length < sizeof(b) ? length : sizeof(b));
    st->reportId = b[0];

    if (format == ReportFormat::Separate) {
        switch (b[0]) {
        case 1: {
            st->axisTick = tick;
            int16_t x = S16(b, 1), y = S16(b, 3), z = S16(b, 5);
            st->tx = x;
            // Firmware above 0x0100 has y and z exchanged and negated: raw y = 10 and z = 20
            // become ty = -20 and tz = -10. Report 2 treats the rotations the same way.
            st->ty = v > 0x0100 ? Neg(z) : y;
            st->tz = v > 0x0100 ? Neg(y) : z;
            break;
        }
        case 2: {
            st->axisTick = tick;
            int16_t x = S16(b, 1), y = S16(b, 3), z = S16(b, 5);
            st->rx = x;
            st->ry = v > 0x0100 ? Neg(z) : y;
            st->rz = v > 0x0100 ? Neg(y) : z;
            break;
        }
        case 3:
            st->buttonTick = tick;
            // Byte positions differ by model, but button 1 ends up in bit 0. On 0xC625 a 1 in b[3]
            // becomes 65536, bit 16, which is button 17.
            if (pid == 0xC620 || pid == 0x5000) st->buttons = b[3] + 256u * b[4];
            else if (pid == 0xC605 || pid == 0xC607) st->buttons = SmallButtons(b[1]);
            else if (pid == 0xC625) st->buttons = b[1] + 256u * b[2] + 65536u * b[3];
            else st->buttons = b[1] + 256u * b[2];
            break;
        default:
            break;
        }
        return true;
    }

    // Combined report: buttons and all six axes in report 0.
    if (b[0] == 0) {
        st->axisTick = tick;
        st->buttonTick = tick;
        if (pid == 0xC605) {
            st->buttons = SmallButtons(b[1]);
        } else if (pid == 0xC602) {
            // Moves scattered key bits into button order: b[1] = 0x14 sets 0x1 and 0x2, giving 3.
            st->buttons = ((b[1] & 0x10) ? 0x1u : 0u) | ((b[1] & 0x04) ? 0x2u : 0u) | ((b[1] & 0x08) ? 0x4u : 0u) |
                          ((b[1] & 0x01) ? 0x8u : 0u) | ((b[1] & 0x02) ? 0x800u : 0u);
        } else {
            st->buttons = b[1] + 256u * b[2];
        }
        st->tx = S16(b, 3);
        st->ty = S16(b, 5);
        st->tz = Neg(S16(b, 7));
        st->rx = S16(b, 9);
        st->ry = S16(b, 11);
        st->rz = Neg(S16(b, 13));
        if (pid == 0xC605) {
            // The four-button model reports its axes around a centre of 500.
            st->tx = Add(st->tx, -500);
            st->ty = Add(st->ty, -500);
            st->rx = Add(st->rx, -500);
            st->ry = Add(st->ry, -500);
            // tz and rz were negated above, so their centre is now -500 and the correction is
            // added: raw 510 gives -510 + 500 = -10.
            st->tz = Add(st->tz, 500);
            st->rz = Add(st->rz, 500);
        }
    }
    // Also true for a report id other than 0; only reportId has changed then.
    return true;
}

}  // namespace hidport
