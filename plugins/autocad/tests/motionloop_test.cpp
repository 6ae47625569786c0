// The motion command KVO_MOTION on the fake AutoCAD's thread while the fake driver, in
// a process of its own, posts motion and buttons and answers the motion sample over its
// RPC interface: batches, buttons, the keys and clicks that end the loop, Auto Regen and
// a quit.
#include "cmdstate.h"
#include "looptest.h"
#include "motion.h"

namespace {

using namespace acadkvo;
using namespace acadtest;

const std::string kEnded = "ended KVO_MOTION";

class MotionLoopTest : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        // KVO_MOTION runs as the active command; the drawing is a volume.
        Host().SetVar(L"CMDACTIVE", 1);
        Host().SetVar(L"CMDNAMES", L"KVO_MOTION");
        App().motionDimension = 1;
        view_ = Host().GsView(2);
        Host().Take();
    }
    std::vector<std::string> Run(const std::function<void()>& arrange) {
        return RunCommand(L"'KVO_MOTION\n", kEnded, arrange);
    }
    size_t RpcReads() const {
        size_t n = 0;
        for (const std::string& l : driver.Log()) n += l.compare(0, 10, "rpc motion") == 0;
        return n;
    }

    AcGsView* view_ = nullptr;
};

TEST_F(MotionLoopTest, ABatchOfMotionIsOneViewUpdateWithTheLastSample) {
    const std::vector<std::string> lines = Run([&] {
        Driver("motion 600 0 0 0 0 0 4");
        Key(VK_SPACE);
    });
    EXPECT_EQ(1u, CountLines(lines, "run KVO_MOTION"));
    EXPECT_EQ(1u, Starting(lines, "gs.update"));
    EXPECT_EQ(1u, CountLines(lines, "gs.dolly -2 0 0"));   // -600 * 20 / 6000
    EXPECT_EQ(4u, RpcReads());
    // The hold began and ended once, the view written back.
    EXPECT_EQ(1u, CountLines(lines, "gs.beginInteractivity 0"));
    EXPECT_EQ(1u, CountLines(lines, "gs.endInteractivity"));
    EXPECT_EQ(1u, CountLines(lines, "setViewParameters 2 view regen=0 rescale=1 sync=0"));
    EXPECT_EQ(0, App().commandActive);
    EXPECT_EQ(0, App().commandStarting);
    EXPECT_EQ(0, App().holdKind);
    EXPECT_EQ(kStoredMessageConsumed, App().storedMessage.message);
}

TEST_F(MotionLoopTest, In2DMotionTheSampleIsPanAndZoomOnly) {
    App().motionDimension = 0;
    App().onlyVolumeModel = 0;   // still through the graphics view
    const std::vector<std::string> lines = Run([&] {
        Driver("motion 1 1 1 1 1 1");
        Driver("sample 10 20 30 40 50 60");
        Key(VK_RETURN);
    });
    // (10, -30, 20, 0, 0, 0): dolly -10 W / 6000, +30 H / 6000; zoom e^(20 / 2400).
    EXPECT_EQ(1u, CountLines(lines, "gs.dolly -0.0333333 0.05 0"));
    EXPECT_EQ(1u, CountLines(lines, "gs.zoom 1.00837"));
    EXPECT_EQ(0u, Starting(lines, "gs.orbit") + Starting(lines, "gs.roll"));
}

TEST_F(MotionLoopTest, RotationsFollowTheActiveCommandsRule) {
    // No ordinary command active: translation only.
    Host().SetVar(L"CMDACTIVE", 0);
    std::vector<std::string> lines = Run([&] {
        Driver("motion 0 0 0 300 0 0");
        Key(VK_SPACE);
    });
    EXPECT_EQ(0u, Starting(lines, "gs.orbit"));
    EXPECT_EQ(1, App().translationOnly);
    Host().SetVar(L"CMDACTIVE", 1);
    lines = Run([&] {
        Driver("motion 0 0 0 300 0 0");
        Key(VK_SPACE);
    });
    EXPECT_EQ(1u, CountLines(lines, "gs.orbit 0 0.15"));
    EXPECT_EQ(1u, CountLines(lines, "setViewParameters 2 view regen=1 rescale=1 sync=0"));
}

TEST_F(MotionLoopTest, AnOrdinaryMessageHeadingABatchIsNotDispatched) {
    const UINT ordinary = RegisterWindowMessageW(L"TarnvikTestOrdinary");
    const std::string dispatched = "main message " + Num(ordinary) + " 5 0";
    std::vector<std::string> lines = Run([&] {
        Post(Host().MainWindow(), ordinary, 5);
        Driver("motion 600 0 0 0 0 0 2");
        Key(VK_SPACE);
    });
    EXPECT_EQ(0u, CountLines(lines, dispatched));
    EXPECT_EQ(1u, Starting(lines, "gs.update"));
    // Alone it is dispatched and the loop goes on.
    lines = Run([&] {
        Post(Host().MainWindow(), ordinary, 5);
        Key(VK_SPACE);
    });
    EXPECT_EQ(1u, CountLines(lines, dispatched));
    EXPECT_LT(IndexOf(lines, dispatched), IndexOf(lines, kEnded));
}

TEST_F(MotionLoopTest, ViewButtonsEndTheHoldAndRunAfterTheCommand) {
    App().deviceType = 15;   // a Tactimo Plus: button 3 turns to the right view
    const std::string right = "send '-view _right\\n activate=0 wrapUp=1 echo=0";
    std::vector<std::string> lines = Run([&] {
        Driver("motion 600 0 0 0 0 0");
        Driver("press 3");
    });
    // The hold ended with the stop-motion message, which ended the loop.
    EXPECT_EQ(1u, CountLines(lines, "gs.endInteractivity"));
    EXPECT_EQ(-1, App().pendingButton);
    EXPECT_EQ(0, App().buttonBusy);
    // The press comes back as the device's: the event window remembers it and starts the
    // motion command again, which turns to the right view without a hold.
    ASSERT_TRUE(PumpUntil([&] { return Host().Logged(right); })) << ::testing::PrintToString(lines);
    PumpFor(100);
    const std::vector<std::string> later = Host().Take();
    lines.insert(lines.end(), later.begin(), later.end());
    EXPECT_EQ(1u, CountLines(lines, right));
    EXPECT_LT(IndexOf(lines, kEnded), IndexOf(lines, right));
    EXPECT_EQ(2u, CountLines(lines, "run KVO_MOTION"));
    EXPECT_EQ(1u, CountLines(lines, "gs.beginInteractivity 0"));
    EXPECT_EQ(2, App().pendingViewCode);
    EXPECT_EQ(0, App().commandActive);
}

TEST_F(MotionLoopTest, OtherButtonsReachTheButtonCommandsAtOnce) {
    ASSERT_EQ(29, App().deviceType);   // the fake driver's Helmora
    const std::string topView = "send 'KVO_TOPVIEW\\n activate=0 wrapUp=1 echo=1";
    const std::vector<std::string> lines = Run([&] {
        Driver("motion 600 0 0 0 0 0");
        Driver("press 7");
    });
    EXPECT_EQ(1u, CountLines(lines, topView));
    EXPECT_LT(IndexOf(lines, topView), IndexOf(lines, kEnded));
    EXPECT_EQ(1u, CountLines(lines, "main lbuttondown"));
    EXPECT_EQ(0u, CountLines(lines, "main message " + Num(App().linkRecord->press) + " 7 0"));
}

TEST_F(MotionLoopTest, EscapePutsTheViewBackSpaceAndEnterKeepIt) {
    struct Case {
        WPARAM key;
        bool restored;
    } cases[] = {{VK_ESCAPE, true}, {VK_SPACE, false}, {VK_RETURN, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        view_->setView(AcGePoint3d(0, 0, 10), AcGePoint3d(), AcGeVector3d(0, 1, 0), 20, 10, AcGsView::kParallel);
        Host().Take();
        const std::vector<std::string> lines = Run([&] {
            Driver("motion 600 0 240 0 0 0");
            Key(c.key);
        });
        EXPECT_EQ(c.restored ? 1u : 0u, Starting(lines, "gs.setView"));
        EXPECT_EQ(c.restored, (view_->position() - AcGePoint3d(0, 0, 10)).length() < 1e-12);
        EXPECT_EQ(c.restored, view_->fieldHeight() == 10.0);
        // The key ended the loop and was not handed on.
        EXPECT_EQ(0u, Starting(lines, "main keydown"));
    }
}

TEST_F(MotionLoopTest, ARightClickInTheViewIsDispatchedElsewhereItEndsTheLoop) {
    std::vector<std::string> lines = Run([&] {
        Driver("motion 600 0 0 0 0 0");
        Post(Host().DrawingView(), WM_RBUTTONDOWN);
        Key(VK_SPACE);
    });
    EXPECT_EQ(1u, CountLines(lines, "view rbuttondown"));
    EXPECT_EQ(0u, Starting(lines, "main keydown"));   // Space ended the loop

    lines = Run([&] {
        Driver("motion 600 0 0 0 0 0");
        Post(Host().MainWindow(), WM_RBUTTONDOWN);
        Key(VK_SPACE);
    });
    EXPECT_EQ(1u, CountLines(lines, "main rbuttondown"));
    EXPECT_LT(IndexOf(lines, "gs.endInteractivity"), IndexOf(lines, "main rbuttondown"));
    EXPECT_LT(IndexOf(lines, "main rbuttondown"), IndexOf(lines, kEnded));
    EXPECT_EQ(1u, CountLines(lines, "main keydown 32"));   // left for AutoCAD
}

TEST_F(MotionLoopTest, AutoRegenEndsTheHoldWhenTheCapComesToRest) {
    App().current->autoRegen = 1;
    // A zero sample and nothing after it within 20 ms: the hold ends and its stop-motion
    // message ends the loop.
    std::vector<std::string> lines = Run([&] { Driver("motion 0 0 0 0 0 0"); });
    EXPECT_EQ(1u, Starting(lines, "gs.update"));
    EXPECT_EQ(1u, CountLines(lines, "gs.endInteractivity"));

    // Another motion arrives while it waits: that one is dropped and the hold stays.
    Host().OnGsUpdate([this] {
        Motion();
        Key(VK_SPACE);
    });
    lines = Run([&] { Driver("motion 0 0 0 0 0 0"); });
    EXPECT_EQ(1u, Starting(lines, "gs.update"));
    EXPECT_EQ(0u, Starting(lines, "main keydown"));   // the loop took Space
    EXPECT_EQ(1u, CountLines(lines, "gs.endInteractivity"));
}

TEST_F(MotionLoopTest, AChangedViewportDropsTheLaterBatches) {
    Host().OnGsUpdate([this] {
        Host().SetVar(L"CVPORT", 3);
        Motion();
        Motion();
        Key(VK_SPACE);
    });
    const std::vector<std::string> lines = Run([&] { Driver("motion 600 0 0 0 0 0"); });
    EXPECT_EQ(1u, Starting(lines, "gs.update"));
    EXPECT_EQ(3u, RpcReads());
}

TEST_F(MotionLoopTest, InPaperSpaceTheViewportPansAndZoomsAndEscapePutsItBack) {
    const AcDbObjectId layer = Host().AddLayer(true);
    const AcDbObjectId viewport = Host().AddViewport(AcGePoint2d(40, 30), 200.0, layer, true);
    Host().SetViewportId(1, viewport);
    Host().SetVar(L"CVPORT", 1);
    struct Case {
        WPARAM key;
        double centreX, height;
    } cases[] = {{VK_ESCAPE, 40.0, 200.0}, {VK_SPACE, 30.0, 190.0}, {VK_RETURN, 30.0, 190.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        AcDbViewport* shown = Host().Viewport(viewport);
        shown->setViewCenter(AcGePoint2d(40, 30));
        shown->setViewHeight(200.0);
        Host().Take();
        // x pans by h / 20 / 256 per count, tz 128 takes h / 20.
        const std::vector<std::string> lines = Run([&] {
            Driver("motion 256 0 128 0 0 0");
            Key(c.key);
        });
        EXPECT_EQ(0u, Starting(lines, "gs."));
        EXPECT_DOUBLE_EQ(c.centreX, shown->viewCenter().x);
        EXPECT_DOUBLE_EQ(c.height, shown->viewHeight());
        // The document is unlocked, the viewport closed, the icon back, the layer left
        // unlocked.
        EXPECT_EQ(0, Host().DocumentLocks(0));
        EXPECT_EQ(0, Host().OpenBalance(viewport));
        EXPECT_EQ(3, GetSysVarShort(L"UCSICON"));
        EXPECT_FALSE(Host().LayerLocked(layer));
        EXPECT_EQ(0, App().holdKind);
    }
    // With Auto Regen a zero sample ends the hold, and its stop-motion message the loop.
    App().current->autoRegen = 1;
    Run([&] { Driver("motion 0 0 0 0 0 0"); });
    EXPECT_EQ(0, Host().DocumentLocks(0));
    EXPECT_EQ(0, Host().OpenBalance(viewport));
}

TEST_F(MotionLoopTest, AFlatDrawingMovesItsViewRecordAndEscapeKeepsIt) {
    // Only volumes through the graphics view; the drawing is flat (2D motion).
    App().onlyVolumeModel = 1;
    App().motionDimension = 0;
    for (WPARAM key : {VK_SPACE, VK_ESCAPE}) {
        SCOPED_TRACE(key);
        // VIEWSIZE 100 on a screen of 600 x 400: H 100, W 150, centre (50, 50). The 2D
        // sample of (600, 240, 0) is (600, 0, 240): dx = -600 W / 6000, height H (1 - 0.1).
        const std::vector<std::string> lines = Run([&] {
            Driver("motion 600 240 0 0 0 0");
            Key(key);
        });
        EXPECT_EQ(1u, CountLines(lines, "setCurrentView 35 50 90 135"));
        EXPECT_EQ(1u, Starting(lines, "setCurrentView"));   // no restore on this path
        EXPECT_EQ(0u, Starting(lines, "gs."));
        EXPECT_EQ(3, GetSysVarShort(L"UCSICON"));
        EXPECT_EQ(0, App().holdKind);
    }
}

TEST_F(MotionLoopTest, AQuitEndsTheLoopAndReachesAutoCAD) {
    const std::vector<std::string> lines = Run([&] {
        Driver("motion 600 0 0 0 0 0");
        PostQuitMessage(7);
    });
    EXPECT_EQ(1u, CountLines(lines, "gs.endInteractivity"));
    EXPECT_EQ(1u, CountLines(lines, "WM_QUIT 7"));
    EXPECT_LT(IndexOf(lines, kEnded), IndexOf(lines, "WM_QUIT 7"));
}

TEST_F(MotionLoopTest, ARememberedButtonPressIsHandledWithoutAHold) {
    App().storedMessage = {App().linkRecord->press, 3, 4};
    const std::vector<std::string> lines = Run([] {});
    EXPECT_EQ(0u, Starting(lines, "gs."));
    EXPECT_EQ(0u, Starting(lines, "writeViewToUndo"));
    EXPECT_EQ(kStoredMessageConsumed, App().storedMessage.message);
    EXPECT_EQ(0, App().commandActive);
}

TEST_F(MotionLoopTest, NestedMessagesAreSwallowedAndRememberAZeroMotion) {
    App().filterDepth = 1;
    const MSG zero = {App().eventWindow, App().linkRecord->motion, 0, 0, 0, {0, 0}};
    EXPECT_EQ(1, FilterMotionMessage(zero));
    EXPECT_EQ(1, App().zeroMotionSeen);
    const MSG other = {Host().MainWindow(), WM_LBUTTONDOWN, 0, 0, 0, {0, 0}};
    EXPECT_EQ(1, FilterMotionMessage(other));
    EXPECT_EQ(1, App().zeroMotionSeen);
    const MSG moved = {App().eventWindow, App().linkRecord->motion, 1, 0, 0, {0, 0}};
    EXPECT_EQ(1, FilterMotionMessage(moved));
    EXPECT_EQ(0, App().zeroMotionSeen);
    // The outer call resets the depth.
    App().filterDepth = 0;
    const MSG move = {Host().MainWindow(), WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
    EXPECT_EQ(1, FilterMotionMessage(move));
    EXPECT_EQ(0, App().filterDepth);
    const MSG command = {Host().MainWindow(), WM_COMMAND, 0, 0, 0, {0, 0}};
    EXPECT_EQ(0, FilterMotionMessage(command));
}

}  // namespace
