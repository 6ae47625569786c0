// The whole sync packets of the link: the set packets it sends and the check of those the
// driver sends, and the send queue's coalescing.
#include <gtest/gtest.h>
#include <string.h>
#include <vector>
#include "sendqueue.h"
#include "vwmclientsync.h"

namespace {

TEST(ClientPackets, TextPacketsAreTwentyFourBytesAndTwoPerCharacter) {
    ZiSyncPacket p;
    // The 24 bytes are four header words, the button number and four bytes of zeros after the
    // text. The text starts at offset 20, so for Front it fills 20 to 29, zeros fill 30 to 33, and
    // the size is 34.
    EXPECT_EQ(24u + 2 * 5, VwmClientTextPacket(&p, 0x1234, ZI_SYNC_ITEM_BUTTON_NAME, 7, L"Front", 5));
    EXPECT_EQ(0x1234, p.hashCode);
    EXPECT_EQ((uint32_t)ZI_SYNC_OP_SET, p.opCode);
    EXPECT_EQ((uint32_t)ZI_SYNC_ITEM_BUTTON_NAME, p.itemCode);
    EXPECT_EQ(7, p.data.words[0]);
    EXPECT_EQ(0, memcmp(p.data.bytes + 4, L"Front", 10));
    const uint8_t zeros[4] = {0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(p.data.bytes + 14, zeros, 4));   // the terminator and the padding
    EXPECT_EQ(24u, VwmClientTextPacket(&p, 1, ZI_SYNC_ITEM_INFO_LINE, 0xFFFFFFFFu, L"", 0));
    // The words are signed, so the number 0xFFFFFFFF reads back as -1.
    EXPECT_EQ(-1, p.data.words[0]);
    EXPECT_TRUE(VwmClientPacketReadable(&p, p.size, ZI_SYNC_OP_SET));
    // A text longer than the largest packet is cut to fit.
    std::vector<wchar_t> text(4000, L'x');
    // 4000 characters would need 24 + 8000 bytes. The cut packet must still pass the check for
    // readable packets below.
    EXPECT_EQ((uint32_t)ZI_SYNC_PACKET_MAX_BYTES,
              VwmClientTextPacket(&p, 1, ZI_SYNC_ITEM_INFO_LINE, 0, text.data(), text.size()));
    EXPECT_TRUE(VwmClientPacketReadable(&p, p.size, ZI_SYNC_OP_SET));
    EXPECT_EQ(24u, VwmClientAssignmentPacket(&p, 3, 21, 9));
    EXPECT_EQ(21, p.data.words[0]);
    EXPECT_EQ(9, p.data.words[1]);
}

// A function-name packet (set of item 5): number, code, the name.
std::vector<uint8_t> FunctionPacket(uint32_t size, const wchar_t* name, size_t nameChars) {
    // Filled with a byte that is not 0, so that a name without its terminator cannot seem to end
    // in the unused space. size is only what the packet claims; it does not change what is copied.
    std::vector<uint8_t> b(64, 0xEE);
    const uint32_t head[6] = {size, 0, ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FUNCTION, 3, 40};
    memcpy(b.data(), head, sizeof head);
    memcpy(b.data() + 24, name, nameChars * 2);
    return b;
}

// A name starts at offset 24, so Fit with its terminator ends at 32 and the shortest name, a
// terminator alone, at 26. cbData is the number of bytes received: it may exceed the packet's own
// size but not fall short of it, and the terminator must lie within that size.
TEST(ClientPackets, WhatTheDriverSendsIsReadOnlyWhenWholeAndTerminated) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t cbData;
        bool readable;
    } cases[] = {
        {"name with its terminator", FunctionPacket(32, L"Fit\0", 4), 32, true},
        {"size below the bytes given", FunctionPacket(32, L"Fit\0", 4), 40, true},
        {"size beyond the bytes given", FunctionPacket(32, L"Fit\0", 4), 31, false},
        {"terminator beyond the size", FunctionPacket(30, L"Fit\0", 4), 30, false},
        {"no terminator inside the size", FunctionPacket(32, L"Fits", 4), 32, false},
        {"shorter than a name can be", FunctionPacket(24, L"", 0), 24, false},
        {"the shortest name", FunctionPacket(26, L"\0", 1), 26, true},
        {"fewer bytes than a header", FunctionPacket(16, L"", 0), 12, false},
        {"size below the header", FunctionPacket(8, L"", 0), 64, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.readable, VwmClientPacketReadable(c.bytes.data(), c.cbData, ZI_SYNC_OP_SET) != 0) << c.what;
    EXPECT_FALSE(VwmClientPacketReadable(nullptr, 64, ZI_SYNC_OP_SET));
}

// A pending packet is replaced when item and button number both match, so two names for button 3
// count once, while button 4 and an assignment of button 3 add one each. Info lines match whatever
// their number: 0xFFFFFFFF and 5 share one place, which makes four in the end.
TEST(SendQueue, APendingPacketForTheSameButtonOrAnyInfoLineIsReplaced) {
    vlnsw::SendChannel* channel = vlnsw::SendChannel::Create();   // never started: nothing leaves
    ASSERT_NE(nullptr, channel);
    ZiSyncPacket p;
    VwmClientTextPacket(&p, 1, ZI_SYNC_ITEM_BUTTON_NAME, 3, L"a", 1);
    channel->Queue(p);
    VwmClientTextPacket(&p, 1, ZI_SYNC_ITEM_BUTTON_NAME, 3, L"b", 1);
    channel->Queue(p);
    EXPECT_EQ(1u, channel->Pending());
    VwmClientTextPacket(&p, 1, ZI_SYNC_ITEM_BUTTON_NAME, 4, L"c", 1);
    channel->Queue(p);
    VwmClientAssignmentPacket(&p, 1, 3, 9);   // an assignment of button 3 is another item
    channel->Queue(p);
    EXPECT_EQ(3u, channel->Pending());
    VwmClientAssignmentPacket(&p, 1, 3, 10);
    channel->Queue(p);
    EXPECT_EQ(3u, channel->Pending());
    VwmClientTextPacket(&p, 1, ZI_SYNC_ITEM_INFO_LINE, 0xFFFFFFFFu, L"one", 3);
    channel->Queue(p);
    VwmClientTextPacket(&p, 1, ZI_SYNC_ITEM_INFO_LINE, 5, L"two", 3);
    channel->Queue(p);
    EXPECT_EQ(4u, channel->Pending());
    channel->Close(0);
}

}  // namespace
