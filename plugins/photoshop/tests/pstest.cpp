/*
 * Brings up a fake driver, a fake host and the plug-in for a test, feeds messages to the host
 * window and reads back what the two fakes logged. Motion, Press and Lines need a host, made by
 * Start or by the test itself. TearDown may also run in the middle of a test, before another
 * Start.
 */
#include "pstest.h"

namespace pstest {

std::vector<std::string> Commands(const FakeDriver& driver) {
    std::vector<std::string> out;
    for (const std::string& line : driver.Inbound())
        if (line.compare(0, 13, "CommandEvent ") == 0) out.push_back(line.substr(13));
    return out;
}

std::string Num(HWND window) { return std::to_string((long long)(LONG_PTR)window); }

void PsTest::Start(const fakeps::Options& options, long port) {
    driver.reset(new FakeDriver(L"photoshop"));
    driver->Set(L"port", port);
    ASSERT_TRUE(driver->Start());
    host.reset(new fakeps::Host(options));
    Pump();
    ASSERT_EQ(host->main, GetActiveWindow());
    ASSERT_EQ(PS_NO_ERROR, PluginMain(PS_CALLER, PS_SELECTOR_STARTUP, nullptr));
    started = true;
    ASSERT_NE(nullptr, CPsController::Instance());
    // The port reply is posted to the main window.
    auto replied = [&] {
        for (const std::string& line : driver->Log())
            if (line.compare(0, 22, "out CommandEvent 27708") == 0) return true;
        return false;
    };
    // The driver's log shows that the reply left, not that the window has handled it, so messages
    // are pumped for another 50 ms before the host's log is cleared.
    ASSERT_TRUE(PumpUntil(replied));
    PumpUntil([] { return false; }, 50);
    host->log.clear();
}

void PsTest::TearDown() {
    // Shutdown comes while the host's window still exists, since it puts that window's procedure
    // back.
    if (started) PluginMain(PS_CALLER, PS_SELECTOR_SHUTDOWN, nullptr);
    started = false;
    host.reset();
    driver.reset();
}

void PsTest::Motion(int tx, int ty, int tz, int rx, int ry, int rz) {
    PostMessageW(host->main, RegisterWindowMessageW(VWM_MSG_MOTION), VwmPackTriple(tx, ty, tz),
                 (LPARAM)(int32_t)VwmPackTriple(rx, ry, rz));
    Pump();
}

// Goes straight to the window procedure, past the queue, so the motion is handled on return and
// nothing is pumped.
void PsTest::SendMotion(int tx, int ty, int tz) {
    SendMessageW(host->main, RegisterWindowMessageW(VWM_MSG_MOTION), VwmPackTriple(tx, ty, tz), 0);
}

void PsTest::Press(int button) {
    PostMessageW(host->main, RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS), (WPARAM)button,
                 (LPARAM)VwmButtonPressLParam((uint32_t)button));
    Pump();
}

std::vector<std::string> PsTest::Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : host->log)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

}  // namespace pstest
