// Navigation in the fake 3ds max's scene, in this process: the utility object's motion
// events as the framework delivers them (filtered and scaled), the movers' steps on
// cameras, views, spot lights and selected objects, the undo entries they leave, the
// standard views, the animation stepper and mouse emulation through the input seam.
#include <math.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "fakescene.h"
#include "holdguard.h"
#include "kvostudio.h"
#include "movers.h"
#include "resource.h"
#include "tvtest.h"
#include "uirecorder.h"

namespace {

using fakemax::FakeNode;
using fakemax::FakeViewport;

const float kPi = 3.14159265358979f;
const float kTol = 1e-3f;

// True when none of the twelve entries is NaN or infinite. Row 3 is the translation, so position
// is checked along with the axes.
bool Finite(const Matrix3& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(m.m[r][c]))
                return false;
    return true;
}

// Compares component by component, so the points may lie up to sqrt 3 times the tolerance apart.
void ExpectNear(const Point3& expected, const Point3& actual, float tolerance = kTol)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// One tolerance serves the three axis rows and the translation row alike; a caller with large
// coordinates has to pass a wider one.
void ExpectNear(const Matrix3& expected, const Matrix3& actual, float tolerance = kTol)
{
    for (int r = 0; r < 4; ++r)
        ExpectNear(expected.GetRow(r), actual.GetRow(r), tolerance);
}

// Builds a device event from three translations followed by three rotations, in the order of the
// axis indices 0 to 5. The type is set as well, since a default event is what the tests use for
// rest.
CKvoEvent Motion(double tx, double ty, double tz, double rx, double ry, double rz)
{
    CKvoEvent event;
    const double axes[6] = {tx, ty, tz, rx, ry, rz};
    for (int i = 0; i < 6; ++i)
        event.SetAxis(i, axes[i]);
    event.m_nType = CKvoEvent::MOTION;
    return event;
}

// The event of a device at rest. Tests feed it to end a navigation, which is when the undo entry
// is closed and a temporary camera goes.
CKvoEvent Zero() { return CKvoEvent(); }

// A camera at (0, -100, 0) looking along +y (its -z), up +z.
Matrix3 FrontCamera(const Point3& at = Point3(0.0f, -100.0f, 0.0f))
{
    // Matrices act on row vectors, so each row is an axis in the world. A quarter turn about x
    // leaves row 0 at (1, 0, 0), takes row 1 to (0, 0, 1) and row 2 to (0, -1, 0); the camera
    // looks along minus row 2, which is +y.
    Matrix3 tm = RotationMatrix(Point3(1.0f, 0.0f, 0.0f), kPi / 2);
    // Set after the rotation, so the position is taken as given and is not turned with the axes.
    tm.SetTrans(at);
    return tm;
}

// The utility object on the fake core, without a device link.
class TestStudio : public CKvoStudio {
public:
    // Does the part of the start-up the tests need: the core pointer and the viewport tracker have
    // to be set before the first event is fed.
    TestStudio() : CKvoStudio(::GetModuleHandleW(NULL))
    {
        m_pCore = GetCOREInterface();
        GetTracker().Init(m_pCore);
    }
    // One event as the framework's motion slot gets it.
    int Feed(CKvoEvent event) { return OnMotion(event); }
};

// Shared ground for the scene tests. The fake host and scene are process-wide objects reached by
// reference, so each test opens the host afresh and closes it again; tests change scene fields
// directly and read back what the movers did to them.
class Navigation : public ::testing::Test {
protected:
    Navigation() : host(fakemax::Host::Get()), scene(fakemax::Scene::Get()) {}
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body but still run TearDown.
        ASSERT_TRUE(host.Open());
        core = GetCOREInterface();
        // Takes the place of real cursor and input calls from here until TearDown, so a test can
        // read them back.
        ui.reset(new uirecord::UiRecorder());
    }
    void TearDown() override
    {
        // The guard is a single instance that outlives the test, so it is reset while the host is
        // still open; otherwise one test's state could reach the next.
        KvoHoldGuard::Instance().Reset();
        ui.reset();
        host.Close();
    }

    FakeViewport* View(int i) { return scene.View(i); }
    HWND Window(int i) { return scene.View(i)->window; }
    // A camera the first viewport looks through.
    FakeNode* CameraView(const Matrix3& tm, bool target = false)
    {
        // The last argument puts the target, if there is one, at the world origin, so the length
        // of such a camera's position is its distance from the target.
        FakeNode* node = scene.AddCamera(L"Camera01", tm, target, Point3());
        View(0)->SetViewCamera(node);
        return node;
    }
    // The rotations the node received, in order.
    static std::vector<fakemax::NodeCall> Rotations(FakeNode* node)
    {
        // Copies the recorded calls that are rotations and leaves the moves out. An empty result
        // means that no rotation was sent at all, which is stricter than finding the orientation
        // unchanged.
        std::vector<fakemax::NodeCall> out;
        for (const fakemax::NodeCall& c : node->calls)
            if (c.rotate)
                out.push_back(c);
        return out;
    }

    fakemax::Host& host;
    fakemax::Scene& scene;
    // Null until SetUp has opened the host.
    Interface* core = nullptr;
    std::unique_ptr<uirecord::UiRecorder> ui;
};

// --- the step sequence

TEST_F(Navigation, DominantFilterKeepsTheLargestComponent)
{
    // The filter is called directly on a mover that has not begun, with the frames passed in, so
    // no selection or viewport is involved.
    KvoStudioSettings settings;
    CKvoObjectMover mover(core, settings);
    const Matrix3 quarter = RotationMatrix(Point3(0.0f, 0.0f, 1.0f), kPi / 2);
    const Matrix3 eighth = RotationMatrix(Point3(1.0f, 0.0f, 0.0f), kPi / 4);
    // T and R are given in the node's frame N and compared along the axes of A, by magnitude: in
    // the third case -4 beats 3. In the first turned case (0, 2, 3) has 5 / sqrt 2 = 3.54 along
    // A's y and 1 / sqrt 2 = 0.71 along its z, so y stays.
    const struct {
        Point3 T, R;
        Matrix3 N, A;
        Point3 keptT, keptR;
    } cases[] = {
        // equal magnitudes: the earlier one stays
        {Point3(0, 5, 0), Point3(0, -5, 0), Matrix3(), Matrix3(), Point3(0, 5, 0), Point3()},
        {Point3(3, 0, 0), Point3(0, 0, -3), Matrix3(), Matrix3(), Point3(3, 0, 0), Point3()},
        {Point3(1, -2, 3), Point3(-4, 0, 0), Matrix3(), Matrix3(), Point3(), Point3(-4, 0, 0)},
        // compared in the node's frame: world y is the node's x there, and comes back as world y
        {Point3(1, 6, 0), Point3(0, 0, 2), quarter, Matrix3(), Point3(0, 6, 0), Point3()},
        // compared in a turned reference frame A: the node's (2, 0, 3) is (0, 2, 3) in the
        // world, mostly along A's y, (0, 1, 1) / sqrt 2; that part, (0, 2.5, 2.5) in the
        // world, is the node's (2.5, 0, 2.5)
        {Point3(2, 0, 3), Point3(), quarter, eighth, Point3(2.5f, 0.0f, 2.5f), Point3()},
        {Point3(), Point3(2, 0, 3), quarter, eighth, Point3(), Point3(2.5f, 0.0f, 2.5f)},
        // the node's (1, 6, 0) is (-6, 1, 0) in the world: A's x keeps it
        {Point3(1, 6, 0), Point3(0, 0, 2), quarter, eighth, Point3(0, 6, 0), Point3()},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        // The filter writes its result through its arguments, so it gets copies and the table
        // stays intact.
        Point3 T = c.T, R = c.R;
        mover.DominantFilter(T, R, c.N, c.A);
        ExpectNear(c.keptT, T);
        ExpectNear(c.keptR, R);
    }
}

// Objects in their own coordinate system with aligned axes and the dominant filter: the
// device's x moves the box along its own x, however the view is turned; the smaller y
// beside it is dropped.
TEST_F(Navigation, AlignedDominantObjectsMoveAlongTheirOwnAxis)
{
    // With row vectors the left factor applies first: a turn about the box's z, then one about the
    // world's x. The product leaves no doubt between own and world axes, since the box's x has a
    // part along all three world axes.
    Matrix3 boxTm = RotationMatrix(Point3(0.0f, 0.0f, 1.0f), 0.5f) * RotationMatrix(Point3(1.0f, 0.0f, 0.0f), 0.3f);
    boxTm.SetTrans(Point3(10.0f, 0.0f, 0.0f));
    FakeNode* box = scene.AddNode(L"Box01", boxTm);
    scene.selection = {box};
    // System 4 is the selected node's own frame; the reference matrix test below shows the same
    // number giving the box's matrix.
    scene.refCoordSys = 4;
    // The turned view would send the box elsewhere if the view's axes were used for the motion.
    View(0)->view = RotationMatrix(Point3(1.0f, 1.0f, 0.0f), 0.7f);
    TestStudio studio;
    studio.SetMoveObjects(1);
    studio.SetAlignAxes(1);
    studio.SetDominant(1);
    studio.Feed(Motion(1000, 200, 0, 0, 0, 0));   // begins
    studio.Feed(Motion(1000, 200, 0, 0, 0, 0));
    studio.Feed(Zero());
    // No rotation call may arrive, not even one with a zero angle.
    EXPECT_TRUE(Rotations(box).empty());
    // 1000 x 400 (the view's width) x 0.000512
    ExpectNear(boxTm.GetTrans() + boxTm.GetRow(0) * 204.8f, box->tm.GetTrans());
    ExpectNear(RotationPart(boxTm), RotationPart(box->tm));
}

TEST_F(Navigation, DominantMotionMovesTheCameraAlongOneAxis)
{
    // The translation and the rotation about y are equally large. The filter keeps the earlier one
    // on a tie, so the camera moves and does not turn.
    FakeNode* camera = CameraView(FrontCamera());
    TestStudio studio;
    studio.SetDominant(1);
    studio.Feed(Motion(0, 5, 0, 0, -5, 0));
    // The first event only starts the navigation; this second one makes the single step that the
    // expected position holds.
    studio.Feed(Motion(0, 5, 0, 0, -5, 0));
    studio.Feed(Zero());
    EXPECT_TRUE(Rotations(camera).empty());
    // only the camera's own y (world z) moved: 5 x 400 x 0.000512
    ExpectNear(Point3(0.0f, -100.0f, 1.024f), camera->tm.GetTrans());
}

TEST_F(Navigation, TopViewBecomesUserViewAndMovesFromTheSecondEvent)
{
    View(0)->type = VIEW_TOP;
    View(0)->perspective = false;
    TestStudio studio;
    // Cleared after the studio is built, so the log holds just what the first event causes.
    host.ClearLog();
    studio.Feed(Motion(1000, 0, 0, 0, 0, 0));
    const std::vector<std::string> log = host.Log();
    // The view is switched once, before the temporary camera is made; the camera's name, User,
    // comes from the view type it then has.
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "command 118"));
    EXPECT_EQ(CKvoStudio::STATE_VIEW, studio.GetState());
    FakeNode* temporary = scene.Find(L"KvoStudio User");
    ASSERT_NE(nullptr, temporary);
    ExpectNear(Matrix3(), temporary->tm);   // the first event moves nothing
    studio.Feed(Motion(1000, 0, 0, 0, 0, 0));
    // 1000 x 400 x 0.000512 = 204.8 along the top view's x, which is the world's x.
    ExpectNear(Point3(204.8f, 0.0f, 0.0f), temporary->tm.GetTrans());
    studio.Feed(Zero());
    EXPECT_TRUE(scene.Nodes().empty());
    EXPECT_EQ(VIEW_PERSP_USER, View(0)->type);
    Matrix3 view;
    View(0)->GetAffineTM(view);
    // The affine matrix takes world points into the view, so it is the inverse of the camera's: a
    // camera at x = 204.8 leaves -204.8 here. The view keeps its new place although the temporary
    // camera is gone.
    ExpectNear(Point3(-204.8f, 0.0f, 0.0f), view.GetTrans());
    EXPECT_TRUE(scene.UndoEntries().empty());
}

TEST_F(Navigation, AnotherViewportEndsTheNavigationAndTheNextEventStartsOne)
{
    TestStudio studio;
    // The third event reaches viewport 1 while viewport 0 is being moved. It is used up by ending
    // that navigation, so neither viewport has a camera after it; the fourth event starts afresh
    // in viewport 1.
    const struct {
        int active;
        int state;
        bool first, second;   // a temporary camera of viewport 0, of viewport 1
    } steps[] = {
        {0, CKvoStudio::STATE_VIEW, true, false},
        {0, CKvoStudio::STATE_VIEW, true, false},
        {1, CKvoStudio::STATE_IDLE, false, false},
        {1, CKvoStudio::STATE_VIEW, false, true},
    };
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        SCOPED_TRACE(i);
        // The active viewport has to be set before the event, because the studio looks it up while
        // handling it.
        scene.SetActive(steps[i].active);
        studio.Feed(Motion(100, 0, 0, 0, 0, 0));
        EXPECT_EQ(steps[i].state, studio.GetState());
        EXPECT_EQ(steps[i].first, View(0)->camera != nullptr);
        EXPECT_EQ(steps[i].second, View(1)->camera != nullptr);
    }
    studio.Feed(Zero());
    EXPECT_TRUE(scene.Nodes().empty());
}

TEST_F(Navigation, ZeroEventWithNothingRunningOnlySetsTheState)
{
    TestStudio studio;
    // Cleared after construction, so an empty log means that the zero event itself sent the host
    // no command.
    host.ClearLog();
    studio.Feed(Zero());
    EXPECT_EQ(CKvoStudio::STATE_IDLE, studio.GetState());
    EXPECT_TRUE(host.Log().empty());
    EXPECT_TRUE(scene.Nodes().empty());
    EXPECT_TRUE(ui->Inputs().empty());
}

TEST_F(Navigation, TargetCameraStopsAtDistanceOne)
{
    Matrix3 tm;
    tm.SetTrans(Point3(0.0f, 0.0f, 10.0f));   // looking down at its target in the origin
    FakeNode* camera = CameraView(tm, true);
    TestStudio studio;
    studio.Feed(Motion(0, 0, -1000, 0, 0, 0));
    // Kind 5 is the mover chosen for a camera with a target; free cameras and spot lights give 4
    // in the undo tests. The cast holds because a view, not objects, is being moved.
    EXPECT_EQ(5, static_cast<CKvoViewMover*>(studio.GetNavigation())->GetSubMover()->GetKind());
    // Each push is far longer than the ten units to the target. Repeating it shows that the limit
    // holds once reached and that the camera does not jump through the target.
    for (int i = 0; i < 3; ++i)
        studio.Feed(Motion(0, 0, -100000, 0, 0, 0));
    // The target is in the origin, so the position's length is the distance.
    EXPECT_NEAR(1.0f, camera->tm.GetTrans().Length(), kTol);
    studio.Feed(Zero());
}

TEST_F(Navigation, AnimationAdvancesAFrameOnEverySecondEvent)
{
    scene.animating = TRUE;
    scene.ticksPerFrame = 160;   // 30 frames per second
    CKvoAnimationStepper stepper(core);
    // Time after each of the six calls. The first leaves it at 0 and the second takes it to 160,
    // so the frame changes on the even calls: 160, 320, 480.
    std::vector<TimeValue> after;
    for (int i = 0; i < 6; ++i) {
        stepper.Step(core, core->GetTime());
        after.push_back(core->GetTime());
    }
    EXPECT_EQ((std::vector<TimeValue>{0, 160, 160, 320, 320, 480}), after);
    // at the end of the range the host leaves auto-key
    scene.range = Interval(0, 480);
    host.ClearLog();
    // Two calls cover one full turn of the rhythm: the first holds the time anyway, the second
    // would go to 640, beyond the range's end at 480. The time stays and one host call is logged
    // instead.
    for (int i = 0; i < 2; ++i)
        stepper.Step(core, core->GetTime());
    EXPECT_EQ(480, core->GetTime());
    EXPECT_EQ(std::vector<std::string>{"animate 0"}, host.Log());
}

TEST_F(Navigation, AutoKeyStepsTimeWhileACameraMoves)
{
    CameraView(FrontCamera());
    scene.animating = TRUE;
    TestStudio studio;
    studio.SetAutoKey(1);
    // Five events give two frames by the stepper's rhythm, 160 and 320. The zero event that
    // follows sets no time.
    for (int i = 0; i < 5; ++i)
        studio.Feed(Motion(100, 0, 0, 0, 0, 0));
    studio.Feed(Zero());
    EXPECT_EQ((std::vector<TimeValue>{160, 320}), scene.timeSets);
}

TEST_F(Navigation, LockedRotationAxisStaysZero)
{
    FakeNode* node = scene.AddNode(L"Box01", TransMatrix(Point3(10.0f, 0.0f, 0.0f)));
    // The locks are per axis: rotation about x and position along z.
    node->locks[INODE_LOCKROT][0] = true;
    node->locks[INODE_LOCKPOS][2] = true;
    scene.selection = {node};
    KvoStudioSettings settings;
    // Roll removal is off, so that it cannot alter the rotation whose components are checked
    // below.
    settings.DisableRolling = 0;
    CKvoObjectMover mover(core, settings);
    ASSERT_TRUE(mover.Begin(Window(0)));
    // Fed straight to the mover, so the studio's start and filter are left out and this first
    // motion after Begin already moves the node.
    mover.Motion(Point3(100.0f, 100.0f, 100.0f), Point3(100.0f, 200.0f, 300.0f));
    mover.End();
    // One motion with both parts makes two calls on the node, the rotation first and the move
    // second; the checks below rely on that order.
    ASSERT_EQ(2u, node->calls.size());
    const fakemax::NodeCall& rotate = node->calls[0];
    ASSERT_TRUE(rotate.rotate);
    // Compared exactly: a locked component has to be zero, not merely small.
    EXPECT_EQ(0.0f, rotate.value.x);
    EXPECT_NE(0.0f, rotate.value.y);
    EXPECT_NE(0.0f, rotate.value.z);
    const fakemax::NodeCall& move = node->calls[1];
    EXPECT_EQ(0.0f, move.value.z);
    EXPECT_NE(0.0f, move.value.x);
}

TEST_F(Navigation, PivotIsTheCentreOfRotation)
{
    FakeNode* camera = CameraView(FrontCamera());
    // The focal point lies this far along the view direction: from (0, -100, 0) along +y by 80 is
    // (0, -20, 0), the centre expected for pivot 2.
    camera->Camera()->tdist = 80.0f;
    FakeNode* a = scene.AddNode(L"A", TransMatrix(Point3(10.0f, 0.0f, 0.0f)));
    FakeNode* b = scene.AddNode(L"B", TransMatrix(Point3(30.0f, 0.0f, 4.0f)));
    // The selection matters only for pivot 1: without one the centre is the world origin. The
    // average of A and B is ((10 + 30) / 2, 0, (0 + 4) / 2) = (20, 0, 2).
    const struct {
        int pivot;
        bool selected;
        int centreMode;
        Point3 centre;
    } cases[] = {
        {0, true, 0, Point3(0.0f, -100.0f, 0.0f)},   // the camera
        {1, false, 0, Point3()},                     // the world origin
        {1, true, 0, Point3(20.0f, 0.0f, 2.0f)},     // the selection's average
        {1, true, 2, Point3(20.0f, 0.0f, 2.0f)},
        {1, true, 1, Point3(10.0f, 0.0f, 0.0f)},     // the first selected
        {2, true, 0, Point3(0.0f, -20.0f, 0.0f)},    // the focal point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pivot * 10 + c.centreMode);
        // The previous case turned the camera about another centre, so its matrix and its recorded
        // calls both start over.
        camera->tm = FrontCamera();
        camera->calls.clear();
        scene.selection = c.selected ? std::vector<FakeNode*>{a, b} : std::vector<FakeNode*>{};
        scene.coordCenter = c.centreMode;
        KvoStudioSettings settings;
        settings.Pivot = c.pivot;
        settings.DisableRolling = 0;
        CKvoFreeCameraMover mover(core, settings);
        ASSERT_TRUE(mover.Begin(Window(0)));
        // A rotation about one axis without translation, so the node gets one rotation call whose
        // axis matrix carries the centre as its translation.
        mover.Motion(Point3(), Point3(0.0f, 100.0f, 0.0f));
        mover.End();
        const auto turns = Rotations(camera);
        ASSERT_EQ(1u, turns.size());
        ExpectNear(c.centre, turns[0].axis.GetTrans());
    }
}

TEST_F(Navigation, ReferenceMatrixFollowsTheCoordinateSystem)
{
    Matrix3 cameraTm = FrontCamera();
    FakeNode* camera = CameraView(cameraTm);
    Matrix3 boxTm = RotationMatrix(Point3(0.0f, 0.0f, 1.0f), 0.5f);
    boxTm.SetTrans(Point3(5.0f, 6.0f, 7.0f));
    FakeNode* box = scene.AddNode(L"Box01", boxTm);
    Matrix3 viewTm = RotationMatrix(Point3(1.0f, 1.0f, 0.0f), 0.7f);
    viewTm.SetTrans(Point3(1.0f, 2.0f, 3.0f));
    View(1)->view = viewTm;
    // System 1 gives the frame of the view, systems 4 and 5 that of the selected node, falling
    // back to the view when nothing is selected. Systems 0, 2 and 3 give the world. A viewport
    // without a camera has its frame computed from the view matrix, which leads from world to view
    // and is therefore inverted.
    const struct {
        int system;
        bool selected;
        int viewport;
        Matrix3 expected;
    } cases[] = {
        {1, true, 0, cameraTm},  {4, true, 0, boxTm},   {5, true, 0, boxTm},
        {4, false, 0, cameraTm}, {5, false, 0, cameraTm}, {1, false, 1, Inverse(viewTm)},
        {4, false, 1, Inverse(viewTm)}, {0, true, 0, Matrix3()}, {2, true, 0, Matrix3()},
        {3, false, 0, Matrix3()},
    };
    CKvoViewBase base(core);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system * 10 + c.viewport);
        scene.refCoordSys = c.system;
        scene.selection = c.selected ? std::vector<FakeNode*>{box} : std::vector<FakeNode*>{};
        Matrix3 out;
        // The viewport is passed by window, so the result depends on that window's view and not on
        // which viewport is active.
        base.GetReferenceMatrix(out, Window(c.viewport));
        ExpectNear(c.expected, out);
    }
    (void)camera;
}

TEST_F(Navigation, AlignedAxesMoveAlongTheReferenceFrame)
{
    // a camera turned about z: its own x points along world y
    Matrix3 turned = FrontCamera() * RotationMatrix(Point3(0.0f, 0.0f, 1.0f), kPi / 2);
    // The product turns the position too: (0, -100, 0) becomes (100, 0, 0), and the camera there
    // looks along -x towards the origin.
    FakeNode* camera = CameraView(turned);
    // The same device x is followed twice: without alignment it goes along the camera's own x,
    // which is world y, and with it along world x.
    const struct {
        int align;
        Point3 direction;
    } moves[] = {{0, Point3(0.0f, 1.0f, 0.0f)}, {1, Point3(1.0f, 0.0f, 0.0f)}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.align);
        camera->tm = turned;
        // System 2 gives the world frame, so aligned motion does not depend on how the camera
        // stands.
        scene.refCoordSys = 2;
        KvoStudioSettings settings;
        settings.AlignAxes = m.align;
        CKvoFreeCameraMover mover(core, settings);
        ASSERT_TRUE(mover.Begin(Window(0)));
        // Given to the mover directly, 1000 yields the same 204.8 as through the studio.
        mover.Motion(Point3(1000.0f, 0.0f, 0.0f), Point3());
        mover.End();
        ExpectNear(turned.GetTrans() + m.direction * 204.8f, camera->tm.GetTrans());
    }
}

TEST_F(Navigation, RollRemovalKeepsTheHorizon)
{
    FakeNode* camera = CameraView(FrontCamera());
    // The same turns run once with rolling allowed and once without. The first pass shows that
    // they do tilt the camera, without which the level horizon of the second would prove nothing.
    for (int rolling = 0; rolling < 2; ++rolling) {
        camera->tm = FrontCamera();
        KvoStudioSettings settings;
        settings.DisableRolling = rolling;
        // Turns about the camera itself, so the pivot plays no part in the result.
        settings.Pivot = 0;
        CKvoFreeCameraMover mover(core, settings);
        ASSERT_TRUE(mover.Begin(Window(0)));
        // Turns about all three axes are combined and repeated, since roll also builds up from
        // pitch and yaw applied one after the other.
        for (int i = 0; i < 5; ++i)
            mover.Motion(Point3(), Point3(300.0f, 500.0f, 700.0f));
        mover.End();
        ASSERT_TRUE(Finite(camera->tm));
        // Row 0 is the camera's x axis in the world. Its z part is the sine of the tilt, zero for
        // a level camera.
        const float tilt = camera->tm.GetRow(0).z;   // the camera's x against the horizon
        if (rolling)
            EXPECT_NEAR(0.0f, tilt, kTol);
        else
            EXPECT_GT(fabsf(tilt), 0.01f);
    }
}

TEST_F(Navigation, Notification20KeepsTheNavigationAnd21EndsIt)
{
    CameraView(FrontCamera());
    TestStudio studio;
    // One event is enough to start a navigation, although it does not move the camera yet.
    studio.Feed(Motion(100, 0, 0, 0, 0, 0));
    ASSERT_NE(nullptr, studio.GetNavigation());
    NotifyInfo suspend = {20, nullptr};
    CKvoStudio::HostNotifyProc(&studio, &suspend);
    studio.OnSuspended();
    EXPECT_NE(nullptr, studio.GetNavigation());
    EXPECT_EQ(CKvoStudio::STATE_VIEW, studio.GetState());
    NotifyInfo resume = {21, nullptr};
    CKvoStudio::HostNotifyProc(&studio, &resume);
    studio.OnResumed();
    EXPECT_EQ(nullptr, studio.GetNavigation());
    EXPECT_EQ(CKvoStudio::STATE_IDLE, studio.GetState());
    // The navigation ended by 21 closes its undo entry as a zero event does. It leaves one even
    // though the camera has not been moved.
    EXPECT_EQ(std::vector<std::wstring>{L"Move Camera"}, scene.UndoEntries());
}

TEST_F(Navigation, TranslationOnlyLeavesNoNaN)
{
    FakeNode* camera = CameraView(FrontCamera());
    FakeNode* box = scene.AddNode(L"Box01", TransMatrix(Point3(3.0f, 0.0f, 0.0f)));
    TestStudio studio;
    // A zero rotation has no axis, and normalizing it would divide by zero. The NaN would then
    // spread through the node's matrix, so the rotation has to be left out altogether.
    for (int i = 0; i < 3; ++i)
        studio.Feed(Motion(100, 200, 300, 0, 0, 0));
    studio.Feed(Zero());
    scene.selection = {box};
    // Switched after the zero event has ended the view's navigation, so the events below start one
    // on the selection.
    studio.SetMoveObjects(1);
    for (int i = 0; i < 3; ++i)
        studio.Feed(Motion(100, 200, 300, 0, 0, 0));
    studio.Feed(Zero());
    EXPECT_TRUE(Finite(camera->tm));
    EXPECT_TRUE(Finite(box->tm));
    EXPECT_TRUE(Rotations(camera).empty());
    EXPECT_TRUE(Rotations(box).empty());
    // Guards against passing for the wrong reason: a box that never moved would be finite as well.
    EXPECT_NE(0.0f, box->tm.GetTrans().y);
}

TEST_F(Navigation, ViewCommandsOnAnotherViewportComeBracketedAndTheActiveOneReturns)
{
    CKvoViewBase base(core);
    // With an unlocked layout the command goes out alone. With a locked one redraw and editing are
    // turned off around it and on again in the reverse order.
    for (int locked = 0; locked < 2; ++locked) {
        SCOPED_TRACE(locked);
        scene.layoutLocked = locked;
        scene.SetActive(0);
        // The first pass has changed the type, so it is set again; the log is cleared after that.
        View(1)->type = VIEW_TOP;
        host.ClearLog();
        base.SetViewType(Window(1), VIEW_PERSP_USER);
        EXPECT_EQ(VIEW_PERSP_USER, View(1)->type);
        EXPECT_EQ(0, scene.ActiveIndex());
        const std::vector<std::string> expected =
            locked ? std::vector<std::string>{"scene redraw off", "editing off", "command 118", "editing on",
                                              "scene redraw on"}
                   : std::vector<std::string>{"command 118"};
        EXPECT_EQ(expected, host.Log());
    }
    // a type without a command changes nothing
    host.ClearLog();
    base.SetViewType(Window(1), VIEW_ISO_USER);
    EXPECT_TRUE(host.Log().empty());
}

TEST_F(Navigation, LockedMotionGoesToTheLast3DViewport)
{
    // viewport 0 a front view along the axes, viewport 1 a perspective view
    View(0)->type = VIEW_FRONT;
    View(0)->perspective = false;
    ::ShowWindow(host.MainWindow(), SW_SHOWNOACTIVATE);   // only visible viewports count
    // Constructed after the viewports are set up, because its tracker takes up the host's windows
    // in its constructor.
    TestStudio studio;
    CKvoViewportTracker& tracker = studio.GetTracker();
    scene.SetActive(0);
    EXPECT_EQ(Window(0), tracker.Active());
    EXPECT_EQ(Window(1), tracker.Last3D());   // the first stored window that is 3D
    // a user view turned off the axes counts as 3D, an orthographic one along them not
    View(0)->type = VIEW_PERSP_USER;
    // The view matrix is still the identity here, so this user view looks along an axis.
    EXPECT_FALSE(tracker.Is3DViewport(Window(0)));
    View(0)->view = RotationMatrix(Point3(1.0f, 1.0f, 0.0f), 0.5f);
    EXPECT_TRUE(tracker.Is3DViewport(Window(0)));
    EXPECT_EQ(Window(0), tracker.Active());
    // the remembered one stays while the active one is not 3D
    View(0)->type = VIEW_FRONT;
    View(0)->view = Matrix3();
    scene.SetActive(1);
    EXPECT_EQ(Window(1), tracker.Last3D());
    scene.SetActive(0);
    EXPECT_EQ(Window(1), tracker.Last3D());
    // with the lock the motion moves viewport 1 although viewport 0 is active
    tvt::RegistrySandbox registry;   // the setting writes the user's key
    // Lives until the test ends and is created before the setter runs, so the write lands in the
    // sandbox.
    studio.SetLockTo3DView(1);
    // The starting event alone attaches the temporary camera, which shows which viewport was
    // chosen.
    studio.Feed(Motion(100, 0, 0, 0, 0, 0));
    EXPECT_EQ(nullptr, View(0)->camera);
    EXPECT_NE(nullptr, View(1)->camera);
    studio.Feed(Zero());
}

// --- undo

TEST_F(Navigation, CameraMotionIsOneUndoEntry)
{
    // an orthographic camera, not along the axes: its field of view zooms with T.z
    Matrix3 start = FrontCamera() * RotationMatrix(Point3(0.0f, 0.0f, 1.0f), 0.3f);
    FakeNode* camera = CameraView(start);
    fakemax::FakeCamera* object = camera->Camera();
    object->ortho = TRUE;
    // A copy of the whole camera, against which every field is compared after the undo.
    const fakemax::FakeCamera before = *object;
    TestStudio studio;
    for (int i = 0; i < 30; ++i)
        studio.Feed(Motion(100, 50, 200, 20, 30, 10));
    EXPECT_EQ(4, static_cast<CKvoViewMover*>(studio.GetNavigation())->GetSubMover()->GetKind());
    // These fields change while the navigation is open, and the motion itself does not need them.
    // The undo entry has to hold the camera's whole state, so that undo brings the old values back
    // and redo these.
    object->hither = 7.0f;   // changed meanwhile through the host
    object->yon = 5000.0f;
    object->tdist = 999.0f;
    studio.Feed(Zero());
    // Taken before the undo, as the state that redo has to reach.
    const Matrix3 end = camera->tm;
    const float fov = object->fov;
    EXPECT_NE(before.fov, fov);
    EXPECT_GT((end.GetTrans() - start.GetTrans()).Length(), 1.0f);
    EXPECT_EQ(std::vector<std::wstring>{L"Move Camera"}, scene.UndoEntries());
    // Holds and suspensions of undo are counted; anything but zero at rest would keep the host
    // from recording later edits properly.
    EXPECT_EQ(0, scene.HoldLevel());
    EXPECT_EQ(0, scene.SuperLevel());
    EXPECT_EQ(0, scene.Suspensions());

    ASSERT_TRUE(scene.Undo());
    ExpectNear(start, camera->tm);
    EXPECT_NEAR(before.fov, object->fov, 1e-5f);
    EXPECT_EQ(before.hither, object->hither);
    EXPECT_EQ(before.yon, object->yon);
    EXPECT_EQ(before.tdist, object->tdist);
    EXPECT_TRUE(scene.UndoEntries().empty());

    ASSERT_TRUE(scene.Redo());
    ExpectNear(end, camera->tm);
    EXPECT_NEAR(fov, object->fov, 1e-5f);
    EXPECT_EQ(5000.0f, object->yon);
    EXPECT_EQ(999.0f, object->tdist);
}

TEST_F(Navigation, SpotMotionIsOneUndoEntry)
{
    FakeNode* spot = scene.AddSpot(L"Spot01", FrontCamera(), FSPOT_LIGHT);
    View(0)->SetViewSpot(spot);
    TestStudio studio;
    for (int i = 0; i < 10; ++i)
        studio.Feed(Motion(100, 0, 0, 0, 40, 0));
    // A spot light is moved by the same kind of mover as a free camera, and its undo entry has the
    // same name.
    EXPECT_EQ(4, static_cast<CKvoViewMover*>(studio.GetNavigation())->GetSubMover()->GetKind());
    studio.Feed(Zero());
    EXPECT_EQ(std::vector<std::wstring>{L"Move Camera"}, scene.UndoEntries());
    ASSERT_TRUE(scene.Undo());
    ExpectNear(FrontCamera(), spot->tm);
}

TEST_F(Navigation, ViewWithoutCameraLeavesNoEntryAndNoNode)
{
    TestStudio studio;
    for (int i = 0; i < 10; ++i) {
        studio.Feed(Motion(100, 50, 20, 10, 30, 0));
        EXPECT_NE(nullptr, scene.Find(L"KvoStudio Perspective"));
        // Undo recording may be suspended within an event but has to be back on after each one, so
        // that edits made between two events are still recorded.
        EXPECT_EQ(0, scene.Suspensions());
    }
    studio.Feed(Zero());
    EXPECT_TRUE(scene.Nodes().empty());
    EXPECT_TRUE(scene.UndoEntries().empty());
    EXPECT_EQ(0, scene.HoldLevel());
    EXPECT_EQ(0, scene.Suspensions());
    EXPECT_EQ(0, KvoHoldGuard::Instance().ActiveCount());
    EXPECT_EQ(VIEW_ISO_USER, View(0)->type);
    Matrix3 view;
    View(0)->GetAffineTM(view);
    // The camera is deleted by now, so this reads the view left to the viewport itself.
    EXPECT_TRUE(Finite(view));
    EXPECT_GT(view.GetTrans().Length(), 1.0f);   // the view moved
}

TEST_F(Navigation, TemporaryCameraOfAWideOrthographicViewTakesAFixedAngle)
{
    // Up to an angle of 2 the camera takes the view's own. For zoom 5 that would be 2 atan 5 =
    // 2.75, so it takes pi / 4 and moves back to 1000 / tan(pi / 8) = 2414, where half the width
    // is 2414 x 0.414 = 1000 = 200 x 5 as before.
    const struct {
        float zoom;
        float fov;        // of the temporary camera
        float distance;
    } cases[] = {
        // 2 atan(200 x 1 / 200) = pi / 2: as the view shows it, at the focal distance
        {1.0f, kPi / 2, 200.0f},
        // 2 atan(200 x 5 / 200) > 2: a quarter turn halved, the view's width kept
        {5.0f, kPi / 4, 5.0f * 200.0f * 0.005f * 200.0f / tanf(kPi / 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        View(0)->type = VIEW_PERSP_USER;
        View(0)->perspective = false;
        // In an orthographic view this field holds the zoom, not an angle.
        View(0)->fov = c.zoom;
        View(0)->view = RotationMatrix(Point3(1.0f, 1.0f, 0.0f), 0.5f);
        CKvoViewMover mover(core, KvoStudioSettings());
        ASSERT_TRUE(mover.Begin(Window(0)));
        FakeNode* temporary = scene.Find(L"KvoStudio User");
        ASSERT_NE(nullptr, temporary);
        EXPECT_TRUE(temporary->Camera()->ortho);
        EXPECT_NEAR(c.fov, temporary->Camera()->fov, 1e-4f);
        EXPECT_NEAR(c.distance, temporary->Camera()->tdist, 0.01f);
        mover.End();
    }
}

TEST_F(Navigation, TemporaryCameraGoesAlsoWhenTheViewportWent)
{
    TestStudio studio;
    studio.Feed(Motion(100, 0, 0, 0, 0, 0));
    ASSERT_NE(nullptr, scene.Find(L"KvoStudio Perspective"));
    // The view can no longer be given back to the viewport, yet the temporary node still has to
    // leave the scene.
    View(0)->gone = true;
    studio.Feed(Motion(100, 0, 0, 0, 0, 0));   // the navigation is no longer valid
    EXPECT_EQ(CKvoStudio::STATE_IDLE, studio.GetState());
    EXPECT_TRUE(scene.Nodes().empty());
}

TEST_F(Navigation, ThreeObjectsAreUndoneInOneStep)
{
    std::vector<FakeNode*> boxes;
    // The three share a name, so the test keeps the pointers instead of looking the nodes up.
    for (int i = 0; i < 3; ++i)
        boxes.push_back(scene.AddNode(L"Box", TransMatrix(Point3(10.0f * i, 0.0f, 0.0f))));
    scene.selection = boxes;
    TestStudio studio;
    studio.SetMoveObjects(1);
    for (int i = 0; i < 10; ++i)
        studio.Feed(Motion(100, 200, 0, 0, 0, 300));
    EXPECT_EQ(CKvoStudio::STATE_OBJECT, studio.GetState());
    studio.Feed(Zero());
    // The ten steps on three nodes all fall into one hold, which is accepted when the navigation
    // ends.
    EXPECT_EQ(std::vector<std::wstring>{L"Move Object"}, scene.UndoEntries());
    for (FakeNode* box : boxes)
        EXPECT_GT(box->calls.size(), 0u);
    ASSERT_TRUE(scene.Undo());
    for (int i = 0; i < 3; ++i)
        ExpectNear(TransMatrix(Point3(10.0f * i, 0.0f, 0.0f)), boxes[(size_t)i]->tm);
}

TEST_F(Navigation, DominantObjectsInTheLocalSystemGoAboutTheirOwnAxesMeanwhile)
{
    FakeNode* box = scene.AddNode(L"Box01", TransMatrix(Point3(10.0f, 0.0f, 0.0f)));
    scene.selection = {box};
    scene.refCoordSys = 4;
    TestStudio studio;
    studio.SetMoveObjects(1);
    studio.SetDominant(1);
    // The mode goes on with the first moving event, the second one, and off again at rest. The
    // last three rows repeat the start and then switch the filter off in mid-motion, after which
    // the mode is given back at the next event without waiting for rest.
    const struct {
        bool dominantOff;   // switched off before the event
        bool zero;
        bool on;            // the host's node axis mode after it
    } steps[] = {{false, false, false}, {false, false, true}, {false, true, false},
                 {false, false, false}, {false, false, true}, {true, false, false}};
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        SCOPED_TRACE(i);
        if (steps[i].dominantOff)
            studio.SetDominant(0);
        studio.Feed(steps[i].zero ? Zero() : Motion(100, 0, 0, 0, 0, 0));
        EXPECT_EQ(steps[i].on, scene.nodeAxisMode != FALSE);
    }
    studio.Feed(Zero());
    // a mode the user had on stays on
    scene.nodeAxisMode = TRUE;
    // The mode was on before this navigation began, so its end has to restore that and not simply
    // switch it off.
    studio.SetDominant(1);
    studio.Feed(Motion(100, 0, 0, 0, 0, 0));
    studio.Feed(Motion(100, 0, 0, 0, 0, 0));
    studio.Feed(Zero());
    EXPECT_TRUE(scene.nodeAxisMode);
}

TEST_F(Navigation, ADestroyedStudioEndsItsNavigationAsAtRest)
{
    // (the module unloaded in the middle of a motion)
    FakeNode* box = scene.AddNode(L"Box01", TransMatrix(Point3(10.0f, 0.0f, 0.0f)));
    // The view goes first because the undo list is not cleared between the passes: the entry left
    // by the objects would spoil its empty expectation.
    for (int objects = 0; objects < 2; ++objects) {
        SCOPED_TRACE(objects);
        scene.selection = objects ? std::vector<FakeNode*>{box} : std::vector<FakeNode*>{};
        {
            TestStudio studio;
            studio.SetMoveObjects(objects);
            for (int i = 0; i < 3; ++i)
                studio.Feed(Motion(100, 50, 20, 10, 30, 0));
            ASSERT_EQ(objects ? CKvoStudio::STATE_OBJECT : CKvoStudio::STATE_VIEW, studio.GetState());
        }
        // the objects' moves are one entry, the view's temporary camera is gone
        EXPECT_EQ(objects ? std::vector<std::wstring>{L"Move Object"} : std::vector<std::wstring>{},
                  scene.UndoEntries());
        EXPECT_EQ(std::vector<FakeNode*>{box}, scene.Nodes());
        EXPECT_EQ(0, scene.HoldLevel());
        EXPECT_EQ(0, scene.SuperLevel());
        EXPECT_EQ(0, scene.Suspensions());
    }
}

// --- standard views

TEST_F(Navigation, StandardViewOfAnotherViewportReturnsToItsOwn)
{
    // Stands 40 from the origin, so the top view at the same distance puts it at (0, 0, 40).
    FakeNode* camera = scene.AddCamera(L"Camera01", FrontCamera(Point3(0.0f, -40.0f, 0.0f)));
    View(1)->SetViewCamera(camera);
    CKvoViewMover mover(core, KvoStudioSettings());
    ASSERT_TRUE(mover.Begin(Window(0)));   // viewport 0 through a temporary camera
    // The mover is busy with viewport 0. It turns viewport 1's camera in passing and afterwards
    // still holds its own window and temporary camera.
    EXPECT_EQ(1, mover.ShowStandardView(Window(1), 2));
    ExpectNear(Point3(0.0f, 0.0f, 40.0f), camera->tm.GetTrans(), 0.01f);
    EXPECT_EQ(Window(0), mover.GetWindow());
    EXPECT_NE(nullptr, scene.Find(L"KvoStudio Perspective"));
    mover.End();
    EXPECT_EQ(std::vector<FakeNode*>{camera}, scene.Nodes());
    EXPECT_EQ(std::vector<std::wstring>{L"Move Camera"}, scene.UndoEntries());
}

// The view actions while the device moves a view: a viewport without camera moves
// through a temporary camera that goes when the motion ends, so no undo entry may keep
// it; a camera viewport's entries bring the camera back. Each view shows as asked.
TEST_F(Navigation, StandardViewsDuringAMotionLeaveNoEntryOnADeletedNode)
{
    const Matrix3 start = FrontCamera() * RotationMatrix(Point3(0.0f, 0.0f, 1.0f), 0.3f);
    for (int withCamera = 0; withCamera < 2; ++withCamera) {
        SCOPED_TRACE(withCamera);
        scene.Reset();   // a fresh scene and undo list
        FakeNode* camera = withCamera ? CameraView(start) : nullptr;
        TestStudio studio;
        // Keeps a pointer to the studio; declared after it, it is destroyed first.
        KvoStudioActionCallback actions(&studio);
        for (int i = 0; i < 3; ++i)
            studio.Feed(Motion(100, 50, 20, 10, 30, 0));
        ASSERT_EQ(CKvoStudio::STATE_VIEW, studio.GetState());
        const struct {
            int id;
            Point3 back;   // the view's z axis afterwards (divided by the distance: its position)
        } views[] = {{ID_KVO_LEFT_VIEW, Point3(-1, 0, 0)},
                     {ID_KVO_RIGHT_VIEW, Point3(1, 0, 0)},
                     {ID_KVO_TOP_VIEW, Point3(0, 0, 1)},
                     {ID_KVO_FRONT_VIEW, Point3(0, -1, 0)}};
        for (const auto& v : views) {
            SCOPED_TRACE(v.id);
            EXPECT_TRUE(actions.ExecuteAction(v.id));
            Matrix3 affine;
            View(0)->GetAffineTM(affine);
            // The inverse of the affine matrix is the view's frame in the world. Its row 2 points
            // from the scene towards the viewer, so a left view gives (-1, 0, 0).
            ExpectNear(v.back, Inverse(affine).GetRow(2));
            // A motion after each action shows that the navigation goes on from the standard view,
            // and that the next action starts from a view off the axes.
            studio.Feed(Motion(100, 50, 20, 10, 30, 0));
        }
        for (int i = 0; i < 3; ++i)
            studio.Feed(Motion(100, 50, 20, 10, 30, 0));
        studio.Feed(Zero());
        const Matrix3 end = withCamera ? camera->tm : Matrix3();
        EXPECT_EQ(withCamera ? std::vector<FakeNode*>{camera} : std::vector<FakeNode*>{}, scene.Nodes());
        // Without a camera, every recorded change would concern the temporary node, which no
        // longer exists.
        if (!withCamera) {
            EXPECT_TRUE(scene.UndoEntries().empty());
        }
        EXPECT_EQ(0, scene.HoldLevel());
        EXPECT_EQ(0, scene.SuperLevel());
        EXPECT_EQ(0, scene.Suspensions());
        // Goes back through the whole list and below forward again. An entry holding the temporary
        // node would call it here and be counted in deletedNodeCalls.
        while (scene.Undo()) {
        }
        if (withCamera)
            ExpectNear(start, camera->tm);
        while (scene.Redo()) {
        }
        if (withCamera)
            ExpectNear(end, camera->tm);
        EXPECT_EQ(0, scene.deletedNodeCalls);
    }
}

TEST_F(Navigation, StandardViewsTurnTheCameraAboutTheSceneCentre)
{
    Matrix3 start = RotationMatrix(Point3(1.0f, 0.3f, 0.2f), 1.1f);
    start.SetTrans(Point3(30.0f, -80.0f, 20.0f));
    FakeNode* camera = CameraView(start);
    // sqrt(900 + 6400 + 400) = 87.7. The standard views turn the camera about the origin at this
    // distance.
    const float r = start.GetTrans().Length();
    // Types 0 to 5 in order. Looking at the origin, the camera's z axis equals its position
    // divided by the distance, so one column checks both.
    const struct {
        int type;
        Point3 position;   // divided by the distance
        Point3 up;
    } cases[] = {
        {0, Point3(-1, 0, 0), Point3(0, 0, 1)}, {1, Point3(1, 0, 0), Point3(0, 0, 1)},
        {2, Point3(0, 0, 1), Point3(0, 1, 0)},  {3, Point3(0, 0, -1), Point3(0, -1, 0)},
        {4, Point3(0, -1, 0), Point3(0, 0, 1)}, {5, Point3(0, 1, 0), Point3(0, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case starts from the same place, so the undo of the last turn leads back to this
        // matrix.
        camera->tm = start;
        CKvoViewMover mover(core, KvoStudioSettings());
        ASSERT_TRUE(mover.Begin(Window(0)));
        EXPECT_EQ(1, mover.ShowStandardView(Window(0), c.type));
        mover.End();
        ExpectNear(c.position * r, camera->tm.GetTrans(), 0.01f);
        ExpectNear(c.position, camera->tm.GetRow(2));   // looking at the centre
        ExpectNear(c.up, camera->tm.GetRow(1));
    }
    CKvoViewMover mover(core, KvoStudioSettings());
    ASSERT_TRUE(mover.Begin(Window(0)));
    // A type beyond the table is refused with 0, but the navigation around it still leaves an
    // entry.
    EXPECT_EQ(0, mover.ShowStandardView(Window(0), 6));
    mover.End();
    // each turn is one entry that brings the camera back
    EXPECT_EQ(7u, scene.UndoEntries().size());
    ASSERT_TRUE(scene.Undo());
    ASSERT_TRUE(scene.Undo());
    ExpectNear(start, camera->tm);
}

TEST_F(Navigation, StandardViewOfATargetCameraKeepsItsDistance)
{
    Matrix3 start = RotationMatrix(Point3(1.0f, 0.0f, 0.0f), 0.4f);
    // The matrix is a pure rotation at this point, so the product is the point 50 units along the
    // camera's own z. From there it looks back at the origin.
    start.SetTrans(Point3(0.0f, 0.0f, 50.0f) * start);
    FakeNode* camera = CameraView(TransMatrix(Point3()), true);
    camera->tm = start;   // looking at the target in the origin
    CKvoViewMover mover(core, KvoStudioSettings());
    ASSERT_TRUE(mover.Begin(Window(0)));
    EXPECT_EQ(1, mover.ShowStandardView(Window(0), 2));
    mover.End();
    // top of the target's own frame
    ExpectNear(Point3(0.0f, 50.0f, 0.0f), camera->tm.GetTrans(), 0.01f);
    ExpectNear(Point3(0.0f, 1.0f, 0.0f), camera->tm.GetRow(2));
}

// --- mouse emulation

class MouseEmulation : public Navigation {
protected:
    void SetUp() override
    {
        Navigation::SetUp();
        // A viewport that cannot be moved as a view makes the studio fall back to the mouse. Set
        // after the base SetUp, which opens the host that the viewports belong to.
        View(0)->type = VIEW_SCHEMATIC;   // no view command makes it 3D
        View(0)->perspective = false;
        ::GetWindowRect(Window(0), &rect);
        // The middle of the window in screen coordinates, since the emulation starts only with the
        // cursor over the viewport.
        ui->cursor = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // What stopping the emulation does, from the cursor where it began.
    static std::vector<std::string> StopSequence(const POINT& start)
    {
        // The cursor returns twice. The left button is released where the drag ended, and only
        // then does the cursor go back; a right click with an empty move inside it follows, and
        // the position is set once more.
        const std::string back = "SetCursorPos (" + std::to_string(start.x) + ", " + std::to_string(start.y) + ")";
        return {"SendInput mouse 0x0004 0 0 -> 1", back, "SendInput mouse 0x0008 0 0 -> 1",
                "SendInput mouse move 0 0 -> 1", "SendInput mouse 0x0010 0 0 -> 1", back};
    }
    // One text for each SendInput call, in order, including those made before the log was cleared.
    std::vector<std::string> Inputs()
    {
        std::vector<std::string> out;
        for (const uirecord::InputCall& c : ui->Inputs())
            out.push_back(uirecord::DescribeInputs(c.inputs.data(), (UINT)c.inputs.size()));
        return out;
    }
    RECT rect = {};
};

TEST_F(MouseEmulation, MotionBecomesRelativeMouseMoves)
{
    TestStudio studio;
    host.ClearLog();
    // Starts the emulation: the left button goes down and the mouse does not move yet.
    studio.Feed(Motion(25, -19, 0, 7, 40, 0));
    EXPECT_EQ(CKvoStudio::STATE_MOUSE, studio.GetState());
    const std::vector<std::string> log = host.Log();
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "command mode 202"));
    // Each axis is divided by 10 and cut towards zero before they are combined. In the first row x
    // is 2 - 4 = -2, where 2.5 - 4 cut afterwards would give -1, and y is 1 from -19 with the sign
    // turned. Values below 10 give nothing.
    const struct {
        double tx, ty, rx, ry;
        std::string move;
    } moves[] = {
        {25, -19, 7, 40, "mouse move -2 1"},
        {9, -9, -9, 9, "mouse move 0 0"},
        {-9.9, 9.9, 9.9, -9.9, "mouse move 0 0"},
        {100, 0, 0, 0, "mouse move 10 0"},
        {0, 0, 0, 55, "mouse move -5 0"},
    };
    for (const auto& m : moves) {
        const size_t before = ui->Inputs().size();
        // The 77 and 66 on the remaining two axes have no effect on the expected moves.
        studio.Feed(Motion(m.tx, m.ty, 77, m.rx, m.ry, 66));
        // One event makes one SendInput call, even when the move is 0 0.
        ASSERT_EQ(before + 1, ui->Inputs().size());
        EXPECT_EQ(m.move, Inputs().back());
    }
    for (const uirecord::InputCall& c : ui->Inputs())
        EXPECT_EQ((ULONG_PTR)::GetMessageExtraInfo(), c.inputs[0].mi.dwExtraInfo);
}

TEST_F(MouseEmulation, StopSequenceComesInOrder)
{
    TestStudio studio;
    // Remembered before the first event, because the stop sequence returns to where the emulation
    // began.
    const POINT start = ui->cursor;
    studio.Feed(Motion(25, -19, 0, 7, 40, 0));
    studio.Feed(Motion(25, -19, 0, 7, 40, 0));
    ui->cursor = {start.x + 40, start.y + 30};   // the moves took it elsewhere
    // Clears the lines of the log only; the list of inputs stays, which lets the last check still
    // find the first press.
    ui->Log().Clear();
    studio.Feed(Zero());
    EXPECT_EQ(CKvoStudio::STATE_IDLE, studio.GetState());
    EXPECT_EQ(StopSequence(start), ui->Log().Lines());
    EXPECT_EQ("mouse 0x0002 0 0", Inputs().front());   // the left button went down first
}

// The module unloaded while the emulation holds the button down: the button goes up.
TEST_F(MouseEmulation, ADestroyedStudioReleasesTheButton)
{
    const POINT start = ui->cursor;
    {
        TestStudio studio;
        studio.Feed(Motion(25, -19, 0, 7, 40, 0));
        studio.Feed(Motion(25, -19, 0, 7, 40, 0));
        ASSERT_EQ(CKvoStudio::STATE_MOUSE, studio.GetState());
        // Cleared while the button is still down, so the lines left after the scope are the
        // destructor's.
        ui->Log().Clear();
    }
    EXPECT_EQ(StopSequence(start), ui->Log().Lines());
}

TEST_F(MouseEmulation, CursorOutsideTheViewportPressesNothing)
{
    TestStudio studio;
    // One pixel beyond the right edge. Every event tries again and is refused, so nothing is
    // pressed and the state stays idle.
    ui->cursor = {rect.right + 1, rect.top};
    for (int i = 0; i < 3; ++i) {
        studio.Feed(Motion(25, -19, 0, 7, 40, 0));
        EXPECT_EQ(CKvoStudio::STATE_IDLE, studio.GetState());
    }
    EXPECT_TRUE(ui->Inputs().empty());
    // on the edge it starts
    ui->cursor = {rect.right, rect.bottom};
    studio.Feed(Motion(25, -19, 0, 7, 40, 0));
    EXPECT_EQ(CKvoStudio::STATE_MOUSE, studio.GetState());
    // Ends the emulation without a zero event, with the same stop sequence.
    studio.StopNavigation();
    EXPECT_EQ(CKvoStudio::STATE_IDLE, studio.GetState());
    // Of the six steps of stopping, the two cursor settings are not SendInput calls and do not
    // count here.
    EXPECT_EQ(5u, ui->Inputs().size());   // left down, then the stop sequence's four
}

}  // namespace
