// One motion sample to the view: the graphics view of the fake AutoCAD moves its own
// camera as the host documents its operations, and the ViewContext's copy must follow
// it; the rotation centre keeps its place on the screen; the flat path's view record.
#include <math.h>
#include "acadtest.h"
#include "loopmessages.h"
#include "navmath.h"

namespace {

using namespace acadkvo;
using namespace acadtest;

// An up vector square to the viewing direction, towards world Z.
AcGeVector3d UpFor(const AcGePoint3d& eye, const AcGePoint3d& target) {
    const AcGeVector3d d = (target - eye).normal();
    return (AcGeVector3d::kZAxis - d * d.dotProduct(AcGeVector3d::kZAxis)).normal();
}

class NavMath : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        view_ = Host().GsView(2);
        App().holdGsView = view_;
        App().volumeNavigation = 1;
    }
    // The camera of the graphics view, copied into the context as a hold does.
    void Hold(const AcGePoint3d& eye, const AcGePoint3d& target, const AcGeVector3d& up, bool perspective = false) {
        view_->setView(eye, target, up, 20.0, 10.0, perspective ? AcGsView::kPerspective : AcGsView::kParallel);
        LoadViewFromGsView(&ctx_, view_);
        Host().Take();
    }
    void Apply(int32_t s0, int32_t s1, int32_t s2, int32_t s3 = 0, int32_t s4 = 0, int32_t s5 = 0) {
        const int32_t s[6] = {s0, s1, s2, s3, s4, s5};
        ApplyMotionToView(s, ctx_);
    }
    // The copy is the host's camera.
    void ExpectCopyFollows() {
        const double e = 1e-9;
        EXPECT_NEAR(0.0, (ctx_.position - view_->position()).length(), e);
        EXPECT_NEAR(0.0, (ctx_.target - view_->target()).length(), e);
        EXPECT_NEAR(0.0, (ctx_.up - view_->upVector()).length(), e);
        EXPECT_NEAR(view_->fieldHeight(), ctx_.fieldHeight, e);
        EXPECT_NEAR(view_->fieldWidth(), ctx_.fieldWidth, e);
        const AcGeMatrix3d host = view_->viewingMatrix();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(host.entry[r][c], ctx_.viewingMatrix.entry[r][c], e) << r << c;
    }
    // Where a point is on the host's screen (eye x and y).
    AcGePoint3d Screen(const AcGePoint3d& p) const { return view_->viewingMatrix() * p; }
    std::vector<std::string> Rotations() {
        std::vector<std::string> out;
        for (const std::string& l : Host().Take())
            if (l.compare(0, 8, "gs.orbit") == 0 || l.compare(0, 7, "gs.roll") == 0) out.push_back(l);
        return out;
    }

    AcGsView* view_ = nullptr;
    ViewContext ctx_;
};

TEST_F(NavMath, SixZerosStillPanAndZoomByNothingAndUpdate) {
    Hold(AcGePoint3d(0, 0, 10), AcGePoint3d(), AcGeVector3d(0, 1, 0));
    Apply(0, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"gs.dolly 0 0 0", "gs.zoom 1", "gs.update 2 (0,0,10)"}), Host().Take());
    EXPECT_EQ(0, App().viewRotated);
    ExpectCopyFollows();
}

TEST_F(NavMath, PanAndZoomScaleTheSampleByTheFieldAndTheAxisScales) {
    struct Case {
        const char* name;
        int32_t s[3];
        float k[3];
        const char* dolly;
        const char* zoom;
        AcGePoint3d eye;
        double height;
    } cases[] = {
        // dx = -s0 k0 W / 6000, dy = -s1 k1 H / 6000 (W 20, H 10), zoom e^(s2 k2 / 2400)
        {"right", {600, 0, 0}, {1, 1, 1}, "gs.dolly -2 0 0", "gs.zoom 1", {-2, 0, 10}, 10.0},
        {"up", {0, 300, 0}, {1, 1, 1}, "gs.dolly 0 -0.5 0", "gs.zoom 1", {0, -0.5, 10}, 10.0},
        {"twice the scale", {600, 300, 0}, {2, 0.5, 1}, "gs.dolly -4 -0.25 0", "gs.zoom 1", {-4, -0.25, 10}, 10.0},
        {"zoom in", {0, 0, 240}, {1, 1, 1}, "gs.dolly 0 0 0", "gs.zoom 1.10517", {0, 0, 10}, 10.0 / exp(0.1)},
        {"zoom out", {0, 0, -480}, {1, 1, 0.5f}, "gs.dolly 0 0 0", "gs.zoom 0.904837", {0, 0, 10}, 10.0 * exp(0.1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i) App().scaleMirror[i] = c.k[i];
        Hold(AcGePoint3d(0, 0, 10), AcGePoint3d(), AcGeVector3d(0, 1, 0));
        Apply(c.s[0], c.s[1], c.s[2]);
        const std::vector<std::string> lines = Host().Take();
        ASSERT_EQ(3u, lines.size());
        EXPECT_EQ(c.dolly, lines[0]);
        EXPECT_EQ(c.zoom, lines[1]);
        EXPECT_NEAR(0.0, (view_->position() - c.eye).length(), 1e-12);
        EXPECT_NEAR(c.height, view_->fieldHeight(), 1e-12);
        ExpectCopyFollows();
    }
}

TEST_F(NavMath, TheRotationCentreKeepsItsScreenPointThroughAnyRotation) {
    const int32_t samples[][6] = {
        {0, 0, 0, 300, 0, 0},   {0, 0, 0, 0, 300, 0},  {0, 0, 0, 0, 0, 300},   {0, 0, 0, -500, 200, 0},
        {0, 0, 0, 120, -340, 700}, {0, 0, 0, 0, 0, -900}, {0, 0, 0, 800, 800, 800},
    };
    for (bool perspective : {false, true}) {
        SCOPED_TRACE(perspective);
        Hold(AcGePoint3d(4, -6, 9), AcGePoint3d(1, 1, 0), UpFor(AcGePoint3d(4, -6, 9), AcGePoint3d(1, 1, 0)),
             perspective);
        ctx_.rotationCentre = AcGePoint3d(3, -2, 1);
        const AcGePoint3d before = Screen(ctx_.rotationCentre);
        for (const int32_t* s : samples) {
            ApplyMotionToView(s, ctx_);
            const AcGePoint3d after = Screen(ctx_.rotationCentre);
            // All three eye coordinates: in perspective the depth shows too.
            EXPECT_NEAR(0.0, (after - before).length(), 1e-9);
            ExpectCopyFollows();
        }
        EXPECT_EQ(1, App().viewRotated);
        // The rotations turned the host's camera (the centre is not the target).
        EXPECT_GT((view_->position() - AcGePoint3d(4, -6, 9)).length(), 1.0);
    }
}

TEST_F(NavMath, FreeRotationRollsThenTurnsThenTilts) {
    Hold(AcGePoint3d(0, 0, 10), AcGePoint3d(), AcGeVector3d(0, 1, 0));
    ctx_.rotationCentre = AcGePoint3d();
    // rx = s3 / 2000, ry = -s4 / 2000, rz = s5 / 2000
    Apply(0, 0, 0, 200, 400, 600);
    EXPECT_EQ((std::vector<std::string>{"gs.roll 0.3", "gs.orbit -0.2 0", "gs.orbit 0 0.1"}), Rotations());
    ExpectCopyFollows();
}

TEST_F(NavMath, WithAnAxisAlongAnEyeAxisTheViewTurnsAboutThatAxisAlone) {
    struct Case {
        const char* name;
        AcGePoint3d eye;
        AcGeVector3d up, axis;
        int32_t s[3];
        const char* call;
    } cases[] = {
        // rx = s3 / 2000, ry = -s4 / 2000, rz = s5 / 2000; every other part is dropped
        {"front view, vertical axis", {0, -10, 0}, {0, 0, 1}, {0, 0, 1}, {200, 300, 400}, "gs.orbit 0.15 0"},
        {"front view, horizontal axis", {0, -10, 0}, {0, 0, 1}, {1, 0, 0}, {300, 200, 400}, "gs.orbit 0 -0.15"},
        {"plan view, vertical axis", {0, 0, 10}, {0, 1, 0}, {0, 0, 3}, {200, 400, 300}, "gs.roll -0.15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(c.eye, AcGePoint3d(), c.up);
        ctx_.rotationAxis = c.axis;
        Apply(0, 0, 0, c.s[0], c.s[1], c.s[2]);
        EXPECT_EQ(std::vector<std::string>{c.call}, Rotations());
        ExpectCopyFollows();
    }
}

TEST_F(NavMath, WithAnAxisOnlyTheRotationAboutItTurnsTheView) {
    // Looking down on the model from a corner, the axis world Z (Orbit Up's axis).
    const AcGeVector3d up = UpFor(AcGePoint3d(10, -10, 10), AcGePoint3d());
    const AcGeVector3d axis = AcGeVector3d(0, 0, 2);
    const int32_t samples[][6] = {
        {0, 0, 0, 0, 300, 0}, {0, 0, 0, 0, 0, 300}, {0, 0, 0, 300, 0, 0}, {0, 0, 0, 250, -400, 150},
    };
    for (bool perspective : {false, true})
        for (const int32_t* s : samples) {
            SCOPED_TRACE(testing::Message() << perspective << ": " << s[3] << " " << s[4] << " " << s[5]);
            Hold(AcGePoint3d(10, -10, 10), AcGePoint3d(), up, perspective);
            ctx_.rotationAxis = axis;
            ctx_.rotationCentre = AcGePoint3d(2, 3, 4);
            const AcGePoint3d before = Screen(ctx_.rotationCentre);
            const double heightOfEye = view_->position().z - view_->target().z;
            const double upZ = view_->upVector().z;
            ApplyMotionToView(s, ctx_);
            ExpectCopyFollows();
            // A turn about Z keeps the camera's height over its target and its up
            // vector's slope: nothing tilts or rolls.
            EXPECT_NEAR(heightOfEye, view_->position().z - view_->target().z, 1e-9);
            EXPECT_NEAR(upZ, view_->upVector().z, 1e-9);
            EXPECT_NEAR(0.0, (Screen(ctx_.rotationCentre) - before).length(), 1e-9);
        }
    // A turn of the cap about the screen's vertical turns the view about Z.
    Hold(AcGePoint3d(10, -10, 10), AcGePoint3d(), up);
    ctx_.rotationAxis = axis;
    Apply(0, 0, 0, 0, 300, 0);
    const AcGeVector3d turned = view_->position() - view_->target();
    EXPECT_GT(fabs(atan2(turned.y, turned.x) - atan2(-10.0, 10.0)), 0.05);
}

TEST_F(NavMath, WithAnAxisARotationPerpendicularToItTurnsNothing) {
    Hold(AcGePoint3d(0, 0, 10), AcGePoint3d(), AcGeVector3d(0, 1, 0));
    // The axis is the screen's horizontal: turns about the vertical and the view axis
    // have no part about it.
    ctx_.rotationAxis = AcGeVector3d(1, 0, 0);
    Apply(0, 0, 0, 0, 300, 700);
    EXPECT_TRUE(Rotations().empty());
    EXPECT_EQ(0, App().viewRotated);
    EXPECT_NEAR(0.0, (view_->position() - AcGePoint3d(0, 0, 10)).length(), 1e-12);
    // With Orbit Up the tilt comes on top of the turn about the axis.
    App().orbitUp = 1;
    Apply(0, 0, 0, 400, 0, 0);
    const std::vector<std::string> lines = Rotations();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("gs.orbit 0 0.2", lines.back());
    ExpectCopyFollows();
}

TEST_F(NavMath, TranslationOnlyStopsTheRotationsBeforeTheHost) {
    Hold(AcGePoint3d(0, 0, 10), AcGePoint3d(), AcGeVector3d(0, 1, 0));
    App().translationOnly = 1;
    Apply(600, 0, 240, 300, 300, 300);
    const std::vector<std::string> lines = Host().Take();
    EXPECT_EQ((std::vector<std::string>{"gs.dolly -2 0 0", "gs.zoom 1.10517", "gs.update 2 (-2,0,10)"}), lines);
    EXPECT_EQ(0, App().viewRotated);
    ExpectCopyFollows();
    // The same without the record's motion mode DESKTOP.
    App().translationOnly = 0;
    App().rotationEnabled = 0;
    Apply(0, 0, 0, 300, 300, 300);
    EXPECT_TRUE(Rotations().empty());
}

TEST_F(NavMath, TheFlatPathPansAndZoomsTheViewRecord) {
    struct Case {
        const char* name;
        double height;
        int32_t s[3];
        double centreX, centreY, heightAfter;
    } cases[] = {
        // dx = -s0 W / 6000 (W = 2 H), dy = -s1 H / 6000, height H (1 - s2 / 2400)
        {"pan", 10.0, {600, -300, 0}, 48.0, 50.5, 10.0},
        {"zoom in", 10.0, {0, 0, 240}, 50.0, 50.0, 9.0},
        {"zoom out", 10.0, {0, 0, -240}, 50.0, 50.0, 11.0},
        {"to nothing", 10.0, {0, 0, 2400}, 50.0, 50.0, 10.0},
        {"beyond nothing", 10.0, {0, 0, 4800}, 50.0, 50.0, 10.0},
        {"tiny: no further in", 1e-7, {0, 0, 240}, 50.0, 50.0, 1e-7},
        {"tiny: out", 1e-7, {0, 0, -240}, 50.0, 50.0, 1.1e-7},
    };
    App().volumeNavigation = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx_.fieldHeight = c.height;
        ctx_.fieldWidth = 2 * c.height;
        ctx_.viewRecord.setCenterPoint(AcGePoint2d(50, 50));
        Host().Take();
        Apply(c.s[0], c.s[1], c.s[2], 500, 500, 500);
        AcDbViewTableRecord shown;
        ASSERT_TRUE(Host().LastView(&shown));
        EXPECT_NEAR(c.centreX, shown.centerPoint().x, 1e-12);
        EXPECT_NEAR(c.centreY, shown.centerPoint().y, 1e-12);
        EXPECT_NEAR(c.heightAfter, shown.height(), 1e-15);
        EXPECT_NEAR(2 * c.heightAfter, shown.width(), 1e-15);
        EXPECT_NEAR(c.heightAfter, ctx_.fieldHeight, 1e-15);
        // No graphics view is touched on this path.
        for (const std::string& l : Host().Take()) EXPECT_NE(0, l.compare(0, 3, "gs.")) << l;
    }
}

TEST_F(NavMath, TheFlatPathPostsTheStopMotionOnceAfterAZeroMotion) {
    ASSERT_NO_FATAL_FAILURE(Load());
    App().volumeNavigation = 0;
    ctx_.fieldHeight = 10.0;
    ctx_.fieldWidth = 20.0;
    App().zeroMotionSeen = 1;
    Apply(0, 0, 0);
    EXPECT_EQ(0, App().zeroMotionSeen);
    Apply(0, 0, 0);
    MSG m;
    int stops = 0;
    while (PeekMessageW(&m, Host().MainWindow(), WM_USER, WM_USER, PM_REMOVE))
        stops += m.wParam == kStopMotionWParam && m.lParam == kStopMotionLParam;
    EXPECT_EQ(1, stops);
}

TEST_F(NavMath, PositiveZoomsInOnBothPaths) {
    Hold(AcGePoint3d(0, 0, 10), AcGePoint3d(), AcGeVector3d(0, 1, 0));
    Apply(0, 0, 100);
    EXPECT_LT(view_->fieldHeight(), 10.0);
    App().volumeNavigation = 0;
    ctx_.fieldHeight = 10.0;
    Apply(0, 0, 100);
    EXPECT_LT(ctx_.fieldHeight, 10.0);
}

}  // namespace
