// Pans: thumb-track scroll messages at the document frame, with the fractions carried
// and the thumb kept within the bar; the gesture's start and end.
#include "pstest.h"

namespace {

using namespace pstest;

class PsPan : public PsTest {};

TEST_F(PsPan, StepsArriveAsThumbTrackMessagesWithTheFractionsCarried) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // A push left of 100 and towards the user of 64: 3.125 and 2 positions a step.
    for (int i = 0; i < 8; ++i) Motion(-100, 0, 64);
    EXPECT_EQ((std::vector<std::string>{"hscroll 5 497 h", "hscroll 5 494 h", "hscroll 5 491 h", "hscroll 5 488 h",
                                        "hscroll 5 485 h", "hscroll 5 482 h", "hscroll 5 479 h", "hscroll 5 475 h"}),
              Lines("hscroll"));
    EXPECT_EQ(475, host->Position(host->horizontal));
    EXPECT_EQ(8u, Lines("vscroll 5 ").size());
    EXPECT_EQ(516, host->Position(host->vertical));
    // The other way round.
    Motion(96, 0, -64);
    EXPECT_EQ("hscroll 5 478 h", Lines("hscroll").back());
    EXPECT_EQ("vscroll 5 514 v", Lines("vscroll").back());
}

TEST_F(PsPan, TheThumbStaysWithinMinPlusOneAndMaxMinusPage) {
    ASSERT_NO_FATAL_FAILURE(Start());
    host->SetScroll(host->horizontal, 0, 1000, 100, 895);
    host->SetScroll(host->vertical, 0, 1000, 100, 5);
    Motion(320, 0, -320);   // +10 horizontally, -10 vertically
    EXPECT_EQ(std::vector<std::string>{"hscroll 5 900 h"}, Lines("hscroll"));
    EXPECT_EQ(std::vector<std::string>{"vscroll 5 1 v"}, Lines("vscroll"));
    // At the bounds a step that would pass them sends nothing.
    Motion(320, 0, -320);
    EXPECT_EQ(1u, Lines("hscroll").size());
    EXPECT_EQ(1u, Lines("vscroll").size());
    // A step of less than a position sends nothing until the fractions add up.
    host->log.clear();
    Motion(-16, 0, 0);   // 0.5
    EXPECT_TRUE(Lines("hscroll").empty());
    Motion(-16, 0, 0);
    EXPECT_EQ(std::vector<std::string>{"hscroll 5 899 h"}, Lines("hscroll"));
}

TEST_F(PsPan, ATwistPansWhenItOutweighsThePush) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Rotation about z pans horizontally, about x vertically.
    Motion(-16, 0, 0, 64, 0, 96);
    EXPECT_EQ(std::vector<std::string>{"hscroll 5 497 h"}, Lines("hscroll"));
    EXPECT_EQ(std::vector<std::string>{"vscroll 5 502 v"}, Lines("vscroll"));
}

TEST_F(PsPan, AGestureSubclassesTheViewUntilTheMotionStops) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const LONG_PTR viewProcedure = GetWindowLongPtrA(host->view, GWLP_WNDPROC);
    EXPECT_EQ(1u, Handler().idle);
    Motion(0, 0, 0);   // no gesture starts with a rest
    EXPECT_EQ(1u, Handler().idle);
    EXPECT_EQ(nullptr, CPsController::Instance()->scrollBars);
    Motion(-64, 0, 0);
    EXPECT_EQ(0u, Handler().idle);
    ASSERT_NE(nullptr, CPsController::Instance()->scrollBars);
    EXPECT_NE(viewProcedure, GetWindowLongPtrA(host->view, GWLP_WNDPROC));
    Motion(0, 0, 0);
    EXPECT_EQ(1u, Handler().idle);
    EXPECT_EQ(nullptr, CPsController::Instance()->scrollBars);
    EXPECT_EQ(viewProcedure, GetWindowLongPtrA(host->view, GWLP_WNDPROC));
}

TEST_F(PsPan, TheViewInTheWindowOfTheDocumentsWord4) {
    fakeps::Options options;
    options.inner = true;
    ASSERT_NO_FATAL_FAILURE(Start(options));
    ASSERT_NE(host->document, host->frame);
    Motion(-64, 0, 0);
    EXPECT_EQ(std::vector<std::string>{"hscroll 5 498 h"}, Lines("hscroll"));
    EXPECT_EQ(498, host->Position(host->horizontal));
}

TEST_F(PsPan, WithoutBothScrollBarsTheGestureStaysIdle) {
    fakeps::Options options;
    options.scrollBars = false;
    ASSERT_NO_FATAL_FAILURE(Start(options));
    Motion(-64, 0, 0);
    Motion(0, -400, 0);
    EXPECT_EQ(1u, Handler().idle);
    EXPECT_EQ(nullptr, CPsController::Instance()->scrollBars);
    EXPECT_EQ(nullptr, CPsController::Instance()->zoomField);
    EXPECT_TRUE(Lines("text").empty());
}

TEST_F(PsPan, QueuedMotionGivesOneStepOfTheNewest) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const UINT motion = RegisterWindowMessageW(VWM_MSG_MOTION);
    for (int tx : {-32, -64, -96, -160}) PostMessageW(host->main, motion, VwmPackTriple(tx, 0, 0), 0);
    Pump();
    EXPECT_EQ(std::vector<std::string>{"hscroll 5 495 h"}, Lines("hscroll"));
}

}  // namespace
