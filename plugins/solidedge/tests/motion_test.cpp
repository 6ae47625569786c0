// The motion dispatch and the view change against the fake view's camera.
#include "motionfixture.h"
#include "geometry.h"

namespace {

using comhost::FakeDispatch;
using comkit::ComPtr;

// An absolute tolerance, fit for the coordinates, lengths and angles of about 1 to 100 checked
// here. PanAndZoomTable scales its own tolerances, because its scales run from 1e-7 to 1e7.
const double kTol = 1e-9;

// Compares component by component, so a failure names the vector and the index that is off. Both
// arrays must hold three values; the [3] in the parameters is not checked by the language.
void ExpectVec(const double expected[3], const double actual[3], double tolerance, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(expected[i], actual[i], tolerance) << what << " [" << i << "]";
}

// The dot product is divided by both lengths, so the vectors need not be unit vectors, but neither
// may be zero. acos gives 0 to pi without a sign: the size of a turn, not its direction.
double Angle(const double a[3], const double b[3]) {
    return acos(Vec3Dot(a, b) / (Vec3Length(a) * Vec3Length(b)));
}

// Each test starts from a Part document that the base fixture opens with a fresh fake host. A test
// sets the record, the options or the camera, sends samples through HandleMotion and reads the
// last camera the view was given. The expected values take a translation count as 1/32768, so
// 16384 is 0.5, while 1024 on a rotation axis is 0.5.
class ViewChange : public MotionFixture {};

// The centre lies beside the target, not on it, so the turn must carry the target along as well as
// the eye. A turn about the target itself would leave it at the origin.
TEST_F(ViewChange, ARotationTurnsEyeAndTargetAboutTheRotationPoint) {
    Record().RotationPointSet = 1;
    const double centre[3] = {5, 0, 0};
    memcpy(Record().RotationPoint, centre, sizeof centre);
    Sample({0, 0, 0, 0, 1024, 0});   // 0.5 rad about the view's up axis
    ASSERT_EQ(1u, View().sets.size());
    const FakeCamera& c = LastSet();
    // In view coordinates T - C = (-5, 0, 0); turned about y: (-5 cos, 0, -5 sin).
    const double target[3] = {5 - 5 * cos(0.5), 0, -5 * sin(0.5)};
    ExpectVec(target, c.target, kTol, "target");
    // A rotation keeps distances: the target began 5 from the centre and must still be 5 away,
    // just as the eye stays 10 from the target.
    EXPECT_NEAR(Distance(centre, View().camera.target), 5.0, kTol);
    EXPECT_NEAR(10.0, Distance(c.eye, c.target), kTol);
    const double up[3] = {0, 1, 0};
    // The turn is about y, which is also the up vector, so up comes out unchanged.
    ExpectVec(up, c.up, kTol, "up");
    EXPECT_EQ(1.0, c.scale);
    EXPECT_FALSE(c.perspective);
}

// The same six axis values are sent twice, first without and then with a fixed axis, so the
// difference in the result comes from the axis alone.
TEST_F(ViewChange, ARotationAxisAllowsOnlyTheTurnAboutIt) {
    // Free: the same sample tilts the up vector.
    Sample({0, 0, 0, 400, 1024, 300});
    ASSERT_EQ(1u, View().sets.size());
    EXPECT_GT(fabs(LastSet().up[0]) + fabs(LastSet().up[2]), 0.1);

    // The first sample has tilted the camera, so it is put back before the second; otherwise the
    // angle from (0, 0, 10) would include the earlier turn.
    View().camera = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, false, 1.0};
    Record().RotationAxisSet = 1;
    const double axis[3] = {0, 1, 0};
    memcpy(Record().RotationAxis, axis, sizeof axis);
    Sample({0, 0, 0, 400, 1024, 300});
    const FakeCamera& c = LastSet();
    ExpectVec(axis, c.up, kTol, "the up vector is the axis and stays");
    // The eye began at height 0 and a turn about the y axis cannot raise it, so the 400 and 300 on
    // the other two axes have had no effect.
    EXPECT_NEAR(0.0, c.eye[1], kTol);
    const double before[3] = {0, 0, 10};
    // The component along the axis is 1024, or 0.5, and the angle is its arc sine: about 0.5236
    // rad, not the 0.5 rad that the free rotation gives for that count.
    EXPECT_NEAR(asin(0.5), Angle(before, c.eye), kTol) << "by asin of the axis component";
    EXPECT_NEAR(10.0, Distance(c.eye, c.target), kTol);
}

// The target moves against the device. Parallel pan is count / 32768 * 2800 / scale: 0.5 * 2800 /
// 2 = 700 to the left. Parallel zoom multiplies the scale by 4 * Tz + 1, so 8192 (0.25) turns 2
// into 4. Perspective zoom subtracts 2 * Tz from the scale, so 8192 turns 1.0 into 0.5.
TEST_F(ViewChange, PanAndZoomTable) {
    struct Case {
        const char* what;
        FakeCamera camera;
        int keepInView;
        int axes[3];
        double target[3];
        // The limits apply after the zoom formula. 9e6 * 3 is cut to 1e7; 10 * 0 would be 0 but
        // KeepInView lifts it to 200; 1.3 + 1 is cut to 1.4; 0.5 - 0.5 is lifted to 0.038. With
        // 180 counts the result is about 0.0390, just above that lower limit, and passes
        // unchanged.
        double scale;
    } cases[] = {
        {"parallel pan 2800/S", {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, false, 2.0}, 0, {16384, -8192, 0}, {-700, 350, 0}, 2.0},
        {"perspective pan e^S", {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, true, 0.5}, 0, {16384, 0, 0}, {-0.5 * exp(0.5), 0, 0}, 0.5},
        {"parallel zoom", {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, false, 2.0}, 0, {0, 0, 8192}, {0, 0, 0}, 4.0},
        {"parallel upper limit", {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, false, 9e6}, 0, {0, 0, 16384}, {0, 0, 0}, 1e7},
        {"parallel lower limit", {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, false, 1e-7}, 0, {0, 0, -16384}, {0, 0, 0}, 1e-7},
        {"keep in view holds 200", {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, false, 10.0}, 1, {0, 0, -8192}, {0, 0, 0}, 200.0},
        {"perspective at most 1.4", {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, true, 1.3}, 0, {0, 0, -16384}, {0, 0, 0}, 1.4},
        {"perspective at least 0.038", {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, true, 0.5}, 0, {0, 0, 8192}, {0, 0, 0}, 0.038},
        {"perspective just above", {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, true, 0.05}, 0, {0, 0, 180}, {0, 0, 0}, 0.05 - 2 * 180 / 32768.0},
        {"perspective keeps in view never", {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, true, 1.0}, 1, {0, 0, 8192}, {0, 0, 0}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        View().camera = c.camera;
        // The recorded cameras are emptied for each case, so the count of one below speaks for
        // this case's sample alone.
        View().sets.clear();
        // Set in each case, because the option would otherwise carry over from the case before.
        App().options.KeepInView = c.keepInView;
        Sample({c.axes[0], c.axes[1], c.axes[2]});
        ASSERT_EQ(1u, View().sets.size());
        const FakeCamera& set = LastSet();
        // The tolerance grows with the expected x, since a pan of 700 loses more digits to
        // rounding than one near 1.
        ExpectVec(c.target, set.target, 1e-9 * (1 + fabs(c.target[0])), "target");
        // A relative tolerance: an absolute one would be meaningless at 1e-7 and too strict at
        // 1e7.
        EXPECT_NEAR(c.scale, set.scale, 1e-12 * c.scale);
        EXPECT_NEAR(10.0, Distance(set.eye, set.target), kTol) << "the eye distance stays";
        EXPECT_EQ(c.camera.perspective, set.perspective);
    }
}

// The model point under the cursor is taken before the zoom and looked up again afterwards. It
// must land on the same pixel, which needs a pan along with the change of scale.
TEST_F(ViewChange, TheMiddleButtonZoomsAboutThePointUnderTheCursor) {
    // The high bit of the key state means that the button is down at this moment.
    ui.SetAsyncKeyState(VK_MBUTTON, static_cast<SHORT>(0x8000));
    View().camera = {{1, 2, 10}, {1, 2, 0}, {0, 1, 0}, false, 4.0};
    // The cursor is in screen coordinates. The main window is a popup at the screen's origin, so
    // adding the view's offset gives pixel (300, 100) inside the view, away from its middle at
    // (200, 150), where a plain zoom would pass too.
    ui.cursor = {kLeft + 300, kTop + 100};
    double m[3];
    View().ToModel(300, 100, m);
    // Tz doubles the scale (8 * 0.125 + 1); the other axes do nothing here.
    Sample({3000, -2000, 4096, 500, 600, 700});
    ASSERT_EQ(1u, View().sets.size());
    const FakeCamera& c = LastSet();
    EXPECT_NEAR(8.0, c.scale, kTol);
    LONG x = 0, y = 0;
    View().ToWindow(m, &x, &y);
    EXPECT_EQ(300, x);
    EXPECT_EQ(100, y);
    const double up[3] = {0, 1, 0};
    ExpectVec(up, c.up, kTol, "no rotation");
    EXPECT_NEAR(10.0, Distance(c.eye, c.target), kTol);
    // The view is asked for the model point with the pixel relative to its own window, not the
    // screen position, and three doubles by reference to receive the point.
    EXPECT_TRUE(host.Log().Contains("view.A.call 0x00000014(I4 300, I4 100, ref R8 0, ref R8 0, ref R8 0)"));

    // Without the model point the view stays as it was.
    View().toModelResult = E_FAIL;
    Sample({0, 0, 4096});
    // Still the one camera from the first sample: a failed lookup drops the sample and does not
    // fall back to a zoom about the middle.
    EXPECT_EQ(1u, View().sets.size());
    // In perspective the middle button does nothing special.
    View().toModelResult = S_OK;
    View().camera.perspective = true;
    View().camera.scale = 1.0;
    Sample({0, 0, 4096});
    ASSERT_EQ(2u, View().sets.size());
    // The ordinary perspective step for 4096: 1.0 - 2 * 0.125 = 0.75.
    EXPECT_NEAR(1.0 - 0.25, LastSet().scale, kTol);
}

TEST_F(ViewChange, PicksFollowTheInPlacePlacementAndAnUnreadableDocumentTurnsOffTheCursorZoom) {
    double point[3] = {1, 2, 3};
    App().ApplyPickTransform(point);
    EXPECT_EQ(1.0, point[0]) << "not in place: unchanged";
    Record().InPlace = 1;
    // Points are row vectors and the last row is the translation. (1, 2, 3) becomes (-2 + 10, 1 +
    // 20, 3 + 30) = (8, 21, 33): a quarter turn about z, then the shift. Using the transposed
    // matrix would give other numbers.
    const double placement[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    memcpy(Record().Placement, placement, sizeof placement);
    App().ApplyPickTransform(point);
    EXPECT_EQ(8.0, point[0]);
    EXPECT_EQ(21.0, point[1]);
    EXPECT_EQ(33.0, point[2]);
    // The way back must undo the shift before the turn, and brings the point home to (1, 2, 3).
    App().RevertPickTransform(point);
    EXPECT_NEAR(1.0, point[0], 1e-12);
    EXPECT_NEAR(2.0, point[1], 1e-12);
    EXPECT_NEAR(3.0, point[2], 1e-12);

    // While the host cannot hand out its active document, the middle button is no
    // concern of a part edited in place: Tz zooms as usual.
    ui.SetAsyncKeyState(VK_MBUTTON, static_cast<SHORT>(0x8000));
    ui.cursor = {kLeft + 300, kTop + 100};
    App().ActiveDocumentUnavailable = 1;
    Sample({0, 0, 4096});
    // The usual factor 4 * 0.125 + 1 = 1.5. The zoom about the cursor uses 8 * 0.125 + 1 = 2, so
    // the scale tells which of the two ran.
    EXPECT_NEAR(1.5, LastSet().scale, kTol);
    EXPECT_FALSE(host.Log().Contains("view.A.call 0x00000014(I4 300, I4 100, ref R8 0, ref R8 0, ref R8 0)"));
    App().ActiveDocumentUnavailable = 0;
    // Back to 1.0, so that the 2.0 below is this sample's factor and not 1.5 times it.
    View().camera.scale = 1.0;
    Sample({0, 0, 4096});
    EXPECT_NEAR(2.0, LastSet().scale, kTol);
    EXPECT_TRUE(host.Log().Contains("view.A.call 0x00000014(I4 300, I4 100, ref R8 0, ref R8 0, ref R8 0)"));
}

TEST_F(ViewChange, KeepInViewBringsAFarRotationPointToTheBorder) {
    App().options.KeepInView = 1;
    Record().RotationPointSet = 1;
    // The view shows 200 pixels per unit around its middle at (200, 150), so x is 200 + 10 * 200 =
    // 2200 and y is 150 + 0.25 * 200 = 200.
    const double centre[3] = {10, -0.25, 0};   // pixel (2200, 200): far to the right
    memcpy(Record().RotationPoint, centre, sizeof centre);
    View().camera = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, false, 200.0};
    // The smallest possible pan, so nearly the whole shift of the camera comes from the
    // correction.
    Sample({1, 0, 0});
    ASSERT_EQ(1u, View().sets.size());
    LONG x = 0, y = 0;
    View().ToWindow(centre, &x, &y);
    EXPECT_EQ(kWidth, x) << "on the right border, not in the middle";
    // The pixel row was already inside the view, so the correction leaves it alone and moves the
    // camera along x only.
    EXPECT_EQ(200, y);
    EXPECT_NEAR(10.0, Distance(LastSet().eye, LastSet().target), kTol);

    // A conversion that fails skips the correction for the sample.
    View().toWindowResult = E_FAIL;
    View().camera = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, false, 200.0};
    Sample({1, 0, 0});
    ASSERT_EQ(2u, View().sets.size());
    // One count pans 2800 / 32768 / 200, about 0.0004, so the target is all but where it was. With
    // the correction it would be near x = 9.
    EXPECT_NEAR(0.0, LastSet().target[0], 1e-3);
}

// Follows the log through rest, three moving samples and rest again, to fix the order of the calls
// and show that repeated zeros do not end the motion twice.
TEST_F(ViewChange, AMotionBeginsAndEndsTheViewMotionOnceAndZeroSamplesStillReleaseParts) {
    Sample({0, 0, 0, 0, 0, 0});
    std::vector<std::string> lines = host.Log().Take();
    EXPECT_EQ((std::vector<std::string>{"app.get 0x00000008", "window.A.get 0x00004018", "window.A.get 0x00000004",
                                        "app.get 0x00000002", "app.get 0x00000006"}),
              lines)
        << "no view motion to end; part moving sees the zeros";
    for (int i = 0; i < 3; ++i) Sample({100, 0, 0});
    Sample({0, 0, 0, 0, 0, 0});
    Sample({0, 0, 0, 0, 0, 0});
    std::vector<std::string> calls;
    // The prefix is 12 characters long and the DISPID after it 10, so the arguments are cut off
    // and the calls compare by DISPID.
    for (const std::string& l : host.Log().Take())
        if (l.compare(0, 12, "view.A.call ") == 0) calls.push_back(l.substr(12, 10));
    // 0x0A comes once at the start and 0x0C once at the end; between them 0x09 and 0x0B repeat for
    // each of the three moving samples. The second zero sample adds no call.
    EXPECT_EQ((std::vector<std::string>{"0x0000000A", "0x00000009", "0x0000000B", "0x00000009", "0x0000000B", "0x00000009",
                                        "0x0000000B", "0x0000000C"}),
              calls);
    EXPECT_FALSE(ViewDynamicsOpen);
}

TEST_F(ViewChange, EnvironmentsWithoutRotationPanAndZoomOnly) {
    for (const wchar_t* environment : {L"Profile", L"Layout", L"TwoDModel"}) {
        App().seEnvironment = CSEApp::EnvironmentCode(environment);
        View().camera = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, false, 2.0};
        // The pan uses the scale from before the zoom: 0.5 * 2800 / 2 = 700. With the zoomed scale
        // of 4 it would be 350. The three 900s would turn the camera if rotation were allowed.
        Sample({16384, 0, 8192, 900, 900, 900});
        const FakeCamera& c = LastSet();
        const double target[3] = {-700, 0, 0}, eye[3] = {-700, 0, 10}, up[3] = {0, 1, 0};
        ExpectVec(target, c.target, kTol, "target");
        // The eye moves by the same 700 as the target, so the direction of view is unchanged.
        ExpectVec(eye, c.eye, kTol, "eye");
        ExpectVec(up, c.up, kTol, "up");
        EXPECT_NEAR(4.0, c.scale, kTol);
    }
}

TEST_F(ViewChange, RotationIsAllowedByEnvironmentCode) {
    // The refused codes are no single range: 18, 20 and 22 are allowed between refused neighbours,
    // so a simple comparison against a limit cannot replace the check.
    struct Case {
        int code;
        int allowed;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 1}, {12, 1}, {13, 0}, {14, 0}, {15, 0},
                 {16, 0}, {17, 0}, {18, 1}, {19, 0}, {20, 1}, {21, 0}, {22, 1}, {23, 1}, {40, 1}};
    for (const Case& c : cases) {
        App().seEnvironment = c.code;
        EXPECT_EQ(c.allowed, App().IsRotationAllowed()) << c.code;
    }
}

TEST_F(ViewChange, AFailedCameraSetIsShownAndAFailedQueryDropsTheSample) {
    View().setResult = E_FAIL;
    Sample({100, 0, 0});
    // A camera the view refuses is reported to the user in the status text.
    EXPECT_EQ(std::vector<std::wstring>{L"Unable to change the view."}, host.statusTexts);
    View().setResult = S_OK;
    View().queryResult = E_FAIL;
    Sample({100, 0, 0});
    // The one entry is the camera that was refused, which the fake records too. The failed query
    // added neither a camera nor a second text.
    EXPECT_EQ(1u, View().sets.size());
    EXPECT_EQ(1u, host.statusTexts.size());
    // A window whose view is left alone (DISPID 0x4018 = 1) gets no call.
    View().queryResult = S_OK;
    window->Property(sehost::window::kViewLocked, comkit::Variant(1L));
    // Empties the log, so that the check for view calls covers the next sample only.
    host.Log().Take();
    Sample({100, 0, 0});
    EXPECT_TRUE(LinesOf("view.A").empty());
}

TEST_F(ViewChange, AViewMotionThatCannotBeginDropsTheSample) {
    // Beginning the view motion now raises an error, and the sample must stop there, before a
    // camera is set and without a text for the user.
    host.ViewObject("A").Add(sehost::view::kBeginDynamics, comhost::Kind::Call, comhost::Raise(E_FAIL, L"busy"));
    Sample({100, 0, 0});
    EXPECT_FALSE(ViewDynamicsOpen);
    EXPECT_TRUE(View().sets.empty());
    EXPECT_TRUE(host.statusTexts.empty());
    // A zero sample then has no view motion to end.
    host.Log().Take();
    // The flag stayed false after the failed begin, so rest must not send an end for a motion that
    // the view never started.
    Sample({0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(LinesOf("view.A").empty());
}

TEST_F(ViewChange, NoDocumentAndDraftNeverReachTheCamera) {
    App().seDocumentType = sehost::kNoDocument;
    Sample({100, 0, 0});
    // Without a document the sample is dropped before the host is asked for anything at all.
    EXPECT_TRUE(host.Log().Take().empty());
    App().seDocumentType = sehost::kDraft;
    host.WindowMessage(WM_ENTERMENULOOP);
    // The window messages may log calls of their own; they are taken out so that the next check
    // sees the sample alone.
    host.Log().Take();
    Sample({100, 0, 0});
    EXPECT_TRUE(host.Log().Take().empty()) << "nothing during a menu loop";
    host.WindowMessage(WM_EXITMENULOOP);
    host.Log().Take();
    Sample({100, 0, 0});
    EXPECT_EQ((std::vector<std::string>{"app.get 0x00000008", "window.A.get 0x00004010"}), host.Log().Take())
        << "the Draft motion, which finds no selection set";
    EXPECT_TRUE(View().sets.empty());
}

TEST_F(ViewChange, TheCentroidOfTheAssemblyCentresTheRotationWithAutoRot) {
    ComPtr<FakeDispatch> occurrences = host.MakeCollection(
        "occurrences", {host.MakeOccurrence("a", 1, sehost::kTypePartOccurrence).Get(),
                        host.MakeOccurrence("b", 2, sehost::kTypePartOccurrence).Get()});
    document->Property(sehost::document::kOccurrences, comkit::Variant(static_cast<IDispatch*>(occurrences.Get())));
    App().seDocumentType = sehost::kAssembly;
    App().options.AutoRot = 1;
    // A value the occurrences at the origin cannot produce. If it survives the sample below, the
    // failed centroid did not overwrite the record.
    App().records.Current().Centroid[0] = 99;
    double out[3] = {7, 7, 7};
    // Origins at the fake's default: (0, 0, 0) each.
    EXPECT_EQ(1, App().GetAssemblyCentroid(out));
    EXPECT_EQ(0.0, out[0] + out[1] + out[2]);

    // An assembly without occurrences leaves the centre as it was.
    ComPtr<FakeDispatch> empty = host.MakeCollection("none", {});
    document->Property(sehost::document::kOccurrences, comkit::Variant(static_cast<IDispatch*>(empty.Get())));
    EXPECT_EQ(0, App().GetAssemblyCentroid(out));
    EXPECT_EQ(0.0, out[0]);
    // A count the host does not give: no centroid either.
    occurrences->Add(sehost::collection::kCount, comhost::Kind::Get, comhost::Raise(E_FAIL, L"no count"));
    document->Property(sehost::document::kOccurrences, comkit::Variant(static_cast<IDispatch*>(occurrences.Get())));
    EXPECT_EQ(0, App().GetAssemblyCentroid(out));
    Sample({0, 0, 0, 0, 1024, 0});
    EXPECT_EQ(99.0, Record().Centroid[0]);
    // The centroid is the rotation centre: the target turns about (99, 0, 0).
    EXPECT_NEAR(99.0, Distance(Record().Centroid, LastSet().target), kTol);
}

// Each step changes one component and puts it back before the next, so each answer has a single
// cause.
TEST_F(ViewChange, ACustomCentreIsAnAxisOrAPointOffTheOrigin) {
    EXPECT_EQ(0, App().HasCustomCentre());
    Record().RotationPoint[1] = 1;
    EXPECT_EQ(1, App().HasCustomCentre());
    Record().RotationPoint[1] = 0;
    Record().RotationAxis[2] = 1;
    EXPECT_EQ(1, App().HasCustomCentre());
    Record().RotationAxis[2] = 0;
    // In place, the origin is the placement's translation.
    Record().InPlace = 1;
    Record().Placement[12] = 3;
    // The rotation point (0, 0, 0) now differs from the placement's origin (3, 0, 0), so it counts
    // as custom. Once the point is moved to x = 3 they agree and it no longer does.
    EXPECT_EQ(1, App().HasCustomCentre());
    Record().RotationPoint[0] = 3;
    EXPECT_EQ(0, App().HasCustomCentre());
}

}  // namespace
