// The motion dispatch and the change of the active view's camera.
#include <math.h>
#include <string.h>
#include "comkit/dispatch.h"
#include "comkit/guard.h"
#include "geometry.h"
#include "hostobjects.h"
#include "processwide.h"
#include "seapp.h"
#include "sehost.h"
#include "uiseams/uiseams.h"

namespace {

// An axis value becomes a fraction from -1 to just under 1: 16384 gives 0.5. A rotation count of
// 1024 gives 0.5 radians.
const double kTranslationScale = 3.0517578125e-05;   // 1/32768
const double kRotationScale = 0.00048828125;         // 1/2048, radians
const double kPanFactor = 2800.0;
const double kMinScale = 1e-07;
const double kMaxScale = 10000000.0;
const double kKeepInViewScale = 200.0;
const double kMaxAngle = 1.4;
const double kMinAngle = 0.038;
const wchar_t kCannotChange[] = L"Unable to change the view.";

double Limit(double v, double low, double high) { return v < low ? low : v > high ? high : v; }

}  // namespace

// The camera as the view's DISPIDs 9 and 11 exchange it.
struct CSEApp::Camera {
    double eye[3], target[3], up[3];
    VARIANT_BOOL perspective;
    double scale;

    HRESULT Query(IDispatch* view) {
        using comkit::Variant;
        return comkit::Disp(view).Call(sehost::view::kGetCamera,
                                       {Variant::Ref(&eye[0]), Variant::Ref(&eye[1]), Variant::Ref(&eye[2]),
                                        Variant::Ref(&target[0]), Variant::Ref(&target[1]), Variant::Ref(&target[2]),
                                        Variant::Ref(&up[0]), Variant::Ref(&up[1]), Variant::Ref(&up[2]),
                                        Variant::BoolRef(&perspective), Variant::Ref(&scale)});
    }
    HRESULT Set(IDispatch* view) const {
        using comkit::Variant;
        return comkit::Disp(view).Call(sehost::view::kSetCamera,
                                       {Variant(eye[0]), Variant(eye[1]), Variant(eye[2]), Variant(target[0]),
                                        Variant(target[1]), Variant(target[2]), Variant(up[0]), Variant(up[1]),
                                        Variant(up[2]), Variant(perspective != VARIANT_FALSE), Variant(scale)});
    }
    // The eye on the line from the target through it, at the distance.
    void PlaceEye(double distance) {
        double direction[3];
        // Only the eye's direction from the target survives; its old distance is replaced. With
        // the target at the origin, an eye at (0, 0, 5) and distance 10 end at (0, 0, 10).
        Vec3Sub(eye, target, direction);
        Vec3Normalize(direction);
        for (int i = 0; i < 3; ++i) eye[i] = target[i] + direction[i] * distance;
    }
};

namespace {

// The view's window pixel of a model point, and the model point of a pixel.
HRESULT ModelToWindow(IDispatch* view, const double p[3], LONG* x, LONG* y) {
    using comkit::Variant;
    return comkit::Disp(view).Call(sehost::view::kModelToWindow,
                                   {Variant(p[0]), Variant(p[1]), Variant(p[2]), Variant::Ref(x), Variant::Ref(y)});
}

HRESULT WindowToModel(IDispatch* view, LONG x, LONG y, double p[3]) {
    using comkit::Variant;
    return comkit::Disp(view).Call(sehost::view::kWindowToModel,
                                   {Variant(static_cast<long>(x)), Variant(static_cast<long>(y)), Variant::Ref(&p[0]),
                                    Variant::Ref(&p[1]), Variant::Ref(&p[2])});
}

// The window's rectangle on the screen, from its handle property (a failed read is no
// handle); false without one.
bool WindowRect(IDispatch* window, RECT* rect) {
    LONG handle = 0;
    if (FAILED(comkit::Disp(window).GetLong(sehost::window::kHandle, &handle))) handle = 0;
    return handle && GetWindowRect(sehost::WindowFromLong(handle), rect);
}

}  // namespace

void CSEApp::HandleMotion(const MotionSample& sample) {
    // The other overload clears its array when a list takes the motion, so it works on a copy and
    // the caller's sample stays intact. The guard's result is not used: a host call that throws
    // simply ends this sample.
    int16_t axes[6];
    memcpy(axes, sample.axes, sizeof axes);
    comkit::Guard([&] { HandleMotion(axes); });
}

// Offers the sample to its takers in turn: a list under the cursor, the draft handler, the window
// drag in assemblies, and last the view or the held part. The first non-zero sample to reach the
// view opens its dynamics, and a zero sample closes them, so a motion has to end with a zero
// sample.
void CSEApp::HandleMotion(int16_t sample[6]) {
    IDispatch* application = HostApplication();
    if (!application) return;
    bool zero = true;
    for (int i = 0; i < 6; ++i) zero = zero && sample[i] == 0;
    if (options.ScrollTreeViews && ScrollListUnderCursor(sample, zero)) {
        // A scrolled list uses up the motion. The sample goes on as a zero one instead of
        // returning here, so that view dynamics still open are ended below.
        memset(sample, 0, 6 * sizeof sample[0]);
        zero = true;
    }
    switch (seDocumentType) {
    case sehost::kDraft:
        if (!InMenuLoop) HandleDraftMotion(sample);
        return;
    case sehost::kNoDocument:
        return;
    case sehost::kAssembly:
        if (DragGLWindow(sample) == 0) return;
        break;
    default:
        break;
    }
    comkit::ComPtr<IDispatch> window = ObjectOrNull(application, sehost::app::kActiveWindow);
    if (!window) return;
    if (comkit::DispOrThrow(window.Get()).GetLong(sehost::window::kViewLocked) == 1) return;
    comkit::ComPtr<IDispatch> view = comkit::DispOrThrow(window.Get()).GetDispatch(sehost::window::kView);
    if (!view) return;

    if (zero) {
        if (ViewDynamicsOpen) {
            comkit::DispOrThrow(view.Get()).Call(sehost::view::kEndDynamics);
            ViewDynamicsOpen = false;
        }
        // Six zeros tell MovePart to release the held occurrence and select it again. It returns
        // before it reads the frame, so a frame of zeros will do.
        double none[6] = {};
        const double frame[9] = {};
        MovePart(application, none, frame);
        return;
    }
    if (!ViewDynamicsOpen) {
        // The flag is set after the call, so a call that throws is tried again with the next
        // sample. The centroid is summed once per motion, not per sample, because it asks the host
        // for each occurrence's origin; if that fails, the previous centroid stays.
        comkit::DispOrThrow(view.Get()).Call(sehost::view::kBeginDynamics);
        ViewDynamicsOpen = true;
        if (options.AutoRot && seDocumentType == sehost::kAssembly && !HasCustomCentre())
            GetAssemblyCentroid(records.Current().Centroid);
    }
    ChangeView(application, window.Get(), view.Get(), sample);
}

// Reads the camera, changes a copy in view coordinates and writes it back. The sample goes to the
// cursor zoom, to the held part or to the view, in that order.
void CSEApp::ChangeView(IDispatch* application, IDispatch* window, IDispatch* view, const int16_t sample[6]) {
    Camera camera;
    if (FAILED(camera.Query(view))) return;
    double offset[3];
    Vec3Sub(camera.eye, camera.target, offset);
    const double distance = Vec3Length(offset);
    double t[3], r[3];
    for (int i = 0; i < 3; ++i) {
        t[i] = sample[i] * kTranslationScale;
        r[i] = sample[3 + i] * kRotationScale;
    }
    const CDataSE& record = records.Current();
    const bool parallel = camera.perspective == VARIANT_FALSE;
    const bool picksMapped = !(record.InPlace && ActiveDocumentUnavailable);

    // The high bit of GetAsyncKeyState means the button is down now. When ZoomToCursor returns
    // false, for lack of a window rectangle or a cursor position, the ordinary motion below takes
    // over.
    if (parallel && (uiseams::Ui().GetAsyncKeyState(VK_MBUTTON) & 0x8000) && picksMapped &&
        ZoomToCursor(window, view, camera, t[2], distance))
        return;
    if (!IsRotationAllowed()) r[0] = r[1] = r[2] = 0;

    // The view's right, up and backward directions: its basis.
    double basis[9];
    // The rows become right, up and backward. Up is computed again from the other two, so the rows
    // are at right angles even if the camera's up vector leans. With up (0, 1, 0) and backward (0,
    // 0, 1), right is (1, 0, 0).
    Vec3Sub(camera.eye, camera.target, basis + 6);
    Vec3Cross(camera.up, basis + 6, basis);
    Vec3Normalize(basis);
    Vec3Cross(basis + 6, basis, basis + 3);
    Vec3Normalize(basis + 3);
    Vec3Normalize(basis + 6);

    Camera next = camera;
    bool partMoved = false;
    if (seDocumentType == sehost::kAssembly && (PartMoveToggle || options.PartMoving)) {
        double motion[6] = {t[0], t[1], t[2], r[0], r[1], r[2]};
        // A non-zero result means MovePart has dealt with the motion, even if only by a message,
        // and the view keeps its camera. Zero means there was nothing to move, and the view moves
        // instead.
        if (MovePart(application, motion, basis)) {
            comkit::DispOrThrow(view).Call(sehost::view::kUpdate);
            partMoved = true;
        }
    }
    if (!partMoved) {
        double centre[3] = {0, 0, 0};
        // The rotation point also holds for in-place editing when neither flag is set. Without it
        // or the centroid, the view turns about the model origin.
        if (record.RotationPointSet || record.RotationAxisSet || record.InPlace)
            memcpy(centre, record.RotationPoint, sizeof centre);
        else if (options.AutoRot && seDocumentType == sehost::kAssembly)
            memcpy(centre, record.Centroid, sizeof centre);

        double rotation[9];
        const double* axis = record.RotationAxis;
        if (axis[0] == 0.0 && axis[1] == 0.0 && axis[2] == 0.0) {
            Mat3FromEuler(rotation, r[0], r[1], r[2]);
        } else {
            double w[3];
            // The axis is stored in model directions, while the rotation is applied in view
            // coordinates, so the axis is brought into the view's basis first.
            Mat3MulVec(w, basis, axis);
            Mat3AxisRotation(rotation, r, w);
        }
        // Eye and target about the centre in view coordinates: turned, then panned.
        const double pan = parallel ? kPanFactor / camera.scale : exp(camera.scale);
        // Eye and target get the same turn and pan, which keeps the line of sight rigid. In a
        // parallel view the pan shrinks as the scale grows: at scale 1400 the factor is 2, and
        // t[0] = 0.5 moves both points by -1 along the view's right.
        double* points[2] = {next.eye, next.target};
        for (double* p : points) {
            Vec3Sub(p, centre, p);
            Mat3MulVec(p, basis, p);
            Mat3MulVec(p, rotation, p);
            p[0] -= pan * t[0];
            p[1] -= pan * t[1];
        }
        if (parallel) {
            // A t[2] of 0.25 doubles the scale. The limits keep it above zero, which the pan's
            // division by it needs.
            next.scale = Limit((4.0 * t[2] + 1.0) * camera.scale, kMinScale, kMaxScale);
        } else {
            // In a perspective view the scale is an angle and changes by steps, not by a factor:
            // 1.0 with t[2] = 0.25 becomes 0.5.
            next.scale = camera.scale - 2.0 * t[2];
            if (next.scale > kMaxAngle) next.scale = kMaxAngle;
            if (next.scale < kMinAngle) next.scale = kMinAngle;
        }
        for (double* p : points) {
            // The basis rows are orthonormal, so the transpose undoes the change to view
            // coordinates. It must be the old basis, the one the points were brought in with.
            Mat3TMulVec(p, basis, p);
            Vec3Add(p, centre, p);
        }
        double turned[9];
        // The rows of the transposed rotation times the basis are the turned view directions in
        // model coordinates; the second row is the new up vector. Up is a direction, so centre and
        // pan do not enter.
        Mat3Transpose(turned, rotation);
        Mat3Mul(turned, turned, basis);
        memcpy(next.up, turned + 3, sizeof next.up);

        if (parallel && options.KeepInView && picksMapped) {
            if (next.scale < kKeepInViewScale) next.scale = kKeepInViewScale;
            // The new camera is not set yet, so KeepInView measures its pixels in the view as the
            // host still shows it.
            KeepInView(window, view, centre, next.eye, next.target);
        }
    }
    // Turning and panning should leave the distance alone; setting it again keeps rounding from
    // adding up over many samples.
    next.PlaceEye(distance);
    if (FAILED(next.Set(view))) {
        comkit::Disp(application).Put(sehost::app::kStatusBar, comkit::Variant(kCannotChange));
        MessageBeep(MB_ICONEXCLAMATION);
    }
}

bool CSEApp::ZoomToCursor(IDispatch* window, IDispatch* view, const Camera& camera, double t2, double distance) {
    RECT rect;
    POINT cursor;
    if (!WindowRect(window, &rect) || !uiseams::Ui().GetCursorPos(&cursor)) return false;
    double m[3] = {0, 0, 0};
    // Without the model point under the cursor the view stays as it is.
    if (FAILED(WindowToModel(view, cursor.x - rect.left, cursor.y - rect.top, m))) return true;
    ApplyPickTransform(m);
    Camera next = camera;
    const double s = camera.scale;
    next.scale = Limit((8.0 * t2 + 1.0) * s, kMinScale, kMaxScale);
    for (int i = 0; i < 3; ++i) {
        // This is m + (s / next.scale) * (point - m), so m stays at its place on the screen. With
        // s = 1, a new scale of 2 and m = 4, a coordinate of 10 becomes 7. The distance shrinks by
        // the same ratio, which is why PlaceEye restores it.
        next.eye[i] = (s * camera.eye[i] - (s - next.scale) * m[i]) / next.scale;
        next.target[i] = (s * camera.target[i] - (s - next.scale) * m[i]) / next.scale;
    }
    next.PlaceEye(distance);
    next.Set(view);
    return true;
}

void CSEApp::KeepInView(IDispatch* window, IDispatch* view, const double centre[3], double eye[3], double target[3]) {
    RECT rect;
    if (!WindowRect(window, &rect)) return;
    double p0[3] = {centre[0], centre[1], centre[2]};
    RevertPickTransform(p0);
    LONG x = 0, y = 0;
    double p1[3] = {0, 0, 0}, q[3] = {0, 0, 0};
    if (FAILED(ModelToWindow(view, p0, &x, &y)) || FAILED(WindowToModel(view, x, y, p1))) return;
    // The shift is the model distance between the centre's pixel and the nearest pixel within the
    // window's size. In a window 800 wide, x = 900 is limited to 800 and the shift spans 100
    // pixels. A pixel already inside gives the same point twice and no shift.
    x = static_cast<LONG>(Limit(x, 0, rect.right - rect.left));
    y = static_cast<LONG>(Limit(y, 0, rect.bottom - rect.top));
    if (FAILED(WindowToModel(view, x, y, q))) return;
    double shift[3];
    Vec3Sub(p1, q, shift);
    for (double* p : {eye, target}) {
        ApplyPickTransform(p);
        Vec3Add(p, shift, p);
        RevertPickTransform(p);
    }
}

int CSEApp::HasCustomCentre() const {
    const CDataSE& r = records.Current();
    // The default centre is the in-place placement's translation, or the origin outside in-place
    // editing. The comparison is exact, so a default point must be stored unrounded to count as
    // one; any axis component other than zero also makes the centre custom.
    const double origin[3] = {r.InPlace ? r.Placement[12] : 0.0, r.InPlace ? r.Placement[13] : 0.0,
                              r.InPlace ? r.Placement[14] : 0.0};
    for (int i = 0; i < 3; ++i)
        if (r.RotationPoint[i] != origin[i] || r.RotationAxis[i] != 0.0) return 1;
    return 0;
}
