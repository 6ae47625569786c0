// The plug-in module itself as the host loads it (beside the tests: the shipped module
// in the 32-bit build, the test variant in the 64-bit one), in the fake Photoshop's
// windows on this thread against the fake driver: the calls it refuses, the start-up's
// registration of the host's window, a push of the cap that pans the document, and the
// shutdown that gives the window back.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "fakedriver.h"
#include "fakephotoshop.h"
#include "tvtest.h"

namespace {

std::vector<std::string> Commands(const FakeDriver& driver) {
    std::vector<std::string> out;
    for (const std::string& line : driver.Inbound())
        if (line.compare(0, 13, "CommandEvent ") == 0) out.push_back(line.substr(13));
    return out;
}

std::vector<std::string> Lines(const fakeps::Host& host, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : host.log)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

TEST(PsModuleInHost, RefusesOtherCallsRegistersAtStartupPansOnAPushAndShutsDown) {
    FakeDriver driver(L"ps_module");
    ASSERT_TRUE(driver.Start());
    fakeps::Host host;
    fakeps::PlugIn plugin;
    ASSERT_TRUE(plugin.Load(tvt::TestDir() + L"\\KvoPhotoshop.8li"));
    const LONG_PTR procedure = GetWindowLongPtrA(host.main, GWLP_WNDPROC);

    // Another caller and unknown selectors start nothing.
    EXPECT_EQ(PS_NO_ERROR, plugin.Call(PS_SELECTOR_STARTUP, "Other Interface"));
    EXPECT_EQ(PS_BAD_PARAMETER, plugin.Call("Execute"));
    EXPECT_EQ(PS_BAD_PARAMETER, plugin.Call(nullptr));
    EXPECT_TRUE(Commands(driver).empty());
    EXPECT_EQ(procedure, GetWindowLongPtrA(host.main, GWLP_WNDPROC));

    // The start-up registers the main window and asks for the port (sent: the driver has
    // both when it returns).
    ASSERT_EQ(PS_NO_ERROR, plugin.Call(PS_SELECTOR_STARTUP));
    const std::string main = " " + std::to_string((long long)(LONG_PTR)host.main);
    EXPECT_EQ((std::vector<std::string>{"27695" + main, "27707" + main}), Commands(driver));

    // Once the port reply is in, a push to the left moves the horizontal thumb.
    bool panned = false;
    for (int i = 0; i < 20 && !panned; ++i) {
        ASSERT_EQ("ok", driver.Command("motion -400 0 0 0 0 0"));
        panned = tvt::PumpUntil([&] { return !Lines(host, "hscroll").empty(); }, 1000);
    }
    ASSERT_TRUE(panned);
    EXPECT_EQ("hscroll 5 488 h", Lines(host, "hscroll")[0]);
    EXPECT_EQ(488, host.Position(host.horizontal));

    // The shutdown gives the window its procedure back; motion then moves nothing.
    EXPECT_EQ(PS_NO_ERROR, plugin.Call(PS_SELECTOR_SHUTDOWN));
    EXPECT_EQ(procedure, GetWindowLongPtrA(host.main, GWLP_WNDPROC));
    const size_t moves = Lines(host, "hscroll").size();
    ASSERT_EQ("ok", driver.Command("motion -400 0 0 0 0 0"));
    tvt::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(moves, Lines(host, "hscroll").size());
}

}  // namespace
