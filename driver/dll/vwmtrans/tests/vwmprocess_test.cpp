// vwmtrans.dll in this test program, applications in processes of their own.
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include "transhost.h"
#include "tvtest.h"
#include "vwmprotocol.h"

using transhost::H;

namespace {

// Runs the transport in this process and the applications in others. The driver window's messages
// are handled on the test thread, so a client gets no further with the driver unless the test is
// in Pump.
class VwmProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // The host object is shared by the tests, so apps, packets and log lines left from an
        // earlier one would spoil the counts below.
        H().Reset();
        ASSERT_TRUE(trans_.Load(L"vwmtrans.dll"));
        // Starts at 1 so that the 0 checked afterwards must have been written by OvTransInit.
        uint32_t ret = 1;
        trans_.record.OvTransInit(&H().table, &H().version, nullptr, nullptr, &ret);
        ASSERT_EQ(ret, 0u);
        dir_ = tvt::ScratchDir(L"vwmprocess");
    }
    void TearDown() override {
        trans_.record.OvTransTerm();
        trans_.Unload();
    }
    void Pump(DWORD ms) {
        DWORD end = GetTickCount() + ms;
        // The signed difference stays right when the tick count wraps past zero between the start
        // and the end.
        while ((int32_t)(end - GetTickCount()) > 0) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        }
    }
    // Succeeds once the host has gained an application, so LastApp() is then this client. n is the
    // client's last argument: a number of motions for "read", seconds for "hang". Gives up after
    // about 10 s (200 pumps of 50 ms).
    bool StartClient(tvt::Process& p, const wchar_t* mode, const std::wstring& out, int n) {
        std::wstring exe = tvt::Quote(tvt::TestDir() + L"\\vwmclient.exe");
        size_t before = H().apps.size();
        if (!p.Start(exe + L" " + mode + L" " + tvt::Quote(out) + L" " + std::to_wstring(n))) return false;
        for (int i = 0; i < 200 && H().apps.size() == before; ++i) Pump(50);
        return H().apps.size() > before;
    }
    transhost::Transport trans_;
    std::wstring dir_;
};

TEST_F(VwmProcess, ApplicationReceivesAnswersAndEvents) {
    wcscpy(H().device.port, L"COM4");
    H().device.type = 28;
    std::wstring out = dir_ + L"\\client.txt";
    tvt::Process client;
    ASSERT_TRUE(StartClient(client, L"read", out, 3));
    OvAppHdl* app = &H().LastApp()->hdl;
    EXPECT_EQ(H().Count("open name=vwmclient mode=1 protocol=10 raw=1"), 1);
    Pump(300);   // the device answers arrive before the events
    ZiHvtEvent e{};
    e.type = ZI_EVENT_BUTTON;
    // The masks turn into button numbers: bit 2 gives "press 2", bit 0 gives "release 0".
    e.u.motion.buttonsPressed = 0b100;
    e.u.motion.buttonsReleased = 0b1;
    trans_.record.OvTransSendEvent(app, &e);
    e = ZiHvtEvent{};
    e.type = ZI_EVENT_MOTION;
    // 2000 comes out as 1022 and 100 as 51, the same ratio, while the rotations keep their size:
    // the two triples are scaled apart. Rz changes sign, as Tz does in the next event, which keeps
    // these rotations.
    e.u.motion.tx = 2000, e.u.motion.ty = 100, e.u.motion.tz = 0;
    e.u.motion.rx = 1, e.u.motion.ry = 2, e.u.motion.rz = 3;
    trans_.record.OvTransSendEvent(app, &e);
    e.u.motion.tx = 5, e.u.motion.ty = -6, e.u.motion.tz = 7;
    trans_.record.OvTransSendEvent(app, &e);
    // The zero event is sent, not posted: it would overtake events still queued.
    Pump(300);
    e = ZiHvtEvent{};
    e.type = ZI_EVENT_ZERO;
    trans_.record.OvTransSendEvent(app, &e);
    DWORD code = 99;
    // The zero event is the client's third motion message, which ends its loop. Waiting before
    // Kill lets it exit with its own code.
    for (int i = 0; i < 200 && client.Running(); ++i) Pump(50);
    EXPECT_TRUE(client.Wait(5000, &code));
    EXPECT_EQ(code, 0u);
    client.Kill();
    // Commands show the first value in hex and the second in decimal: 262145 is 0x40001, with 4 in
    // the high word for COM4.
    std::vector<std::string> want = {
        "registered",
        "command 6c39 18",
        "command 6c3c 262145",
        "press 2 2",
        "release 0",
        "motion 1022 51 0 1 2 -3",
        "motion 5 -6 -7 1 2 -3",
        "motion 0 0 0 0 0 0",
        "done 3",
    };
    EXPECT_EQ(tvt::ReadFileLines(out), want);
}

TEST_F(VwmProcess, HungApplicationDoesNotHoldTheDriver) {
    std::wstring out = dir_ + L"\\hung.txt";
    tvt::Process hung;
    // The client sleeps for 30 s, far longer than the limit below, so a send that waited for its
    // answer without a timeout would fail the test.
    ASSERT_TRUE(StartClient(hung, L"hang", out, 30));
    OvAppHdl* app = &H().LastApp()->hdl;
    strcpy(app->openData.exeName, "DMU.EXE");   // six synchronous zero messages
    ZiHvtEvent e{};
    e.type = ZI_EVENT_ZERO;
    DWORD start = GetTickCount();
    EXPECT_EQ(trans_.record.OvTransSendEvent(app, &e), 0);
    // For six messages this leaves 750 ms apiece on average.
    EXPECT_LT(GetTickCount() - start, 4500u);
    // A killed application leaves the driver window working.
    hung.Kill();
    e.type = ZI_EVENT_MOTION;
    // Nothing is pumped after the kill, so the send still goes through the handle of the
    // application that is gone.
    EXPECT_EQ(trans_.record.OvTransSendEvent(app, &e), 0);
    EXPECT_TRUE(IsWindow(FindWindowW(VWM_WINDOW_CLASS, nullptr)));
}

}  // namespace

namespace {

// Writes the words as hex, lowest byte first: 24 becomes "18000000". A non-zero bytes cuts the
// text or fills it with zeros to that length, so 15 gives 30 digits; 0 leaves it as it is.
std::string HexOf(std::vector<uint32_t> words, size_t bytes = 0) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) {
            uint8_t b = (uint8_t)(w >> (8 * i));
            s += digits[b >> 4], s += digits[b & 15];
        }
    if (bytes) s.resize(bytes * 2, '0');
    return s;
}

// Packets an application sends whole: only well-formed ones reach the UI layer.
TEST_F(VwmProcess, MalformedWholePacketsAreRefused) {
    // deliveredSize is the size the UI layer must see, or 0 if the packet must not get there.
    struct Case { const char* name; std::string line; int result; uint32_t deliveredSize; };
    const uint32_t h = 0xC6;
    // "Pan" + NUL as UTF-16 in two words, then two bytes of padding
    const uint32_t pa = 'P' | ('a' << 16), n0 = 'n', nn = 'n' | ('n' << 16);
    // The first word is the size the packet claims: {24, h, 3, 6, 3, 5} is six words, 24 bytes. A
    // smaller claim than the data is accepted and the rest dropped (24 bytes sent, 20 delivered);
    // a larger one is refused. The later cases claim their true size but lack something their item
    // needs.
    const Case cases[] = {
        {"button assignment", HexOf({24, h, 3, 6, 3, 5}), 1, 24},
        {"function with its label", HexOf({32, h, 3, 5, 1, 12, pa, n0}), 1, 32},
        {"get with its index", HexOf({20, h, 2, 5, 1}), 1, 20},
        {"more data than the packet", HexOf({20, h, 3, 12, 0x3F, 0x12345678}), 1, 20},
        {"nothing", "", 0, 0},
        {"fifteen bytes", HexOf({16, h, 3}, 15), 0, 0},
        {"size below the header", HexOf({12, h, 3, 12, 0x3F}), 0, 0},
        {"size beyond the data", HexOf({40, h, 3, 6, 3, 5}), 0, 0},
        {"larger than any packet", HexOf({6000, h, 3, 12, 0x3F}, 6000), 0, 0},
        {"orientation cut short", HexOf({24, h, 3, 10, 1, 2}), 0, 0},
        {"assignment without its function", HexOf({20, h, 3, 6, 3}), 0, 0},
        {"get without its index", HexOf({16, h, 2, 6}), 0, 0},
        {"label without its end", HexOf({32, h, 3, 5, 1, 12, pa, nn}), 0, 0},
        {"info line without its end", HexOf({24, h, 3, 13, 5, nn}), 0, 0},
        {"another kind of data", "dw=1234 " + HexOf({24, h, 3, 6, 3, 5}), 0, 0},
    };
    std::string packets;
    // The empty case becomes an empty line, which the client still sends and answers, so results
    // and cases keep the same index.
    for (const Case& c : cases) packets += c.line + "\n";
    std::wstring in = dir_ + L"\\packets.txt", out = dir_ + L"\\results.txt";
    ASSERT_TRUE(tvt::WriteFileBytes(in, packets.data(), packets.size()));
    tvt::Process client;
    // Not StartClient: this mode never registers, so the wait for a new application would run out.
    ASSERT_TRUE(client.Start(tvt::Quote(tvt::TestDir() + L"\\vwmclient.exe") + L" copydata " + tvt::Quote(out) + L" " +
                             tvt::Quote(in)));
    // The client's SendMessage blocks until this thread handles WM_COPYDATA, so waiting without
    // pumping would leave both sides stuck.
    for (int i = 0; i < 400 && client.Running(); ++i) Pump(25);
    DWORD code = 99;
    EXPECT_TRUE(client.Wait(5000, &code));
    EXPECT_EQ(code, 0u);
    client.Kill();
    auto results = tvt::ReadFileLines(out);
    // Must stop the test on a mismatch, since the loop uses the result's index on cases.
    ASSERT_EQ(results.size(), std::size(cases)) << tvt::ReadFileBytes(out);
    std::vector<uint32_t> delivered;
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(results[i], "result " + std::to_string(cases[i].result));
        if (cases[i].deliveredSize) delivered.push_back(cases[i].deliveredSize);
    }
    std::vector<uint32_t> sizes;
    for (auto& p : H().syncPackets) sizes.push_back((uint32_t)p.size());
    // Compares order as well as number: 24, 32, 20, 20.
    EXPECT_EQ(sizes, delivered);
    int refusals = 0;
    for (auto& l : H().log) refusals += l.find(L"vwmtrans: refused a WM_COPYDATA sync packet") == 0;
    // Eleven cases answer 0 but ten lines are expected, so one is turned down without this
    // message.
    EXPECT_EQ(refusals, 10);
    // A well-formed packet that the UI layer refuses answers 0 as well.
    H().syncResult = 21;
    // The same packet as the first case, which was answered with 1, so the different answer comes
    // from syncResult alone.
    std::string one = HexOf({24, h, 3, 6, 3, 5}) + "\n";
    ASSERT_TRUE(tvt::WriteFileBytes(in, one.data(), one.size()));
    ASSERT_TRUE(client.Start(tvt::Quote(tvt::TestDir() + L"\\vwmclient.exe") + L" copydata " + tvt::Quote(out) + L" " +
                             tvt::Quote(in)));
    for (int i = 0; i < 400 && client.Running(); ++i) Pump(25);
    EXPECT_TRUE(client.Wait(5000, &code));
    client.Kill();
    // The client opens its result file for writing from scratch, so the earlier results are gone
    // and one line remains.
    EXPECT_EQ(tvt::ReadFileLines(out), std::vector<std::string>{"result 0"});
}

}  // namespace
