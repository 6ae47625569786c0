// Settings sync through the layer's packet handler: every item's get and set, the
// answers in reply and in send mode, the packets the layer starts, and malformed
// packets and out-of-range buttons, indexes and codes.
#include <string.h>
#include "dispatch_fixture.h"
#include "sync.h"

using namespace ovt;

namespace {

// Kept at file level because the server's table takes a plain function pointer, which has no
// object to store packets in. The fixture's SetUp empties it, so each test counts from zero.
std::vector<std::vector<uint8_t>> g_sent;   // packets handed to the server

// Copies p->size bytes, because a packet belongs to its sender and may be gone after the call. The
// 0 returned here is the result SendNumberOfFunctions hands on.
int32_t OVAPI RecordSync(ZiSyncPacket* p) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(p);
    g_sent.emplace_back(b, b + p->size);
    return 0;
}

// A packet built from words (a text may follow in `text`).
struct Packet {
    ZiSyncPacket p;
    // The size counts the header, four bytes per data word and the text with its NUL. A button
    // name set with one word and "abc" thus takes 16 + 4 + 8 = 28 bytes. The text starts right
    // behind the last word.
    Packet(uint32_t op, uint32_t item, std::vector<int32_t> data = {}, const wchar_t* text = nullptr) {
        memset(&p, 0, sizeof(p));
        p.hashCode = 0x1234;
        p.opCode = op;
        p.itemCode = item;
        for (size_t i = 0; i < data.size(); ++i) p.data.words[i] = data[i];
        p.size = (uint32_t)(ZI_SYNC_HEADER_BYTES + 4 * data.size());
        if (text) {
            size_t n = wcslen(text) + 1;
            memcpy(&p.data.words[data.size()], text, n * sizeof(wchar_t));
            p.size += (uint32_t)(n * sizeof(wchar_t));
        }
    }
    // Reads from the packet's first field, so word 0 is the size, 1 the hash code, 2 the opcode, 3
    // the item and 4 onwards the data. A remainder of less than four bytes is dropped.
    std::vector<int32_t> Words() const {
        return std::vector<int32_t>(reinterpret_cast<const int32_t*>(&p), reinterpret_cast<const int32_t*>(&p) + p.size / 4);
    }
};

Packet Get(uint32_t item, std::vector<int32_t> data = {}) { return Packet(ZI_SYNC_OP_GET, item, data); }
Packet Set(uint32_t item, std::vector<int32_t> data, const wchar_t* text = nullptr) {
    return Packet(ZI_SYNC_OP_SET, item, data, text);
}
// The single 0 makes room for one word, which brings the size to 20 bytes. The float then goes
// into those same four bytes.
Packet SetValue(uint32_t item, float v) {
    Packet k(ZI_SYNC_OP_SET, item, {0});
    k.p.data.values[0] = v;
    return k;
}

// Each test starts with an application that takes part in settings sync and is offered five
// functions: driver functions 12, 13 and 17 as 1 to 3, then the two macros as 4 and 5. B1 and B12
// are in the function list but do not count among the five.
class Sync : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        g_sent.clear();
        app->Server().table.OvCtlSendSync = RecordSync;
        app->Model().SetDeviceType(OV_DEVICE_ROAMETT);
        C()->appControlsButtons = 1;
        SetFunctions(C(), {{L"B1", 1}, {L"Panel", 12}, {L"Translations", 13}, {L"Speed", 17}, {L"B12", 34}});
        SetMacros(C(), {L"Copy", L"Paste"});
        // Position k takes axis k, which reads as orientation 1 to 6. The scale tests rely on this
        // when they look up a stored scale directly by its axis number.
        for (int k = 0; k < TL_AXES; ++k) C()->axisMapHrzUser[row].source[k] = (uint8_t)k;
    }
    // A get in reply mode with a buffer of the packet's own room.
    HvtErrorCode Reply(Packet& k, uint32_t room = sizeof(ZiSyncPacket)) {
        // The length goes in as the buffer's room and comes back as the length of the answer, or
        // as the length needed when the room is too small.
        uint32_t length = room;
        HvtErrorCode r = app->Sync().HandlePacket(&k.p, &length);
        lastLength = length;
        return r;
    }
    HvtErrorCode Handle(Packet& k) { return app->Sync().HandlePacket(&k.p, nullptr); }
    uint32_t lastLength = 0;
};

}  // namespace

TEST_F(Sync, GetsAnswerEveryItemInReplyMode) {
    // The six axis bits start at bit 5 of filterBits and are answered shifted down, so 0x1F << 5
    // comes back as 0x1F.
    C()->filterBits = 0x1Fu << 5;   // every axis on except Rz
    C()->sensBegUser[row][TL_SENS_VALUES - 1] = 2.0f;
    // An orientation entry is the source plus one, with a minus where the position is negated.
    // Sources 1, 0, 2 with position 2 negated are answered as 2, 1, -3.
    C()->axisMapHrzUser[row].source[0] = 1;
    C()->axisMapHrzUser[row].source[1] = 0;
    C()->axisMapHrzUser[row].negate[2] = 1;
    C()->sensBegUser[row][1] = 0.5f;   // Tx sits at output position 1
    app->Model().SetCheck(OV_CHECK_DOMINANT, 1);
    // The rotations box has a third state besides off and on, and the filter's answer must pass
    // the 2 on unchanged.
    app->Model().SetCheck(OV_CHECK_ROTATIONS, 2);
    // Stored indexes count from 0 over the whole function list, while the application counts from
    // 1 over what it is offered. Speed is entry 3 behind B1, Panel and Translations, and is
    // answered as 3 because B1 is left out. Macro 1 becomes 3 + 1 + 1 = 5, and button 5, which is
    // not assigned here, gives -1.
    Assign(C(), row, 2, TL_NUMBER_FUNCTION, 3);   // button 3: Speed, driver function 3 of 3
    Assign(C(), row, 3, TL_MACRO, 1);             // button 4: the second macro
    struct Case { Packet request; std::vector<int32_t> answer; } cases[] = {
        {Get(ZI_SYNC_ITEM_VERSION), {24, 0x1234, 3, 1, 1, 0}},
        {Get(ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS), {20, 0x1234, 3, 4, 5}},
        {Get(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {3}), {24, 0x1234, 3, 6, 3, 3}},
        {Get(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {4}), {24, 0x1234, 3, 6, 4, 5}},
        {Get(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {5}), {24, 0x1234, 3, 6, 5, -1}},
        {Get(ZI_SYNC_ITEM_ORIENTATION), {40, 0x1234, 3, 10, 2, 1, -3, 4, 5, 6}},
        {Get(ZI_SYNC_ITEM_FILTER, {1}), {24, 0x1234, 3, 11, 1, 1}},
        {Get(ZI_SYNC_ITEM_FILTER, {2}), {24, 0x1234, 3, 11, 2, 2}},
        {Get(ZI_SYNC_ITEM_FILTER, {3}), {24, 0x1234, 3, 11, 3, 1}},
        {Get(ZI_SYNC_ITEM_AXES_STATE), {20, 0x1234, 3, 12, 0x1F}},
    };
    for (Case& c : cases) {
        // Read before the call, since the answer is written over the request.
        uint32_t item = c.request.p.itemCode;
        ASSERT_EQ(HVT_OK, Reply(c.request)) << item;
        EXPECT_EQ(c.answer, c.request.Words()) << item;
        EXPECT_EQ(c.answer[0], (int32_t)lastLength) << item;
    }
    // Scales travel as floats, so they are compared through the float view and not as words.
    Packet overall = Get(ZI_SYNC_ITEM_SCALE_OVERALL), tx = Get(ZI_SYNC_ITEM_SCALE_TX);
    ASSERT_EQ(HVT_OK, Reply(overall));
    EXPECT_EQ(20u, overall.p.size);
    EXPECT_EQ(2.0f, overall.p.data.values[0]);
    ASSERT_EQ(HVT_OK, Reply(tx));
    EXPECT_EQ(0.5f, tx.p.data.values[0]);
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(Sync, FunctionAnswersCarryTheirLabels) {
    // Macros have no driver function number and are answered with negative ones: the first as -1,
    // the second as -2.
    struct Case { int index; int number; const wchar_t* label; } cases[] = {
        {1, 12, L"Panel"}, {2, 13, L"Translations"}, {3, 17, L"Speed"}, {4, -1, L"Copy"}, {5, -2, L"Paste"}};
    for (const Case& c : cases) {
        Packet k = Get(ZI_SYNC_ITEM_FUNCTION, {c.index});
        ASSERT_EQ(HVT_OK, Reply(k)) << c.index;
        size_t n = wcslen(c.label);
        // For "Panel" this is 28 + 10 = 38 bytes: 16 of header, 8 for the index and number, 12 for
        // the text with its NUL, and 2 more.
        EXPECT_EQ(28 + 2 * n, k.p.size) << c.index;
        EXPECT_EQ(c.index, k.p.data.words[0]);
        EXPECT_EQ(c.number, k.p.data.words[1]);
        EXPECT_STREQ(c.label, reinterpret_cast<const wchar_t*>(&k.p.data.words[2]));
    }
    // With five functions on offer, 0 and 6 are the nearest indexes outside the range. The largest
    // integer is there because adding one to it would overflow.
    for (int bad : {0, 6, -1, 0x7FFFFFFF}) {
        Packet k = Get(ZI_SYNC_ITEM_FUNCTION, {bad});
        EXPECT_EQ(HVT_INVALID_ARGUMENT, Reply(k)) << bad;
    }
}

TEST_F(Sync, ASmallBufferGetsTheNeededLength) {
    Packet k = Get(ZI_SYNC_ITEM_VERSION);
    // A version answer needs 16 + 2 * 4 = 24 bytes. Because the refused request is left as it was,
    // the same packet can be handed in again with the needed room, and exactly 24 bytes are
    // enough.
    EXPECT_EQ(HVT_BUFFER_TOO_SMALL, Reply(k, 16));
    EXPECT_EQ(24u, lastLength);
    EXPECT_EQ((uint32_t)ZI_SYNC_OP_GET, k.p.opCode);   // the request is untouched
    EXPECT_EQ(HVT_OK, Reply(k, 24));
    EXPECT_EQ((std::vector<int32_t>{24, 0x1234, 3, 1, 1, 0}), k.Words());
}

TEST_F(Sync, ScalesNeedAnApplicationThatTakesPart) {
    C()->appControlsButtons = 0;
    Packet k = Get(ZI_SYNC_ITEM_SCALE_TX);
    // The call succeeds although there is no answer, so the caller can tell only from the opcode,
    // which is still that of a get.
    EXPECT_EQ(HVT_OK, Reply(k));
    EXPECT_EQ((uint32_t)ZI_SYNC_OP_GET, k.p.opCode);   // nothing answered
    app->Sync().SendScale(ZI_SYNC_ITEM_SCALE_OVERALL);
    app->Sync().SendFilter(ZI_SYNC_FILTER_DOMINANT, 1);
    app->Sync().SendAxesState();
    app->Sync().SendOrientation();
    EXPECT_TRUE(g_sent.empty());
    // The number of functions goes out regardless.
    EXPECT_EQ(0, app->Sync().SendNumberOfFunctions());
    ASSERT_EQ(1u, g_sent.size());
    EXPECT_EQ(20u, g_sent[0].size());
}

TEST_F(Sync, GetsInSendModeGoThroughTheServer) {
    Packet k = Get(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {1});
    // List entry 1 is Panel, the first function offered, so button 1 is answered with function 1.
    // The answer carries the request's hash code, 0x1234, in send mode too.
    Assign(C(), row, 0, TL_NUMBER_FUNCTION, 1);
    EXPECT_EQ(HVT_OK, Handle(k));
    ASSERT_EQ(1u, g_sent.size());
    std::vector<int32_t> words(6);
    memcpy(words.data(), g_sent[0].data(), 24);
    EXPECT_EQ((std::vector<int32_t>{24, 0x1234, 3, 6, 1, 1}), words);
}

TEST_F(Sync, PacketsTheLayerStarts) {
    // Bits 5 and 10 are the first and the last axis. Shifted down by five they make the 0x21
    // expected in the axes packet.
    C()->filterBits = (1u << 5) | (1u << 10);
    app->Sync().QueryApp();
    app->Sync().SendFilter(ZI_SYNC_FILTER_ROTATIONS, 2);
    app->Sync().SendAxesState();
    C()->sensBegUser[row][TL_SENS_VALUES - 1] = 4.0f;
    app->Sync().SendScale(ZI_SYNC_ITEM_SCALE_OVERALL);
    app->Sync().SendOrientation();
    ASSERT_EQ(5u, g_sent.size());
    auto words = [](const std::vector<uint8_t>& b) {
        return std::vector<int32_t>(reinterpret_cast<const int32_t*>(b.data()), reinterpret_cast<const int32_t*>(b.data() + b.size()));
    };
    // Packets the layer starts have no request to take a hash code from. They carry -1 there,
    // except the scale packet, which carries 0. The query is a bare header of 16 bytes.
    EXPECT_EQ((std::vector<int32_t>{16, -1, 1, 2}), words(g_sent[0]));
    EXPECT_EQ((std::vector<int32_t>{24, -1, 3, 11, 2, 2}), words(g_sent[1]));
    EXPECT_EQ((std::vector<int32_t>{20, -1, 3, 12, 0x21}), words(g_sent[2]));
    std::vector<int32_t> scale = words(g_sent[3]);
    // The first four words are compared as integers and the fifth apart from them, because it
    // holds the bits of a float.
    EXPECT_EQ((std::vector<int32_t>{20, 0, 3, 14}), std::vector<int32_t>(scale.begin(), scale.begin() + 4));
    float v;
    memcpy(&v, &scale[4], 4);
    EXPECT_EQ(4.0f, v);
    EXPECT_EQ((std::vector<int32_t>{40, -1, 3, 10, 1, 2, 3, 4, 5, 6}), words(g_sent[4]));
}

TEST_F(Sync, SetsChangeTheConfiguration) {
    // Three driver functions come before the macros, so the application's function 4 is macro
    // index 0. Buttons count from 1 in the packet and from 0 in the map.
    Packet assign = Set(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {2, 4});   // button 2: first macro
    EXPECT_EQ(HVT_OK, Handle(assign));
    EXPECT_EQ(TL_MACRO, C()->buttonMapUser[row][1].type);
    EXPECT_EQ(0, C()->buttonMapUser[row][1].index);
    // Here the second word is the driver's own function number. 17 is looked up in the function
    // list and stored as its position there, 3.
    Packet absolute = Set(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT_ABSOLUTE, {2, 17});
    EXPECT_EQ(HVT_OK, Handle(absolute));
    EXPECT_EQ(TL_NUMBER_FUNCTION, C()->buttonMapUser[row][1].type);
    EXPECT_EQ(3, C()->buttonMapUser[row][1].index);

    // The word is a button number, not a list position: button 12 names the entry of function 34,
    // which is at position 4.
    Packet name = Set(ZI_SYNC_ITEM_BUTTON_NAME, {12}, L"Fit all");
    EXPECT_EQ(HVT_OK, Handle(name));
    EXPECT_STREQ(L"Fit all", C()->buttonNumbers[4].label);   // function 34
    // A name that is too long is cut to TL_NAME - 1 characters, which leaves room for the NUL, and
    // the set still succeeds.
    Packet longName = Set(ZI_SYNC_ITEM_BUTTON_NAME, {1}, L"A name far longer than any label of the panel");
    EXPECT_EQ(HVT_OK, Handle(longName));
    EXPECT_EQ((size_t)TL_NAME - 1, wcslen(C()->buttonNumbers[0].label));

    // The reverse of the orientation's answer: -3 becomes source 2 with negate set, and -6 becomes
    // source 5 with negate set.
    Packet orientation = Set(ZI_SYNC_ITEM_ORIENTATION, {1, 2, -3, 4, 5, -6});
    EXPECT_EQ(HVT_OK, Handle(orientation));
    const TlAxisMap& map = C()->axisMapHrzUser[row];
    for (int k = 0; k < TL_AXES; ++k) {
        EXPECT_EQ(k, map.source[k]);
        EXPECT_EQ(k == 2 || k == 5 ? 1 : 0, map.negate[k]);
    }

    // 0x0C sets bits 2 and 3 alone, so Tz is on and Tx is off, both in the configuration and in
    // the boxes the panel shows.
    Packet axes = Set(ZI_SYNC_ITEM_AXES_STATE, {0x0C});
    EXPECT_EQ(HVT_OK, Handle(axes));
    EXPECT_EQ(0x0Cu, (C()->filterBits >> 5) & 0x3F);
    EXPECT_EQ(0, panel->Check(OV_CHECK_TX));
    EXPECT_EQ(1, panel->Check(OV_CHECK_TZ));

    Packet filter = Set(ZI_SYNC_ITEM_FILTER, {ZI_SYNC_FILTER_DOMINANT, 1});
    // Earlier sets may have sent packets of their own, and just the one this filter leads to is to
    // be counted.
    g_sent.clear();
    EXPECT_EQ(HVT_OK, Handle(filter));
    EXPECT_NE(0u, C()->filterBits & TL_FILTER_DOMINANT);
    EXPECT_EQ(1, panel->Check(OV_CHECK_SMALL_DOMINANT));
    ASSERT_EQ(1u, g_sent.size());   // the resulting state goes back
    std::vector<int32_t> back(6);
    memcpy(back.data(), g_sent[0].data(), 24);
    EXPECT_EQ((std::vector<int32_t>{24, -1, 3, 11, 3, 1}), back);

    // For these two items the test holds no more than that a well-formed set is accepted.
    Packet info = Set(ZI_SYNC_ITEM_INFO_LINE, {30}, L"Hello");
    EXPECT_EQ(HVT_OK, Handle(info));
    Packet label = Set(ZI_SYNC_ITEM_AXIS_LABEL, {1}, L"X");
    EXPECT_EQ(HVT_OK, Handle(label));
}

TEST_F(Sync, ScaleSetsTakeTheNearestStep) {
    // A value outside the scale goes to the end step: 0.005 becomes 0.01 at position 0, and 100
    // becomes 64 at position 12. In between the nearest step wins, so 1.2 becomes 1 at position 6.
    // 3.0 lies halfway between 2 and 4 and becomes 2.
    struct Case { uint32_t item; float value; float stored; int slider; } cases[] = {
        {ZI_SYNC_ITEM_SCALE_OVERALL, 0.005f, 0.01f, 0},
        {ZI_SYNC_ITEM_SCALE_OVERALL, 100.0f, 64.0f, 12},
        {ZI_SYNC_ITEM_SCALE_OVERALL, 0.04f, 0.03f, 1},
        {ZI_SYNC_ITEM_SCALE_OVERALL, 1.2f, 1.0f, 6},
        {ZI_SYNC_ITEM_SCALE_RZ, 3.0f, 2.0f, 7},   // a tie takes the lower step
        {ZI_SYNC_ITEM_SCALE_TY, 9.0f, 8.0f, 9},
    };
    for (const Case& c : cases) {
        Packet k = SetValue(c.item, c.value);
        ASSERT_EQ(HVT_OK, Handle(k));
        if (c.item == ZI_SYNC_ITEM_SCALE_OVERALL) {
            EXPECT_EQ(c.stored, C()->sensBegUser[row][TL_SENS_VALUES - 1]) << c.value;
            // The overall scale has a slider in two places, and a set must move both.
            EXPECT_EQ(c.slider, panel->SliderPosition(OV_SLIDER_SPEED)) << c.value;
            EXPECT_EQ(c.slider, panel->SliderPosition(OV_SLIDER_SMALL_SPEED)) << c.value;
        } else {
            // Works because the scale items and the axis sliders follow one another in the same
            // axis order, counted from Tx.
            int axis = (int)(c.item - ZI_SYNC_ITEM_SCALE_TX);
            EXPECT_EQ(c.stored, C()->sensBegUser[row][axis]) << c.value;
            EXPECT_EQ(c.slider, panel->SliderPosition(OV_SLIDER_TX + axis)) << c.value;
        }
    }
}

TEST_F(Sync, OutOfRangeButtonsIndexesAndCodesChangeNothing) {
    Assign(C(), row, 0, TL_NUMBER_FUNCTION, 1);
    // Copied after the assignment, so that button 1 has a value which a wrongly accepted set would
    // overwrite.
    TlConfig before = *C();
    Packet bad[] = {
        Set(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {0, 1}),
        Set(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {TL_BUTTONS + 1, 1}),
        Set(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {-5, 1}),
        Set(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {0x7FFFFFFF, 1}),
        Set(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {1, 8}),    // beyond the functions offered
        Set(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {1, -3}),
        Set(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT_ABSOLUTE, {99999, 12}),
        Set(ZI_SYNC_ITEM_BUTTON_NAME, {-1}, L"x"),
        Set(ZI_SYNC_ITEM_ORIENTATION, {0, 2, 3, 4, 5, 6}),
        Set(ZI_SYNC_ITEM_ORIENTATION, {1, 2, 3, 4, 5, 7}),
        Set(ZI_SYNC_ITEM_FILTER, {4, 1}),
        Get(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {0}),
        Get(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {TL_BUTTONS + 1}),
        Get(ZI_SYNC_ITEM_FILTER, {0}),
    };
    for (Packet& k : bad) {
        EXPECT_EQ(HVT_INVALID_ARGUMENT, Handle(k)) << k.p.itemCode << " " << k.p.data.words[0];
        // In reply mode the outcome differs by opcode: a get is refused again, while a set returns
        // HVT_OK. The comparisons after the loop therefore also show that such a set changed
        // nothing.
        EXPECT_EQ((uint32_t)ZI_SYNC_OP_GET == k.p.opCode ? HVT_INVALID_ARGUMENT : HVT_OK, Reply(k));
    }
    EXPECT_EQ(0, memcmp(&before.buttonMapUser, &C()->buttonMapUser, sizeof(before.buttonMapUser)));
    EXPECT_EQ(0, memcmp(&before.axisMapHrzUser, &C()->axisMapHrzUser, sizeof(before.axisMapHrzUser)));
    EXPECT_STREQ(L"B1", C()->buttonNumbers[0].label);
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(Sync, MalformedPacketsAreRefused) {
    Packet shortHeader = Get(ZI_SYNC_ITEM_VERSION);
    // 12 bytes is less than the header's 16, so not even the item code may be relied on.
    shortHeader.p.size = 12;
    Packet oversized = Get(ZI_SYNC_ITEM_VERSION);
    oversized.p.size = ZI_SYNC_PACKET_MAX_BYTES + 4;
    Packet noIndex = Get(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {});
    Packet shortOrientation = Set(ZI_SYNC_ITEM_ORIENTATION, {1, 2, 3});
    Packet unterminated = Set(ZI_SYNC_ITEM_BUTTON_NAME, {1}, L"abc");
    // The NUL is still in memory behind the packet. The refusal must come from the packet's size,
    // not from finding a NUL somewhere further on.
    unterminated.p.size -= 2;   // the NUL lies outside the packet
    // Items the layer only logs or ignores are held to their sizes as well.
    Packet noAxis = Get(ZI_SYNC_ITEM_AXIS_LABEL, {});
    Packet shortVersion = Set(ZI_SYNC_ITEM_VERSION, {1});
    Packet noLabel = Set(ZI_SYNC_ITEM_AXIS_LABEL, {1});
    for (Packet* k : {&shortHeader, &oversized, &noIndex, &shortOrientation, &unterminated, &noAxis, &shortVersion,
                      &noLabel}) {
        EXPECT_EQ(HVT_INVALID_ARGUMENT, Handle(*k)) << k->p.itemCode;
    }
    EXPECT_STREQ(L"B1", C()->buttonNumbers[0].label);
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(Sync, CommandsQueryAndRunFunctions) {
    Packet query(ZI_SYNC_OP_COMMAND, ZI_SYNC_ITEM_QUERY);
    EXPECT_EQ(HVT_OK, Handle(query));
    ASSERT_EQ(1u, g_sent.size());
    // The command still returns HVT_OK, so it is the unchanged count of one packet that shows
    // nothing went out.
    C()->appControlsButtons = 0;
    EXPECT_EQ(HVT_OK, Handle(query));
    EXPECT_EQ(1u, g_sent.size());   // refused without settings sync

    // The translations start switched on, so the first call of function 13 turns them off and the
    // second turns them on again. Settings sync is still off here, which does not keep a function
    // from being run by its number.
    app->Model().SetCheck(OV_CHECK_TX, 1);
    app->Model().SetCheck(OV_CHECK_TY, 1);
    app->Model().SetCheck(OV_CHECK_TZ, 1);
    app->Model().SetCheck(OV_CHECK_TRANSLATIONS, 1);
    Packet invoke(ZI_SYNC_OP_COMMAND, ZI_SYNC_ITEM_INVOKE_ABSOLUTE_FUNCTION, {13});
    EXPECT_EQ(HVT_OK, Handle(invoke));
    EXPECT_EQ(0, panel->Check(OV_CHECK_TX));
    EXPECT_TRUE(Has(L"text Translations off"));
    EXPECT_EQ(HVT_OK, Handle(invoke));
    EXPECT_TRUE(Has(L"text Translations on"));
    // No function has the number 999. The command is accepted all the same and has no effect that
    // the recorder would note.
    Packet unknown(ZI_SYNC_OP_COMMAND, ZI_SYNC_ITEM_INVOKE_ABSOLUTE_FUNCTION, {999});
    g_out.clear();
    EXPECT_EQ(HVT_OK, Handle(unknown));
    EXPECT_TRUE(g_out.empty());
}

// A filter the application sets goes into the model, which the panel shows, and sync
// itself tells the application what resulted -- the other group turned on so that some
// axes stay on, the axes, the filter -- while the device shows the filter state; nothing
// goes back out through the layer's services.
TEST_F(Sync, AFilterSetGoesThroughTheModelToThePanelAndItsResultBack) {
    auto words = [](const std::vector<uint8_t>& b) {
        return std::vector<int32_t>(reinterpret_cast<const int32_t*>(b.data()), reinterpret_cast<const int32_t*>(b.data() + b.size()));
    };
    // Turning translations off from 0x07 would leave no axis on, so rotations come on and the axes
    // become 0x38. Three packets report this in order: the rotations filter, the axes, then the
    // filter that was set. Dominant leaves the axes alone and sends one packet. The beep comes
    // with the switch turned on, not with those turned off.
    struct Case {
        const char* what;
        int filter, value;
        uint32_t bitsBefore, axesAfter;
        std::vector<std::vector<int32_t>> sent;
        std::vector<std::wstring> out;
    } cases[] = {
        {"translations off, rotations off too", ZI_SYNC_FILTER_TRANSLATIONS, 0, 0x07u << 5, 0x38,
         {{24, -1, 3, 11, 2, 1}, {20, -1, 3, 12, 0x38}, {24, -1, 3, 11, 1, 0}}, {L"device filter state 2"}},
        {"rotations on", ZI_SYNC_FILTER_ROTATIONS, 1, 0x07u << 5, 0x3F,
         {{20, -1, 3, 12, 0x3F}, {24, -1, 3, 11, 2, 1}}, {L"beep Cc", L"device filter state 3"}},
        {"dominant off", ZI_SYNC_FILTER_DOMINANT, 0, (0x3Fu << 5) | TL_FILTER_DOMINANT, 0x3F,
         {{24, -1, 3, 11, 3, 0}}, {L"device filter state 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C()->filterBits = c.bitsBefore;
        // The bits were written straight into the configuration, so the boxes must be brought into
        // line first. Both records are emptied afterwards, which keeps this step out of the
        // comparison.
        app->ConfigToGUI();
        g_sent.clear();
        g_out.clear();
        Packet set = Set(ZI_SYNC_ITEM_FILTER, {c.filter, c.value});
        EXPECT_EQ(HVT_OK, Handle(set));
        EXPECT_EQ(c.axesAfter, (C()->filterBits >> 5) & 0x3Fu);
        std::vector<std::vector<int32_t>> sent;
        for (const std::vector<uint8_t>& p : g_sent) sent.push_back(words(p));
        EXPECT_EQ(c.sent, sent);
        EXPECT_EQ(c.out, g_out);   // no "sync ..." line: the services were not used
        // The panel shows the model's boxes.
        for (int id = 0; id < OV_CHECKS; ++id) EXPECT_EQ(app->Model().Check(id), panel->Check(id)) << id;
    }
}
