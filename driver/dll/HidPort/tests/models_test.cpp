// The interface filter, the model table, firmware numbers, button names, pictures and
// the event button word of every model.
#include <gtest/gtest.h>
#include <string>
#include "hidmodels.h"
#include "pacing.h"

using namespace hidport;

namespace {

// The usage a product may have depends on the product: 0xC603 passes with usage 4, while 0xC620
// and 0xC621 pass with 8 and fail with 4. The vendor counts too, since 0xC620 under 0x0672 is
// rejected. Forbidden is a result apart from Rejected, and vendor 0x15DE gets it even with
// product, page and usage all zero.
TEST(InterfaceFilter, AcceptsExactlyTheFamily) {
    struct { uint16_t vid, pid, page, usage; AcceptResult r; } cases[] = {
        {0x0672, 0x5000, 1, 8, AcceptResult::Accepted},
        {0x0672, 0x5000, 1, 4, AcceptResult::Rejected},
        {0x0672, 0xC620, 1, 8, AcceptResult::Rejected},
        {0x046D, 0xC620, 1, 8, AcceptResult::Accepted},
        {0x046D, 0xC620, 1, 4, AcceptResult::Rejected},
        {0x046D, 0xC603, 1, 4, AcceptResult::Accepted},
        {0x046D, 0xC605, 1, 8, AcceptResult::Accepted},
        {0x046D, 0xC606, 1, 4, AcceptResult::Accepted},
        {0x046D, 0xC607, 1, 4, AcceptResult::Accepted},
        {0x046D, 0xC616, 1, 8, AcceptResult::Accepted},
        {0x046D, 0xC616, 1, 5, AcceptResult::Rejected},
        {0x046D, 0xC621, 1, 8, AcceptResult::Accepted},
        {0x046D, 0xC621, 1, 4, AcceptResult::Rejected},
        {0x046D, 0xC623, 1, 8, AcceptResult::Accepted},
        {0x046D, 0xC625, 1, 8, AcceptResult::Accepted},
        {0x046D, 0xC625, 12, 8, AcceptResult::Rejected},   // usage page must be generic desktop
        {0x046D, 0xC602, 1, 8, AcceptResult::Rejected},    // the Joltram is not opened
        {0x046D, 0xC52B, 1, 2, AcceptResult::Rejected},
        {0x845E, 0x0001, 1, 2, AcceptResult::Rejected},    // Wine's own HID devices
        {0x845E, 0x0002, 1, 6, AcceptResult::Rejected},
        {0x15DE, 0x1234, 1, 8, AcceptResult::Forbidden},
        {0x15DE, 0x0000, 0, 0, AcceptResult::Forbidden},
    };
    // std::hex stays in force for the rest of the message, so page and usage print in hex as well:
    // page 12 shows as c.
    for (auto& c : cases)
        EXPECT_EQ(AcceptInterface(c.vid, c.pid, c.page, c.usage), c.r)
            << std::hex << c.vid << ":" << c.pid << " page " << c.page << " usage " << c.usage;
}

// ModelOf takes the product id alone, so type, button count and name can't vary with firmware;
// only HookOf sees the major number. 0xC603 shows why it needs it: major 1 gives Combined and
// major 2 Separate, while 0xC605 is Combined for both.
TEST(ModelTable, TypeButtonsNameAndHook) {
    struct { uint16_t pid; int32_t major; int32_t type, buttons; const wchar_t* name; ReportHook hook; } cases[] = {
        {0x5000, 1, 13, 12, L"Orbalon 4000", ReportHook::Separate},
        {0xC620, 1, 13, 12, L"Orbalon 4000", ReportHook::Separate},
        {0xC603, 2, 15, 11, L"Tactimo Plus", ReportHook::Separate},
        {0xC603, 1, 15, 11, L"Tactimo Plus", ReportHook::Combined},
        {0xC605, 1, 18, 4, L"Draftel", ReportHook::Combined},
        {0xC605, 2, 18, 4, L"Draftel", ReportHook::Combined},
        {0xC607, 2, 28, 4, L"Kestrow", ReportHook::Combined},
        {0xC606, 1, 14, 9, L"Tactimo Classic", ReportHook::Combined},
        {0xC616, 1, 19, 9, L"Promotion Tactimo Classic", ReportHook::Combined},
        {0xC621, 1, 21, 12, L"Orbalon ORB5", ReportHook::Separate},
        {0xC623, 3, 25, 8, L"Roamett", ReportHook::Separate},
        {0xC625, 3, 29, 21, L"Helmora", ReportHook::Separate},
        {0xC602, 1, 17, 0, L"Joltram", ReportHook::Combined},
        {0xC699, 1, 0, 0, L"Unknown", ReportHook::None},
    };
    for (auto& c : cases) {
        // An id outside the table still yields a usable entry, here type 0 with no buttons and the
        // name "Unknown", so the result is read without a check first.
        const Model& m = ModelOf(c.pid);
        EXPECT_EQ(m.type, c.type) << std::hex << c.pid;
        EXPECT_EQ(m.buttons, c.buttons) << std::hex << c.pid;
        // The wstring makes this a comparison of characters, not of pointers. It also needs a
        // non-null name, even in the entry for unknown products.
        EXPECT_EQ(std::wstring(m.name), c.name) << std::hex << c.pid;
        EXPECT_EQ(HookOf(m, c.major), c.hook) << std::hex << c.pid << " major " << c.major;
    }
    EXPECT_FALSE(ModelOf(0xC699).known);
}

// Each hex digit is one decimal digit: 0x0326 splits into 0x03 and 0x26, giving 3 and 2 * 10 + 6 =
// 26. The row 0x1299 would catch a plain binary reading, which gives 18 and 153 in place of 12 and
// 99.
TEST(ModelTable, FirmwareNumbersFromTheBcdVersion) {
    struct { uint16_t v; int32_t major, minor; } cases[] = {
        {0x0326, 3, 26}, {0x0310, 3, 10}, {0x0150, 1, 50}, {0x0200, 2, 0}, {0x1299, 12, 99}, {0x0000, 0, 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(FirmwareMajor(c.v), c.major) << std::hex << c.v;
        EXPECT_EQ(FirmwareMinor(c.v), c.minor) << std::hex << c.v;
    }
}

// Buttons count from 1, so 0 has no name. The first number past a model's last button has none
// either, and these limits must agree with the button counts in the model table: 12 for type 13,
// 11 for type 15, 21 for type 29.
TEST(ModelTable, ButtonNames) {
    struct { int32_t type; uint32_t button; const char* name; } cases[] = {
        {13, 1, "1"}, {13, 10, "A"}, {13, 12, "C"}, {13, 13, nullptr}, {21, 11, "B"},
        {14, 9, "*"}, {19, 9, "*"}, {19, 10, nullptr},
        {15, 10, "L"}, {15, 11, "R"}, {15, 12, nullptr},
        {18, 4, "4"}, {28, 4, "4"}, {28, 5, nullptr},
        {25, 8, "8"}, {25, 9, nullptr},
        {29, 7, "T"}, {29, 11, "Esc"}, {29, 17, "- Scale"}, {29, 20, "3D Lock"}, {29, 21, "Config"}, {29, 22, nullptr},
        {29, 0, nullptr}, {0, 1, nullptr}, {17, 1, nullptr}, {16, 1, nullptr},
    };
    for (auto& c : cases) {
        const char* got = ButtonName(c.type, c.button);
        // A null name in a row means that the button must have none. The other rows need
        // EXPECT_STREQ, because EXPECT_EQ on two char pointers would compare addresses.
        if (!c.name) EXPECT_EQ(got, nullptr) << c.type << "/" << c.button;
        else EXPECT_STREQ(got, c.name) << c.type << "/" << c.button;
    }
}

// Type 17 has a name in the model table but shares the fallback picture with type 0, so a known
// model need not have a picture of its own.
TEST(ModelTable, Pictures) {
    struct { int32_t type; const char* file; } cases[] = {
        {13, "ORB5Image.BMP"}, {21, "ORB5Image.BMP"}, {14, "TACImage.BMP"}, {19, "TACImage.BMP"},
        {15, "TAPImage.BMP"}, {18, "DRImage.BMP"}, {28, "DRImage.BMP"}, {25, "ROImage.BMP"},
        {29, "HMImage.BMP"}, {0, "UnknownKvoImage.BMP"}, {17, "UnknownKvoImage.BMP"},
    };
    for (auto& c : cases) EXPECT_STREQ(ImageFileName(c.type), c.file) << c.type;
}

// The low eight bits move up by one, so 0x0080 becomes 0x0100. Higher bits depend on the model:
// bit 8 of 0xC603 goes to bit 11, and bit 10 of 0xC621 to bit 30. On 0xC625 bit 8 still moves by
// one, to bit 9, but bit 9 jumps to 15 and bit 12 to 18.
TEST(ButtonWord, PlacementOfEveryModel) {
    struct { uint16_t pid; uint32_t r; uint32_t word; } cases[] = {
        {0xC621, 0x0001, 0x00000002},            // button 1 becomes bit 1
        {0xC621, 0x0C00, 0xC0000000},            // eleventh and twelfth: bits 30 and 31
        {0xC620, 0x0401, 0x40000002},
        {0x5000, 0x0800, 0x80000000},
        {0xC625, 0x0200, 0x00008000},            // tenth button of the Helmora: bit 15
        {0xC625, 0x1000, 0x00040000},            // the Helmora keeps bit 0x1000 as a button
        {0xC625, 0x0100, 0x00000200},
        {0xC603, 0x0100, 0x00000800},            // ninth button: bit 11
        {0xC603, 0x0080, 0x00000100},
        {0xC623, 0x0080, 0x00000100},
        {0xC605, 0x0800, 0x00004000},
        {0xC607, 0x0008, 0x00000010},
        {0xC606, 0x0100, 0x00000800},
        {0xC616, 0x0001, 0x00000002},
        {0xC602, 0x0808, 0x00004010},
        {0xC621, 0x1001, 0x00000002},            // the handedness switch is not a button
        {0xC603, 0x1000, 0x00000000},
        {0xC699, 0x0001, 0x00000000},            // unknown products have no buttons
    };
    // Products are mapped whether or not the interface filter accepts them: 0xC602 is rejected
    // there, yet its 0x0808 gives bits 4 and 14.
    for (auto& c : cases) EXPECT_EQ(MapButtons(c.pid, c.r), c.word) << std::hex << c.pid << " r " << c.r;
}

}  // namespace
