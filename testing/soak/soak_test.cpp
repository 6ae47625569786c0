// The server under load and faults: whatever happens to other clients, to the device or
// to the request channels, the server stays up, a client that stays connected receives
// every button event in order, and the server's handles and memory return to their
// level once the load is over.
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include "benchrig.h"
#include "h80client.h"
#include "vwmprotocol.h"

namespace {

using bench::Client;
using bench::Rig;

// Button words pressed and released in turn: device buttons 1 to 8, each pressed alone.
uint32_t DeviceWord(int i) { return i % 2 == 0 ? 1u << ((i / 2) % 8) : 0u; }

class SoakTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        dir_ = tvt::ScratchDir(L"soak");
    }

    // One step of load: a motion pair, and every tenth step a button change that the
    // staying client must see.
    void Step(Rig& rig) {
        std::vector<simdev::Report> reports = bench::MotionPair(step_ % 100000);
        if (step_ % 10 == 9) {
            uint32_t word = DeviceWord(buttons_++);
            reports.push_back(bench::ButtonReport(word));
            expected_.push_back(bench::EventButtons(word));
        }
        ++step_;
        ASSERT_TRUE(rig.Queue(reports));
        Sleep(10);
    }
    // Moves the cap until the client receives the motion, so the load starts once the
    // server has made it the target (on a loaded machine that can take a while after
    // the client reports that it is connected), then lets the cap rest.
    void UntilTarget(Rig& rig, Client& client) {
        for (int i = 0; i < 500 && client.Received() <= 0; ++i) {
            ASSERT_TRUE(rig.Queue(bench::MotionPair(i + 1)));
            Sleep(20);
        }
        ASSERT_GT(client.Received(), 0) << rig.Log();
        ASSERT_TRUE(rig.Queue(bench::ZeroPair()));
        ASSERT_TRUE(rig.Drained());
    }

    // Releases every button and lets the cap rest, so the next load starts from rest.
    void Rest(Rig& rig) {
        if (buttons_ % 2) {
            ASSERT_TRUE(rig.Queue({bench::ButtonReport(0)}));
            expected_.push_back(0);
            ++buttons_;
        }
        ASSERT_TRUE(rig.Queue(bench::ZeroPair()));
        ASSERT_TRUE(rig.Drained());
        Sleep(300);
    }

    // The button events a client received, in order.
    static std::vector<uint32_t> Buttons(const Client& c) {
        std::vector<uint32_t> out;
        for (auto& r : c.Records())
            if (r.kind == bench::kRecordEvent && r.type == 1) out.push_back(r.buttons);
        return out;
    }

    // The server's figures once it has settled (its loop wakes at least every 2 s).
    static bench::ProcessFigures Settled(Rig& rig) {
        Sleep(2500);
        return bench::Figures(rig.Server().Handle());
    }

    // Handles and memory back at (or below) their level, with room for the allocator's
    // rounding; what the platform does not report is not compared.
    static void ExpectLevel(const bench::ProcessFigures& level, const bench::ProcessFigures& now) {
        if (level.handlesKnown && now.handlesKnown) {
            EXPECT_LE(now.handles, level.handles + 4) << level.handles;
        }
        if (level.memoryKnown && now.memoryKnown) {
            EXPECT_LE(now.privateBytes, level.privateBytes + (1u << 20)) << level.privateBytes;
        }
    }

    // Takes the server's level after round `first` and compares with it after round `last`.
    void Level(Rig& rig, int round, int first, int last) {
        if (round == first) level_ = Settled(rig);
        else if (round == last) ExpectLevel(level_, Settled(rig));
    }

    // The staying client got every button change in order; the server ends cleanly.
    void Finish(Rig& rig, Client& keeper) {
        ASSERT_TRUE(keeper.Stop());
        EXPECT_EQ(Buttons(keeper), expected_);
        EXPECT_TRUE(rig.Shutdown()) << rig.Log();
    }

    std::wstring dir_;
    bench::ProcessFigures level_;
    uint32_t step_ = 0;
    int buttons_ = 0;
    std::vector<uint32_t> expected_;
};

TEST_F(SoakTest, FourClientsConnectAndDisconnectWhileMotionFlows) {
    Rig rig(L"soak_churn");
    ASSERT_TRUE(rig.Start()) << rig.Log();
    // In front, so the server's arbitration runs its pruning of closed windows.
    Client keeper;
    ASSERT_TRUE(keeper.Start(L"h80frontgrab", dir_));
    ASSERT_NO_FATAL_FAILURE(UntilTarget(rig, keeper));
    const wchar_t* modes[] = {L"churn-h80", L"churn-vwm", L"churn-h80", L"churn-vwm"};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<Client>> churners;
        for (const wchar_t* mode : modes) {
            churners.emplace_back(new Client);
            ASSERT_TRUE(churners.back()->Start(mode, dir_));
        }
        for (int i = 0; i < (round ? 400 : 100); ++i) ASSERT_NO_FATAL_FAILURE(Step(rig));
        for (auto& c : churners) {
            EXPECT_TRUE(c->Stop()) << c->ExitCode() << " " << c->Text();
            EXPECT_EQ(c->Text().rfind("cycles ", 0), 0u) << c->Text();
            EXPECT_NE(c->Text(), "cycles 0\n");
        }
        ASSERT_NO_FATAL_FAILURE(Rest(rig));
        ASSERT_TRUE(rig.Server().Running()) << rig.Log();
        // The first round brings the server to its working level; the second must not add to it.
        Level(rig, round, 0, 1);
    }
    Finish(rig, keeper);
}

TEST_F(SoakTest, TargetProcessKilledDuringMotion) {
    Rig rig(L"soak_kill");
    ASSERT_TRUE(rig.Start()) << rig.Log();
    Client keeper;
    ASSERT_TRUE(keeper.Start(L"h80front", dir_));
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        {
            Client victim;
            ASSERT_TRUE(victim.Start(L"h80grab", dir_));
            for (int i = 0; i < 30; ++i) ASSERT_NO_FATAL_FAILURE(Step(rig));
            victim.Kill();  // while it holds the device and motion flows
            for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(Step(rig));
        }
        // What went to the victim is not the keeper's: only the events after the server
        // let go of the dead connection count.
        ASSERT_NO_FATAL_FAILURE(Rest(rig));
        ASSERT_NO_FATAL_FAILURE(Settled(rig));
        expected_.clear();
        for (int i = 0; i < 40; ++i) ASSERT_NO_FATAL_FAILURE(Step(rig));
        ASSERT_NO_FATAL_FAILURE(Rest(rig));
        ASSERT_TRUE(rig.Server().Running()) << rig.Log();
        Level(rig, round, 0, 3);
    }
    ASSERT_TRUE(keeper.Stop());
    std::vector<uint32_t> got = Buttons(keeper);
    ASSERT_GE(got.size(), expected_.size());
    // The last round's button changes are the tail of what the keeper received.
    EXPECT_EQ(std::vector<uint32_t>(got.end() - expected_.size(), got.end()), expected_);
    EXPECT_TRUE(rig.Shutdown()) << rig.Log();
}

TEST_F(SoakTest, DeviceUnpluggedAndPluggedInAgainDuringMotion) {
    Rig rig(L"soak_replug");
    ASSERT_TRUE(rig.Start()) << rig.Log();
    Client keeper;
    ASSERT_TRUE(keeper.Start(L"h80grab", dir_));
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 30; ++i) ASSERT_NO_FATAL_FAILURE(Step(rig));
        ASSERT_NO_FATAL_FAILURE(Rest(rig));
        ASSERT_TRUE(rig.Queue(bench::MotionPair(1)));  // the cap is deflected as the cable goes
        ASSERT_EQ(rig.Command("notify-remove 1"), "ok");
        ASSERT_EQ(rig.Command("notify-arrive 1"), "ok");
        ASSERT_EQ(rig.Command("opened 1"), "ok 1");
        ASSERT_TRUE(rig.Server().Running()) << rig.Log();
        Level(rig, round, 1, 5);
    }
    for (int i = 0; i < 30; ++i) ASSERT_NO_FATAL_FAILURE(Step(rig));
    ASSERT_NO_FATAL_FAILURE(Rest(rig));
    Finish(rig, keeper);
}

// Requests of every code with random bytes and lengths, including lengths beyond the
// request map; never the driver's own shutdown request.
void FloodRequests(std::mt19937& random, int count) {
    h80test::Client client;
    ASSERT_TRUE(client.Connect());
    for (int i = 0; i < count; ++i) {
        int32_t code = (int32_t)(random() % 205);
        if (code == MMapShutdownDriver) continue;
        if (i % 7 == 0) code = (int32_t)random();
        h80test::Request r;
        size_t n = random() % 600;
        for (size_t k = 0; k < n / 4; ++k) r.U32(k % 3 == 0 ? (uint32_t)random() : (uint32_t)(random() % 300));
        int64_t length = i % 5 == 0 ? (int64_t)(random() % 100000) : -1;
        client.Send(code, r, random() % 4 != 0, nullptr, length);
    }
}

// Window messages to the driver window: commands, sync requests and copied data that
// no application would send.
void FloodWindowMessages(std::mt19937& random, int count) {
    HWND driver = FindWindowW(VWM_WINDOW_CLASS, nullptr);
    ASSERT_NE(driver, nullptr);
    UINT messages[] = {RegisterWindowMessageW(VWM_MSG_COMMAND), RegisterWindowMessageW(VWM_MSG_SYNC_COMMAND),
                       RegisterWindowMessageW(VWM_MSG_SYNC_GET), RegisterWindowMessageW(VWM_MSG_SYNC_SET),
                       RegisterWindowMessageW(VWM_MSG_MOTION)};
    for (int i = 0; i < count; ++i) {
        UINT m = messages[random() % 5];
        WPARAM w = i % 3 == 0 ? (WPARAM)(0x6C2F + random() % 16) : (WPARAM)random();
        LPARAM l = i % 4 == 0 ? (LPARAM)driver : (LPARAM)random();
        PostMessageW(driver, m, w, l);
        if (i % 8 == 0) {
            std::vector<uint8_t> data(random() % 1200);
            for (auto& b : data) b = (uint8_t)random();
            if (data.size() >= 4 && i % 16 == 0) {
                uint32_t lie = (uint32_t)random();
                memcpy(data.data(), &lie, 4);  // a size field that lies
            }
            // Mostly the sync packet's own kind, some around it, and any other.
            ULONG_PTR kind = i % 3 == 0 ? (ULONG_PTR)random() : i % 3 == 1 ? (ULONG_PTR)(0x6C30 + random() % 16)
                                                                           : (ULONG_PTR)VWM_COPYDATA_SYNC;
            COPYDATASTRUCT cd = {kind, (DWORD)data.size(),
                                 data.empty() ? nullptr : data.data()};
            DWORD_PTR result = 0;
            SendMessageTimeoutW(driver, WM_COPYDATA, (WPARAM)(i % 2 ? driver : nullptr), (LPARAM)&cd, SMTO_NORMAL,
                                5000, &result);
        }
        if (i % 50 == 0) Sleep(1);
    }
}

TEST_F(SoakTest, MalformedRequestsAndMessagesOfEveryKind) {
    Rig rig(L"soak_malformed");
    ASSERT_TRUE(rig.Start()) << rig.Log();
    Client keeper;
    ASSERT_TRUE(keeper.Start(L"h80grab", dir_));
    std::mt19937 random(15);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 20; ++i) ASSERT_NO_FATAL_FAILURE(Step(rig));
        ASSERT_NO_FATAL_FAILURE(FloodRequests(random, 400));
        ASSERT_NO_FATAL_FAILURE(FloodWindowMessages(random, 400));
        // The raw client's fixed set of malformed requests, from another process.
        std::wstring out = dir_ + L"\\flood" + std::to_wstring(round) + L".txt";
        DWORD code = tvt::Run(tvt::Quote(tvt::TestDir() + L"\\h80client.exe") + L" flood " + tvt::Quote(out) + L" 100",
                              60000);
        EXPECT_EQ(code, 0u) << tvt::ReadFileBytes(out);
        for (int i = 0; i < 20; ++i) ASSERT_NO_FATAL_FAILURE(Step(rig));
        ASSERT_NO_FATAL_FAILURE(Rest(rig));
        ASSERT_TRUE(rig.Server().Running()) << rig.Log();
        Level(rig, round, 0, 2);
    }
    Finish(rig, keeper);
}

}  // namespace
