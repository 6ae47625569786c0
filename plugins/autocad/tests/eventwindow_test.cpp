// The event window with the fake driver: the scale exchange, the device-button commands
// and the automatic start of the motion command.
#include "drivertest.h"
#include <htmlhelp.h>
#include <math.h>
#include <string.h>
#include "cmdstate.h"
#include "eventwindow.h"
#include "motion.h"
#include "uirecorder.h"

namespace {

using namespace acadkvo;
using namespace acadtest;

const std::string kQueuedMotion = "send 'KVO_MOTION\\n activate=0 wrapUp=1 echo=1";

long long Bits(float value) {
    uint32_t raw;
    memcpy(&raw, &value, sizeof raw);
    return (long long)(int32_t)raw;
}

std::string ScaleLine(int hash, int item, float value) {
    return "SyncSetEvent hash=" + Num(hash) + " item=" + Num(item) + " l=" + Num(Bits(value));
}

class EventWindow : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        driver.Set(L"hash", 0x4321);
        StartDriver();
        // No drawing view: the motion command these tests start finds nothing to hold
        // and ends at once (its loop has tests of its own).
        Host().SetCurrentView(-1);
        Load();
        ASSERT_NE(nullptr, App().linkRecord);
        Host().Take();
    }
    void SetScales(float first) {
        for (int i = 0; i < 6; ++i) App().current->scales[i] = first + (float)i;
    }
    // The scale messages the driver received.
    size_t ScalePosts() {
        size_t n = 0;
        for (const std::string& l : Inbound()) n += l.compare(0, 13, "SyncSetEvent ") == 0;
        return n;
    }
    // The driver's query command with its sync code.
    void Query(int code) {
        ASSERT_EQ("ok", Command("post SyncCommandEvent " + Num(((long long)code << 16) | 2) + " 0"));
    }
    void Scale(int item, float value) { ASSERT_EQ("ok", Command("sync " + Num(item) + " " + Num(Bits(value)))); }
    // Lets queued text run, then the lines logged meanwhile.
    std::vector<std::string> Settle(DWORD ms = 300) {
        PumpFor(ms);
        return Host().Take();
    }
    // What a device button did, as the application shows it.
    struct ButtonEffect {
        int viewCode;
        int dimension;
        std::vector<std::wstring> dialogs;   // the titles of the dialogs shown
        std::vector<std::string> lines;      // logged, but for a command that posted it
    };
    // Runs press from no view chosen and 2D motion until AutoCAD is idle again; a
    // watcher closes the dialogs it shows.
    ButtonEffect EffectOf(const std::function<void()>& press) {
        App().pendingViewCode = -1;
        App().motionDimension = 0;
        Host().Take();
        tvt::DialogWatcher exit(GetCurrentProcessId(), L"Exit");
        press();
        PumpUntil([] { return Host().PendingInput() == 0; });
        ButtonEffect effect = {App().pendingViewCode, App().motionDimension, {}, {}};
        for (const std::string& l : Settle(200))
            if (l.find("velarion_") == std::string::npos) effect.lines.push_back(l);
        for (const tvt::DialogInfo& d : exit.Seen()) effect.dialogs.push_back(d.title);
        return effect;
    }
};

TEST_F(EventWindow, AQueryWithScalesPendingSendsThemSixTimes) {
    SetScales(1.5f);
    App().current->scalesPending = 1;
    Query(0x2222);
    ASSERT_TRUE(PumpUntil([&] { return ScalePosts() >= 36; }));
    PumpFor(200);
    EXPECT_EQ(36u, ScalePosts());
    EXPECT_EQ(0, App().current->scalesPending);
    EXPECT_EQ(0x2222, App().driverSyncCode);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(6u, InboundCount(ScaleLine(0x2222, 15 + i, 1.5f + (float)i))) << i;

    // Nothing pending: the query only teaches the code.
    Query(0x3333);
    PumpUntil([] { return App().driverSyncCode == 0x3333; });
    PumpFor(200);
    EXPECT_EQ(36u, ScalePosts());
}

TEST_F(EventWindow, APendingScaleTheDriverDisagreesWithSendsAllSixOnce) {
    struct Case {
        const char* name;
        float record, driver;
        size_t posts;
    } cases[] = {
        {"equal", 1.0f, 1.0f, 0},
        {"different", 1.0f, 2.0f, 6},
        {"unordered", NAN, NAN, 6},
    };
    Query(0x2222);
    ASSERT_TRUE(PumpUntil([] { return App().driverSyncCode == 0x2222; }));
    size_t before = ScalePosts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScales(0.0f);
        App().current->scales[2] = c.record;
        App().current->scalesPending = 1;
        Scale(17, c.driver);
        PumpFor(400);
        EXPECT_EQ(before + c.posts, ScalePosts());
        EXPECT_EQ(c.posts ? 0 : 1, App().current->scalesPending);
        EXPECT_EQ(0.0f, App().current->scales[0]);   // the record keeps its own
        before = ScalePosts();
    }
    // The record's own scales went out, with the driver's code.
    EXPECT_EQ(1u, InboundCount(ScaleLine(0x2222, 17, 1.0f)));
    EXPECT_EQ(2u, InboundCount(ScaleLine(0x2222, 20, 5.0f)));
}

TEST_F(EventWindow, WithoutTheDriversSyncCodePendingScalesIgnoreItsMessages) {
    App().current->scalesPending = 1;
    SetScales(1.0f);
    Scale(15, 9.0f);
    Scale(16, 9.0f);
    PumpFor(400);
    EXPECT_EQ(0u, ScalePosts());
    EXPECT_EQ(1, App().current->scalesPending);
    EXPECT_EQ(1.0f, App().current->scales[0]);
    EXPECT_EQ(2.0f, App().current->scales[1]);
}

TEST_F(EventWindow, ScalesFromTheDriverAreTakenButNotTheOverallScale) {
    SetScales(1.0f);
    Scale(16, 2.5f);
    Scale(20, -0.75f);
    Scale(14, 9.0f);
    Scale(21, 9.0f);
    PumpFor(400);
    const float expected[6] = {1.0f, 2.5f, 3.0f, 4.0f, 5.0f, -0.75f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], App().current->scales[i]) << i;
    EXPECT_EQ(0u, ScalePosts());
}

TEST_F(EventWindow, MovingTheCapQueuesTheMotionCommandOnceWhileItWaits) {
    ASSERT_EQ("ok", Command("motion 100 0 0 0 0 0 3"));
    const std::vector<std::string> lines = Settle(500);
    EXPECT_EQ(1u, CountLines(lines, kQueuedMotion));
    EXPECT_EQ(1u, CountLines(lines, "run KVO_MOTION"));
    // Once it ran, the next motion queues it again.
    ASSERT_EQ("ok", Command("motion 0 0 0 0 50 0"));
    EXPECT_EQ(1u, CountLines(Settle(500), kQueuedMotion));
}

TEST_F(EventWindow, NothingStartsTheMotionCommandWhenItMustNot) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* command;
        bool afterwards = false;   // arranged once the driver's message is queued
    } cases[] = {
        {"a zero motion", [] {}, "motionraw 0 0 2"},
        {"Auto Fire off", [] { App().autoFire = 0; }, "motion 100 0 0 0 0 0"},
        {"starting", [] { App().commandStarting = 1; }, "motion 100 0 0 0 0 0"},
        {"running", [] { App().commandActive = 1; }, "motion 100 0 0 0 0 0"},
        {"a button busy", [] { App().buttonBusy = 1; }, "motion 100 0 0 0 0 0"},
        {"the dialog dragged", [] { App().dialogDragging = 1; }, "motion 100 0 0 0 0 0"},
        {"no drawing", [] { Host().SetDocuments(0); }, "motion 100 0 0 0 0 0"},
        {"no viewport", [] { Host().SetVar(L"CVPORT", L"none"); }, "motion 100 0 0 0 0 0"},
        {"input waiting", [] { QueueCommand(L"LINE\n"); }, "motion 100 0 0 0 0 0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.afterwards) c.arrange();
        ASSERT_EQ("ok", Command(c.command));
        if (c.afterwards) c.arrange();
        EXPECT_EQ(0u, CountLines(Settle(300), kQueuedMotion));
        App().autoFire = 1;
        App().commandStarting = App().commandActive = App().buttonBusy = 0;
        App().dialogDragging = 0;
        Host().SetDocuments(1);
        Host().SetVar(L"CVPORT", 2);
    }
}

TEST_F(EventWindow, AViewButtonIsRememberedAndStartsTheMotionCommand) {
    ASSERT_EQ("ok", Command("press 3"));
    const std::vector<std::string> lines = Settle();
    EXPECT_EQ(1u, CountLines(lines, kQueuedMotion));
    // The command it started took the remembered press (and marked it used).
    EXPECT_EQ(1u, CountLines(lines, "run KVO_MOTION"));
    EXPECT_EQ(kStoredMessageConsumed, App().storedMessage.message);
    EXPECT_EQ(3u, App().storedMessage.wParam);
    EXPECT_EQ(4, App().storedMessage.lParam);
    // Other buttons are handled at once and start nothing.
    ASSERT_EQ("ok", Command("press 1"));
    EXPECT_EQ(0u, CountLines(Settle(), kQueuedMotion));
    EXPECT_EQ(3u, App().storedMessage.wParam);
}

TEST_F(EventWindow, Button31QueuesTheFitViewOnAnyDevice) {
    for (int type : {29, 15, 25}) {
        SCOPED_TRACE(type);
        App().deviceType = type;
        ASSERT_EQ("ok", Command("press 31"));
        const std::vector<std::string> lines = Settle();
        std::vector<std::string> sent;
        for (const std::string& l : lines)
            if (l.compare(0, 5, "send ") == 0) sent.push_back(l);
        // The fit view queued, and the view command it ran queues the zoom.
        const std::vector<std::string> expected = {"send 'KVO_FITVIEW\\n activate=0 wrapUp=1 echo=1",
                                                   "send '_zoom _ext _all\\n activate=0 wrapUp=1 echo=1"};
        EXPECT_EQ(expected, sent);
        EXPECT_EQ(1u, CountLines(lines, "run KVO_FITVIEW"));
        EXPECT_EQ(1u, CountLines(lines, "main lbuttondown"));
    }
    // While text waits, the device buttons do nothing.
    ASSERT_EQ("ok", Command("press 31"));
    QueueCommand(L"LINE\n");
    EXPECT_EQ(0u, CountLines(Settle(), "send 'KVO_FITVIEW\\n activate=0 wrapUp=1 echo=1"));
}

TEST_F(EventWindow, HelmoraButtonsQueueViewsAndTheConfiguration) {
    struct Case {
        int button;
        const char* queued;   // null: nothing
        const char* ran;
        const char* view;     // what the view command that ran queued
    } cases[] = {
        {7, "send 'KVO_TOPVIEW\\n activate=0 wrapUp=1 echo=1", "run KVO_TOPVIEW", "send -view _top\\n activate=0 wrapUp=1 echo=1"},
        {8, "send 'KVO_LEFTVIEW\\n activate=0 wrapUp=1 echo=1", "run KVO_LEFTVIEW", "send -view _left\\n activate=0 wrapUp=1 echo=1"},
        {9, "send 'KVO_RIGHTVIEW\\n activate=0 wrapUp=1 echo=1", "run KVO_RIGHTVIEW", "send -view _right\\n activate=0 wrapUp=1 echo=1"},
        {10, "send 'KVO_FRONTVIEW\\n activate=0 wrapUp=1 echo=1", "run KVO_FRONTVIEW", "send -view _front\\n activate=0 wrapUp=1 echo=1"},
        {16, "send KVO_CONFIG\\n activate=0 wrapUp=1 echo=1", "run KVO_CONFIG", nullptr},
        {30, "send KVO_CONFIG\\n activate=0 wrapUp=1 echo=1", "run KVO_CONFIG", nullptr},
        {1, nullptr, nullptr, nullptr},
        {11, nullptr, nullptr, nullptr},
    };
    ASSERT_EQ(29, App().deviceType);
    // Button 16 also shows the configuration dialog modally.
    tvt::DialogWatcher exit(GetCurrentProcessId(), L"Exit");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_EQ("ok", Command("press " + Num(c.button)));
        const std::vector<std::string> lines = Settle();
        size_t sent = 0;
        for (const std::string& l : lines) sent += l.compare(0, 5, "send ") == 0;
        EXPECT_EQ((c.queued ? 1u : 0u) + (c.view ? 1u : 0u), sent);
        if (c.queued) {
            EXPECT_EQ(1u, CountLines(lines, c.queued));
            EXPECT_EQ(1u, CountLines(lines, c.ran));
        }
        if (c.view) {
            EXPECT_EQ(1u, CountLines(lines, c.view));
        }
    }
}

TEST_F(EventWindow, TactimoPlusButtonsChooseTheNextView) {
    App().deviceType = 15;
    // The button actions of 1 and 5 (buttons 2 to 4 start the motion command, as on every device).
    const std::string actions[6] = {"", "send '-view _top\\n activate=0 wrapUp=1 echo=0", "", "", "",
                                    "send '_zoom _extents\\n activate=0 wrapUp=1 echo=0"};
    for (int button = 1; button <= 5; ++button) {
        ASSERT_EQ("ok", Command("press " + Num(button)));
        const std::vector<std::string> lines = Settle();
        EXPECT_EQ(button - 1, App().pendingViewCode);
        for (const std::string& l : lines)
            EXPECT_TRUE(l == kQueuedMotion || l == actions[button] || l.find("send ") != 0) << l;
    }
    App().pendingViewCode = -1;
    // Button 6 shows the configuration dialog modally.
    tvt::DialogWatcher exit(GetCurrentProcessId(), L"Exit");
    ASSERT_EQ("ok", Command("press 6"));
    Settle();
    EXPECT_EQ(-1, App().pendingViewCode);
}

TEST_F(EventWindow, TactimoPlusButtonsQueueTheTopViewAndSwitchTheMotionDimension) {
    App().deviceType = 15;
    App().motionDimension = 0;
    ASSERT_EQ("ok", Command("press 8"));
    ASSERT_TRUE(PumpUntil([] { return App().motionDimension == 1; }));
    ASSERT_EQ("ok", Command("press 8"));
    ASSERT_TRUE(PumpUntil([] { return App().motionDimension == 0; }));
    ASSERT_EQ("ok", Command("press 1"));
    EXPECT_EQ(1u, CountLines(Settle(), "send '-view _top\\n activate=0 wrapUp=1 echo=0"));
}

// The button commands post their button to the application: each then does what a
// press of that button on the device does (here a Tactimo Plus's), after the command.
TEST_F(EventWindow, EachButtonCommandDoesWhatItsButtonDoesOnTheDevice) {
    App().deviceType = 15;
    const std::string zoom = "send '_zoom _extents\\n activate=0 wrapUp=1 echo=0";
    struct Case {
        const wchar_t* command;
        int button;
        int viewCode;        // the view chosen next
        int dimension;       // the motion dimension after a press from 2D
        const char* line;    // a line logged, besides the click on AutoCAD's window
        bool dialog;         // the configuration dialog shown
    } cases[] = {
        {L"velarion_resetcenter\n", 2, 1, 0, "run KVO_MOTION", false},
        {L"velarion_axis\n", 3, 2, 0, "run KVO_MOTION", false},
        {L"velarion_center\n", 4, 3, 0, "run KVO_MOTION", false},
        {L"velarion_sensdec\n", 5, 4, 0, zoom.c_str(), false},
        {L"velarion_sensinc\n", 6, -1, 0, nullptr, true},
        {L"velarion_sensdef\n", 7, -1, 0, nullptr, false},
        {L"velarion_reset\n", 8, -1, 1, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.command));
        const ButtonEffect device = EffectOf([&] {
            ASSERT_EQ("ok", Command("press " + Num(c.button)));
            ASSERT_EQ("ok", Command("release " + Num(c.button)));
        });
        EXPECT_EQ(c.viewCode, device.viewCode);
        EXPECT_EQ(c.dimension, device.dimension);
        EXPECT_EQ(1u, CountLines(device.lines, "main lbuttondown"));
        if (c.line) {
            EXPECT_EQ(1u, CountLines(device.lines, c.line));
        }
        EXPECT_EQ(c.dialog ? std::vector<std::wstring>{L"Configuration"} : std::vector<std::wstring>{}, device.dialogs);

        const ButtonEffect command = EffectOf([&] { QueueCommand(c.command); });
        EXPECT_EQ(device.viewCode, command.viewCode);
        EXPECT_EQ(device.dimension, command.dimension);
        EXPECT_EQ(device.lines, command.lines);
        EXPECT_EQ(device.dialogs, command.dialogs);
        EXPECT_EQ(0, App().commandActive);
    }
}

TEST_F(EventWindow, HelmoraButton6OpensTheHelpThenClosesIt) {
    uirecord::UiRecorder ui;
    ui.htmlHelpAnswer = (HWND)0x4711;
    ASSERT_EQ("ok", Command("press 6"));
    ASSERT_TRUE(PumpUntil([&] { return ui.Help().size() == 1; }));
    EXPECT_EQ((HWND)0x4711, App().helpWindow);
    ui.htmlHelpAnswer = nullptr;
    ASSERT_EQ("ok", Command("press 6"));
    ASSERT_TRUE(PumpUntil([&] { return ui.Help().size() == 2; }));
    EXPECT_EQ(nullptr, App().helpWindow);

    const std::vector<uirecord::HelpCall>& help = ui.Help();
    EXPECT_TRUE(help[0].html);
    EXPECT_EQ(nullptr, help[0].owner);
    EXPECT_EQ(std::wstring(kAppFolder) + L"\\help\\acadkvo.chm", help[0].file);
    EXPECT_EQ((UINT)HH_DISPLAY_TOC, help[0].command);
    EXPECT_EQ(L"", help[1].file);
    EXPECT_EQ((UINT)HH_CLOSE_ALL, help[1].command);
    EXPECT_EQ(0u, CountLines(Settle(), kQueuedMotion));
}

TEST_F(EventWindow, AHostDialogInFrontStopsTheMotionCommand) {
    HWND dialog = CreateWindowExW(0, L"#32770", L"AutoCAD dialog", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80,
                                  Host().MainWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, dialog);
    SetForegroundWindow(dialog);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == dialog; }, 2000));
    EXPECT_EQ(1, ForegroundIsHostDialog());
    ASSERT_EQ("ok", Command("motion 100 0 0 0 0 0"));
    EXPECT_EQ(0u, CountLines(Settle(), kQueuedMotion));
    EXPECT_EQ(1, App().foregroundDialog);

    // AutoCAD's own window in front, or a window that is no dialog: the command starts.
    ShowWindow(Host().MainWindow(), SW_SHOW);
    SetForegroundWindow(Host().MainWindow());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == Host().MainWindow(); }, 2000));
    EXPECT_EQ(0, ForegroundIsHostDialog());
    DestroyWindow(dialog);
    ASSERT_EQ("ok", Command("motion 100 0 0 0 0 0"));
    EXPECT_EQ(1u, CountLines(Settle(), kQueuedMotion));
    EXPECT_EQ(0, App().foregroundDialog);
    ShowWindow(Host().MainWindow(), SW_HIDE);
}

}  // namespace
