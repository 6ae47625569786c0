// Commands of the application that pump their own message loop (the motion command,
// part moving), run in the fake AutoCAD on the test's thread while the fake driver, in a
// process of its own, posts motion and buttons and answers the motion sample over RPC.
#pragma once
#include <atomic>
#include <functional>
#include <sstream>
#include <thread>
#include "drivertest.h"
#include "eventwindow.h"
#include "vwmprotocol.h"

namespace acadtest {

class LoopTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        StartDriver();
        Load();
        ASSERT_NE(nullptr, acadkvo::App().linkRecord);
    }
    void TearDown() override {
        Host().OnGsUpdate(nullptr);
        DriverTest::TearDown();
    }
    // A pipe command to the fake driver. "motion TX TY TZ RX RY RZ [COUNT]" first makes
    // the six values the sample the fake answers over RPC.
    void Driver(const std::string& command) {
        std::istringstream in(command);
        std::string verb, value, sample = "sample";
        in >> verb;
        for (int i = 0; i < 6 && in >> value; ++i) sample += " " + value;
        if (verb == "motion") {
            ASSERT_EQ("ok", Command(sample));
        }
        ASSERT_EQ("ok", Command(command));
    }
    void Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        ASSERT_TRUE(PostMessageW(window, message, wParam, lParam));
    }
    void Key(WPARAM vk) { Post(Host().MainWindow(), WM_KEYDOWN, vk); }
    // A motion message as the driver posts it, from this thread.
    void Motion(int32_t tx = 40) {
        Post(acadkvo::App().eventWindow, acadkvo::App().linkRecord->motion, VwmPackTriple(tx, 0, 0), 0);
    }
    // Queues the command text, lets `arrange` queue what the command is to find, and
    // runs the host until `ended` is logged; a watchdog ends a command that never would
    // with Space. The lines logged meanwhile.
    std::vector<std::string> RunCommand(const wchar_t* text, const std::string& ended,
                                        const std::function<void()>& arrange) {
        acadkvo::QueueCommand(text);
        arrange();
        std::atomic<bool> done(false), fired(false);
        const HWND main = Host().MainWindow();
        std::thread watchdog([&] {
            for (int i = 0; i < 200 && !done; ++i) Sleep(50);
            while (!done) {
                fired = true;
                PostMessageW(main, WM_KEYDOWN, VK_SPACE, 0);
                Sleep(200);
            }
        });
        PumpUntil([&] { return Host().Logged(ended); }, 15000);
        PumpFor(100);
        done = true;
        watchdog.join();
        EXPECT_FALSE(fired) << "the command did not end by itself";
        return Host().Take();
    }
    static size_t Starting(const std::vector<std::string>& lines, const std::string& prefix) {
        size_t n = 0;
        for (const std::string& l : lines) n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    static size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
        return (size_t)(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
};

}  // namespace acadtest
