/*
 * Builds the host side that the plug-in's tests run in: a bare window for the host's main window,
 * the fake host's table and the fake driver. StartWith brings up the driver, then the window, and
 * passes the window to Handshake, which calls the plug-in's entry and then the setup that the
 * entry returned. What the driver logged is read back through Commands.
 */
#include "acrotest.h"

namespace acrotest {

MainWindow::MainWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TarnvikAcroTestMain";
    // From the second window on this fails because the class exists, and the creation below uses
    // the registered one.
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, wc.lpszClassName, L"Acrobat test host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                           nullptr, wc.hInstance, nullptr);
}

MainWindow::~MainWindow() { DestroyWindow(hwnd); }

bool Handshake(HWND mainWindow, AcroHandshake* out, uint32_t version) {
    uint32_t spoken = 0;
    AcroSetupProc setup = nullptr;
    AcroWindowsData data = {mainWindow, GetModuleHandleW(nullptr)};
    if (!PlugInMain(version, &spoken, &setup, &data) || !setup) return false;
    *out = AcroHandshake();
    out->version = version;
    out->host = fakeacro::Table();
    return setup(version, out) != 0;
}

UINT CommandMsg() { return RegisterWindowMessageW(VWM_MSG_COMMAND); }
UINT MotionMsg() { return RegisterWindowMessageW(VWM_MSG_MOTION); }
UINT PressMsg() { return RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS); }

std::vector<std::string> Commands(const FakeDriver& driver) {
    std::vector<std::string> out;
    // The prefix with its space is 13 characters, so "CommandEvent 27695 1234" yields "27695
    // 1234".
    for (const std::string& line : driver.Inbound())
        if (line.compare(0, 13, "CommandEvent ") == 0) out.push_back(line.substr(13));
    return out;
}

void AcroTest::StartWith(long port) {
    fakeacro::Reset();
    driver.reset(new FakeDriver(L"acrobat"));
    driver->Set(L"port", port);
    ASSERT_TRUE(driver->Start());
    main.reset(new MainWindow);
    ASSERT_TRUE(Handshake(main->hwnd, &handshake));
}

void AcroTest::TearDown() {
    main.reset();
    driver.reset();
}

}  // namespace acrotest
