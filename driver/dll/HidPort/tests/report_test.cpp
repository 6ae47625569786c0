// Decoding of every report layout of the family into OBState.
#include <gtest/gtest.h>
#include <vector>
#include "hidreport.h"

using hidport::DecodeReport;
using hidport::FormatOf;
using hidport::ReportFormat;

namespace {

struct Axes { int tx, ty, tz, rx, ry, rz; };

// One decoding example: the model and firmware that select the layout, the raw report with its id
// in byte 0, and the axes it must produce. The text in what is printed on failure, since all rows
// share the same assertions.
struct AxisCase {
    const char* what;
    uint16_t vid, pid, version;
    std::vector<uint8_t> report;
    Axes expected;
};

// Decodes into a fresh zeroed state, so a field the report doesn't set reads 0 and nothing carries
// over from an earlier case. The fixed tick 0x1234 is non-zero, which lets callers tell a stamped
// tick from an untouched one. Pass used to get DecodeReport's return value, or leave it null to
// ignore it.
OBState Decode(uint16_t vid, uint16_t pid, uint16_t v, const std::vector<uint8_t>& r, bool* used = nullptr) {
    OBState s{};
    bool u = DecodeReport(vid, pid, v, r.data(), r.size(), 0x1234, &s);
    if (used) *used = u;
    return s;
}

TEST(ReportFormat, ByProductAndFirmware) {
    // The layout depends on vendor, product and firmware together. Product 0xC603 changes from
    // Combined at 0x0199 to Separate at 0x0200, so those two rows pin both sides of the limit.
    // Product 0xC621 at 0x0150 is Separate under vendor 0x046D but Ignored under 0x845E.
    struct { uint16_t vid, pid, v; ReportFormat f; } cases[] = {
        {0x0672, 0x5000, 0x0100, ReportFormat::Separate},
        {0x046D, 0xC620, 0x0100, ReportFormat::Separate},
        {0x046D, 0xC621, 0x0150, ReportFormat::Separate},
        {0x046D, 0xC623, 0x0326, ReportFormat::Separate},
        {0x046D, 0xC625, 0x0310, ReportFormat::Separate},
        {0x046D, 0xC603, 0x0200, ReportFormat::Separate},
        {0x046D, 0xC603, 0x0199, ReportFormat::Combined},
        {0x046D, 0xC605, 0x0150, ReportFormat::Combined},
        {0x046D, 0xC605, 0x0200, ReportFormat::Separate},
        {0x046D, 0xC606, 0x0100, ReportFormat::Combined},
        {0x046D, 0xC616, 0x0100, ReportFormat::Combined},
        {0x046D, 0xC602, 0x0100, ReportFormat::Combined},
        {0x046D, 0xC607, 0x0210, ReportFormat::Separate},
        {0x046D, 0xC607, 0x0150, ReportFormat::Ignored},   // no combined layout for this model
        {0x046D, 0xC626, 0x0300, ReportFormat::Ignored},
        {0x845E, 0xC621, 0x0150, ReportFormat::Ignored},   // foreign vendor
    };
    for (auto& c : cases)
        EXPECT_EQ(FormatOf(c.vid, c.pid, c.v), c.f) << std::hex << c.pid << " v" << c.v;
}

TEST(DecodeReport, AxesOfEveryLayout) {
    // Each axis is a signed 16-bit value, low byte first: 0xEC, 0xFF is 0xFFEC, or -20. Separate
    // reports hold three axes from byte 1, combined ones six from byte 3. In the C603 row raw Tz
    // is -32768, whose negation doesn't fit in 16 bits and is expected to stay -32768. In the
    // deflected C605 row raw Tz is 0x01EA = 490, less 500 is -10, negated 10; raw Rz 0 becomes 500
    // the same way.
    const AxisCase cases[] = {
        // Separate reports, firmware 1.00 and below: axes as sent.
        {"translation v1.00", 0x046D, 0xC620, 0x0100, {1, 0x0A, 0x00, 0xEC, 0xFF, 0x1E, 0x00}, {10, -20, 30, 0, 0, 0}},
        {"rotation v1.00", 0x0672, 0x5000, 0x0100, {2, 0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00}, {0, 0, 0, -32768, 32767, 1}},
        // Above 1.00 the device's Y and Z come swapped and negated.
        {"translation v1.50", 0x046D, 0xC621, 0x0150, {1, 0x0A, 0x00, 0x14, 0x00, 0x1E, 0x00}, {10, -30, -20, 0, 0, 0}},
        {"rotation v3.26", 0x046D, 0xC623, 0x0326, {2, 0x28, 0x00, 0x32, 0x00, 0x3C, 0x00}, {0, 0, 0, 40, -60, -50}},
        {"rotation v2.00 C607", 0x046D, 0xC607, 0x0200, {2, 0x01, 0x00, 0x02, 0x00, 0xFE, 0xFF}, {0, 0, 0, 1, 2, -2}},
        // Combined report: Tz and Rz negated.
        {"combined C606", 0x046D, 0xC606, 0x0100,
         {0, 0, 0, 0x0A, 0x00, 0x14, 0x00, 0x1E, 0x00, 0x28, 0x00, 0x32, 0x00, 0x3C, 0x00}, {10, 20, -30, 40, 50, -60}},
        {"combined C603 v1.50", 0x046D, 0xC603, 0x0150,
         {0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0x80, 0, 0, 0, 0, 0xFF, 0x7F}, {-1, 0, -32768, 0, 0, -32767}},
        // The Draftel centres its raw values on 500.
        {"combined C605 at rest", 0x046D, 0xC605, 0x0100,
         {0, 0, 0, 0xF4, 0x01, 0xF4, 0x01, 0xF4, 0x01, 0xF4, 0x01, 0xF4, 0x01, 0xF4, 0x01}, {0, 0, 0, 0, 0, 0}},
        {"combined C605 deflected", 0x046D, 0xC605, 0x0100,
         {0, 0, 0, 0xFE, 0x01, 0xF4, 0x01, 0xEA, 0x01, 0xF4, 0x01, 0xF4, 0x01, 0, 0}, {10, 0, 10, 0, 0, 500}},
    };
    for (const AxisCase& c : cases) {
        bool used = false;
        OBState s = Decode(c.vid, c.pid, c.version, c.report, &used);
        EXPECT_TRUE(used) << c.what;
        EXPECT_EQ(s.reportId, c.report[0]) << c.what;
        Axes got{s.tx, s.ty, s.tz, s.rx, s.ry, s.rz};
        EXPECT_EQ(got.tx, c.expected.tx) << c.what;
        EXPECT_EQ(got.ty, c.expected.ty) << c.what;
        EXPECT_EQ(got.tz, c.expected.tz) << c.what;
        EXPECT_EQ(got.rx, c.expected.rx) << c.what;
        EXPECT_EQ(got.ry, c.expected.ry) << c.what;
        EXPECT_EQ(got.rz, c.expected.rz) << c.what;
        // The state began zeroed, so this holds only if decoding an axis report stored the
        // caller's tick.
        EXPECT_EQ(s.axisTick, 0x1234) << c.what;
    }
}

TEST(DecodeReport, ButtonWordOfEveryLayout) {
    // The 0xFF bytes mark positions that must not reach the word. Models differ in where it lies:
    // 0xC620 takes bytes 3 and 4 (0x34, 0x12 gives 0x1234), 0xC621 bytes 1 and 2, 0xC625 bytes 1
    // to 3. For 0xC605 the low four bits of byte 1 stay and bit 4 moves to bit 11, so 0x13 gives
    // 0x0003 + 0x0800 = 0x0803, in both of its layouts.
    struct { uint16_t pid, v; std::vector<uint8_t> report; uint32_t word; } cases[] = {
        {0xC620, 0x0100, {3, 0xFF, 0xFF, 0x34, 0x12, 0, 0}, 0x1234},
        {0x5000, 0x0100, {3, 0, 0, 0x01, 0x08, 0, 0}, 0x0801},
        {0xC605, 0x0200, {3, 0x1F, 0xFF, 0, 0, 0, 0}, 0x080F},
        {0xC607, 0x0210, {3, 0x05, 0, 0, 0, 0, 0}, 0x0005},
        {0xC621, 0x0150, {3, 0x00, 0x0C, 0xFF, 0, 0, 0}, 0x0C00},
        {0xC625, 0x0310, {3, 0x01, 0x02, 0x13, 0, 0, 0}, 0x130201},
        {0xC623, 0x0326, {3, 0x80, 0x00, 0xFF, 0, 0, 0}, 0x0080},
        {0xC603, 0x0200, {3, 0x00, 0x01, 0, 0, 0, 0}, 0x0100},
        // Combined reports carry the buttons in bytes 1 and 2.
        {0xC603, 0x0150, {0, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x0100},
        {0xC606, 0x0100, {0, 0x08, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x1008},
        {0xC605, 0x0100, {0, 0x13, 0xFF, 0xF4, 0x01, 0xF4, 0x01, 0xF4, 0x01, 0xF4, 0x01, 0xF4, 0x01, 0xF4, 0x01}, 0x0803},
        // The Joltram scatters its buttons over byte 1.
        {0xC602, 0x0100, {0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x0001},
        {0xC602, 0x0100, {0, 0x04 | 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x0006},
        {0xC602, 0x0100, {0, 0x01 | 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x0808},
    };
    for (auto& c : cases) {
        bool used = false;
        // The vendor is the same for all rows, so 0x5000 is decoded here under 0x046D, not under
        // 0x0672 as in the axes test.
        OBState s = Decode(0x046D, c.pid, c.v, c.report, &used);
        EXPECT_TRUE(used) << std::hex << c.pid;
        EXPECT_EQ(s.buttons, c.word) << std::hex << c.pid;
        EXPECT_EQ(s.buttonTick, 0x1234) << std::hex << c.pid;
    }
}

TEST(DecodeReport, ReportsThatChangeNothing) {
    // Foreign vendor and unknown model: ignored, no hook.
    bool used = true;
    // The flag starts true, so a false afterwards must come from the decoder. The report would
    // give non-zero axes if it were decoded.
    OBState s = Decode(0x845E, 0xC621, 0x0150, {1, 5, 0, 5, 0, 5, 0}, &used);
    EXPECT_FALSE(used);
    EXPECT_EQ(s.tx, 0);
    // Only the flag matters here, so the returned state is dropped.
    Decode(0x046D, 0xC607, 0x0150, {0, 1, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, &used);
    EXPECT_FALSE(used);
    // Another report id is stored and passed on, but changes no value.
    OBState t{};
    // Non-zero starting values reveal both an overwrite and a reset to zero. The same state then
    // serves the remaining checks, so their order matters.
    t.tx = 7;
    t.buttons = 9;
    std::vector<uint8_t> other = {9, 1, 2, 3, 4, 5, 6};
    // Called directly because the Decode helper would start from a zeroed state. Read as axes,
    // these bytes would set tx to 0x0201 = 513 instead of leaving 7.
    EXPECT_TRUE(DecodeReport(0x046D, 0xC621, 0x0150, other.data(), other.size(), 1, &t));
    EXPECT_EQ(t.reportId, 9);
    EXPECT_EQ(t.tx, 7);
    EXPECT_EQ(t.buttons, 9u);
    // A combined report with another id leaves the values alone too.
    std::vector<uint8_t> combined(15, 0x11);
    // Id 0 marks a combined report with data, as in the tables above. With the id changed to 4,
    // the 0x11 filler must not turn tx into 0x1111.
    combined[0] = 4;
    EXPECT_TRUE(DecodeReport(0x046D, 0xC606, 0x0100, combined.data(), combined.size(), 1, &t));
    EXPECT_EQ(t.tx, 7);
    // An empty report is ignored; a short one reads as zeros past its end.
    EXPECT_FALSE(DecodeReport(0x046D, 0xC621, 0x0150, other.data(), 0, 1, &t));
    // The report ends after the low byte of tx. The missing high byte counts as 0, so tx goes from
    // 7 to 5.
    std::vector<uint8_t> shortReport = {1, 0x05};
    EXPECT_TRUE(DecodeReport(0x046D, 0xC620, 0x0100, shortReport.data(), shortReport.size(), 1, &t));
    EXPECT_EQ(t.tx, 5);
    EXPECT_EQ(t.ty, 0);
    EXPECT_EQ(t.tz, 0);
}

}  // namespace
