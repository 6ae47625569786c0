// h80trans.dll in a test host: a recording callback table stands in for the server and
// the test itself is the client, writing requests into the request map and reading its ring.
#include <gtest/gtest.h>
#include "../h80mark.h"
#include "h80client.h"
#include "transhost.h"
#include "tvtest.h"

using namespace h80test;
using transhost::H;

namespace {

transhost::Transport g_trans;

void Service() { g_trans.record.OvTransServiceRequest(); }

class H80 : public ::testing::Test {
protected:
    void SetUp() override {
        H().Reset();
        ASSERT_TRUE(g_trans.module || g_trans.Load(L"h80trans.dll"));
        uint32_t init = 0, ret = 9;
        wait_ = g_trans.record.OvTransInit(&H().table, &H().version, nullptr, &init, &ret);
        ASSERT_EQ(ret, 0u);
        ASSERT_NE(wait_, nullptr);
        ASSERT_TRUE(client_.Connect());
        ASSERT_TRUE(sink_.Create());
        message_ = RegisterWindowMessageW(L"HovantaMessage00");
    }
    void TearDown() override {
        client_.Disconnect();
        g_trans.record.OvTransTerm();
        sink_.Destroy();
    }
    Reply Send(int32_t code, const Request& r = Request(), bool reply = true) {
        return client_.Send(code, r, reply, Service);
    }
    // Opens a connection for the sink window; returns the answer.
    Reply Open(const std::string& name = "client.exe", int raw = -1) {
        return Send(MMapZiOpen, OpenRequest(name, sink_.hwnd, raw));
    }
    ZiHvtEvent Event(uint32_t type, int32_t tx = 0, int32_t period = 16) {
        ZiHvtEvent e{};
        e.type = type;
        e.u.motion.tx = tx;
        e.u.motion.period = period;
        return e;
    }
    int32_t SendEvent(ZiHvtEvent e) { return g_trans.record.OvTransSendEvent(&H().LastApp()->hdl, &e); }

    HANDLE wait_ = nullptr;
    Client client_;
    transhost::Sink sink_;
    UINT message_ = 0;
};

TEST(H80Info, GetInfoFillsTheFourFields) {
    ASSERT_TRUE(g_trans.module || g_trans.Load(L"h80trans.dll"));
    OvTransRecord r = g_trans.record;
    wchar_t text[OV_TRANS_DESCRIPTION_CHARS] = {};
    r.description = text;
    r.OvTransGetInfo(&r);
    EXPECT_EQ(r.protocol, 30u);
    EXPECT_EQ(r.transClass, 2u);
    EXPECT_EQ(r.eventMask, 0x76u);
    EXPECT_STREQ(text, L"Hovanta 8.0");
}

TEST_F(H80, InitOwnsTheRequestMapAndTermGivesItUp) {
    EXPECT_NE(client_.Map()->stamp, 0);
    EXPECT_TRUE(H().Logged(L"Memory map loaded successfully"));
    // A second start in the same process does not take over.
    uint32_t ret = 0;
    EXPECT_EQ(g_trans.record.OvTransInit(&H().table, &H().version, nullptr, nullptr, &ret), nullptr);
    EXPECT_EQ(ret, 1u);
    g_trans.record.OvTransTerm();
    EXPECT_EQ(client_.Map()->stamp, 0);
    EXPECT_TRUE(H().Logged(L"transport layer terminated"));
    uint32_t init = 0;
    wait_ = g_trans.record.OvTransInit(&H().table, &H().version, nullptr, &init, &ret);
    EXPECT_EQ(ret, 0u);
}

TEST_F(H80, InitRefusesATableWithoutARequiredSlot) {
    g_trans.record.OvTransTerm();
    OvCtlFunctionTable table = H().table;
    table.OvCtlRezero = nullptr;
    uint32_t ret = 0;
    EXPECT_EQ(g_trans.record.OvTransInit(&table, &H().version, nullptr, nullptr, &ret), nullptr);
    EXPECT_EQ(ret, 1u);
    EXPECT_TRUE(H().Logged(L"Error loading OvCtl function table"));
    table = H().table;
    table.OvCtlLog = nullptr;
    H().log.clear();
    EXPECT_EQ(g_trans.record.OvTransInit(&table, &H().version, nullptr, nullptr, &ret), nullptr);
    EXPECT_EQ(ret, 1u);
    EXPECT_TRUE(H().log.empty());
    uint32_t init = 0;
    wait_ = g_trans.record.OvTransInit(&H().table, &H().version, nullptr, &init, &ret);
    EXPECT_EQ(ret, 0u);
}

struct Case {
    const char* what;
    int32_t code;
    std::vector<uint32_t> fields;
    int32_t result;                 // the map's code
    std::vector<uint32_t> answer;   // leading answer words
    uint32_t answerLength;          // 0: not checked
};

TEST_F(H80, RequestsWithoutAConnection) {
    const Case cases[] = {
        {"buffer sizes", 2, {}, 1, {512, 1800}, 8},
        {"version 1.0", 3, {1, 0}, 1, {0}, 4},
        {"version 1.1", 3, {1, 1}, 1, {(uint32_t)-1}, 4},
        {"version 2.0", 3, {2, 0}, 1, {(uint32_t)-1}, 4},
        {"version short", 3, {1}, -13, {}, 0},
        {"number of devices", 101, {}, 1, {1}, 4},
        {"device port", 103, {7}, 1, {10, 0}, 272},
        {"device port short", 103, {}, -13, {}, 0},
        {"driver info", 104, {}, 1, {0, 5, 9, 2}, 272},
        {"data rate", 105, {}, 1, {10}, 4},
        {"sensitivity", 106, {}, 1, {10}, 4},
        {"tuning", 107, {}, 1, {10}, 4},
        {"data mode", 108, {7}, 1, {10, 0}, 8},
        {"data mode short", 108, {}, -13, {}, 0},
        {"reserved 109", 109, {}, -16, {}, 0},
        {"reserved 110", 110, {1, 2}, -16, {}, 0},
        {"set data mode", 112, {7, 1}, -16, {}, 0},
        {"converse", 116, {7, 4, 0xAAAAAAAA, 0}, 1, {10, 0}, 12},
        {"converse short", 116, {7, 8, 1}, -13, {}, 0},
        {"ui mode", 123, {7}, 1, {10, 0}, 8},
        {"grab, invalid handle", 120, {7, 1}, 1, {2}, 4},
        {"grab short", 120, {7}, -13, {}, 0},
        {"device info, invalid handle", 122, {7}, 1, {2}, 148},
        {"device name", 127, {7}, 1, {0}, 132},
        {"button name", 128, {7, 3}, 1, {0}, 132},
        {"button name short", 128, {7}, -13, {}, 0},
        {"image, invalid handle", 129, {7, 260}, 1, {2}, 8},
        {"flush, invalid handle", 201, {7}, 1, {}, 2},
        {"verify, invalid handle", 202, {7, 18}, -16, {}, 0},
        {"shutdown, invalid handle", 4, {7}, 1, {2}, 4},
        {"unknown 102", 102, {}, -14, {}, 0},
        {"unknown 117", 117, {}, -14, {}, 0},
        {"unknown 0", 0, {}, -14, {}, 0},
        {"unknown negative", -5, {}, -14, {}, 0},
        {"unknown large", 0x7FFFFFFF, {1, 2, 3}, -14, {}, 0},
        {"open short", 113, {5}, -13, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Request r;
        for (uint32_t f : c.fields) r.U32(f);
        Reply reply = Send(c.code, r);
        EXPECT_EQ(reply.code, c.result);
        for (size_t i = 0; i < c.answer.size(); ++i) EXPECT_EQ(reply.U32(4 * i), c.answer[i]) << "word " << i;
        if (c.answerLength) {
            EXPECT_EQ(reply.data.size(), c.answerLength);
        }
    }
    EXPECT_EQ(H().Count("shutdown"), 0);
    EXPECT_EQ(H().Count("open"), 0);
    EXPECT_TRUE(H().Logged(L"Memory map underflow error"));
    EXPECT_TRUE(H().Logged(L"invalid application handle"));
}

TEST_F(H80, MalformedLengthsAreShortRequests) {
    // A length beyond the request area, and lengths that cut a field.
    Request version;
    version.U32(1).U32(0);
    EXPECT_EQ(client_.Send(3, version, true, Service, 513).code, -13);
    EXPECT_EQ(client_.Send(3, version, true, Service, 0xFFFFFFFF).code, -13);
    EXPECT_EQ(client_.Send(3, version, true, Service, 7).code, -13);
    EXPECT_EQ(client_.Send(3, version, true, Service, 8).code, 1);
    // An application name without its terminator within its length.
    Request open;
    open.U32(4).Raw("abcd", 4).U32(0).U32(0).U32(1).U32((uint32_t)(uintptr_t)sink_.hwnd);
    EXPECT_EQ(Send(113, open).code, -13);
    // A name length larger than the request.
    Request huge;
    huge.U32(0x7FFFFFF0).Text("x");
    EXPECT_EQ(Send(113, huge).code, -13);
    // A device block announced but missing.
    Request block;
    block.U32(2).Text("x").U32(0).U32(1);
    EXPECT_EQ(Send(113, block).code, -13);
    EXPECT_EQ(H().Count("open"), 0);
    // A write whose size runs past the request, and a converse with a huge inner size.
    Request write;
    write.U32(1).U32(0xFFFFFFFC).U32(0);
    EXPECT_EQ(Send(115, write).code, -13);
    Request converse;
    converse.U32(1).U32(0x80000000).U32(0);
    EXPECT_EQ(Send(116, converse).code, -13);
}

TEST_F(H80, OpenGivesAHandleAConnectionAndTheMessage) {
    Reply reply = Open("viewer.exe", 0);
    ASSERT_EQ(reply.code, 1);
    ASSERT_EQ(reply.data.size(), 20u);
    EXPECT_EQ(reply.U32(0), 0u);
    uint32_t hdl = reply.U32(4);
    EXPECT_NE(hdl, 0u);
    EXPECT_EQ(reply.U32(8), 0u);
    EXPECT_EQ(reply.U32(12), 0u);   // first connection number
    EXPECT_EQ(reply.U32(16), message_);
    ASSERT_EQ(H().Count("open name=viewer.exe mode=1 protocol=30 raw=0"), 1);
    auto* app = H().LastApp();
    EXPECT_EQ(app->hdl.openData.hWnd, sink_.hwnd);
    EXPECT_NE(app->hdl.openData.connection, nullptr);
    Ring ring;
    ASSERT_TRUE(ring.Open(0));
    EXPECT_EQ(ring.View()->head, 0u);
    // The handle works for the requests that need one.
    Request grab;
    grab.U32(hdl).U32(1);
    H().grabResult = 0;
    Reply g = Send(120, grab);
    EXPECT_EQ(g.U32(0), 0u);
    EXPECT_EQ(H().Count("grab app mode=1"), 1);
    Request info;
    info.U32(hdl);
    H().device.type = 28;
    Reply d = Send(122, info);
    EXPECT_EQ(d.U32(0), 0u);
    EXPECT_EQ(d.U32(4), 18u);   // reported as its predecessor
    EXPECT_EQ(d.U32(8), 15u);
    EXPECT_STREQ((const char*)d.data.data() + 20, "V3.17");
    // A second connection gets the next number.
    transhost::Sink other;
    ASSERT_TRUE(other.Create());
    Reply second = Send(MMapZiOpen, OpenRequest("other.exe", other.hwnd));
    EXPECT_EQ(second.U32(12), 1u);
    EXPECT_NE(second.U32(4), hdl);
    other.Destroy();
}

TEST_F(H80, OpenThatTheServerRefuses) {
    H().openFails = true;
    H().openError = 22;
    Reply reply = Open();
    ASSERT_EQ(reply.code, 1);
    EXPECT_EQ(reply.U32(0), 22u);
    EXPECT_EQ(reply.U32(4), 0u);
    EXPECT_EQ((int32_t)reply.U32(12), -1);
    EXPECT_EQ(reply.U32(16), 0u);
    EXPECT_TRUE(H().Logged(L"Attempt to call OvCtlOpen failed"));
    Ring ring;
    EXPECT_FALSE(ring.Open(0));   // the connection was closed again
}

TEST_F(H80, OpenWhileTheFirstMapNameIsHeldElsewhere) {
    HANDLE leftover = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1808, L"HovantaMemMap00");
    ASSERT_NE(leftover, nullptr);
    Reply reply = Open();
    EXPECT_EQ(reply.U32(12), 1u);
    CloseHandle(leftover);
}

TEST_F(H80, ReopenFromTheSameWindowReplacesTheConnection) {
    uint32_t first = Open().U32(4);
    Reply again = Open();
    uint32_t second = again.U32(4);
    EXPECT_NE(first, second);
    EXPECT_EQ(H().Count("close client.exe protocol=30"), 1);
    Ring old;
    EXPECT_FALSE(old.Open(0));
    // The old handle no longer validates; the new one does.
    Request grab;
    grab.U32(first).U32(1);
    EXPECT_EQ(Send(120, grab).U32(0), 2u);
    grab = Request();
    grab.U32(second).U32(1);
    EXPECT_EQ(Send(120, grab).U32(0), 0u);
}

TEST_F(H80, CloseRemovesHandleAndConnection) {
    uint32_t hdl = Open().U32(4);
    Request close;
    close.U32(hdl);
    Send(114, close, false);
    EXPECT_EQ(H().Count("close client.exe protocol=30"), 1);
    Ring ring;
    EXPECT_FALSE(ring.Open(0));
    Request grab;
    grab.U32(hdl).U32(1);
    EXPECT_EQ(Send(120, grab).U32(0), 2u);
    // Closing again, and closing through the server, do nothing more.
    Send(114, close, false);
    g_trans.record.OvTransCloseHdl(&H().LastApp()->hdl);
    EXPECT_EQ(H().Count("close"), 1);
    ZiHvtEvent e = Event(2);
    EXPECT_EQ(g_trans.record.OvTransSendEvent(&H().LastApp()->hdl, &e), 4);
}

TEST_F(H80, CloseThroughTheServerForgetsTheHandle) {
    uint32_t hdl = Open().U32(4);
    g_trans.record.OvTransCloseHdl(&H().LastApp()->hdl);
    EXPECT_EQ(H().Count("close"), 0);   // the server closes it itself
    Request grab;
    grab.U32(hdl).U32(1);
    EXPECT_EQ(Send(120, grab).U32(0), 2u);
    EXPECT_EQ(g_trans.record.OvTransIsValidHdl(nullptr), 1);
}

TEST_F(H80, RequestsWithAHandle) {
    uint32_t hdl = Open().U32(4);
    Request r;
    r.U32(hdl).Text("Cc");
    Send(118, r, false);
    EXPECT_EQ(H().Count("beep Cc"), 1);
    // The raw-motion query does not beep.
    r = Request();
    r.U32(hdl).Text(H80_RAW_MOTION_QUERY);
    Send(118, r, false);
    EXPECT_EQ(H().Count("beep"), 1);
    EXPECT_EQ(H().LastApp()->hdl.openData.rawMotion, 1u);
    // A pattern without its terminator is not carried out.
    r = Request();
    r.U32(hdl).Raw("Cc", 2);
    Send(118, r, false);
    EXPECT_EQ(H().Count("beep"), 1);
    r = Request();
    r.U32(hdl);
    Send(119, r, false);
    Send(121, r, false);
    EXPECT_EQ(H().Count("rezero"), 1);
    EXPECT_EQ(H().Count("release app"), 1);
    r = Request();
    r.U32(hdl).U32((uint32_t)-1);
    Send(124, r, false);
    EXPECT_EQ(H().Count("uimode app mode=-1"), 1);
    // Requests without an answer ignore an invalid handle.
    r = Request();
    r.U32(hdl + 100);
    Send(119, r, false);
    EXPECT_EQ(H().Count("rezero"), 1);
    // Device picture, verify, shutdown.
    r = Request();
    r.U32(hdl).U32(260);
    Reply image = Send(129, r);
    EXPECT_EQ(image.U32(0), 0u);
    EXPECT_EQ(image.U32(4), 19u);
    EXPECT_STREQ((const char*)image.data.data() + 8, "C:\\pics\\device.png");
    r = Request();
    r.U32(hdl).U32(4);
    image = Send(129, r);
    EXPECT_EQ(image.U32(0), 20u);
    EXPECT_EQ(image.data.size(), 8u);
    r = Request();
    r.U32(hdl).U32(0xFFFFFFFF);   // a huge buffer size is bounded by the answer area
    EXPECT_EQ(Send(129, r).U32(0), 0u);
    r = Request();
    r.U32(hdl).U32(18);
    Reply verify = Send(202, r);
    EXPECT_EQ(verify.U32(0), 0u);
    EXPECT_EQ(verify.U32(4), 18u);
    EXPECT_EQ(verify.data.size(), 26u);
    r = Request();
    r.U32(hdl);
    Reply down = Send(4, r);
    EXPECT_EQ(down.code, 1);
    EXPECT_EQ(down.U32(0), 0u);
    EXPECT_TRUE(H().shutdown);
}

TEST_F(H80, EventsGoIntoTheRingWithANotification) {
    Open();
    Ring ring;
    ASSERT_TRUE(ring.Open(0));
    EXPECT_EQ(SendEvent(Event(2, 300)), 0);
    EXPECT_EQ(ring.View()->head, 52u);
    sink_.Pump();
    auto notes = sink_.Take(message_);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].w, (WPARAM)0x0000);          // counter 0, connection 0
    EXPECT_EQ(notes[0].l, (LPARAM)0x00020001);      // kind 2, sequence 1
    Entry e;
    ASSERT_TRUE(ring.Read(&e));
    EXPECT_EQ(e.sequence, 1);
    ASSERT_EQ(e.length, 48);
    ZiHvtEvent got{};
    memcpy(&got, e.payload.data(), 48);
    EXPECT_EQ(got.type, 2u);
    EXPECT_EQ(got.u.motion.tx, 300);
    EXPECT_EQ(got.u.motion.period & ~1, 16);
    // Button and zero events; the counter advances for zero, not for buttons.
    EXPECT_EQ(SendEvent(Event(1)), 0);
    EXPECT_EQ(SendEvent(Event(4, 0, 0)), 0);
    sink_.Pump();
    notes = sink_.Take(message_);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].l, (LPARAM)0x00010002);
    EXPECT_EQ(notes[0].w, (WPARAM)0x0000);
    EXPECT_EQ(notes[1].l, (LPARAM)0x00040003);
    EXPECT_EQ(notes[1].w, (WPARAM)0x0100);
    ASSERT_TRUE(ring.Read(&e));
    ASSERT_TRUE(ring.Read(&e));
    memcpy(&got, e.payload.data(), 48);
    EXPECT_EQ(got.u.motion.period, 0);   // a period of 0 carries no mark
    EXPECT_FALSE(ring.Read(&e));
    // A motion event with period 1 is written with 2 or 3.
    ZiHvtEvent one = Event(2, 1, 1);
    SendEvent(one);
    ASSERT_TRUE(ring.Read(&e));
    memcpy(&got, e.payload.data(), 48);
    EXPECT_TRUE(got.u.motion.period == 2 || got.u.motion.period == 3) << got.u.motion.period;
}

TEST_F(H80, LargeEventTypesNeverFit) {
    Open();
    sink_.Pump();
    sink_.Take(message_);
    EXPECT_EQ(SendEvent(Event(5)), -16);
    EXPECT_EQ(SendEvent(Event(6)), -16);
    Ring ring;
    ASSERT_TRUE(ring.Open(0));
    EXPECT_EQ(ring.View()->head, 0u);
    sink_.Pump();
    auto notes = sink_.Take(message_);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].l, (LPARAM)0x00050001);   // the sequence the next entry would bear
    EXPECT_TRUE(H().Logged(L"Buffer full.  Ignoring new event type=5"));
}

TEST_F(H80, FullRingAndWrapAround) {
    Open();
    Ring ring;
    ASSERT_TRUE(ring.Open(0));
    // Fill the ring without reading: motion entries of 52 bytes while 96 plus two headers
    // fit with the room of one more event (96 and two headers) left over.
    int written = 0;
    while (SendEvent(Event(2, written)) == 0) ++written;
    EXPECT_EQ(written, 31);   // 31 * 52 = 1612; 187 left, less than 2 * (96 + 8)
    EXPECT_EQ(ring.View()->head, 1612u);
    // Read everything; entries wrap from now on.
    Entry e;
    int read = 0;
    while (ring.Read(&e)) {
        ZiHvtEvent got{};
        memcpy(&got, e.payload.data(), 48);
        EXPECT_EQ(got.u.motion.tx, read);
        ++read;
    }
    EXPECT_EQ(read, 31);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SendEvent(Event(2, 1000 + i)), 0);
    EXPECT_EQ(ring.View()->head, (1612u + 3 * 52) % 1800);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ring.Read(&e));
        ZiHvtEvent got{};
        memcpy(&got, e.payload.data(), 48);
        EXPECT_EQ(got.u.motion.tx, 1000 + i);
    }
    // A damaged tail from the client is a full ring, not a crash.
    ring.View()->tail = 5000;
    EXPECT_EQ(SendEvent(Event(2)), -16);
    EXPECT_EQ(SendEvent(Event(4)), -16);
}

// A client that stops reading loses motion, never the button changes and the zero that
// follow it: motion leaves room for them.
TEST_F(H80, MotionLeavesRoomForButtonsAndTheZero) {
    Open();
    Ring ring;
    ASSERT_TRUE(ring.Open(0));
    int motions = 0;
    while (SendEvent(Event(2, motions)) == 0) ++motions;
    EXPECT_EQ(SendEvent(Event(3)), -16);    // a combination is motion too
    EXPECT_EQ(SendEvent(Event(1)), 0);    // a press
    EXPECT_EQ(SendEvent(Event(1)), 0);    // and its release
    EXPECT_EQ(SendEvent(Event(4)), 0);
    EXPECT_EQ(SendEvent(Event(2)), -16);
    Entry e;
    std::vector<uint32_t> types;
    while (ring.Read(&e)) {
        uint32_t type;
        memcpy(&type, e.payload.data(), 4);
        types.push_back(type);
    }
    ASSERT_EQ(types.size(), (size_t)motions + 3);
    EXPECT_EQ(types[motions], 1u);
    EXPECT_EQ(types[motions + 1], 1u);
    EXPECT_EQ(types[motions + 2], 4u);
}

TEST_F(H80, FlushEmptiesTheRing) {
    uint32_t hdl = Open().U32(4);
    SendEvent(Event(2));
    SendEvent(Event(2));
    sink_.Pump();
    sink_.Take(message_);
    Request r;
    r.U32(hdl);
    Reply flush = Send(201, r);
    ASSERT_EQ(flush.data.size(), 2u);
    uint16_t sequence;
    memcpy(&sequence, flush.data.data(), 2);
    EXPECT_EQ(sequence, 3);
    Ring ring;
    ASSERT_TRUE(ring.Open(0));
    EXPECT_EQ(ring.View()->head, 0u);
    EXPECT_EQ(ring.View()->tail, 0u);
    sink_.Pump();
    auto notes = sink_.Take(message_);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].l, (LPARAM)0x00FE0003);
    SendEvent(Event(1));
    Entry e;
    ASSERT_TRUE(ring.Read(&e));
    EXPECT_EQ(e.sequence, 4);
}

TEST_F(H80, SyncPacketsBothWays) {
    uint32_t hdl = Open().U32(4);
    // Driver to application: an entry of type 11.
    ZiSyncPacket packet{};
    packet.size = 20;
    packet.hashCode = 0x1234;
    packet.opCode = 3;
    packet.itemCode = 4;
    packet.data.words[0] = 7;
    EXPECT_EQ(g_trans.record.OvTransSendSync(&packet, &H().LastApp()->hdl), 0);
    Ring ring;
    ASSERT_TRUE(ring.Open(0));
    Entry e;
    ASSERT_TRUE(ring.Read(&e));
    ASSERT_EQ(e.length, 24);
    uint32_t kind;
    memcpy(&kind, e.payload.data(), 4);
    EXPECT_EQ(kind, 11u);
    EXPECT_EQ(memcmp(e.payload.data() + 4, &packet, 20), 0);
    sink_.Pump();
    auto notes = sink_.Take(message_);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].l, (LPARAM)0x000B0001);
    // Too large, and no room.
    packet.size = 5121;
    EXPECT_EQ(g_trans.record.OvTransSendSync(&packet, &H().LastApp()->hdl), 20);
    packet.size = 1800;
    EXPECT_EQ(g_trans.record.OvTransSendSync(&packet, &H().LastApp()->hdl), 20);
    packet.size = 8;
    EXPECT_EQ(g_trans.record.OvTransSendSync(&packet, &H().LastApp()->hdl), 4);
    EXPECT_EQ(g_trans.record.OvTransSendSync(nullptr, &H().LastApp()->hdl), 4);
    // Application to driver.
    packet.size = 20;
    Request r;
    r.U32(hdl).Raw(&packet, 20);
    Send(125, r, false);
    ASSERT_EQ(H().syncPackets.size(), 1u);
    EXPECT_EQ(H().syncPackets[0].size(), 20u);
    // An inner size larger than the request is short.
    ZiSyncPacket lying = packet;
    lying.size = 400;
    r = Request();
    r.U32(hdl).Raw(&lying, 20);
    EXPECT_EQ(Send(125, r).code, -13);
    EXPECT_EQ(H().syncPackets.size(), 1u);
    // Reply: the answer packet may be longer than the question.
    ZiSyncPacket answer{};
    answer.size = 100;
    answer.opCode = 3;
    answer.itemCode = 5;
    H().syncReplyPacket.assign((uint8_t*)&answer, (uint8_t*)&answer + 100);
    packet.opCode = 2;
    r = Request();
    r.U32(hdl).Raw(&packet, 20);
    Reply reply = Send(126, r);
    ASSERT_EQ(reply.code, 1);
    EXPECT_EQ(reply.U32(0), 0u);
    ASSERT_EQ(reply.data.size(), 104u);
    EXPECT_EQ(reply.U32(4), 100u);
    // The UI layer needs more room.
    H().syncReplyResult = 20;
    H().syncReplyNeeds = 4000;
    reply = Send(126, r);
    EXPECT_EQ(reply.U32(0), 20u);
    EXPECT_EQ(reply.U32(4), 4000u);
    EXPECT_EQ(reply.data.size(), 8u);
    // Invalid handle.
    r = Request();
    r.U32(hdl + 7).Raw(&packet, 20);
    EXPECT_EQ(Send(126, r).U32(0), 2u);
}

TEST_F(H80, TermTellsEveryConnectionTheDriverEnds) {
    Open();
    g_trans.record.OvTransTerm();
    sink_.Pump();
    auto notes = sink_.Take(message_);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].l, (LPARAM)0x00FF0000);
    EXPECT_EQ(client_.Map()->stamp, 0);
    uint32_t init = 0, ret = 0;
    wait_ = g_trans.record.OvTransInit(&H().table, &H().version, nullptr, &init, &ret);
    ASSERT_EQ(ret, 0u);
}

// The sequence number of a connection runs from 1 to 65535 and starts again at 1: 0 is
// never used, in the entries nor in their notifications.
TEST_F(H80, SequenceNumberWrapsFrom65535ToOne) {
    Open();
    Ring ring;
    ASSERT_TRUE(ring.Open(0));
    Entry e;
    for (int i = 1; i < 65535; ++i) {
        ASSERT_EQ(SendEvent(Event(1)), 0);
        ASSERT_TRUE(ring.Read(&e));
        ASSERT_EQ(e.sequence, i);
        if (i % 1000 == 0) {
            sink_.Pump();
            sink_.Take(message_);
        }
    }
    sink_.Pump();
    sink_.Take(message_);
    for (int want : {65535, 1, 2}) {
        EXPECT_EQ(SendEvent(Event(1)), 0);
        ASSERT_TRUE(ring.Read(&e));
        EXPECT_EQ(e.sequence, want);
    }
    sink_.Pump();
    auto notes = sink_.Take(message_);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].l, (LPARAM)0x0001FFFF);
    EXPECT_EQ(notes[1].l, (LPARAM)0x00010001);
    EXPECT_EQ(notes[2].l, (LPARAM)0x00010002);
}

TEST_F(H80, MarkedEventsCarryTheMarkBitByBit) {
    Open();
    Ring ring;
    ASSERT_TRUE(ring.Open(0));
    // 64 zero events with period 16 carry the mark twice over: the same 32 bits.
    std::vector<int> bits;
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(SendEvent(Event(4, 0, 16)), 0);
        Entry e;
        ASSERT_TRUE(ring.Read(&e));
        ZiHvtEvent got{};
        memcpy(&got, e.payload.data(), 48);
        EXPECT_EQ(got.u.motion.period & ~1, 16);
        bits.push_back(got.u.motion.period & 1);
    }
    for (int i = 0; i < 31; ++i) EXPECT_EQ(bits[i], bits[32 + i]) << i;
    sink_.Pump();
}

// The transport built with the day of its mark taken from TV_H80_MARK_DAY: the marked
// events carry the mark of that day most significant bit first, and a new day counts only
// from the event whose counter modulo 32 is 31.
TEST(H80Mark, SentMostSignificantBitFirstAndTakenAnewAtCount31) {
    SetEnvironmentVariableW(L"TV_H80_MARK_DAY", L"0");
    H().Reset();
    static transhost::Transport trans;
    ASSERT_TRUE(trans.module || trans.Load(L"h80transday.dll"));
    uint32_t ret = 9;
    ASSERT_NE(trans.record.OvTransInit(&H().table, &H().version, nullptr, nullptr, &ret), nullptr);
    ASSERT_EQ(ret, 0u);
    Client client;
    ASSERT_TRUE(client.Connect());
    transhost::Sink sink;
    ASSERT_TRUE(sink.Create());
    Reply open = client.Send(MMapZiOpen, OpenRequest("marked.exe", sink.hwnd), true,
                             [] { trans.record.OvTransServiceRequest(); });
    ASSERT_EQ(open.code, 1);
    Ring ring;
    ASSERT_TRUE(ring.Open(0));
    // The bit a zero event with period 16 carries; the counter is 0 for the first.
    auto nextBit = [&]() -> uint32_t {
        ZiHvtEvent e{};
        e.type = ZI_EVENT_ZERO;
        e.u.motion.period = 16;
        EXPECT_EQ(trans.record.OvTransSendEvent(&H().LastApp()->hdl, &e), 0);
        Entry entry;
        EXPECT_TRUE(ring.Read(&entry));
        ZiHvtEvent got{};
        memcpy(&got, entry.payload.data(), 48);
        EXPECT_EQ(got.u.motion.period & ~1, 16);
        sink.Pump();
        return (uint32_t)got.u.motion.period & 1u;
    };
    // Days whose marks differ in the lowest bit, the one count 31 carries, so that a
    // refresh one event early or late shows.
    auto weekAfter = [](int day) {
        for (int next = day + 7; next < 366; next += 7)
            if ((H80MarkOfDay(next) ^ H80MarkOfDay(day)) & 1u) return next;
        return -1;
    };
    const int day2 = weekAfter(0), day3 = weekAfter(day2);
    ASSERT_GT(day3, 0);
    const uint32_t start = H80MarkOfDay(0), week2 = H80MarkOfDay(day2), week3 = H80MarkOfDay(day3);
    // Counts 0 to 30: bits 31 to 1 of the mark taken at the start.
    uint32_t bits = 0;
    for (int count = 0; count <= 30; ++count) bits = bits << 1 | nextBit();
    EXPECT_EQ(bits, start >> 1);
    // The day changes: the mark changes with count 31, which carries its lowest bit.
    SetEnvironmentVariableW(L"TV_H80_MARK_DAY", std::to_wstring(day2).c_str());
    EXPECT_EQ(nextBit(), week2 & 1u);
    // Counts 32 to 62 carry that mark although the day changes again meanwhile.
    bits = 0;
    for (int count = 32; count <= 62; ++count) {
        if (count == 40) SetEnvironmentVariableW(L"TV_H80_MARK_DAY", std::to_wstring(day3).c_str());
        bits = bits << 1 | nextBit();
    }
    EXPECT_EQ(bits, week2 >> 1);
    // From count 63 on the new day's mark; the 8-bit counter wraps after 255 and the bit
    // order goes on from the top.
    for (int count = 63; count < 300; ++count) EXPECT_EQ(nextBit(), (week3 >> (31 - count % 32)) & 1u) << count;
    SetEnvironmentVariableW(L"TV_H80_MARK_DAY", nullptr);
    client.Disconnect();
    trans.record.OvTransTerm();
    sink.Destroy();
}

}  // namespace
