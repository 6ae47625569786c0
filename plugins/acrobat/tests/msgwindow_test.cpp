// The framework's client message window in the form this plug-in builds: what it does
// with the driver's messages and how it coalesces motion. No driver runs here.
#include "acrotest.h"
#include "kvoframework/kvomsgwindow.h"

namespace {

using namespace acrotest;

typedef std::pair<WPARAM, LPARAM> Words;

class Recorder : public CKvoMsgWindow {
public:
    std::vector<Words> motions, buttons;
    int portReplies = 0;
    int depth = 0, deepest = 0;
    std::function<void()> during;   // runs inside the first motion delivery

    LRESULT OnPortReply() override {
        ++portReplies;
        return 1;
    }
    LRESULT OnRawMotion(WPARAM t, LPARAM r) override {
        deepest = std::max(deepest, ++depth);
        motions.push_back(Words(t, r));
        if (during) {
            std::function<void()> f = during;
            during = nullptr;
            f();
        }
        --depth;
        return 1;
    }
    LRESULT OnRawButton(WPARAM b, LPARAM bits) override {
        buttons.push_back(Words(b, bits));
        return 1;
    }
};

class HostedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        fakeacro::Reset();
        ASSERT_TRUE(Handshake(main.hwnd, &handshake));
        ASSERT_TRUE(window.Create(GetModuleHandleW(nullptr), main.hwnd));
        child = window.GetChildWindow();
    }
    MainWindow main;
    AcroHandshake handshake = {};
    Recorder window;
    HWND child = nullptr;
};

TEST_F(HostedWindow, KeepsTheDeviceTypeAndThePortReplyAndHandsOverButtons) {
    EXPECT_EQ(-1, window.GetPortReply());
    EXPECT_EQ(0, window.GetDeviceType());
    PostMessageW(child, CommandMsg(), VWM_CMD_DEVICE_TYPE, VwmDeviceTypeLParam(13, 2));
    PostMessageW(child, CommandMsg(), VWM_CMD_DEVICE_PORT, VwmSerialPort(4));
    PostMessageW(child, PressMsg(), 5, 16);
    Pump();
    EXPECT_EQ(VwmDeviceTypeLParam(13, 2), window.GetDeviceType());
    EXPECT_EQ(VwmSerialPort(4), window.GetPortReply());
    EXPECT_EQ(1, window.portReplies);
    EXPECT_EQ(std::vector<Words>{Words(5, 16)}, window.buttons);
    SendMessageW(child, CommandMsg(), VWM_CMD_DEVICE_PORT, VWM_PORT_USB);
    EXPECT_EQ(0, window.GetPortReply());
    EXPECT_EQ(2, window.portReplies);
    // Other messages and other commands leave it alone.
    SendMessageW(child, CommandMsg(), VWM_CMD_BEEP, 7);
    SendMessageW(child, RegisterWindowMessageW(L"ButtonReleaseEvent"), 5, 0);
    EXPECT_EQ(2, window.portReplies);
    EXPECT_EQ(1u, window.buttons.size());
    EXPECT_TRUE(window.motions.empty());
}

TEST_F(HostedWindow, FourQueuedMotionsGiveOneDeliveryOfTheNewest) {
    for (WPARAM i = 1; i <= 4; ++i) PostMessageW(child, MotionMsg(), i, 10 * i);
    Pump();
    EXPECT_EQ(std::vector<Words>{Words(4, 40)}, window.motions);
}

TEST_F(HostedWindow, AMotionArrivingDuringADeliveryReplacesTheWordsForOneMorePass) {
    // The driver sends its zero motion while the plug-in moves the view: no nested
    // call; the zero follows the motion.
    window.during = [&] { SendMessageW(child, MotionMsg(), 0, 0); };
    SendMessageW(child, MotionMsg(), 7, 8);
    EXPECT_EQ((std::vector<Words>{Words(7, 8), Words(0, 0)}), window.motions);
    EXPECT_EQ(1, window.deepest);

    // Several during one delivery: only the last one.
    window.motions.clear();
    window.during = [&] {
        SendMessageW(child, MotionMsg(), 2, 2);
        SendMessageW(child, MotionMsg(), 3, 3);
    };
    SendMessageW(child, MotionMsg(), 1, 1);
    EXPECT_EQ((std::vector<Words>{Words(1, 1), Words(3, 3)}), window.motions);

    // A pass takes the queued ones first.
    window.motions.clear();
    window.during = [&] {
        PostMessageW(child, MotionMsg(), 5, 5);
        PostMessageW(child, MotionMsg(), 6, 6);
        SendMessageW(child, MotionMsg(), 4, 4);
    };
    SendMessageW(child, MotionMsg(), 1, 1);
    EXPECT_EQ((std::vector<Words>{Words(1, 1), Words(6, 6)}), window.motions);
    Pump();
    EXPECT_EQ(2u, window.motions.size());
}

TEST_F(HostedWindow, DestroyReleasesBothWindowsAndCreateMayRunAgain) {
    HWND popup = window.GetPopupWindow();
    EXPECT_FALSE(window.Create(GetModuleHandleW(nullptr), main.hwnd));   // created already
    EXPECT_EQ(child, window.GetChildWindow());
    EXPECT_EQ(2u, fakeacro::WrappedWindows().size());
    EXPECT_TRUE(window.Destroy());
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(nullptr, window.GetChildWindow());
    EXPECT_TRUE(fakeacro::WrappedWindows().empty());
    ASSERT_TRUE(window.Create(GetModuleHandleW(nullptr), main.hwnd));
    EXPECT_EQ(2u, fakeacro::WrappedWindows().size());
    // A window destroyed from outside releases itself as well.
    DestroyWindow(window.GetChildWindow());
    EXPECT_EQ(1u, fakeacro::WrappedWindows().size());
}

}  // namespace
