// Helpers of the Photoshop plug-in's tests: the plug-in's sources are linked in and run
// in the fake Photoshop's windows on the test's thread; the fake driver owns the driver
// window.
#pragma once
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "fakedriver.h"
#include "tvtest.h"
#include "fakephotoshop.h"
#include "pscontroller.h"
#include "pshost.h"
#include "vwmprotocol.h"

extern "C" PsErr PluginMain(const char* caller, const char* selector, void* message);

namespace pstest {

inline void Pump() { tvt::PumpMessages(); }
inline bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000) {
    return tvt::PumpUntil(condition, timeoutMs);
}

// The "in CommandEvent" lines the fake driver logged, without that prefix.
std::vector<std::string> Commands(const FakeDriver& driver);
std::string Num(HWND window);

// The fake driver answering the port request with `port`, the fake Photoshop, and the
// plug-in started in it with the driver's answers in.
class PsTest : public ::testing::Test {
protected:
    void Start(const fakeps::Options& options = fakeps::Options(), long port = VWM_PORT_USB);
    void TearDown() override;
    // The driver's motion message (its words packed as the driver packs them), posted to
    // the host's main window and handled.
    void Motion(int tx, int ty, int tz, int rx = 0, int ry = 0, int rz = 0);
    // The same, sent: handled before this returns, nothing else dispatched.
    void SendMotion(int tx, int ty, int tz);
    void Press(int button);
    // The fake host's log lines that begin with prefix.
    std::vector<std::string> Lines(const std::string& prefix) const;
    CPsMotionHandler& Handler() { return CPsController::Instance()->handler; }

    std::unique_ptr<FakeDriver> driver;
    std::unique_ptr<fakeps::Host> host;
    bool started = false;
};

}  // namespace pstest
