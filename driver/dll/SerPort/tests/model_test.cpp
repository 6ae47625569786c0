// Banner scan, model rules, layer description, button names and picture paths; the
// probe against a scripted port.
#include <gtest/gtest.h>
#include "fake_io.h"
#include "serdevice.h"
#include "sermodel.h"

using namespace serport;
using sertest::FakeIo;

namespace {
// A banner of exactly 52 characters: header, a space, the version, padding.
std::string Banner(const char* name, const char* version) {
    std::string b = std::string("v  ") + name;
    // Padding to 12 and adding the nine characters of " Version " puts the version text at index
    // 21, which is kBannerVersionAt. Names longer than nine characters would be cut.
    b.resize(12, ' ');
    b += " Version ";
    b += version;
    b.resize(kBannerChars, ' ');
    return b;
}
}  // namespace

TEST(Banner, HeadersOfEveryModel) {
    EXPECT_EQ("v  VELARION  Version", Banner("VELARION", "5.49").substr(0, 20));
    EXPECT_EQ("v  TACTIMO   Version", Banner("TACTIMO", "5.49").substr(0, 20));
    struct Case { std::string buf; bool found; size_t offset; BannerHeader header; };
    const std::string vel = Banner("VELARION", "5.49");
    // In the garbage case the banner starts at 13, and the stray "v" at 0 and at 11 must fail the
    // header comparison without ending the search. The case with zero bytes needs its explicit
    // length of 3, as a plain literal would end at the first zero; it shows that the scan goes by
    // size, not by terminator.
    const Case cases[] = {
        {vel, true, 0, BannerHeader::Velarion},
        {Banner("TACTIMO", "6.30"), true, 0, BannerHeader::Tactimo},
        {Banner("Draftel", "7.00"), true, 0, BannerHeader::Draftel},
        {Banner("ORBALON", "7.10"), true, 0, BannerHeader::Orbalon},
        {"vQ\rgarbage v\r" + vel + "\r", true, 13, BannerHeader::Velarion},
        {vel.substr(0, 51), false, 0, BannerHeader::None},        // one character short
        {Banner("OTHER", "5.49"), false, 0, BannerHeader::None},
        {"v  velarion  Version" + vel.substr(20), false, 0, BannerHeader::None},  // case counts
        {std::string("\0\0v", 3) + Banner("ORBALON", "7.10"), true, 3, BannerHeader::Orbalon},
    };
    for (const Case& c : cases) {
        const BannerMatch m = ScanBanner(c.buf.data(), c.buf.size());
        EXPECT_EQ(c.found, m.found) << c.buf;
        // Offset and header are compared only after a match, since otherwise they merely hold
        // their defaults.
        if (c.found) {
            EXPECT_EQ(c.offset, m.offset) << c.buf;
            EXPECT_EQ(c.header, m.header) << c.buf;
        }
    }
    EXPECT_FALSE(ScanBanner(nullptr, 100).found);
}

TEST(Banner, VersionAtCharacter21) {
    struct Case { const char* version; int got, major, minor; };
    // With "7" the padding space follows the number, so the dot does not match and one number is
    // read. "12.7x" stops at the x and still counts two.
    const Case cases[] = {{"5.49", 2, 5, 49}, {"6.50", 2, 6, 50}, {"12.7x", 2, 12, 7}, {"7", 1, 7, -1}, {"abc", 0, -1, -1}};
    for (const Case& c : cases) {
        const std::string b = Banner("TACTIMO", c.version);
        // Confirms that the separator sits just before the version, so a wrong helper is not
        // mistaken for a wrong parser.
        ASSERT_EQ(' ', b[20]);
        // The start value -1 cannot come from these banners, so it reveals whether a variable was
        // left unchanged.
        int major = -1, minor = -1;
        EXPECT_EQ(c.got, BannerVersion(b.data(), b.size(), &major, &minor)) << c.version;
        EXPECT_EQ(c.major, major) << c.version;
        EXPECT_EQ(c.minor, minor) << c.version;
    }
}

TEST(Models, RulesInOrder) {
    struct Case { BannerHeader h; int major, minor; int32_t type, buttons; const wchar_t* name; };
    // Neighbouring versions pin the borders: 6.29 against 6.30, and 5.79 against 5.80, which shows
    // that 79 is an exact match and not a lower limit. The Draftel and Orbalon rows show that the
    // header decides only when no earlier version rule applies: Draftel 6.40 is a Plus, Orbalon
    // 5.20 a Classic.
    const Case cases[] = {
        {BannerHeader::Velarion, 5, 49, 14, 9, L"Tactimo Classic"},  // no rule but the last
        {BannerHeader::Velarion, 5, 39, 14, 9, L"Tactimo Classic"},
        {BannerHeader::Tactimo, 6, 30, 15, 11, L"Tactimo Plus"},
        {BannerHeader::Tactimo, 6, 29, 14, 9, L"Tactimo Classic"},
        {BannerHeader::Tactimo, 5, 79, 15, 11, L"Tactimo Plus"},
        {BannerHeader::Tactimo, 5, 80, 14, 9, L"Tactimo Classic"},
        {BannerHeader::Tactimo, 7, 0, 15, 11, L"Tactimo Plus"},
        {BannerHeader::Draftel, 7, 0, 20, 4, L"Draftel"},
        {BannerHeader::Draftel, 3, 10, 14, 9, L"Tactimo Classic"},
        {BannerHeader::Draftel, 6, 40, 15, 11, L"Tactimo Plus"},
        {BannerHeader::Orbalon, 7, 10, 21, 12, L"Orbalon ORB5"},
        {BannerHeader::Orbalon, 5, 20, 14, 9, L"Tactimo Classic"},
    };
    for (const Case& c : cases) {
        const SerialModel m = ModelFor(c.major, c.minor, c.h);
        EXPECT_EQ(c.type, m.type) << c.major << "." << c.minor;
        EXPECT_EQ(c.buttons, m.buttons) << c.major << "." << c.minor;
        // Compares the text, because the names are pointers.
        EXPECT_STREQ(c.name, m.name);
    }
}

TEST(Probe, FindsBannerSplitOverReadsAfterEcho) {
    FakeIo io;
    const std::string b = Banner("ORBALON", "7.10");
    // The first chunk carries the echo and 30 banner characters, the second the other 22 and the
    // CR, so neither chunk alone holds a whole banner. Probe has to join the reads, and the "v" of
    // the echo must not be taken for the start.
    io.chunks = {"vQ\r" + b.substr(0, 30), b.substr(30) + "\r"};
    std::string banner;
    BannerHeader header = BannerHeader::None;
    ASSERT_TRUE(Probe(io, &banner, &header));
    // The result is the bare 52 characters, without echo or CR.
    EXPECT_EQ(b, banner);
    EXPECT_EQ(BannerHeader::Orbalon, header);
    // A single request is enough: the second read belongs to the same round.
    EXPECT_EQ((std::vector<std::string>{"vQ\r"}), io.writes);
    EXPECT_EQ((std::vector<unsigned>{100, 100}), io.sleeps);
}

TEST(Probe, SilentDeviceGivesUpAfterEightRounds) {
    FakeIo io;
    // Once these chunks are used up, reads return 0. "v short" begins like a banner but is too
    // short to be one.
    io.chunks = {"garbage\r", "v short\r"};
    std::string banner;
    BannerHeader header = BannerHeader::None;
    EXPECT_FALSE(Probe(io, &banner, &header));
    EXPECT_EQ(8u, io.writes.size());
    // Eight rounds with ten pauses each, so a change to either count shows up here.
    EXPECT_EQ(80u, io.sleeps.size());
}

TEST(Probe, IdentifyFillsRecordAndLayer) {
    LayerState s;
    ResetLayerState(s);
    s.device.ledEnable = 0;
    // Preset to true, so that the checks at the end prove Identify clears them.
    s.modeReportReceived = s.compressReportReceived = true;
    OvDeviceInfo record = {};
    // Filled with extra bits to show that Identify replaces the state bits instead of adding to
    // them.
    record.stateBits = 0x3F;
    const std::string b = Banner("TACTIMO", "6.50");
    Identify(s, &record, b, BannerHeader::Tactimo);
    EXPECT_EQ(15, record.type);
    EXPECT_EQ(11, record.buttons);
    EXPECT_EQ(6, record.degreesOfFreedom);
    EXPECT_EQ(1, record.canBeep);
    EXPECT_EQ(1, record.ledEnable);
    EXPECT_EQ(6, record.major);
    EXPECT_EQ(50, record.minor);
    EXPECT_EQ(uint32_t(OV_STATE_ROTATIONS | OV_STATE_TRANSLATIONS), record.stateBits);
    // The firmware text is the entire banner, trailing padding included.
    EXPECT_EQ(std::wstring(b.begin(), b.end()), record.firmware);
    EXPECT_STREQ(L"Tactimo Plus", record.name);
    EXPECT_EQ(0, s.device.ledEnable);   // the layer's own LED switch is not the record's
    EXPECT_EQ(15, s.device.type);
    EXPECT_STREQ(record.firmware, s.device.firmware);
    EXPECT_FALSE(s.modeReportReceived);
    EXPECT_FALSE(s.compressReportReceived);
}

TEST(Describe, LayerInfo) {
    OvDevLayerInfo info;
    // A nonzero fill makes a field that was never written stand out, above all reserved1, which is
    // expected to be 0.
    memset(&info, 0xCC, sizeof info);
    FillLayerInfo(&info);
    // Bits 14 to 17, 20 and 21 are set; among them are the bits numbered like the types 14, 15, 20
    // and 21 used in these tests.
    EXPECT_EQ(0x0033C000u, info.typeMask);
    EXPECT_STREQ(L"Tactimo series", info.description);
    EXPECT_EQ(2, info.interfaceVersion);
    EXPECT_EQ(0, info.reserved1);
}

TEST(Describe, ButtonNames) {
    struct Case { int32_t type; uint32_t button; const char* name; };
    // Buttons count from 1, so 0 has no name. For types 14, 15 and 21 the names end at the model's
    // button count of 9, 11 and 12, while type 20 has none although the model has 4 buttons.
    // Button 9 is "*" on the first two but "9" on type 21.
    const Case cases[] = {
        {14, 1, "1"}, {14, 8, "8"}, {14, 9, "*"}, {14, 10, nullptr}, {14, 0, nullptr},
        {15, 9, "*"}, {15, 10, "L"}, {15, 11, "R"}, {15, 12, nullptr},
        {21, 9, "9"}, {21, 10, "A"}, {21, 11, "B"}, {21, 12, "C"}, {21, 13, nullptr},
        {20, 1, nullptr}, {16, 1, nullptr},
    };
    for (const Case& c : cases) {
        const char* n = ButtonName(c.type, c.button);
        if (c.name) EXPECT_STREQ(c.name, n) << c.type << "/" << c.button;
        else EXPECT_EQ(nullptr, n) << c.type << "/" << c.button;
    }
}

TEST(Describe, ImagePaths) {
    struct Case { int32_t type; const char* file; };
    // Type 20 has no picture of its own and falls back to the "Unknown" file.
    const Case cases[] = {{14, "TACImage.BMP"}, {15, "TAPImage.BMP"}, {21, "ORB5Image.BMP"}, {20, "UnknownKvoImage.BMP"}};
    for (const Case& c : cases) {
        char path[260];
        // Goes in as the capacity and comes back as the size needed, terminator included.
        uint32_t len = sizeof path;
        ASSERT_EQ(HVT_OK, ComposeImagePath("C:\\Tarnvik\\", c.type, path, &len));
        const std::string want = std::string("C:\\Tarnvik\\Images\\") + c.file;
        EXPECT_EQ(want, path);
        EXPECT_EQ(want.size() + 1, len);
        // One character short: 20 and the exact size.
        uint32_t shortLen = static_cast<uint32_t>(want.size());
        // The marker text proves that a refused call leaves the buffer untouched, while the needed
        // size is still reported so that the caller can retry.
        char small[260] = "untouched";
        EXPECT_EQ(HVT_BUFFER_TOO_SMALL, ComposeImagePath("C:\\Tarnvik\\", c.type, small, &shortLen));
        EXPECT_EQ(want.size() + 1, shortLen);
        EXPECT_STREQ("untouched", small);
    }
}
