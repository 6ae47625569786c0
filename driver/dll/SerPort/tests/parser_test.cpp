// The report parser: every report kind, compressed and plain motion, keys per model,
// filter-state reports, errors, garbage, split and joined reports, a full buffer.
#include <gtest/gtest.h>
#include "fake_io.h"
#include "sercommands.h"
#include "serparser.h"

using namespace serport;
using sertest::FakeIo;
using sertest::OpenState;

namespace {

// Plain motion: four nibble characters per axis, value + 32768.
std::string PlainMotion(const int axes[6]) {
    // Each axis becomes a 16-bit number sent highest nibble first: 1 gives 0x8001 and the
    // characters H00A. With the d and the CR a report is 26 characters long. Values must lie in
    // -32768 to 32767, or the upper bits are lost.
    std::string r = "d";
    for (int a = 0; a < 6; ++a) {
        const unsigned v = static_cast<unsigned>(axes[a] + 32768);
        for (int shift = 12; shift >= 0; shift -= 4) r += EncodeNibble((v >> shift) & 15);
    }
    return r + "\r";
}

// Compressed motion: two six-bit characters per axis, value + 2048, two checksum characters.
std::string CompressedMotion(const int axes[6]) {
    std::string r = "d";
    for (int a = 0; a < 6; ++a) {
        // Values from -2048 to 2047 fill the twelve bits. For 5 the sum is 2053, which is 32 * 64
        // + 5 and gives 0x60 and 0x45. An axis of 2048 would come out as the same two characters
        // as -2048.
        const unsigned v = static_cast<unsigned>(axes[a] + 2048);
        r += static_cast<char>(0x40 | (v >> 6));
        r += static_cast<char>(0x40 | (v & 63));
    }
    // The checksum characters are the same whatever the axes, and the tests expect such reports to
    // be decoded all the same.
    return r + "@@\r";
}

// Keeps the event buffer next to the result, so that a test can also check that a skipped report
// wrote nothing into it.
struct Parsed {
    HvtErrorCode result;
    ZiHvtEvent event;
};

// Runs Parse once. With an empty string nothing is queued, so the call works on what is already
// buffered or still waiting at the port. The event is filled with 0xEE first, the pattern
// Untouched looks for.
Parsed Feed(LayerState& s, FakeIo& io, const std::string& bytes) {
    if (!bytes.empty()) io.chunks.push_back(bytes);
    Parsed p;
    memset(&p.event, 0xEE, sizeof p.event);
    p.result = Parse(s, &p.event, io);
    return p;
}

// Compares the first 64 bytes with the fill written by Feed, so the answer means something only
// for events that came from there.
bool Untouched(const ZiHvtEvent& e) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&e);
    for (size_t i = 0; i < 64; ++i)
        if (b[i] != 0xEE) return false;
    return true;
}

// Takes the values as they stand in the event, after the sign change of the third and sixth axis,
// not those put into a report.
void ExpectAxes(const ZiHvtEvent& e, int tx, int ty, int tz, int rx, int ry, int rz) {
    EXPECT_EQ(tx, e.u.motion.tx);
    EXPECT_EQ(ty, e.u.motion.ty);
    EXPECT_EQ(tz, e.u.motion.tz);
    EXPECT_EQ(rx, e.u.motion.rx);
    EXPECT_EQ(ry, e.u.motion.ry);
    EXPECT_EQ(rz, e.u.motion.rz);
}

}  // namespace

TEST(Parse, ClosedAndEmpty) {
    FakeIo io;
    LayerState s;
    ResetLayerState(s);
    ZiHvtEvent e;
    // The state is reset but not opened here. The null event further down is passed with the layer
    // open, so the two refusals cannot be mistaken for each other.
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, Parse(s, &e, io));
    OpenState(s);
    Parsed p = Feed(s, io, "");
    EXPECT_EQ(HVT_OK, p.result);
    EXPECT_TRUE(Untouched(p.event));
    EXPECT_EQ(HVT_INVALID_ARGUMENT, Parse(s, nullptr, io));
}

TEST(Parse, PlainMotionValues) {
    struct Case { std::string report; int ax[6]; };
    const int mixed[6] = {1, -1, 300, -32768, 32767, 0};
    // Twenty-four 0 characters are raw 0 on each axis, thus -32768. The sign change makes that
    // 32768 on the third and sixth axis, which needs a field wider than 16 bits. In the last case
    // y is 0x79 and counts as 9: 0x9000 - 32768 = 4096.
    const Case cases[] = {
        {"d" + std::string(24, '0') + "\r", {-32768, -32768, 32768, -32768, -32768, 32768}},
        {PlainMotion(mixed), {1, -1, -300, -32768, 32767, 0}},
        {"dH00AH00AH00AH00AH00AH00A\r", {1, 1, -1, 1, 1, -1}},
        // received characters count by their low four bits, whatever their upper bits
        {"dy000H000H000H000H000H000\r", {4096, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        FakeIo io;
        LayerState s;
        OpenState(s);
        Parsed p = Feed(s, io, c.report);
        ASSERT_EQ(HVT_EVENT, p.result) << c.report;
        EXPECT_EQ(uint32_t(ZI_EVENT_MOTION), p.event.type);
        ExpectAxes(p.event, c.ax[0], c.ax[1], c.ax[2], c.ax[3], c.ax[4], c.ax[5]);
        EXPECT_EQ(16, p.event.u.motion.period);
        EXPECT_EQ(0u, p.event.u.motion.buttonsCurrent | p.event.u.motion.buttonsLast |
                      p.event.u.motion.buttonsPressed | p.event.u.motion.buttonsReleased);
        EXPECT_TRUE(io.logs.empty());
    }
}

TEST(Parse, CompressedMotionValues) {
    FakeIo io;
    LayerState s;
    OpenState(s);
    // Set directly, without a compress report from the device; it makes the parser expect two
    // characters per axis.
    s.device.stateBits |= OV_STATE_COMPRESSED;
    std::string max = "d";
    // 0x7F carries six set bits, so an axis reads 63 * 64 + 63 = 4095, and less 2048 that is 2047.
    for (int a = 0; a < 6; ++a) max += "\x7F\x7F";
    Parsed p = Feed(s, io, max + "??\r");
    ASSERT_EQ(HVT_EVENT, p.result);
    ExpectAxes(p.event, 2047, 2047, -2047, 2047, 2047, -2047);
    const int axes[6] = {-2048, 5, -6, 100, 0, 1000};
    p = Feed(s, io, CompressedMotion(axes));
    ASSERT_EQ(HVT_EVENT, p.result);
    ExpectAxes(p.event, -2048, 5, 6, 100, 0, -1000);
    // High 32 and low 0 on every axis is rest.
    std::string rest = "d";
    for (int a = 0; a < 6; ++a) rest += "`@";   // 0x60 & 63 = 32, 0x40 & 63 = 0
    p = Feed(s, io, rest + "@@\r");
    ASSERT_EQ(HVT_EVENT, p.result);
    EXPECT_EQ(uint32_t(ZI_EVENT_ZERO), p.event.type);
    // A plain-length report while compressed is malformed.
    p = Feed(s, io, "dH000H000H000H000H000H000\r");
    EXPECT_EQ(HVT_EVENT_SKIP, p.result);
    // Index 0 also shows that the three reports decoded before this one logged nothing.
    EXPECT_EQ(L"OvDev: Unknown packet\n", io.logs.at(0));
}

TEST(Parse, OnlyTheFirstZeroAfterMotionIsAnEvent) {
    FakeIo io;
    LayerState s;
    OpenState(s);
    const std::string zero = "dH000H000H000H000H000H000\r";
    const int some[6] = {0, 0, 0, 0, 0, 9};
    // No motion has come before this report, yet the first zero after opening is delivered.
    Parsed p = Feed(s, io, zero);
    ASSERT_EQ(HVT_EVENT, p.result);
    EXPECT_EQ(uint32_t(ZI_EVENT_ZERO), p.event.type);
    ExpectAxes(p.event, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(16, p.event.u.motion.period);
    p = Feed(s, io, zero);
    EXPECT_EQ(HVT_EVENT_SKIP, p.result);
    EXPECT_TRUE(Untouched(p.event));
    // One non-zero axis is enough for a motion event, and it makes the next zero report count
    // again.
    p = Feed(s, io, PlainMotion(some));
    ASSERT_EQ(HVT_EVENT, p.result);
    EXPECT_EQ(uint32_t(ZI_EVENT_MOTION), p.event.type);
    p = Feed(s, io, zero);
    ASSERT_EQ(HVT_EVENT, p.result);
    EXPECT_EQ(uint32_t(ZI_EVENT_ZERO), p.event.type);
    EXPECT_TRUE(io.logs.empty());
}

TEST(Parse, KeysPerModel) {
    struct Case { int32_t type; const char* report; uint32_t word; int32_t typeAfter; };
    // The low four bits of the first character land on bits 1 to 4, those of the second on bits 5
    // to 8. The third starts at bit 11 for types 14 and 15, so B (2) is bit 12. For type 21 its
    // two low bits go to 9 and 10 and its two high bits to 30 and 31, so < (12) sets the last two.
    const Case cases[] = {
        {14, "kA00\r", 0x2, 14},
        {14, "k?00\r", 0x1E, 14},
        {14, "k0?0\r", 0x1E0, 14},
        {14, "k00A\r", 1u << 11, 14},
        {14, "k00B\r", 1u << 12, 15},               // keys of the larger model
        {15, "k00H\r", 1u << 14, 15},
        {21, "k00<\r", (1u << 30) | (1u << 31), 21},
        {21, "k00?\r", (1u << 9) | (1u << 10) | (1u << 30) | (1u << 31), 21},
        {21, "k???\r", 0x1FEu | (3u << 9) | (3u << 30), 21},
        {20, "k0A0\r", 0, 20},                      // bit 5 is not a key of this model
        {20, "k0B0\r", 1u << 6, 20},
        {14, "k000\r", 0, 14},
    };
    for (const Case& c : cases) {
        FakeIo io;
        LayerState s;
        OpenState(s, c.type);
        // Saved because a report may turn type 14 into 15, while the button count must stay.
        const int32_t buttons = s.device.buttons;
        Parsed p = Feed(s, io, c.report);
        ASSERT_EQ(HVT_EVENT, p.result) << c.report;
        EXPECT_EQ(uint32_t(ZI_EVENT_BUTTON), p.event.type);
        EXPECT_EQ(c.word, p.event.u.motion.buttonsCurrent) << c.report;
        EXPECT_EQ(0u, p.event.u.motion.buttonsLast | p.event.u.motion.buttonsPressed | p.event.u.motion.buttonsReleased);
        ExpectAxes(p.event, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(0, p.event.u.motion.period);
        EXPECT_EQ(c.typeAfter, s.device.type) << c.report;
        EXPECT_EQ(buttons, s.device.buttons);
        EXPECT_TRUE(io.logs.empty());
    }
}

TEST(Parse, ModeAndCompressReports) {
    FakeIo io;
    LayerState s;
    OpenState(s);
    Parsed p = Feed(s, io, "m3\r");   // as the device already is
    EXPECT_EQ(HVT_EVENT_SKIP, p.result);
    EXPECT_TRUE(Untouched(p.event));
    EXPECT_TRUE(s.modeReportReceived);
    // G counts as 7: the rotation and translation bits already set, plus 4 for the dominant axis.
    p = Feed(s, io, "mG\r");          // dominant on
    ASSERT_EQ(HVT_EVENT, p.result);
    EXPECT_EQ(uint32_t(ZI_EVENT_OUT_OF_BAND), p.event.type);
    EXPECT_EQ(OV_OOB_FILTER_STATE, p.event.u.outOfBand.subCommand);
    EXPECT_EQ(7, p.event.u.outOfBand.args[0]);
    EXPECT_EQ(L"OvDev: Out of band packet\n", io.logs.back());
    p = Feed(s, io, "mH\r");          // the device mode bit alone: every filter off
    ASSERT_EQ(HVT_EVENT, p.result);
    // The filter argument leaves out the device mode bit, although stateBits keeps it.
    EXPECT_EQ(0, p.event.u.outOfBand.args[0]);
    EXPECT_EQ(uint32_t(OV_STATE_DEVICE_MODE), s.device.stateBits);
    EXPECT_FALSE(s.compressReportReceived);
    // The first character replaces the filter and mode bits as an "m" report does. The filters go
    // from 0 to 4, and that change is what makes this an event.
    p = Feed(s, io, "c<3\r");         // d1 = 12: dominant + mode; d2 = 3: compressed + second flag
    ASSERT_EQ(HVT_EVENT, p.result);
    EXPECT_EQ(4, p.event.u.outOfBand.args[0]);
    EXPECT_EQ(uint32_t(OV_STATE_DEVICE_MODE | OV_STATE_DOMINANT | OV_STATE_COMPRESS_MODE | OV_STATE_COMPRESSED),
              s.device.stateBits);
    EXPECT_TRUE(s.compressReportReceived);
    // A counts as 1, which keeps OV_STATE_COMPRESSED and drops OV_STATE_COMPRESS_MODE.
    p = Feed(s, io, "c<A\r");         // only the compress bits change: no event
    EXPECT_EQ(HVT_EVENT_SKIP, p.result);
    EXPECT_EQ(uint32_t(OV_STATE_DEVICE_MODE | OV_STATE_DOMINANT | OV_STATE_COMPRESSED), s.device.stateBits);
    p = Feed(s, io, "m3\r");          // an "m" report leaves the compress bits alone
    ASSERT_EQ(HVT_EVENT, p.result);
    EXPECT_EQ(3, p.event.u.outOfBand.args[0]);
    EXPECT_EQ(uint32_t(OV_STATE_ROTATIONS | OV_STATE_TRANSLATIONS | OV_STATE_COMPRESSED), s.device.stateBits);
}

TEST(Parse, ReportsWithoutEvents) {
    struct Case { const char* report; std::vector<std::string> sent; std::vector<std::wstring> logs; };
    // A "q" report with either value not zero is answered with the command q00; q00 itself gets no
    // answer, so the exchange ends. In eAG6 the A selects the bad command text, and G6 is 7 and 6,
    // the byte 0x76.
    const Case cases[] = {
        {"b\r", {}, {}},
        {"l000\r", {}, {}},
        {"n?\r", {}, {}},
        {"pAA\r", {}, {}},
        {"q00\r", {}, {}},
        {"qA0\r", {"q00\r"}, {}},
        {"q0?\r", {"q00\r"}, {}},
        {"eAG6\r", {}, {L"OvDevParse: Error packet: bad command v(0x76)\n"}},
        {"e0G6\r", {}, {L"OvDevParse: Error packet: Framing error\n"}},
    };
    for (const Case& c : cases) {
        FakeIo io;
        LayerState s;
        OpenState(s);
        Parsed p = Feed(s, io, c.report);
        EXPECT_EQ(HVT_EVENT_SKIP, p.result) << c.report;
        EXPECT_TRUE(Untouched(p.event)) << c.report;
        EXPECT_EQ(c.sent, io.writes) << c.report;
        EXPECT_EQ(c.logs, io.logs) << c.report;
        EXPECT_EQ(0u, s.rxCount);
    }
}

TEST(Parse, VersionReportChangesFirmwareNumbers) {
    FakeIo io;
    LayerState s;
    OpenState(s, 15, 6, 10);
    wcscpy(s.device.firmware, L"kept");
    std::string v = "v  TACTIMO   Version 6.50";
    // A version report has 52 characters before the CR. The same text without the padding is
    // refused in the malformed cases below.
    v.resize(52, ' ');
    Parsed p = Feed(s, io, v + "\r");
    EXPECT_EQ(HVT_EVENT_SKIP, p.result);
    EXPECT_EQ(6, s.device.major);
    EXPECT_EQ(50, s.device.minor);
    EXPECT_STREQ(L"kept", s.device.firmware);
    EXPECT_TRUE(io.logs.empty());
}

TEST(Parse, MalformedAndUnknownReportsAreLoggedAndDropped) {
    // lengthText is the extra line expected first when a known letter comes with a wrong length;
    // it is null where no such line is logged, as for "k" and "d".
    struct Case { std::string report; const wchar_t* lengthText; std::wstring echo; };
    // The echo includes the CR and is cut at 20 characters, which is where the version text ends
    // here.
    const Case cases[] = {
        {"x\r", nullptr, L"x\r"},
        {"\r", nullptr, L"\r"},
        {"mAB\r", L"OvDevParse: Bad Tactimo Mode packet length.\n", L"mAB\r"},
        {"b0\r", L"OvDevParse: Bad Tactimo Beep packet length.\n", L"b0\r"},
        {"c3\r", L"OvDevParse: Bad Tactimo Compress Mode packet length.\n", L"c3\r"},
        {"e00\r", L"OvDevParse: Bad Tactimo Error packet length.\n", L"e00\r"},
        {"l00\r", L"OvDevParse: Bad Tactimo LED packet length.\n", L"l00\r"},
        {"n\r", L"OvDevParse: Bad Tactimo Null Radius packet length.\n", L"n\r"},
        {"p0\r", L"OvDevParse: Bad Tactimo Data Rate packet length.\n", L"p0\r"},
        {"q000\r", L"OvDevParse: Bad Tactimo Sensitivity packet length.\n", L"q000\r"},
        {"v  TACTIMO   Version 6.50\r", L"OvDevParse: Bad Tactimo Version packet length.\n",
         L"v  TACTIMO   Version"},
        {"k00\r", nullptr, L"k00\r"},
        {"dH000\r", nullptr, L"dH000\r"},
        {std::string("z\0zz\r", 5), nullptr, L"z"},   // the echo stops at a NUL
    };
    for (const Case& c : cases) {
        FakeIo io;
        LayerState s;
        OpenState(s);
        Parsed p = Feed(s, io, c.report);
        EXPECT_EQ(HVT_EVENT_SKIP, p.result) << c.report;
        EXPECT_TRUE(Untouched(p.event));
        // The whole log is compared, so the order counts: the length line if there is one, the
        // general line, the echo, then a line break.
        std::vector<std::wstring> want;
        if (c.lengthText) want.push_back(c.lengthText);
        want.push_back(L"OvDev: Unknown packet\n");
        want.push_back(c.echo);
        want.push_back(L"\n");
        EXPECT_EQ(want, io.logs) << c.report;
        EXPECT_EQ(0u, s.rxCount) << c.report;
        EXPECT_TRUE(io.writes.empty());
    }
}

TEST(Parse, SplitAndJoinedReports) {
    FakeIo io;
    LayerState s;
    OpenState(s);
    Parsed p = Feed(s, io, "kA");
    EXPECT_EQ(HVT_OK, p.result);           // no report end yet: the bytes wait
    EXPECT_EQ(2u, s.rxCount);
    // Completes the first report and brings a second one and the start of a third in the same
    // read. One call delivers one report, so the rest waits in the buffer for the next calls.
    p = Feed(s, io, "00\rk0A0\rgarbage");
    ASSERT_EQ(HVT_EVENT, p.result);
    EXPECT_EQ(0x2u, p.event.u.motion.buttonsCurrent);
    p = Feed(s, io, "");
    ASSERT_EQ(HVT_EVENT, p.result);
    EXPECT_EQ(0x20u, p.event.u.motion.buttonsCurrent);
    p = Feed(s, io, "");
    EXPECT_EQ(HVT_OK, p.result);
    EXPECT_EQ(7u, s.rxCount);
    p = Feed(s, io, "\rm3\r");
    EXPECT_EQ(HVT_EVENT_SKIP, p.result);   // "garbage" is an unknown report
    // The echo runs on past the bad report into the next one, which must still be there for the
    // following call.
    EXPECT_EQ(L"garbage\rm3\r", io.logs.at(1));   // the first bytes of the buffer
    p = Feed(s, io, "");
    EXPECT_EQ(HVT_EVENT_SKIP, p.result);   // the mode report
    EXPECT_TRUE(s.modeReportReceived);
    EXPECT_EQ(0u, s.rxCount);
}

TEST(Parse, ReadsAtMost128BytesAndOnlyWhatFits) {
    FakeIo io;
    LayerState s;
    OpenState(s);
    io.chunks.push_back(std::string(300, 'k'));
    Parsed p = Feed(s, io, "");
    EXPECT_EQ(HVT_OK, p.result);
    EXPECT_EQ(128u, s.rxCount);
    EXPECT_EQ(172u, io.chunks.front().size());
    // Ten bytes of room: ten bytes are read, the rest stays in the port.
    memcpy(s.rx, "m3\r", 3);
    // Makes the buffer look almost full, with a complete report at its start. The ten bytes read
    // take the queue from 172 to 162 and fill the buffer; removing m3 and its CR then frees three
    // bytes.
    s.rxCount = kReceiveBufferBytes - 10;
    p = Feed(s, io, "");
    EXPECT_EQ(HVT_EVENT_SKIP, p.result);
    EXPECT_EQ(162u, io.chunks.front().size());
    EXPECT_EQ(kReceiveBufferBytes - 3, s.rxCount);
}

TEST(Parse, FullBufferWithoutReportEndIsDiscarded) {
    FakeIo io;
    LayerState s;
    OpenState(s);
    // Eight chunks of 128 bytes fill the 1024-byte buffer exactly, with no CR in them.
    for (int i = 0; i < 8; ++i) io.chunks.push_back(std::string(128, 'z'));
    io.chunks.push_back("z\rkA00\r");
    HvtErrorCode r = HVT_OK;
    int calls = 0;
    ZiHvtEvent e;
    // Seven calls just collect bytes; the eighth fills the buffer and answers HVT_EVENT_SKIP,
    // which ends the loop. The limit of 20 keeps the test from hanging if the buffer were never
    // emptied.
    do { r = Parse(s, &e, io); ++calls; } while (r == HVT_OK && calls < 20);
    EXPECT_EQ(HVT_EVENT_SKIP, r);
    EXPECT_EQ(8, calls);
    EXPECT_EQ(0u, s.rxCount);
    // A single line: the discarded bytes are not echoed.
    ASSERT_EQ(1u, io.logs.size());
    EXPECT_EQ(L"OvDevParse: 1024 bytes without a report end discarded\n", io.logs[0]);
    // The device is heard again: the rest of the garbage line, then the keys.
    r = Parse(s, &e, io);
    EXPECT_EQ(HVT_EVENT_SKIP, r);
    r = Parse(s, &e, io);
    ASSERT_EQ(HVT_EVENT, r);
    EXPECT_EQ(0x2u, e.u.motion.buttonsCurrent);
}
