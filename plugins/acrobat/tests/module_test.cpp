// The plug-in module itself as the host loads it (beside the tests: the shipped module
// in the 32-bit build, the test variant in the 64-bit one), through its entry and
// handshake with the fake host's table on this thread, against the fake driver: a
// handshake it refuses, the start that registers its window with the driver, a push of
// the cap that scrolls the page view, and the unload that releases its windows.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "fakeacrobat.h"
#include "fakedriver.h"
#include "tvtest.h"

namespace {

std::wstring ModulePath() { return tvt::TestDir() + L"\\KvoAcrobat.api"; }

std::vector<std::string> Commands(const FakeDriver& driver) {
    std::vector<std::string> out;
    for (const std::string& line : driver.Inbound())
        if (line.compare(0, 13, "CommandEvent ") == 0) out.push_back(line.substr(13));
    return out;
}

// A top-level window standing for the host's main window.
struct MainWindow {
    MainWindow() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TarnvikAcroModuleMain";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"Acrobat module host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                               nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~MainWindow() { DestroyWindow(hwnd); }
    HWND hwnd;
};

TEST(AcroModuleInHost, RefusesAnotherHandshakeStartsScrollsOnAPushAndReleasesItsWindows) {
    FakeDriver driver(L"acro_module");
    ASSERT_TRUE(driver.Start());
    MainWindow main;
    ASSERT_NE(nullptr, main.hwnd);

    // A host of another handshake version is refused before anything is made.
    fakeacro::Reset();
    {
        fakeacro::PlugIn old;
        EXPECT_FALSE(old.Load(ModulePath(), main.hwnd, 0x10000));
        EXPECT_EQ(0x20000u, old.handshakeVersion);
        EXPECT_EQ(nullptr, old.handshake.init);
    }
    EXPECT_TRUE(fakeacro::Calls().empty());

    // The handshake, the start: two windows announced to the host, the child registered
    // with the driver (sent: the driver has the requests when the start returns).
    fakeacro::PlugIn plugin;
    ASSERT_TRUE(plugin.Load(ModulePath(), main.hwnd));
    EXPECT_EQ(std::vector<std::string>{"atom KvoAcrobat"}, fakeacro::Calls());
    ASSERT_TRUE(plugin.Start());
    const std::vector<HWND> wrapped = fakeacro::WrappedWindows();
    ASSERT_EQ(2u, wrapped.size());
    HWND child = GetParent(wrapped[0]) ? wrapped[0] : wrapped[1];
    EXPECT_EQ(main.hwnd, GetParent(child));
    const std::string c = " " + std::to_string((long long)(LONG_PTR)child);
    EXPECT_EQ((std::vector<std::string>{"27695" + c, "27706" + c, "27707" + c}), Commands(driver));

    // Once the port reply is in, a push to the left scrolls the page view.
    bool moved = false;
    for (int i = 0; i < 20 && !moved; ++i) {
        ASSERT_EQ("ok", driver.Command("motion -400 0 0 0 0 0"));
        moved = tvt::PumpUntil([] { return fakeacro::CountCalls("scroll ") > 0; }, 1000);
    }
    ASSERT_TRUE(moved);
    EXPECT_EQ(-50, fakeacro::State().scrollX);
    EXPECT_EQ(0, fakeacro::State().scrollY);

    // The unload releases both windows to the host and destroys them.
    plugin.Unload();
    EXPECT_TRUE(fakeacro::WrappedWindows().empty());
    for (HWND w : wrapped) {
        EXPECT_FALSE(IsWindow(w));
        EXPECT_EQ(1, fakeacro::CountCalls("release " + std::to_string((long long)(LONG_PTR)w)));
    }
}

}  // namespace
