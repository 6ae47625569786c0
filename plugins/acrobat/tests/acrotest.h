// Helpers of the Acrobat plug-in's tests: the plug-in's sources are linked in, the fake
// host's table serves them, and the fake driver owns the driver window.
#pragma once
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "acrohost.h"
#include "fakeacrobat.h"
#include "fakedriver.h"
#include "tvtest.h"
#include "vwmprotocol.h"

extern "C" AcroBool PlugInMain(uint32_t appHandshakeVersion, uint32_t* handshakeVersion, AcroSetupProc* setup,
                               const AcroWindowsData* windowsData);

namespace acrotest {

inline void Pump() { tvt::PumpMessages(); }
inline bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000) {
    return tvt::PumpUntil(condition, timeoutMs);
}

// A top-level window of the test standing for the host's main window.
struct MainWindow {
    MainWindow();
    ~MainWindow();
    HWND hwnd;
};

// The entry and the setup with the fake host's table, as the host runs them; the
// handshake the setup filled in (false: refused).
bool Handshake(HWND mainWindow, AcroHandshake* out, uint32_t version = ACRO_HANDSHAKE_VERSION);

// The registered messages of the protocol in this session.
UINT CommandMsg();
UINT MotionMsg();
UINT PressMsg();

// The "in CommandEvent" lines the fake driver logged.
std::vector<std::string> Commands(const FakeDriver& driver);

// A fake host reset, a fake driver answering the port request with `port`, a main
// window and the handshake done: the plug-in's host side is ready.
class AcroTest : public ::testing::Test {
protected:
    void StartWith(long port);
    void TearDown() override;
    std::unique_ptr<FakeDriver> driver;
    std::unique_ptr<MainWindow> main;
    AcroHandshake handshake = {};
};

}  // namespace acrotest
