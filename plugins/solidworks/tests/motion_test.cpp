// The motion handler in the fake SolidWorks: each sample comes from the fake driver
// through the link, and the fake view is checked against where model points show on
// its screen before and after.
#include "motionfixture.h"

namespace {

using namespace swtest;

// Tolerance for view values in model units and radians. Checks on pixel positions use looser
// bounds of their own, such as 1e-6 for a point that must stay put.
const double kEps = 1e-9;

TEST_F(SwMotion, SevenOnTxPansAndSevenOnRxTurnsTheView) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    ASSERT_NO_FATAL_FAILURE(Send(7, 0, 0, 0, 0, 0));
    // A literal, so that the factor inside Translation() is itself checked: 7 * 7 / 327680 =
    // 0.0001495. The next line then compares tightly against the helper.
    EXPECT_NEAR(0.0001495, View().translation[0], 1e-7);
    EXPECT_NEAR(Translation(7), View().translation[0], kEps);
    EXPECT_NEAR(0.0, View().translation[1], kEps);
    EXPECT_NEAR(1.0, View().scale, kEps);
    ASSERT_NO_FATAL_FAILURE(Rest());
    // Rest() sends the all-zero sample that ends the gesture, so by now one view change must have
    // been opened and closed again.
    EXPECT_EQ(1, View().changesBegun);
    EXPECT_EQ(1, View().changesEnded);

    // The view had no rotation yet, so its orientation afterwards holds this sample's turn alone:
    // 7 * 7 / 40960 = 0.0012 radians.
    ASSERT_NO_FATAL_FAILURE(Send(0, 0, 0, 7, 0, 0));
    const double a = Rotation(7);
    EXPECT_NEAR(0.0012, a, 1e-5);
    // The view's y axis turned towards z by a: (0, 1, 0) shows at (0, cos a, sin a).
    EXPECT_NEAR(cos(a), View().orientation[5], kEps);
    EXPECT_NEAR(sin(a), View().orientation[6], kEps);
    EXPECT_NEAR(-sin(a), View().orientation[9], kEps);
    EXPECT_NEAR(1.0, View().orientation[0], kEps);
    ASSERT_NO_FATAL_FAILURE(Rest());
}

// A tz of -11703 gives -11703 * 7 / 327680 = -0.250003, so the plain factor 1 + 4 * tz would fall
// just below 0. The scale has to stop at a positive floor instead: 0.0001, or 0.03 when KeepInView
// is on and the screen transform is usable.
TEST_F(SwMotion, APullOfAQuarterClampsTheScale) {
    const struct {
        const char* what;
        DWORD keepInView;
        bool failScreen, zeroScreenScale;
        double scale;
    } cases[] = {
        {"lowest", 0, false, false, 0.0001},
        {"kept in view", 1, false, false, 0.03},
        {"no screen transform: nothing kept", 1, true, false, 0.0001},
        {"a screen scale of 0 reads as none", 1, false, true, 0.0001},
    };
    // Options are written before the add-in loads, so each case needs a full start. Unload() and
    // driver.Stop() at the end of the body make way for the next Begin().
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Begin({{L"KeepInView", c.keepInView}}));
        View().failScreenTransform = c.failScreen;
        View().screenScaleZero = c.zeroScreenScale;
        ASSERT_NO_FATAL_FAILURE(Send(0, 0, -11703, 0, 0, 0));   // tz = -0.25
        EXPECT_NEAR(c.scale, View().scale, kEps) << c.what;
        // A division by a scale of 0 would show here as an infinity or NaN, even where the scale
        // itself came out right.
        for (double v : View().translation) EXPECT_TRUE(isfinite(v)) << c.what;
        for (double v : View().orientation) EXPECT_TRUE(isfinite(v)) << c.what;
        ASSERT_NO_FATAL_FAILURE(Rest());
        Unload();
        driver.Stop();
    }
}

TEST_F(SwMotion, AGestureSwitchesPreference119OffAndRestoresIt) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    host->preferences[119] = true;
    ASSERT_NO_FATAL_FAILURE(Send(100, 0, 0, 0, 0, 0));
    EXPECT_FALSE(host->preferences[119]);
    // The second sample finds the preference already off. If the handler saved that value as the
    // one to restore, the check after Rest() would fail.
    ASSERT_NO_FATAL_FAILURE(Send(100, 0, 0, 0, 0, 0));
    EXPECT_FALSE(host->preferences[119]);
    ASSERT_NO_FATAL_FAILURE(Rest());
    EXPECT_TRUE(host->preferences[119]);

    // Another document in the middle of a gesture: restored at once.
    ASSERT_NO_FATAL_FAILURE(Send(100, 0, 0, 0, 0, 0));
    EXPECT_FALSE(host->preferences[119]);
    host->OpenDocument(SW_DOC_PART, L"Doc2");
    EXPECT_TRUE(host->preferences[119]);
    // View() reads through doc, so doc has to follow the newly opened document.
    doc = host->Active();
    ASSERT_NO_FATAL_FAILURE(Send(100, 0, 0, 0, 0, 0));   // a new gesture
    EXPECT_FALSE(host->preferences[119]);
    ASSERT_NO_FATAL_FAILURE(Rest());
    EXPECT_TRUE(host->preferences[119]);

    // Off before: it stays off.
    host->preferences[119] = false;
    ASSERT_NO_FATAL_FAILURE(Send(100, 0, 0, 0, 0, 0));
    ASSERT_NO_FATAL_FAILURE(Rest());
    EXPECT_FALSE(host->preferences[119]);
}

TEST_F(SwMotion, AnAllZeroSampleOutsideAGestureOnlyRestoresAnAssemblysCursor) {
    ASSERT_NO_FATAL_FAILURE(Begin({}, SW_DOC_ASSEMBLY));
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW), other = LoadCursorW(nullptr, IDC_CROSS);
    ui->cursorShape = arrow;
    ASSERT_NO_FATAL_FAILURE(Send(100, 0, 0, 0, 0, 0));
    // Changed in mid gesture, so that finding the arrow after Rest() shows the handler put it
    // back.
    ui->cursorShape = other;
    ASSERT_NO_FATAL_FAILURE(Rest());
    EXPECT_EQ(arrow, ui->cursorShape);

    // No gesture is open from here on. The cursor, the preference and the pan left by the first
    // gesture are set up so that a wrong write to one of them shows.
    ui->cursorShape = other;
    host->preferences[119] = true;
    const double x = View().translation[0];
    // Drops the calls logged so far, so that the loop below sees those of the second Rest() alone.
    host->Log().Take();
    ASSERT_NO_FATAL_FAILURE(Rest());
    EXPECT_EQ(arrow, ui->cursorShape);
    EXPECT_EQ(1, View().changesEnded);
    EXPECT_EQ(x, View().translation[0]);
    EXPECT_TRUE(host->preferences[119]);
    // Nothing set, nothing redrawn, no preference.
    for (const std::string& line : host->Log().Take())
        for (const char* call : {"call 0x00000403", "call 0x00000405", "call 0x00000407", "call 0x0000040A",
                                 "call 0x00000307", "call 0x0000010E"})
            EXPECT_EQ(std::string::npos, line.find(call)) << line;
}

TEST_F(SwMotion, ADrawingIgnoresRotationsKeepsZAndShowsTheWaitCursor) {
    const struct {
        const char* what;
        DWORD change;
        int sample[6];
        // Expected pan and scale. 4681 * 7 / 327680 is about 0.1, so both cases end near a scale
        // of 1.4; the second pans by -2000 * 7 / 327680 = -0.0427 in y.
        double x, y, scale;
    } cases[] = {
        {"plain", 0, {0, 0, 4681, 500, 500, 500}, 0, 0, 1 + 4 * Translation(4681)},
        // Change: Tz pans vertically, negated; Ty zooms.
        {"change", 1, {0, 4681, 2000, 500, 500, 500}, 0, -Translation(2000), 1 + 4 * Translation(4681)},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Begin({{L"Change", c.change}}, SW_DOC_DRAWING));
        // Not 0, so that a handler that cleared z or zoomed along it would be caught.
        View().translation[2] = 0.5;
        const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
        ui->cursorShape = arrow;
        ASSERT_NO_FATAL_FAILURE(Send(c.sample[0], c.sample[1], c.sample[2], c.sample[3], c.sample[4], c.sample[5]));
        EXPECT_EQ(LoadCursorW(nullptr, IDC_WAIT), ui->cursorShape) << c.what;
        // i % 5 == 0 picks the diagonal of the 4x4 matrix (0, 5, 10, 15): the orientation must
        // still be the identity after rotations of 500.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(i % 5 == 0 ? 1.0 : 0.0, View().orientation[i], kEps) << c.what << i;
        EXPECT_EQ(0.5, View().translation[2]) << c.what;
        EXPECT_NEAR(c.x, View().translation[0], kEps) << c.what;
        EXPECT_NEAR(c.y, View().translation[1], kEps) << c.what;
        EXPECT_NEAR(c.scale, View().scale, kEps) << c.what;
        EXPECT_EQ(0, View().changesBegun) << c.what;   // a drawing opens no view change
        ASSERT_NO_FATAL_FAILURE(Rest());
        EXPECT_EQ(arrow, ui->cursorShape) << c.what;
        Unload();
        driver.Stop();
    }
}

// The pan and zoom of the same sample still go through: tx 70 moves x by 0.0015 and tz 468 gives a
// scale of 1.04, while the three rotations of 900 leave the identity.
TEST_F(SwMotion, ARotationDisabledViewOnlyPansAndZooms) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    View().rotationLocked = true;
    ASSERT_NO_FATAL_FAILURE(Send(70, 0, 468, 900, 900, 900));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(i % 5 == 0 ? 1.0 : 0.0, View().orientation[i], kEps) << i;
    EXPECT_NEAR(Translation(70), View().translation[0], kEps);
    EXPECT_NEAR(1 + 4 * Translation(468), View().scale, kEps);
}

TEST_F(SwMotion, ASetDocumentFlagWithAClearViewFlagEndsTheSample) {
    const struct {
        bool docFlag, viewFlag, moves;
    } cases[] = {{true, false, false}, {true, true, true}, {false, true, true}};
    ASSERT_NO_FATAL_FAILURE(Begin());
    host->preferences[119] = true;
    for (const auto& c : cases) {
        doc->model->flag2 = c.docFlag;
        View().flag2 = c.viewFlag;
        // The view is not reset between the cases and the pans add up, so movement is judged
        // against the position just before the sample.
        const double before = View().translation[0];
        ASSERT_NO_FATAL_FAILURE(Send(100, 0, 0, 0, 0, 0));
        EXPECT_EQ(c.moves, View().translation[0] != before) << c.docFlag << c.viewFlag;
        // A blocked sample ends before the preference is switched off, so it stays on exactly
        // where the view did not move. After the other samples Rest() turns it on again for the
        // next case.
        EXPECT_EQ(!c.moves, host->preferences[119]) << c.docFlag << c.viewFlag;
        ASSERT_NO_FATAL_FAILURE(Rest());
    }
}

TEST_F(SwMotion, ACentrePointKeepsItsPlaceOnTheScreenUnderRotation) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    Select(3).point[0] = 0.05;   // a vertex at (0.05, 0.02, 0.01)
    // The same item as above: Select() appends to the selection, which was empty, so it sits at
    // index 0.
    doc->model->selection[0].point[1] = 0.02;
    doc->model->selection[0].point[2] = 0.01;
    ASSERT_TRUE(host->ClickToolbar(0));
    View().translation[0] = 0.01;
    const Vec centre = {0.05, 0.02, 0.01}, other = {0.1, -0.1, 0};
    const Vec before = Pixel(centre), otherBefore = Pixel(other);
    ASSERT_NO_FATAL_FAILURE(Send(0, 0, 0, 300, 400, 500));
    EXPECT_LT(Distance(before, Pixel(centre)), 1e-6);
    // The counterpart to the check above: another point moves by more than a pixel, so the centre
    // did not stay in place merely because nothing turned.
    EXPECT_GT(Distance(otherBefore, Pixel(other)), 1.0);
    ASSERT_NO_FATAL_FAILURE(Rest());
}

// The axis runs along z through (0.02, 0.01), and the view is unturned, so it is seen end on. The
// rx of 200 and ry of 300 lie across it and must drop out; rz 400 gives 2.5 * 400 * 7 / 40960 =
// 0.171 radians.
TEST_F(SwMotion, AnAxisTurnsByTwoAndAHalfTimesTheRotationAlongIt) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    const double p1[3] = {0.02, 0.01, 0}, p2[3] = {0.02, 0.01, 0.5};
    auto axis = fakesw::MakeReferenceAxis("refaxis", &host->Log(), p1, p2);
    Select(5, axis.Get());
    ASSERT_TRUE(host->ClickToolbar(1));
    const Vec onAxis = {0.02, 0.01, 0.3}, off = {0.07, 0.01, 0};
    const Vec axisBefore = Pixel(onAxis), offBefore = Pixel(off), centreBefore = Pixel({0.02, 0.01, 0});
    ASSERT_NO_FATAL_FAILURE(Send(0, 0, 0, 200, 300, 400));
    EXPECT_LT(Distance(axisBefore, Pixel(onAxis)), 1e-6);
    const Vec offAfter = Pixel(off), centreAfter = Pixel({0.02, 0.01, 0});
    // The angle is measured on the screen around the axis. off starts straight along x from it, at
    // an angle of about 0, so a turn of 0.171 stays clear of the jump in atan2 at pi.
    const double turned = atan2(offAfter[1] - centreAfter[1], offAfter[0] - centreAfter[0]) -
                          atan2(offBefore[1] - centreBefore[1], offBefore[0] - centreBefore[0]);
    EXPECT_NEAR(2.5 * Rotation(400), turned, 1e-9);
    ASSERT_NO_FATAL_FAILURE(Rest());
}

TEST_F(SwMotion, ZoomToCursorWithTheMiddleButtonZoomsAtTheCursorWithoutPanning) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    RECT r;
    GetWindowRect(ViewWindow(), &r);
    // The cursor is in screen coordinates while ModelAt() takes pixels within the window, hence
    // the window's corner is added here and not below.
    ui->cursor = {r.left + 100, r.top + 80};
    // The high bit is how GetAsyncKeyState reports a key that is down.
    ui->SetAsyncKeyState(VK_MBUTTON, static_cast<SHORT>(0x8000));
    const Vec under = ModelAt(100, 80);
    ASSERT_NO_FATAL_FAILURE(Send(300, 300, 4681, 500, 0, 0));
    // With the button held the zoom factor is 8 per unit instead of 4, so the scale goes to about
    // 1.8. The tx and ty of 300 and the rx of 500 must leave no trace in the checks that follow.
    EXPECT_NEAR(1 + 8 * Translation(4681), View().scale, kEps);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(i % 5 == 0 ? 1.0 : 0.0, View().orientation[i], kEps) << i;
    EXPECT_LT(Distance(under, ModelAt(100, 80)), 1e-9);
    ASSERT_NO_FATAL_FAILURE(Rest());

    // Without the button the zoom keeps the window's centre (Tz also moves the view along
    // z: only x and y are compared).
    ui->SetAsyncKeyState(VK_MBUTTON, 0);
    // Taken after the first zoom, since that one moved the window's centre over the model. It also
    // serves the unreadable cursor below, because the zoom in between must leave it in place.
    const Vec centre = ModelAt((r.right - r.left) / 2.0, (r.bottom - r.top) / 2.0);
    ASSERT_NO_FATAL_FAILURE(Send(0, 0, 4681, 0, 0, 0));
    EXPECT_LT(Across(centre, ModelAt((r.right - r.left) / 2.0, (r.bottom - r.top) / 2.0)), 1e-9);
    // An unreadable cursor zooms at the window's centre too.
    ui->SetAsyncKeyState(VK_MBUTTON, static_cast<SHORT>(0x8000));
    ui->cursorFails = true;
    ASSERT_NO_FATAL_FAILURE(Send(0, 0, 4681, 0, 0, 0));
    EXPECT_LT(Across(centre, ModelAt((r.right - r.left) / 2.0, (r.bottom - r.top) / 2.0)), 1e-9);
    ASSERT_NO_FATAL_FAILURE(Rest());
}

TEST_F(SwMotion, KeepInViewBringsAnOffScreenCentreToTheWindowsEdge) {
    ASSERT_NO_FATAL_FAILURE(Begin({{L"KeepInView", 1}}));
    Select(3).point[0] = 0.5;   // 500 pixels right of the middle of a 600 pixel wide view
    ASSERT_TRUE(host->ClickToolbar(0));
    RECT r;
    GetWindowRect(ViewWindow(), &r);
    ASSERT_GT(Pixel({0.5, 0, 0})[0], r.right - r.left);
    // A tx of 1 pans by only 7 / 327680 = 0.00002, about 0.02 pixels here, so the move from pixel
    // 800 to the edge at 600 comes from keeping the centre in view.
    ASSERT_NO_FATAL_FAILURE(Send(1, 0, 0, 0, 0, 0));
    EXPECT_NEAR(r.right - r.left, Pixel({0.5, 0, 0})[0], 0.5);
    ASSERT_NO_FATAL_FAILURE(Rest());
}

TEST_F(SwMotion, AFailingHostCallChangesNothingAndTheGestureStaysOpen) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    host->preferences[119] = true;
    View().failOrientation = true;
    // Pan, zoom and turn together, so that a sample applied only in part would show in one of the
    // values.
    ASSERT_NO_FATAL_FAILURE(Send(100, 0, 468, 300, 0, 0));
    EXPECT_EQ(0.0, View().translation[0]);
    EXPECT_EQ(1.0, View().scale);
    EXPECT_FALSE(host->preferences[119]);
    View().failOrientation = false;
    ASSERT_NO_FATAL_FAILURE(Send(100, 0, 0, 0, 0, 0));
    // Exactly one sample's pan: the failed one is not made up for later.
    EXPECT_NEAR(Translation(100), View().translation[0], kEps);
    ASSERT_NO_FATAL_FAILURE(Rest());
    EXPECT_TRUE(host->preferences[119]);
    EXPECT_EQ(1, View().changesBegun);
    EXPECT_EQ(1, View().changesEnded);
}

TEST_F(SwMotion, ASelectedSketchItemKeepsTheViewChangeClosed) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    Select(11);
    ASSERT_NO_FATAL_FAILURE(Send(100, 0, 0, 0, 0, 0));
    ASSERT_NO_FATAL_FAILURE(Rest());
    EXPECT_EQ(0, View().changesBegun);
    EXPECT_EQ(0, View().changesEnded);
    EXPECT_NEAR(Translation(100), View().translation[0], kEps);
}

}  // namespace
