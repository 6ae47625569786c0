// Device buttons in the fake SolidWorks: the defaults of the 21-button model resolved
// against the host's toolbars, the add-in's toolbar and menu, and what a press and a
// release do there (commands posted to the frame, the add-in's handlers run by it).
#include "hostfixture.h"

namespace {

using namespace swtest;

class Actions : public Host {
protected:
    // The add-in started with the driver, a part open and the device type known; the
    // driver's query done.
    void Begin() {
        ASSERT_NO_FATAL_FAILURE(StartDriver());
        if (!host) ASSERT_GT(Start(), 0);
        else ASSERT_GT(host->Init(), 0);
        host->OpenDocument(SW_DOC_PART, L"Part1");
        // The filter items are enabled once the device type is known.
        ASSERT_TRUE(Until([&] { return host->UpdateMenu(L"&Translation") > 0; })) << DriverLog();
        ASSERT_NO_FATAL_FAILURE(Query());
    }
    // Waits until the link has handled what the driver posted so far: the driver's query,
    // which the link answers at once.
    void Handled() {
        const std::string asked = "SyncGetEvent hash=" + Num(kHash) + " item=4 ";
        const size_t before = InPrefix(asked);
        ASSERT_EQ("ok", driver.Command("post SyncCommandEvent " + Num((kHash << 16) | 2) + " 0"));
        ASSERT_TRUE(Until([&] { return InPrefix(asked) > before; })) << DriverLog();
    }
    // The frame's commands after the driver's messages for the button: "press", "release"
    // or both.
    std::vector<UINT> Button(int button, const char* what = "press release") {
        const size_t before = host->FrameCommands().size();
        for (const std::string verb : {"press", "release"})
            if (strstr(what, verb.c_str())) {
                EXPECT_EQ("ok", driver.Command(verb + " " + Num(button)));
            }
        Handled();
        Pump(0);
        return std::vector<UINT>(host->FrameCommands().begin() + static_cast<std::ptrdiff_t>(before),
                                 host->FrameCommands().end());
    }
    UINT MenuCommand(const std::wstring& text) {
        for (const fakesw::MenuItemRecord& item : host->MenuItems())
            if (item.docType == SW_DOC_PART && item.text == text) return item.command;
        return 0;
    }
    std::string Set(int item, long long l) { return "SyncSetEvent hash=" + Num(kHash) + " item=" + Num(item) + " l=" + Num(l); }
};

TEST_F(Actions, ThePartsDefaultsPressTheHostsToolbarButtonsAndTheAddinsCommands) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    // Host toolbars: by command id, enabled buttons only.
    EXPECT_EQ(std::vector<UINT>{32771}, Button(1));
    EXPECT_EQ(std::vector<UINT>{}, Button(2));   // 32775 is disabled on "Standard"
    EXPECT_EQ(std::vector<UINT>{32773}, Button(3));
    EXPECT_EQ(std::vector<UINT>{32842}, Button(4));   // "View" answers the tooltip request itself
    EXPECT_EQ(std::vector<UINT>{32807}, Button(5));
    EXPECT_EQ(std::vector<UINT>{}, Button(6));   // a driver code without such a function
    EXPECT_EQ(std::vector<UINT>{}, Button(15));  // 34100 is on no toolbar

    // The add-in's toolbar stands for its tools: the frame runs the button's handler.
    EXPECT_EQ(std::vector<UINT>{1003}, Button(18));
    ASSERT_TRUE(Until([&] { return InCount(Set(14, FloatBits(0.5f))) == 1; })) << DriverLog();
    // Its menu: "Steerline\Dominant" is the item of the part's menu, which flips the
    // driver's dominant filter (last reported off).
    const UINT dominant = MenuCommand(L"&Dominant");
    ASSERT_NE(0u, dominant);
    EXPECT_EQ(std::vector<UINT>{dominant}, Button(19, "press"));
    ASSERT_TRUE(Until([&] { return InCount(Set(11, (1 << 16) | 3)) == 1; })) << DriverLog();
    EXPECT_EQ(std::vector<UINT>{}, Button(19, "release"));   // a menu command does nothing on release
    // Button 31 needs no record.
    EXPECT_EQ(std::vector<UINT>{34100}, Button(31));

    // While the frame is disabled (a modal dialog is up) a press does nothing.
    EnableWindow(host->Frame(), FALSE);
    EXPECT_EQ(std::vector<UINT>{}, Button(1));
    EXPECT_EQ(std::vector<UINT>{}, Button(31));
    EnableWindow(host->Frame(), TRUE);
}

TEST_F(Actions, WithoutItsToolbarTheAddinsToolsRunThemselves) {
    Load();
    host->failAddToolbar = true;
    ASSERT_NO_FATAL_FAILURE(Begin());
    EXPECT_EQ(std::vector<UINT>{}, Button(18));
    ASSERT_TRUE(Until([&] { return InCount(Set(14, FloatBits(0.5f))) == 1; })) << DriverLog();
}

}  // namespace
