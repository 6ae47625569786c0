// Zooms typed into the zoom field: the notifications around the text, Enter, the wait
// for the host, the limits, the steps too small to type, and where the field is found.
#include "pstest.h"

namespace {

using namespace pstest;

class PsZoom : public PsTest {};

TEST_F(PsZoom, TypedBetweenTheFocusNotificationsThenEnterAndTheZoomDoneMessage) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Motion(0, -400, 0);   // a pull of 400: e^(400/4096)
    EXPECT_EQ((std::vector<std::string>{"command info setfocus", "text info 110.3", "command info killfocus",
                                        "keydown 13 0x001C0001", "zoom 110.3", "keyup 13 0xC01C0001", "zoomdone",
                                        "paint"}),
              host->log);
    EXPECT_EQ(CPsZoomField::READY, CPsController::Instance()->zoomField->state);
    // The next step starts from the field's new value.
    Motion(0, -400, 0);
    EXPECT_EQ("text info 121.6", Lines("text").back());
}

TEST_F(PsZoom, TheNextZoomWaitsForTheZoomDoneMessageAndARepaint) {
    ASSERT_NO_FATAL_FAILURE(Start());
    SendMotion(0, -400, 0);
    EXPECT_EQ(1u, Lines("text").size());
    EXPECT_EQ(0, CPsController::Instance()->zoomField->state);
    SendMotion(0, -400, 0);   // the host has not answered yet
    EXPECT_EQ(1u, Lines("text").size());
    Pump();
    EXPECT_EQ(CPsZoomField::READY, CPsController::Instance()->zoomField->state);
    SendMotion(0, -400, 0);
    EXPECT_EQ(2u, Lines("text").size());
}

TEST_F(PsZoom, WithoutARepaintOfTheViewNoFurtherZoomIsTyped) {
    fakeps::Options options;
    options.repaint = false;
    ASSERT_NO_FATAL_FAILURE(Start(options));
    Motion(0, -400, 0);
    EXPECT_EQ(1u, Lines("zoomdone").size());
    EXPECT_EQ(CPsZoomField::ZOOM_DONE, CPsController::Instance()->zoomField->state);
    Motion(0, -400, 0);
    EXPECT_EQ(1u, Lines("text").size());
    // Panning waits as well.
    Motion(-64, 0, 0);
    EXPECT_TRUE(Lines("hscroll").empty());
}

struct LimitCase {
    double zoom;
    int pull;   // Ty of the motion (negative zooms in)
    const char* typed;   // nullptr: nothing
};

TEST_F(PsZoom, ZoomsStayWithin5And1600AndStepsWithinATenthTypeNothing) {
    const LimitCase cases[] = {
        {6, 1023, "5.0"},        {1500, -1024, "1600.0"}, {5, 1023, nullptr},      {1600, -1024, nullptr},
        {100, -1, nullptr},      {100, 1, nullptr},       {100, -17, "100.4"},     {33.33, 0, nullptr},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom) + " " + std::to_string(c.pull));
        fakeps::Options options;
        options.zoom = c.zoom;
        ASSERT_NO_FATAL_FAILURE(Start(options));
        // Repeated small steps are not added up: each starts from the field's value.
        for (int i = 0; i < (c.typed ? 1 : 5); ++i) Motion(0, c.pull, 0);
        if (c.typed) {
            EXPECT_EQ(std::vector<std::string>{std::string("text info ") + c.typed}, Lines("text"));
        } else {
            EXPECT_TRUE(Lines("text").empty());
            EXPECT_TRUE(Lines("keydown").empty());
        }
        TearDown();
    }
}

struct FieldCase {
    bool palette, infoBar, viewField;
    const char* field;   // nullptr: no field, nothing typed
};

TEST_F(PsZoom, TheFieldOfAPaletteElseOfTheInfoBarElseOfTheView) {
    const FieldCase cases[] = {
        {true, true, true, "palette"},
        {false, true, true, "info"},
        {false, false, true, "view"},
        {true, false, true, "palette"},
        {false, false, false, nullptr},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.field ? c.field : "none");
        fakeps::Options options;
        options.palette = c.palette;
        options.infoBar = c.infoBar;
        options.viewField = c.viewField;
        ASSERT_NO_FATAL_FAILURE(Start(options));
        Motion(0, -400, 0);
        if (c.field) {
            const std::string f = c.field;
            EXPECT_EQ((std::vector<std::string>{"command " + f + " setfocus", "text " + f + " 110.3",
                                                "command " + f + " killfocus"}),
                      std::vector<std::string>(host->log.begin(), host->log.begin() + 3));
            EXPECT_EQ(1u, Lines("zoom 110.3").size());
        } else {
            EXPECT_TRUE(host->log.empty() || Lines("text").empty());
        }
        TearDown();
    }
}

TEST_F(PsZoom, APaletteOfAnotherShapeIsNotTheZoomField) {
    fakeps::Options options;
    options.palette = true;
    ASSERT_NO_FATAL_FAILURE(Start(options));
    // A third window in the palette.
    CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 10, 10, host->paletteView, nullptr, nullptr, nullptr);
    Motion(0, -400, 0);
    EXPECT_EQ(std::vector<std::string>{"text info 110.3"}, Lines("text"));
}

}  // namespace
