// The client core of the window-message protocol in process. Where a driver window is
// needed, a window of the test's thread stands for it: what the core posts to it is read
// back from the queue, what the send thread sends it arrives while the test pumps.
#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include "vwmclientdecode.h"
#include "vwmclientmotion.h"
#include "vwmclientpacket.h"
#include "vwmclientsettings.h"
#include "vwmprotocol.h"
#include "vwmsendqueue.h"

namespace {

// A text packet is a 16-byte header, a 4-byte word, 2 bytes per character and 4 closing zero
// bytes, so the five letters of Front give 16 + 4 + 10 + 4 = 34. The text therefore starts at byte
// 20 of the packet, which is byte 4 of its data.
TEST(ClientPackets, TextPacketsAreTwentyFourBytesAndTwoPerCharacter) {
    ZiSyncPacket p;
    EXPECT_EQ(24u + 2 * 5, VwmClientTextPacket(&p, 0x1234, ZI_SYNC_ITEM_BUTTON_NAME, 7, L"Front", 5));
    EXPECT_EQ(0x1234, p.hashCode);
    EXPECT_EQ((uint32_t)ZI_SYNC_OP_SET, p.opCode);
    EXPECT_EQ((uint32_t)ZI_SYNC_ITEM_BUTTON_NAME, p.itemCode);
    EXPECT_EQ(7, p.data.words[0]);
    EXPECT_EQ(0, memcmp(p.data.bytes + 4, L"Front", 10));
    const uint8_t zeros[4] = {0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(p.data.bytes + 14, zeros, 4));   // the terminator and the padding
    EXPECT_EQ(24u, VwmClientTextPacket(&p, 1, ZI_SYNC_ITEM_INFO_LINE, 0xFFFFFFFFu, L"", 0));
    EXPECT_EQ(-1, p.data.words[0]);
    EXPECT_TRUE(VwmClientPacketReadable(&p, p.size, ZI_SYNC_OP_SET));
    // A text longer than the largest packet is cut to fit.
    std::vector<wchar_t> text(4000, L'x');
    EXPECT_EQ((uint32_t)ZI_SYNC_PACKET_MAX_BYTES,
              VwmClientTextPacket(&p, 1, ZI_SYNC_ITEM_INFO_LINE, 0, text.data(), text.size()));
    EXPECT_TRUE(VwmClientPacketReadable(&p, p.size, ZI_SYNC_OP_SET));
    EXPECT_EQ(24u, VwmClientAssignmentPacket(&p, 3, 21, 9));
    EXPECT_EQ(21, p.data.words[0]);
    EXPECT_EQ(9, p.data.words[1]);
}

TEST(ClientPackets, AnOverLongTextIsCutToTheLargestPacketWithItsTerminator) {
    const size_t most = (ZI_SYNC_PACKET_MAX_BYTES - 24) / 2;   // characters that fit
    ZiSyncPacket p;
    // One character below the limit, exactly on it, one above and far above; a cut that is off by
    // one shows at the limit or next to it.
    for (size_t length : {most - 1, most, most + 1, most * 3}) {
        SCOPED_TRACE(length);
        const std::wstring text(length, L'\x00e9');
        const uint32_t size = VwmClientTextPacket(&p, 7, ZI_SYNC_ITEM_BUTTON_NAME, 3, text);
        EXPECT_EQ(24 + 2 * std::min(length, most), size);
        EXPECT_LE(size, (uint32_t)ZI_SYNC_PACKET_MAX_BYTES);
        EXPECT_TRUE(VwmClientPacketReadable(&p, size, ZI_SYNC_OP_SET));
        // The reader stops at a zero character or at the packet's size. With 4 bytes left after
        // the text, equality shows that the cut kept the terminator as well as the first
        // characters.
        EXPECT_EQ(text.substr(0, most), VwmClientPacketText(&p, 20));
    }
}

// A function-name packet (set of item 5): number, code, the name.
std::vector<uint8_t> FunctionPacket(uint32_t size, const wchar_t* name, size_t nameChars) {
    // The buffer is larger than the packets built in it and filled with 0xEE, so a check that
    // reads past the declared size finds no zero that could pass for a terminator.
    std::vector<uint8_t> b(64, 0xEE);
    // The size is written as given and not derived from the name, which lets a case declare a
    // packet shorter or longer than its contents. The words after it are the hash, the operation,
    // the item, the function number 3 and its code 40.
    const uint32_t head[6] = {size, 0, ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FUNCTION, 3, 40};
    memcpy(b.data(), head, sizeof head);
    memcpy(b.data() + 24, name, nameChars * 2);
    return b;
}

TEST(ClientPackets, WhatTheDriverSendsIsReadOnlyWhenWholeAndTerminated) {
    // The name starts at byte 24, so Fit with its terminator takes bytes 24 to 31 and the packet
    // is 32 bytes. A declared size of 30 leaves the terminator outside, 26 holds just a
    // terminator, and 24 has no room for one.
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

TEST(ClientPackets, OnlyATaggedWholePacketOfTheDriverWindowIsTaken) {
    HWND driver = reinterpret_cast<HWND>(0x1234), other = reinterpret_cast<HWND>(0x5678);
    std::vector<uint8_t> entry = FunctionPacket(32, L"Fit\0", 4);
    COPYDATASTRUCT cds = {VWM_COPYDATA_SYNC, 32, entry.data()};
    const LPARAM l = reinterpret_cast<LPARAM>(&cds);
    // The pointer that comes back points into entry and not to a copy, so entry has to outlive p.
    const ZiSyncPacket* p = VwmClientDriverPacket(driver, reinterpret_cast<WPARAM>(driver), l, ZI_SYNC_OP_SET);
    ASSERT_NE(nullptr, p);
    VwmFunctionEntry e;
    ASSERT_TRUE(VwmClientFunctionEntry(p, &e));
    EXPECT_EQ(3, e.number);
    EXPECT_EQ(40, e.code);
    EXPECT_EQ(L"Fit", e.name);
    EXPECT_EQ(nullptr, VwmClientDriverPacket(driver, reinterpret_cast<WPARAM>(other), l, ZI_SYNC_OP_SET)) << "another sender";
    // The sender is null here as well and so equals the driver; the rejection comes from the
    // separate test for a missing driver.
    EXPECT_EQ(nullptr, VwmClientDriverPacket(nullptr, 0, l, ZI_SYNC_OP_SET)) << "no driver window";
    EXPECT_EQ(nullptr, VwmClientDriverPacket(driver, reinterpret_cast<WPARAM>(driver), 0, ZI_SYNC_OP_SET)) << "no data";
    cds.dwData = VWM_COPYDATA_SYNC + 1;
    EXPECT_EQ(nullptr, VwmClientDriverPacket(driver, reinterpret_cast<WPARAM>(driver), l, ZI_SYNC_OP_SET)) << "another tag";
    cds.dwData = VWM_COPYDATA_SYNC;
    // A get of item 5 carries only its index: well formed as a get, not as a set.
    const uint32_t get[5] = {20, 0, ZI_SYNC_OP_GET, ZI_SYNC_ITEM_FUNCTION, 1};
    COPYDATASTRUCT getCds = {VWM_COPYDATA_SYNC, 20, const_cast<uint32_t*>(get)};
    const LPARAM g = reinterpret_cast<LPARAM>(&getCds);
    EXPECT_EQ(nullptr, VwmClientDriverPacket(driver, reinterpret_cast<WPARAM>(driver), g, ZI_SYNC_OP_SET));
    // With VWM_CLIENT_ANY_OPERATION the packet is checked against the operation it carries itself,
    // and 20 bytes are enough for a get with one index.
    EXPECT_NE(nullptr, VwmClientDriverPacket(driver, reinterpret_cast<WPARAM>(driver), g, VWM_CLIENT_ANY_OPERATION));
    // Not a function entry.
    const uint32_t count[5] = {20, 0, ZI_SYNC_OP_SET, ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS, 2};
    // The item is tested before a data word is read, which matters as these 20 bytes end after the
    // first word.
    EXPECT_FALSE(VwmClientFunctionEntry(reinterpret_cast<const ZiSyncPacket*>(count), &e));
}

TEST(SendQueue, APendingPacketForTheSameButtonOrAnyInfoLineIsReplaced) {
    CVwmSendQueue* channel = CVwmSendQueue::Create();   // never started: nothing leaves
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
    // Name of button 3, name of button 4 and assignment of button 3: the item and the button
    // together decide what is replaced.
    EXPECT_EQ(3u, channel->Pending());
    VwmClientAssignmentPacket(&p, 1, 3, 10);
    channel->Queue(p);
    // The function is not part of the comparison: 10 replaces the waiting 9 and the count stays 3.
    EXPECT_EQ(3u, channel->Pending());
    VwmClientTextPacket(&p, 1, ZI_SYNC_ITEM_INFO_LINE, 0xFFFFFFFFu, L"one", 3);
    channel->Queue(p);
    // An info line is matched by its item alone, so the different word, 5 instead of 0xFFFFFFFF,
    // still replaces the waiting line.
    VwmClientTextPacket(&p, 1, ZI_SYNC_ITEM_INFO_LINE, 5, L"two", 3);
    channel->Queue(p);
    EXPECT_EQ(4u, channel->Pending());
    channel->Close(0);
}

TEST(Decode, EachMessageOfTheDriverAndNothingElse) {
    VwmClientMessages ids;
    ASSERT_TRUE(VwmClientRegister(&ids));
    const VwmClientMessages& once = VwmClientIds();
    // RegisterWindowMessageW gives the same id for the same name throughout the session, so a
    // second registration yields the ids VwmClientIds keeps. Comparing bytes works because the
    // struct holds nothing but UINTs and has no padding.
    EXPECT_EQ(0, memcmp(&ids, &once, sizeof ids)) << "one set of ids per session";
    EXPECT_EQ(RegisterWindowMessageW(L"SyncSetEvent"), ids.syncSet);

    VwmClientEvent e;
    // wParam carries the three translations and lParam the three rotations; the negative values
    // show that the fields are sign-extended when they are unpacked.
    ASSERT_EQ(VWM_EVENT_MOTION, VwmClientDecode(ids, ids.motion, VwmPackTriple(-1024, 5, 511), VwmPackTriple(1, -2, -512), &e));
    EXPECT_EQ((std::vector<int32_t>{-1024, 5, 511, 1, -2, -512}), std::vector<int32_t>(e.axes, e.axes + 6));
    EXPECT_FALSE(e.rest);
    ASSERT_EQ(VWM_EVENT_MOTION, VwmClientDecode(ids, ids.motion, 0, 0, &e));
    EXPECT_TRUE(e.rest);
    ASSERT_EQ(VWM_EVENT_PRESS, VwmClientDecode(ids, ids.press, 3, VwmButtonPressLParam(2), &e));
    EXPECT_EQ(3, e.button);
    ASSERT_EQ(VWM_EVENT_RELEASE, VwmClientDecode(ids, ids.release, 21, 0, &e));
    EXPECT_EQ(21, e.button);
    // A bit above the low word is set on purpose: 0x10000 must not reach the command.
    ASSERT_EQ(VWM_EVENT_COMMAND, VwmClientDecode(ids, ids.command, 0x10000 | VWM_CMD_DEVICE_TYPE, VwmDeviceTypeLParam(29, 3), &e));
    EXPECT_EQ((uint32_t)VWM_CMD_DEVICE_TYPE, e.command) << "the low word";
    // The cast through LONG sign-extends a 64-bit lParam, so its upper half is all ones; the
    // decoder cuts it to 32 bits and splits 0xFFFF0005 into 5 and 0xFFFF.
    ASSERT_EQ(VWM_EVENT_SYNC_SET, VwmClientDecode(ids, ids.syncSet, VwmSyncWParam(0x1234, 6), (LPARAM)(LONG)0xFFFF0005u, &e));
    EXPECT_EQ(6u, e.item);
    EXPECT_EQ(0x1234u, e.hash);
    EXPECT_EQ(5u, e.low);
    EXPECT_EQ(0xFFFFu, e.high);
    EXPECT_EQ(VWM_EVENT_SYNC_COMMAND, VwmClientDecode(ids, ids.syncCommand, VwmSyncWParam(9, 2), 0, &e));
    EXPECT_EQ(VWM_EVENT_SYNC_GET, VwmClientDecode(ids, ids.syncGet, VwmSyncWParam(9, 4), 0, &e));
    EXPECT_EQ(VWM_EVENT_NONE, VwmClientDecode(ids, WM_COPYDATA, 0, 0, &e));
    // An id that failed to register is 0 and matches no message, not even WM_NULL.
    VwmClientMessages none = {};
    EXPECT_EQ(VWM_EVENT_NONE, VwmClientDecode(none, 0, 0, 0, &e));
}

// A window of the test's thread; posted messages stay queued until the test takes them.
struct Window {
    Window() : hwnd(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr)) {}
    ~Window() { DestroyWindow(hwnd); }
    // The posted messages of a kind, as "wParam lParam".
    std::vector<std::string> Take(UINT message) {
        std::vector<std::string> out;
        MSG m;
        // With the same id at both ends of the filter only this message is removed and other
        // posted kinds stay queued. A message sent from another thread is also delivered during
        // the call.
        while (PeekMessageW(&m, hwnd, message, message, PM_REMOVE))
            out.push_back(std::to_string((unsigned long long)m.wParam) + " " + std::to_string((long long)m.lParam));
        return out;
    }
    HWND hwnd;
};

TEST(Motion, TheNewestQueuedNotificationCountsAndARestThatCameMeanwhileEndsTheMotion) {
    Window w;
    ASSERT_NE(nullptr, w.hwnd);
    const UINT motion = VwmClientIds().motion;
    for (int i = 1; i <= 10; ++i) PostMessageW(w.hwnd, motion, i, i);
    std::vector<std::vector<int16_t>> delivered;
    int fetches = 0;
    auto fetch = [&](int16_t* v) {
        ++fetches;
        for (int i = 0; i < 6; ++i) v[i] = (int16_t)(i + 1);
        return 0ul;
    };
    auto deliver = [&](const int16_t* v) {
        delivered.emplace_back(v, v + 6);
        if (delivered.size() == 1) {   // while the first is handled: motion, a rest, motion
            PostMessageW(w.hwnd, motion, 7, 7);
            PostMessageW(w.hwnd, motion, 0, 0);
            PostMessageW(w.hwnd, motion, 8, 8);
        }
        // True lets a rest that came meanwhile count; with false the three messages posted above
        // would stay queued.
        return true;
    };
    // The ten queued notifications collapse into one fetch and the sample 1 to 6. The rest posted
    // during that delivery lies between two motions, yet it is found and delivered as a zero
    // sample; the 8 that came after it is discarded with the others.
    EXPECT_EQ(0, VwmClientMotionSample(w.hwnd, motion, 1, 1, fetch, deliver));
    EXPECT_EQ(1, fetches);
    ASSERT_EQ(2u, delivered.size());
    EXPECT_EQ((std::vector<int16_t>{1, 2, 3, 4, 5, 6}), delivered[0]);
    EXPECT_EQ(std::vector<int16_t>(6, 0), delivered[1]);
    EXPECT_TRUE(w.Take(motion).empty());

    // A rest as the newest notification is a zero sample, whatever the fetch brings; a
    // failed fetch delivers nothing.
    delivered.clear();
    // The queued pair of zeros replaces the 5, 5 passed to the call, so the fetched 1 to 6 are
    // cleared before delivery. The fetch still runs.
    PostMessageW(w.hwnd, motion, 0, 0);
    EXPECT_EQ(0, VwmClientMotionSample(w.hwnd, motion, 5, 5, fetch, deliver));
    EXPECT_EQ(std::vector<int16_t>(6, 0), delivered.at(0));
    delivered.clear();
    EXPECT_EQ(1, VwmClientMotionSample(w.hwnd, motion, 5, 5, [](int16_t*) { return 1722ul; }, deliver));
    EXPECT_TRUE(delivered.empty());
}

// Writes each callback as a line of text in the order of arrival, so that one comparison covers
// which calls came, with what values and in what sequence.
struct RecordingListener : CVwmClientSettings::Listener {
    void OnFunctionCount(int count) override { calls.push_back("count " + std::to_string(count)); }
    void OnFunctionEntry(const VwmFunctionEntry& e) override {
        calls.push_back("function " + std::to_string(e.number) + " " + std::to_string(e.code) + " " +
                        std::string(e.name.begin(), e.name.end()));
    }
    void OnButtonFunction(int button, int32_t function) override {
        calls.push_back("assign " + std::to_string(button) + " " + std::to_string(function));
    }
    std::vector<std::string> calls;
};

std::string Get(uint32_t hash, uint32_t item, long long l) {
    return std::to_string(VwmSyncWParam((int32_t)hash, item)) + " " + std::to_string(l);
}

TEST(Settings, TheQueryAsksForScaleFiltersAndFunctionsAndTheLastEntryForTheAssignments) {
    Window driver;
    RecordingListener listener;
    // Start is not called in this test, so there is no send queue; the gets are posted straight to
    // the driver window and need none.
    CVwmClientSettings s(&listener, true, false);
    s.SetDriver(driver.hwnd);
    const VwmClientMessages& ids = VwmClientIds();
    s.SetButtonName(1, L"early");   // no hash yet: dropped
    s.RequestSettings();
    EXPECT_TRUE(driver.Take(ids.syncGet).empty());
    s.OnQuery(0x1234);
    // The number of functions (item 4), the overall scale (14) and the three filters (11 with 1 to
    // 3), in the order in which they are posted.
    EXPECT_EQ((std::vector<std::string>{Get(0x1234, 4, 0), Get(0x1234, 14, 0), Get(0x1234, 11, 1), Get(0x1234, 11, 2),
                                        Get(0x1234, 11, 3)}),
              driver.Take(ids.syncGet));
    VwmClientEvent e;
    VwmClientDecode(ids, ids.syncSet, VwmSyncWParam(0x1234, ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS), 2, &e);
    s.OnSyncSet(e);
    EXPECT_EQ((std::vector<std::string>{Get(0x1234, 5, 1), Get(0x1234, 5, 2)}), driver.Take(ids.syncGet));
    std::vector<uint8_t> entry = FunctionPacket(32, L"Fit\0", 4);
    // Word 4 is the function number, at byte 16 behind the header. FunctionPacket writes 3 there,
    // and the request for the assignments goes out only when the number equals the count.
    reinterpret_cast<uint32_t*>(entry.data())[4] = 2;   // the last of the two
    COPYDATASTRUCT cds = {VWM_COPYDATA_SYNC, 32, entry.data()};
    EXPECT_FALSE(s.OnCopyData(0, reinterpret_cast<LPARAM>(&cds))) << "not from the driver window";
    EXPECT_TRUE(s.OnCopyData(reinterpret_cast<WPARAM>(driver.hwnd), reinterpret_cast<LPARAM>(&cds)));
    EXPECT_EQ(21u, driver.Take(ids.syncGet).size());
    // The high word is the function and the low word the button. 0xFFFF for button 3 becomes -1
    // since the settings were made with signed functions; button 22 is beyond the last one and
    // reaches neither the cache nor the listener.
    for (LPARAM l : {(LPARAM)(LONG)0xFFFF0003u, (LPARAM)VwmPack16(9, 22)}) {
        VwmClientDecode(ids, ids.syncSet, VwmSyncWParam(0x1234, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT), l, &e);
        s.OnSyncSet(e);
    }
    VwmClientDecode(ids, ids.syncSet, VwmSyncWParam(0x1234, ZI_SYNC_ITEM_FILTER), VwmPack16(1, 3), &e);
    s.OnSyncSet(e);
    EXPECT_EQ((std::vector<std::string>{"count 2", "function 2 40 Fit", "assign 3 -1"}), listener.calls);
    EXPECT_EQ(-1, s.ButtonFunction(3));
    EXPECT_TRUE(s.Dominant());
    s.Close(0);
}

TEST(Settings, NamesLeaveFromTheSendThreadWholeAndOnlyWhenChanged) {
    struct Received {
        std::vector<std::wstring> texts;
    } received;
    Window driver;
    SetWindowLongPtrW(driver.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&received));
    SetWindowLongPtrW(driver.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m != WM_COPYDATA) return DefWindowProcW(h, m, w, l);
        const COPYDATASTRUCT* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
        const ZiSyncPacket* p = static_cast<const ZiSyncPacket*>(cds->lpData);
        // The text is copied out here because the sender's data is gone once the message is
        // answered. It starts at byte 20 in both kinds of packet, behind the header and one word.
        reinterpret_cast<Received*>(GetWindowLongPtrW(h, GWLP_USERDATA))->texts.push_back(VwmClientPacketText(p, 20));
        return 1;
    }));
    RecordingListener listener;
    CVwmClientSettings s(&listener, false, true);
    ASSERT_TRUE(s.Start(driver.hwnd));
    s.SetDriver(driver.hwnd);
    s.OnQuery(7);
    driver.Take(VwmClientIds().syncGet);
    s.SetButtonName(2, L"Front");
    // Equal to the cached name, so no packet is built; button 0 below is out of range and is
    // dropped as well.
    s.SetButtonName(2, L"Front");
    s.SetButtonName(0, L"none");
    s.SetInfoLine(std::wstring(3000, L'i'));
    const DWORD until = GetTickCount() + 5000;
    // A message sent from another thread is delivered only while this thread looks at its queue,
    // so a wait without PeekMessageW would keep the send thread waiting too. The 5 seconds end the
    // loop if a packet does not come.
    while (received.texts.size() < 2 && GetTickCount() < until) {
        MSG m;
        if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        else MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    ASSERT_EQ(2u, received.texts.size());
    EXPECT_EQ(L"Front", received.texts[0]);
    EXPECT_EQ((ZI_SYNC_PACKET_MAX_BYTES - 24u) / 2, received.texts[1].size()) << "cut to fit";
    EXPECT_EQ(0u, s.PendingPackets());
    s.Close(5000);
}

}  // namespace
