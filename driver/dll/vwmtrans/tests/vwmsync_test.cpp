// Settings-sync packets through vwmtrans.dll in a test host: the forms in which packets
// leave for an application, and the packets built from an application's messages.
#include <gtest/gtest.h>
#include <string.h>
#include <vector>
#include "transhost.h"
#include "tvtest.h"
#include "vwmprotocol.h"

using transhost::H;

namespace {

// An application window that records the sync messages posted to it and the packets it
// is sent whole, answering those with `copyAnswer`.
struct AppWindow {
    // `words` is filled only for a WM_COPYDATA, whose `l` is recorded as 0; a registered message
    // leaves it empty and carries its data in `w` and `l`.
    struct Got { UINT id; WPARAM w; uint32_t l; std::vector<int32_t> words; };
    HWND hwnd = nullptr;
    std::vector<Got> got;
    LRESULT copyAnswer = 1;

    // `self` is null until Create stores the object in the window's user data, so messages sent
    // during creation go to DefWindowProcW.
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        AppWindow* self = (AppWindow*)GetWindowLongPtrW(h, GWLP_USERDATA);
        if (self && m == WM_COPYDATA) {
            const COPYDATASTRUCT* cds = (const COPYDATASTRUCT*)l;
            // Copied now because lpData is valid only while the message is handled. Bytes after
            // the last whole word are dropped: the 38-byte "Panel" packet gives 9 words. Words()
            // cuts the same way, so both sides compare equal.
            std::vector<int32_t> words(cds->cbData / 4);
            memcpy(words.data(), cds->lpData, words.size() * 4);
            EXPECT_EQ(cds->dwData, (ULONG_PTR)VWM_COPYDATA_SYNC);
            EXPECT_EQ((HWND)w, FindWindowW(VWM_WINDOW_CLASS, nullptr));
            self->got.push_back({m, w, 0, words});
            return self->copyAnswer;
        }
        // Ids from RegisterWindowMessageW start at 0xC000, so this also records the transport's
        // own broadcast at its start.
        if (self && m >= 0xC000) {
            self->got.push_back({m, w, (uint32_t)l, {}});
            return 1;
        }
        return DefWindowProcW(h, m, w, l);
    }
    bool Create() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VwmSyncApp";
        // The class stays registered for the life of the process, so this fails from the second
        // test on. The result is ignored because CreateWindowW then uses the existing class.
        RegisterClassW(&wc);
        hwnd = CreateWindowW(wc.lpszClassName, L"viewer.exe", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
        // The window keeps a raw pointer, so the object must not move or die before the window
        // does.
        if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)this);
        return hwnd != nullptr;
    }
    // Drains the queue without waiting. The null filter takes messages for every window of this
    // thread, not just this one.
    void Pump() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
};

// A packet from its 32-bit words, with an optional UTF-16 text after them.
std::vector<uint8_t> Packet(std::vector<int32_t> words, const wchar_t* text = nullptr) {
    std::vector<uint8_t> bytes(words.size() * 4);
    memcpy(bytes.data(), words.data(), bytes.size());
    if (text) {
        const uint8_t* t = (const uint8_t*)text;
        // The terminator is copied too: L"Pan" after five words makes 20 + 8 bytes, and 30 with
        // the two added below.
        bytes.insert(bytes.end(), t, t + (wcslen(text) + 1) * 2);
        bytes.resize(bytes.size() + 2);   // two bytes complete the size
    }
    uint32_t size = (uint32_t)bytes.size();
    // Word 0 is overwritten with the size in bytes, which is why callers pass 0 there and must
    // give at least one word.
    memcpy(bytes.data(), &size, 4);
    return bytes;
}

std::vector<int32_t> Words(const std::vector<uint8_t>& bytes) {
    std::vector<int32_t> w(bytes.size() / 4);
    memcpy(w.data(), bytes.data(), w.size() * 4);
    return w;
}

class VwmSync : public ::testing::Test {
protected:
    void SetUp() override {
        H().Reset();
        ASSERT_TRUE(trans_.module || trans_.Load(L"vwmtrans.dll"));
        ASSERT_TRUE(app_.Create());
        // 9 is neither result the tests expect from a start, so the 0 checked below must have been
        // written by OvTransInit.
        uint32_t ret = 9;
        trans_.record.OvTransInit(&H().table, &H().version, nullptr, nullptr, &ret);
        ASSERT_EQ(ret, 0u);
        driver_ = FindWindowW(VWM_WINDOW_CLASS, nullptr);
        // The command is only posted; the connection exists once the pump has run, and LastApp()
        // would be null before that.
        PostMessageW(driver_, command_, VWM_CMD_APP_WINDOW, (LPARAM)app_.hwnd);
        app_.Pump();
        ASSERT_NE(H().LastApp(), nullptr);
        // The refusal test expects this name in the transport's log line.
        strcpy(H().LastApp()->hdl.openData.exeName, "viewer.exe");
        // Drops what the start broadcast, so a test sees only its own messages.
        app_.got.clear();
    }
    void TearDown() override {
        // The transport ends while the application window still exists. Where a test has already
        // destroyed the window, the second DestroyWindow merely fails.
        trans_.record.OvTransTerm();
        DestroyWindow(app_.hwnd);
    }
    // The padding comes after Packet() has stored the size, so the size word still gives the real
    // length. The cases below expect 0 for a delivered packet, 1 when the application did not take
    // it and 4 for one that is refused unsent.
    int32_t Send(std::vector<uint8_t> packet) {
        packet.resize(packet.size() + 8);   // the transport reads no further than the size
        return trans_.record.OvTransSendSync((ZiSyncPacket*)packet.data(), &H().LastApp()->hdl);
    }
    transhost::Transport trans_;
    AppWindow app_;
    HWND driver_ = nullptr;
    // The same string gives the same id everywhere in the session, so these match the ids the DLL
    // registers for itself.
    UINT command_ = RegisterWindowMessageW(VWM_MSG_COMMAND);
    UINT syncCommand_ = RegisterWindowMessageW(VWM_MSG_SYNC_COMMAND);
    UINT syncGet_ = RegisterWindowMessageW(VWM_MSG_SYNC_GET);
    UINT syncSet_ = RegisterWindowMessageW(VWM_MSG_SYNC_SET);
};

const int32_t kHash = 0xC6;   // "abc"

TEST_F(VwmSync, PacketsLeaveInTheFormOfTheirItem) {
    enum Form { kNone, kSet, kCommand, kWhole };
    // Packet words are size, hash, operation (1 command, 2 get, 3 set), item, then data. In a
    // posted form, `w` is the low 16 bits of the hash above the item, and `l` the data. Factory
    // assignment 3, -2 gives 0x00C60006 and 0xFFFE0003, first value in the low word; the version
    // 1, 0 has its first value in the high word, 0x00010000.
    struct Case { const char* name; std::vector<uint8_t> packet; int32_t result; Form form; uint32_t w; uint32_t l; };
    const float one = 1.0f;
    int32_t oneBits;
    // Scales travel as the raw bits of the float, 0x3F800000 for 1.0, not as a converted integer.
    memcpy(&oneBits, &one, 4);
    const Case cases[] = {
        {"query command", Packet({0, kHash, 1, 2}), 0, kCommand, 0x00C60002, 0},
        {"version", Packet({0, kHash, 3, 1, 1, 0}), 0, kSet, 0x00C60001, 0x00010000},
        {"number of functions", Packet({0, kHash, 3, 4, 37}), 0, kSet, 0x00C60004, 37},
        {"factory assignment", Packet({0, kHash, 3, 6, 3, -2}), 0, kSet, 0x00C60006, 0xFFFE0003},
        {"filter", Packet({0, kHash, 3, 11, 2, 1}), 0, kSet, 0x00C6000B, 0x00010002},
        {"axes", Packet({0, kHash, 3, 12, 0x1F}), 0, kSet, 0x00C6000C, 0x1F},
        {"overall scale", Packet({0, kHash, 3, 14, oneBits}), 0, kSet, 0x00C6000E, 0x3F800000},
        {"rz scale, negative hash", Packet({0, -1, 3, 20, oneBits}), 0, kSet, 0xFFFF0014, 0x3F800000},
        {"function", Packet({0, kHash, 3, 5, 1, 12}, L"Panel"), 0, kWhole, 0, 0},
        {"axis label", Packet({0, kHash, 3, 9, 2}, L"Pan"), 0, kWhole, 0, 0},
        {"orientation", Packet({0, kHash, 3, 10, 1, 2, -3, 4, 5, -6}), 0, kWhole, 0, 0},
        {"info line", Packet({0, kHash, 3, 13, 5}, L"Hello"), 4, kNone, 0, 0},
        {"query as a set", Packet({0, kHash, 3, 2}), 4, kNone, 0, 0},
        {"absolute assignment", Packet({0, kHash, 3, 7, 1, 12}), 4, kNone, 0, 0},
        {"get", Packet({0, kHash, 2, 1}), 4, kNone, 0, 0},
        {"unknown operation", Packet({0, kHash, 9, 1}), 4, kNone, 0, 0},
        {"shorter than a header", Packet({0, kHash, 3}), 4, kNone, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_.got.clear();
        EXPECT_EQ(Send(c.packet), c.result);
        // A WM_COPYDATA has already arrived during Send(); posted messages come only now.
        app_.Pump();
        if (c.form == kNone) {
            EXPECT_TRUE(app_.got.empty());
            continue;
        }
        ASSERT_EQ(app_.got.size(), 1u);
        const AppWindow::Got& g = app_.got[0];
        if (c.form == kWhole) {
            EXPECT_EQ(g.id, (UINT)WM_COPYDATA);
            EXPECT_EQ(g.words, Words(c.packet));
            continue;
        }
        EXPECT_EQ(g.id, c.form == kSet ? syncSet_ : syncCommand_);
        EXPECT_EQ((uint32_t)g.w, c.w);
        EXPECT_EQ(g.l, c.l);
    }
    EXPECT_TRUE(H().Logged(L"vwmwtrans.mtran:OvTransSendSync:  Unknown opCode: 2\n"));
    EXPECT_TRUE(H().Logged(L"Unhandled ZI_SYNC_OP_GET itemCode: 13\n"));
    EXPECT_TRUE(H().Logged(L"ZI_SYNC_ITEM_FUNCTION: item=5, hashCode=0xc6, i=1, n=12, name=Panel\n"));
    // The six values 1, 2, -3, 4, 5, -6 are printed without separators.
    EXPECT_TRUE(H().Logged(L"ZI_SYNC_ITEM_ORIENTATION: item=10, hashCode=0xc6, a=12-345-6\n"));
    // The log shows all 32 bits of the hash, while the message for the same packet carried only
    // 0xFFFF.
    EXPECT_TRUE(H().Logged(L"ZI_SYNC_ITEM_SCALE_RZ: item=20, hashCode=0xffffffff, val=1.000000\n"));
    // Without a connection handle even a valid packet is refused with 4.
    EXPECT_EQ(trans_.record.OvTransSendSync((ZiSyncPacket*)Packet({0, kHash, 1, 2}).data(), nullptr), 4);
}

TEST_F(VwmSync, WholePacketRefusedByTheApplication) {
    app_.copyAnswer = 0;
    EXPECT_EQ(Send(Packet({0, kHash, 3, 10, 1, 2, 3, 4, 5, 6})), 1);
    int lines = 0;
    for (auto& l : H().log)
        lines += l == L"vwmtrans:mtran:OvTransSendSync: Application (viewer.exe) did not handle Sync (op:3, item:10) event\n";
    EXPECT_EQ(lines, 1);
    // A window that is gone takes nothing either.
    app_.copyAnswer = 1;
    DestroyWindow(app_.hwnd);
    EXPECT_EQ(Send(Packet({0, kHash, 3, 5, 1, 12}, L"Panel")), 1);
}

TEST_F(VwmSync, MessagesOfAnApplicationBecomePackets) {
    // The reverse direction: `w` and `l` as an application sends them, and the packet the UI layer
    // must receive, size first. The same `l`, 0xFFFE0003, becomes 3, -2 for item 6 but 3, 65534
    // for item 7. Items with a single small value keep only the low word (0xABCD001F gives 0x1F),
    // and items without data ignore `l`. The hash is not sign-extended: 0xFFFF arrives as 65535.
    struct Case { const char* name; UINT* msg; uint32_t w; uint32_t l; std::vector<int32_t> packet; };
    const Case cases[] = {
        {"factory assignment", &syncSet_, 0x00C60006, 0xFFFE0003, {24, kHash, 3, 6, 3, -2}},
        {"absolute assignment", &syncSet_, 0x00C60007, 0xFFFE0003, {24, kHash, 3, 7, 3, 65534}},
        {"filter", &syncSet_, 0x00C6000B, 0x00010002, {24, kHash, 3, 11, 2, 1}},
        {"axes", &syncSet_, 0x00C6000C, 0xABCD001F, {20, kHash, 3, 12, 0x1F}},
        {"scale 1.0", &syncSet_, 0x00C6000E, 0x3F800000, {20, kHash, 3, 14, 0x3F800000}},
        {"button name (no data)", &syncSet_, 0x00C60008, 7, {16, kHash, 3, 8}},
        {"function get", &syncGet_, 0x00C60005, 0x00070003, {20, kHash, 2, 5, 3}},
        {"filter get", &syncGet_, 0x00C6000B, 2, {20, kHash, 2, 11, 2}},
        {"version get", &syncGet_, 0x00C60001, 9, {16, kHash, 2, 1}},
        {"invoke", &syncCommand_, 0x00C60015, 0x0001000D, {20, kHash, 1, 21, 13}},
        {"query, hash 0xFFFF", &syncCommand_, 0xFFFF0002, 5, {16, 0xFFFF, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        H().syncPackets.clear();
        // Going through int32_t sign-extends `l` in a 64-bit build, so the high half of the
        // parameter may be all ones. The answer 1 means the UI layer took the packet.
        EXPECT_EQ(SendMessageW(driver_, *c.msg, c.w, (LPARAM)(int32_t)c.l), 1);
        ASSERT_EQ(H().syncPackets.size(), 1u);
        EXPECT_EQ(Words(H().syncPackets[0]), c.packet);
    }
    // The UI layer's refusal (a hash of another application) and a missing UI layer
    // answer 0.
    H().syncResult = 21;
    EXPECT_EQ(SendMessageW(driver_, syncGet_, 0x12340001, 0), 0);
    H().uiPresent = false;
    // Cleared so that an empty list proves the missing layer was not called.
    H().syncPackets.clear();
    EXPECT_EQ(SendMessageW(driver_, syncSet_, 0x00C60006, 0x00050003), 0);
    EXPECT_TRUE(H().syncPackets.empty());
}

}  // namespace
