// The configuration dialog in the fake AutoCAD with the fake driver: what it shows of
// the current record, the sliders and the scales they send, the radios and check boxes,
// its modeless and modal forms, and the caption drag that holds the motion command back.
#include "drivertest.h"
#include <commctrl.h>
#include <htmlhelp.h>
#include <string.h>
#include "configdialog.h"
#include "eventwindow.h"
#include "uirecorder.h"

namespace {

using namespace acadkvo;
using namespace acadtest;

long long Bits(float value) {
    uint32_t raw;
    memcpy(&raw, &value, sizeof raw);
    return (long long)(int32_t)raw;
}

// The modal dialog as a timer inside its loop found it, and its owner.
HWND g_seen, g_owner;

void CALLBACK CloseModal(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_seen = App().configDialog;
    g_owner = GetWindow(g_seen, GW_OWNER);
    PostMessageW(g_seen, WM_COMMAND, 1015, 0);
}

class ConfigDialog : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        driver.Set(L"hash", 0x4321);
        StartDriver();
        Host().SetCurrentView(-1);
        Load();
        ASSERT_NE(nullptr, App().linkRecord);
        App().driverSyncCode = 0x4321;
        SelectDrawingRecord(L"C:\\Drawings\\Part.dwg", 1);
        Host().Take();
    }
    void TearDown() override {
        if (App().configDialog) DestroyWindow(App().configDialog);
        DriverTest::TearDown();
    }
    // Opens the modeless dialog and lets it refresh.
    HWND Open() {
        ToggleConfigDialog();
        HWND dialog = App().configDialog;
        PumpFor(100);
        return dialog;
    }
    std::wstring Text(int id) {
        wchar_t text[256] = {};
        GetDlgItemTextW(App().configDialog, id, text, 256);
        return text;
    }
    int Position(int axis) { return (int)SendMessageW(App().sliders[axis], TBM_GETPOS, 0, 0); }
    bool Checked(int id) { return IsDlgButtonChecked(App().configDialog, id) == BST_CHECKED; }
    bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(App().configDialog, id)) != FALSE; }
    // A click on a button as the dialog gets it.
    void Click(int id) {
        SendMessageW(GetDlgItem(App().configDialog, id), BM_CLICK, 0, 0);
        PumpFor(50);
    }
    void Scroll(int axis, int code, int position) {
        SendMessageW(App().configDialog, WM_HSCROLL, MAKEWPARAM(code, position), (LPARAM)App().sliders[axis]);
    }
    size_t ScalePosts() {
        size_t n = 0;
        for (const std::string& l : Inbound()) n += l.compare(0, 13, "SyncSetEvent ") == 0;
        return n;
    }
};

TEST_F(ConfigDialog, SlidersShowTheFirstStepAtOrAboveTheScale) {
    ASSERT_NE(nullptr, Open());
    struct Case {
        float value;
        int position;
    } cases[] = {
        {0.005f, 0}, {0.01f, 0}, {0.011f, 1}, {0.18f, 4}, {0.25f, 4}, {1.0f, 6},
        {1.5f, 7},   {64.0f, 12}, {100.0f, 12}, {-3.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SendMessageW(App().sliders[2], TBM_SETPOS, TRUE, 9);
        SetSliderFromValue(App().sliders[2], c.value);
        EXPECT_EQ(c.position, Position(2));
    }
    // A scale from the driver moves the slider of its axis.
    ASSERT_EQ("ok", Command("sync 19 " + Num(Bits(100.0f))));
    ASSERT_TRUE(PumpUntil([&] { return Position(4) == 12; }));
    ASSERT_EQ("ok", Command("sync 19 " + Num(Bits(0.005f))));
    ASSERT_TRUE(PumpUntil([&] { return Position(4) == 0; }));
}

TEST_F(ConfigDialog, DraggingASliderSetsItsScaleAndSendsItOtherMovesChangeNothing) {
    ASSERT_NE(nullptr, Open());
    EXPECT_EQ(6, Position(0));
    PumpFor(200);
    const size_t before = ScalePosts();   // the record's own, sent when it was made
    Scroll(0, TB_THUMBTRACK, 0);
    EXPECT_EQ(0.18f, App().current->scales[0]);
    EXPECT_EQ(0.18f, App().scaleMirror[0]);
    ASSERT_TRUE(WaitInbound("SyncSetEvent hash=" + Num(0x4321) + " item=15 l=" + Num(Bits(0.18f))));
    Scroll(5, TB_THUMBTRACK, 12);
    EXPECT_EQ(3.81f, App().current->scales[5]);
    ASSERT_TRUE(WaitInbound("SyncSetEvent hash=" + Num(0x4321) + " item=20 l=" + Num(Bits(3.81f))));

    // The keyboard, the page keys and the end of a drag change nothing.
    for (int code : {TB_LINEUP, TB_LINEDOWN, TB_PAGEUP, TB_PAGEDOWN, TB_THUMBPOSITION, TB_TOP, TB_BOTTOM, TB_ENDTRACK})
        Scroll(1, code, 3);
    // Nor does a scroll of another window.
    SendMessageW(App().configDialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 3), (LPARAM)Host().MainWindow());
    PumpFor(300);
    EXPECT_EQ(1.0f, App().current->scales[1]);
    EXPECT_EQ(before + 2, ScalePosts());

    // Open again, the dragged scale shows at the first step at or above it.
    ToggleConfigDialog();
    ASSERT_TRUE(PumpUntil([] { return App().configDialog == nullptr; }));
    ASSERT_NE(nullptr, Open());
    EXPECT_EQ(4, Position(0));
    EXPECT_EQ(8, Position(5));   // 3.81: the step of 4.0
}

TEST_F(ConfigDialog, TheRefreshShowsTheCurrentRecord) {
    DrawingRecord& record = *App().current;
    record.viewport = 1;
    record.rotationCentre = AcGePoint3d(1.5, -2.0, 0.0);
    record.automaticCentre = 0;
    record.motionMode = 0;
    record.autoFire = 1;
    record.autoRegen = 0;
    wcscpy(App().deviceName, L"Tactimo Plus");
    ASSERT_NE(nullptr, Open());
    EXPECT_EQ(L"C:\\Drawings\\Part.dwg", Text(400));
    EXPECT_EQ(L"1 - Paper space", Text(402));
    EXPECT_EQ(L"Tactimo Plus", Text(403));
    EXPECT_EQ(L"+1.500000", Text(215));
    EXPECT_EQ(L"-2.000000", Text(216));
    EXPECT_EQ(L"+0.000000", Text(217));
    EXPECT_FALSE(Checked(211));
    EXPECT_TRUE(Checked(212));
    EXPECT_TRUE(Enabled(341));
    EXPECT_FALSE(Checked(1041));
    EXPECT_TRUE(Checked(1042));
    EXPECT_TRUE(Checked(1007));
    EXPECT_FALSE(Checked(1008));
    EXPECT_EQ(std::wstring(App().versionText), Text(1044));
    EXPECT_EQ(L"V3.2.8 (R17)", Text(1044));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(App().configDialog, 343)));
    EXPECT_TRUE(GetWindowLongW(App().configDialog, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // Another record, model space: the refresh request shows it.
    SelectDrawingRecord(L"C:\\Drawings\\Other.dwg", 3);
    App().current->viewport = 3;
    PostMessageW(App().configDialog, kConfigRefresh, 0, 0);
    PumpFor(100);
    EXPECT_EQ(L"3 - Model space", Text(402));
    EXPECT_TRUE(Checked(211));
    EXPECT_FALSE(Enabled(341));
}

TEST_F(ConfigDialog, CustomOnlyEnablesPickAndCenterOfDrawingResetsTheCentre) {
    App().current->rotationCentre = AcGePoint3d(1.0, 2.0, 3.0);
    App().current->automaticCentre = 1;
    ASSERT_NE(nullptr, Open());
    EXPECT_FALSE(Enabled(341));
    Click(212);
    EXPECT_TRUE(Enabled(341));
    EXPECT_EQ(1.0, App().current->rotationCentre.x);
    EXPECT_EQ(1, App().current->automaticCentre);
    Click(211);
    EXPECT_FALSE(Enabled(341));
    EXPECT_EQ(50.0, App().current->rotationCentre.x);
    EXPECT_EQ(50.0, App().current->rotationCentre.z);
    EXPECT_EQ(L"+50.000000", Text(215));
}

TEST_F(ConfigDialog, TheCheckBoxesAndModeRadiosSetTheRecordAndPrint) {
    App().current->autoFire = 0;
    App().autoFire = 0;
    App().current->motionMode = 1;
    App().motionDimension = 1;
    ASSERT_NE(nullptr, Open());
    Host().Take();
    Click(1007);
    EXPECT_EQ(1, App().current->autoFire);
    EXPECT_EQ(1, App().autoFire);
    Click(1008);
    EXPECT_EQ(1, App().current->autoRegen);
    Click(1042);
    EXPECT_EQ(0, App().current->motionMode);
    EXPECT_EQ(0, App().motionDimension);
    Click(1041);
    EXPECT_EQ(1, App().current->motionMode);
    EXPECT_EQ(1, App().motionDimension);
    const std::vector<std::string> expected = {
        "print \\n[Marovin] Auto Fire set to ON\\n", "print \\n[Marovin] Auto Regen set to ON\\n",
        "print \\n[Marovin] Motion mode set to SCREEN\\n", "print \\n[Marovin] Motion mode set to DESKTOP\\n"};
    EXPECT_EQ(expected, Host().Take());
    // A radio notification other than a click does nothing.
    SendMessageW(App().configDialog, WM_COMMAND, MAKEWPARAM(1042, BN_SETFOCUS), 0);
    EXPECT_EQ(1, App().current->motionMode);
}

TEST_F(ConfigDialog, HelpOpensTheHelpFileOnItsTopic) {
    uirecord::UiRecorder ui;
    ASSERT_NE(nullptr, Open());
    SendMessageW(App().configDialog, WM_COMMAND, MAKEWPARAM(343, BN_CLICKED), 0);
    ASSERT_EQ(1u, ui.Help().size());
    EXPECT_EQ(std::wstring(kAppFolder) + L"\\help\\acadkvo.chm", ui.Help()[0].file);
    EXPECT_EQ((UINT)HH_DISPLAY_TOPIC, ui.Help()[0].command);
    EXPECT_EQ(Host().MainWindow(), ui.Help()[0].owner);
}

TEST_F(ConfigDialog, EveryWayOfClosingClearsTheDialog) {
    // Toggle, Exit, the close box, the last drawing closing.
    const std::function<void(HWND)> closers[] = {
        [](HWND) { ToggleConfigDialog(); },
        [](HWND d) { PostMessageW(d, WM_COMMAND, 1015, 0); },
        [](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); },
        [](HWND) { Host().DocumentToBeDestroyed(0); },
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        HWND dialog = Open();
        ASSERT_NE(nullptr, dialog);
        EXPECT_TRUE(IsWindowVisible(dialog));
        // (owned by the event window's top-level window)
        EXPECT_EQ(Host().MainWindow(), GetWindow(dialog, GW_OWNER));
        closers[i](dialog);
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }));
        EXPECT_EQ(nullptr, App().configDialog);
    }
    // With a second drawing open, closing one keeps it.
    Host().SetDocuments(2);
    HWND dialog = Open();
    Host().DocumentToBeDestroyed(1);
    PumpFor(200);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(dialog, App().configDialog);
}

TEST_F(ConfigDialog, TheModalFormSharesTheDialogWindowWithTheModelessOne) {
    HWND modeless = Open();
    ASSERT_NE(nullptr, modeless);
    // Inside the modal loop: the modal dialog is the one, then it is closed.
    g_seen = g_owner = nullptr;
    SetTimer(nullptr, 0, 100, CloseModal);
    ShowConfigDialogModal();
    EXPECT_NE(nullptr, g_seen);
    EXPECT_NE(modeless, g_seen);
    EXPECT_EQ(Host().MainWindow(), g_owner);
    EXPECT_FALSE(IsWindow(g_seen));
    EXPECT_EQ(nullptr, App().configDialog);
    EXPECT_TRUE(IsWindow(modeless));
    // The modeless dialog's sliders still set their scales.
    SendMessageW(modeless, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 12), (LPARAM)GetDlgItem(modeless, 332));
    EXPECT_EQ(3.81f, App().current->scales[0]);
    DestroyWindow(modeless);
}

TEST_F(ConfigDialog, WhileTheCaptionIsDraggedMotionStartsNothing) {
    uirecord::UiRecorder ui;
    App().autoFire = 1;
    ASSERT_NE(nullptr, Open());
    // AutoCAD in front (with a dialog in front the motion command would not start anyway).
    ShowWindow(Host().MainWindow(), SW_SHOW);
    SetForegroundWindow(Host().MainWindow());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == Host().MainWindow(); }, 2000));
    // (on the border: the caption would start the system's own move loop here)
    SendMessageW(App().configDialog, WM_NCLBUTTONDOWN, HTBORDER, 0);
    EXPECT_EQ(1, App().dialogDragging);
    Host().Take();
    ASSERT_EQ("ok", Command("motion 100 0 0 0 0 0"));
    PumpFor(400);
    EXPECT_EQ(0u, CountLines(Host().Take(), "send 'KVO_MOTION\\n activate=0 wrapUp=1 echo=1"));
    // The capture changes while the button is still down: still dragging.
    ui.SetKeyState(VK_LBUTTON, (SHORT)0x8000);
    SendMessageW(App().configDialog, WM_CAPTURECHANGED, 0, 0);
    EXPECT_EQ(1, App().dialogDragging);
    ui.SetKeyState(VK_LBUTTON, 0);
    SendMessageW(App().configDialog, WM_CAPTURECHANGED, 0, 0);
    EXPECT_EQ(0, App().dialogDragging);
    ASSERT_EQ("ok", Command("motion 100 0 0 0 0 0"));
    PumpFor(400);
    EXPECT_EQ(1u, CountLines(Host().Take(), "send 'KVO_MOTION\\n activate=0 wrapUp=1 echo=1"));
    ShowWindow(Host().MainWindow(), SW_HIDE);
}

}  // namespace
