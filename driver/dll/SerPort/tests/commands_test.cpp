// Encoding and every command the layer sends: beeps, set-up, rezero, out-of-band rules.
#include <gtest/gtest.h>
#include "fake_io.h"
#include "sercommands.h"

using namespace serport;
using sertest::FakeIo;
using sertest::OpenState;

TEST(Nibbles, EveryValueHasItsCharacterAndBack) {
    // The low four bits of each character are its value: 'A' is 0x41 and stands for 1, 'K' is 0x4B
    // and stands for 11. That is why the loop can check the encoding with a plain mask.
    const char expected[] = "0AB3D56GH9:K<MN?";
    for (unsigned v = 0; v < 16; ++v) {
        EXPECT_EQ(expected[v], EncodeNibble(v)) << v;
        EXPECT_EQ(v, DecodeNibble(EncodeNibble(v))) << v;
        EXPECT_EQ(v, static_cast<unsigned>(EncodeNibble(v)) & 15u) << v;
    }
    // Values above 15 wrap to their low four bits, so 16 encodes like 0.
    EXPECT_EQ('0', EncodeNibble(16));
    EXPECT_EQ(7u, DecodeNibble('w'));   // received characters count by their low four bits
}

TEST(Beep, LettersMapToDurationClasses) {
    struct Case { const char* pattern; const char* sent; };
    // The low three bits of the sent character give the class, and the bit worth 8 is set for
    // lower case: "a" sends '9' (8 + 1), "A" sends 'A' (1). Characters that are not letters
    // produce no step, so "12+-x!" sends just the command for x.
    const Case cases[] = {
        {"a", "b9\r"}, {"A", "bA\r"},                 // class 1
        {"b", "b:\r"}, {"c", "b:\r"}, {"C", "bB\r"},  // class 2
        {"d", "bK\r"}, {"f", "bK\r"}, {"F", "b3\r"},  // class 3
        {"g", "b<\r"}, {"m", "b<\r"}, {"M", "bD\r"},  // class 4
        {"n", "bM\r"}, {"z", "bM\r"}, {"Z", "b5\r"},  // class 5
        {"CcCcC", "bB\rb:\rbB\rb:\rbB\r"},
        {"12+-x!", "bM\r"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Joining the commands checks their order as well as their content.
        std::string all;
        for (const BeepStep& s : BeepSteps(c.pattern, 5, 49)) all += s.command;
        EXPECT_EQ(c.sent, all) << c.pattern;
    }
    EXPECT_TRUE(BeepSteps(nullptr, 5, 49).empty());
}

TEST(Beep, Firmware650SleepsInPlaceOfUppercase) {
    FakeIo io;
    LayerState s;
    // The arguments are type 15 and version 6.50; the version is what sets this case apart from
    // the 5.49 used in the table test.
    OpenState(s, 15, 6, 50);
    EXPECT_EQ(HVT_OK, Beep(s, "CcCcC", io));
    EXPECT_EQ((std::vector<std::string>{"b:\r", "b:\r"}), io.writes);
    // Three upper-case letters become three pauses, while the two lower-case ones are still sent.
    // Writes and pauses are recorded in separate lists, so their interleaving is not checked here.
    EXPECT_EQ((std::vector<unsigned>{6, 6, 6}), io.sleeps);
    EXPECT_EQ(L"OvDev: Beeping the device\n", io.logs.at(0));
}

TEST(Beep, ClosedDisabledAndNullPattern) {
    FakeIo io;
    LayerState s;
    ResetLayerState(s);
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, Beep(s, "c", io));
    OpenState(s);
    // A null pattern on an open device is accepted and sends nothing.
    EXPECT_EQ(HVT_OK, Beep(s, nullptr, io));
    EXPECT_TRUE(io.writes.empty());
    ZiHvtEvent oob = {};
    oob.type = ZI_EVENT_OUT_OF_BAND;
    oob.u.outOfBand.subCommand = OV_OOB_BEEPS_OFF;
    // The sub-command switches beeps off with 1 and back on with 0, so canBeep ends up as the
    // opposite of the argument.
    oob.u.outOfBand.args[0] = 1;
    EXPECT_EQ(HVT_OK, OutOfBand(s, &oob, io));
    EXPECT_EQ(0, s.device.canBeep);
    // Disabled beeps still answer HVT_OK, so a caller cannot tell from the result that nothing was
    // sent.
    EXPECT_EQ(HVT_OK, Beep(s, "CcC", io));
    EXPECT_TRUE(io.writes.empty());
    oob.u.outOfBand.args[0] = 0;
    EXPECT_EQ(HVT_OK, OutOfBand(s, &oob, io));
    EXPECT_EQ(1, s.device.canBeep);
}

TEST(Setup, DependsOnFirmware) {
    struct Case { int major, minor; std::vector<std::string> cmds; };
    const std::vector<std::string> plain = {"m3\r", "q00\r", "pAA\r", "n?\r"};
    const std::vector<std::string> compressed = {"m3\r", "c33\r", "l000\r", "q00\r", "pAA\r", "n?\r"};
    // The pairs 5.39 and 5.40 mark the border within major 5. Version 4.99 stays plain in spite of
    // its high minor number, and 6.10 shows that a higher major number alone is not enough.
    const Case cases[] = {
        {5, 39, plain}, {5, 40, compressed}, {6, 10, plain}, {6, 50, compressed}, {4, 99, plain}, {7, 40, compressed},
    };
    // Whole vectors are compared, so the order of the commands counts too.
    for (const Case& c : cases) EXPECT_EQ(c.cmds, SetupCommands(c.major, c.minor)) << c.major << "." << c.minor;
}

TEST(Commands, RezeroAndResetSendAndLog) {
    FakeIo io;
    LayerState s;
    ResetLayerState(s);
    // The closed calls share io with the open ones below, so the exact comparisons at the end also
    // prove that they neither wrote nor logged.
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, Rezero(s, io));
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, Reset(s, io));
    OpenState(s, 15, 6, 50);
    EXPECT_EQ(HVT_OK, Rezero(s, io));
    EXPECT_EQ(HVT_OK, Reset(s, io));
    // Rezero contributes "z" and Reset the rest, which is the compressed set-up list because the
    // version is 6.50.
    EXPECT_EQ("z\rm3\rc33\rl000\rq00\rpAA\rn?\r", io.AllWrites());
    EXPECT_EQ((std::vector<std::wstring>{L"OvDev: Rezeroing the device\n", L"OvDev: Reseting the device\n"}), io.logs);
}

namespace {
ZiHvtEvent Oob(uint8_t sub, uint8_t value) {
    // Zeroing the event leaves the remaining arguments at 0.
    ZiHvtEvent e = {};
    e.type = ZI_EVENT_OUT_OF_BAND;
    e.u.outOfBand.subCommand = sub;
    e.u.outOfBand.args[0] = value;
    return e;
}
}  // namespace

TEST(FilterState, ModeCommandTable) {
    // Field order is current state bits, requested translations, rotations and dominant, then the
    // expected command; an empty command means nothing is to be sent.
    struct Case { uint32_t bits; bool t, r, d; const char* cmd; };
    const uint32_t T = OV_STATE_TRANSLATIONS, R = OV_STATE_ROTATIONS, D = OV_STATE_DOMINANT;
    const uint32_t M = OV_STATE_DEVICE_MODE, C = OV_STATE_COMPRESSED, C2 = OV_STATE_COMPRESS_MODE;
    // The last two rows differ in the second digit: '3' is 1 | 2 for compressed plus compress
    // mode, 'A' is 1 for compressed alone. This matches how a "c" report is decoded.
    const Case cases[] = {
        {T | R, true, true, false, ""},             // as asked already
        {T | R | D, false, false, false, "m3\r"},   // dominant goes off, both groups stay on
        {T | R | D, true, true, true, ""},          // dominant on stays
        {T, true, true, false, "m3\r"},             // rotations come on
        {R, true, false, false, "m3\r"},            // translations come on
        {0, false, false, true, ""},                // dominant alone is never switched on
        {T | R | D | M, false, true, false, "mK\r"},   // mode bit carried: 1 | 2 | 8
        {T | C | C2, true, true, false, "c33\r"},
        {T | C, true, true, false, "c3A\r"},
    };
    for (const Case& c : cases) {
        FilterRequest r;
        r.translations = c.t;
        r.rotations = c.r;
        r.dominant = c.d;
        EXPECT_EQ(c.cmd, FilterModeCommand(c.bits, r)) << std::hex << c.bits;
    }
}

TEST(OutOfBand, FilterStateNeedsAModeReportFirst) {
    FakeIo io;
    LayerState s;
    OpenState(s);
    // Set by hand because a reset state has the LEDs disabled and the second half expects an LED
    // command.
    s.device.ledEnable = 1;
    ZiHvtEvent e = Oob(OV_OOB_FILTER_STATE, 0);
    EXPECT_EQ(HVT_OK, OutOfBand(s, &e, io));
    EXPECT_TRUE(io.writes.empty());
    s.modeReportReceived = true;
    // Value 3 asks for translations and rotations, which OpenState has already set, so no mode
    // command is due and the LED command stands alone.
    e = Oob(OV_OOB_FILTER_STATE, 3);
    EXPECT_EQ(HVT_OK, OutOfBand(s, &e, io));
    EXPECT_EQ((std::vector<std::string>{"l300\r"}), io.writes);
}

TEST(OutOfBand, DominantOffOnUncompressedDevice) {
    FakeIo io;
    LayerState s;
    OpenState(s);
    s.device.stateBits = OV_STATE_DOMINANT | OV_STATE_ROTATIONS | OV_STATE_TRANSLATIONS;
    // A compress report opens the way just as a mode report does. The device is still addressed
    // with "m", since its compressed bit is clear.
    s.compressReportReceived = true;
    ZiHvtEvent e = Oob(OV_OOB_FILTER_STATE, 0);
    EXPECT_EQ(HVT_OK, OutOfBand(s, &e, io));
    EXPECT_EQ((std::vector<std::string>{"m3\r"}), io.writes);   // LED enable is 0 at load
}

TEST(OutOfBand, LedsFollowSubCommandThree) {
    FakeIo io;
    LayerState s;
    OpenState(s);
    s.modeReportReceived = true;
    ZiHvtEvent e = Oob(OV_OOB_FILTER_STATE, 1);   // translations only
    // Writes nothing: the LEDs are still disabled and both groups are on already. The request is
    // remembered, though, and shows up in the last LED command.
    OutOfBand(s, &e, io);
    e = Oob(OV_OOB_LEDS_OFF, 1);
    EXPECT_EQ(HVT_OK, OutOfBand(s, &e, io));
    EXPECT_EQ(0, s.device.ledEnable);
    e = Oob(OV_OOB_LEDS_OFF, 0);
    EXPECT_EQ(HVT_OK, OutOfBand(s, &e, io));
    EXPECT_EQ(1, s.device.ledEnable);
    // The first command blanks the LEDs; the second restores the remembered request, where 'A'
    // encodes 1 for translations.
    EXPECT_EQ((std::vector<std::string>{"l000\r", "lA00\r"}), io.writes);
}

TEST(OutOfBand, FirstCallTakesRequestFromStateBitsEvenWhenClosed) {
    FakeIo io;
    LayerState s;
    ResetLayerState(s);
    // Set after the reset and without opening, so the request can have come from nowhere but these
    // bits.
    s.device.stateBits = OV_STATE_TRANSLATIONS | OV_STATE_DOMINANT;
    ZiHvtEvent e = Oob(OV_OOB_LEDS_OFF, 0);
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, OutOfBand(s, &e, io));
    // The first-call step runs before the open check: the flag is used up although the call is
    // refused.
    EXPECT_FALSE(s.firstOutOfBand);
    EXPECT_TRUE(s.requested.translations);
    EXPECT_FALSE(s.requested.rotations);
    EXPECT_TRUE(s.requested.dominant);
}

TEST(OutOfBand, OtherRecordsAndSubCommands) {
    FakeIo io;
    LayerState s;
    OpenState(s);
    ZiHvtEvent motion = {};
    motion.type = ZI_EVENT_MOTION;
    // A record of another type is refused with an error and a log line, whereas the unhandled
    // sub-commands below are accepted.
    EXPECT_EQ(HVT_FAILED, OutOfBand(s, &motion, io));
    EXPECT_EQ(L"OvDev: Non-Out of band message received\n", io.logs.back());
    // These sub-commands answer HVT_OK without a write, including 200, which lies far above the
    // others.
    for (uint8_t sub : {4, 5, 6, 7, 8, 9, 10, 200}) {
        ZiHvtEvent e = Oob(sub, 1);
        EXPECT_EQ(HVT_OK, OutOfBand(s, &e, io)) << int(sub);
    }
    EXPECT_TRUE(io.writes.empty());
    EXPECT_EQ(HVT_INVALID_ARGUMENT, OutOfBand(s, nullptr, io));
}
