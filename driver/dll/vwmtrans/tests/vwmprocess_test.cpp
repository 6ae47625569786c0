// vwmtrans.dll in this test program, applications in processes of their own.
#include <gtest/gtest.h>
#include <sstream>
#include "transhost.h"
#include "tvtest.h"
#include "vwmprotocol.h"

using transhost::H;

namespace {

std::vector<std::string> Lines(const std::wstring& path) {
    std::vector<std::string> out;
    std::istringstream in(tvt::ReadFileBytes(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

class VwmProcess : public ::testing::Test {
protected:
    void SetUp() override {
        H().Reset();
        ASSERT_TRUE(trans_.Load(L"vwmtrans.dll"));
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
        while ((int32_t)(end - GetTickCount()) > 0) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        }
    }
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
    e.u.motion.buttonsPressed = 0b100;
    e.u.motion.buttonsReleased = 0b1;
    trans_.record.OvTransSendEvent(app, &e);
    e = ZiHvtEvent{};
    e.type = ZI_EVENT_MOTION;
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
    for (int i = 0; i < 200 && client.Running(); ++i) Pump(50);
    EXPECT_TRUE(client.Wait(5000, &code));
    EXPECT_EQ(code, 0u);
    client.Kill();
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
    EXPECT_EQ(Lines(out), want);
}

TEST_F(VwmProcess, HungApplicationDoesNotHoldTheDriver) {
    std::wstring out = dir_ + L"\\hung.txt";
    tvt::Process hung;
    ASSERT_TRUE(StartClient(hung, L"hang", out, 30));
    OvAppHdl* app = &H().LastApp()->hdl;
    strcpy(app->openData.exeName, "DMU.EXE");   // six synchronous zero messages
    ZiHvtEvent e{};
    e.type = ZI_EVENT_ZERO;
    DWORD start = GetTickCount();
    EXPECT_EQ(trans_.record.OvTransSendEvent(app, &e), 0);
    EXPECT_LT(GetTickCount() - start, 4500u);
    // A killed application leaves the driver window working.
    hung.Kill();
    e.type = ZI_EVENT_MOTION;
    EXPECT_EQ(trans_.record.OvTransSendEvent(app, &e), 0);
    EXPECT_TRUE(IsWindow(FindWindowW(VWM_WINDOW_CLASS, nullptr)));
}

}  // namespace
