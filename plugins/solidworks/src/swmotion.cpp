// The motion handler: one six-axis sample of the driver into a change of the active
// view (rotation about the centre point or axis, pan, zoom towards the window centre or
// the cursor, keeping the centre in view), or into a part drag, a drawing-view move or a
// tree scroll. A gesture runs from the first non-zero sample to the all-zero one: the
// host's preference 119 is off meanwhile, a view change is open (unless a sketch item is
// selected) and a drawing shows the wait cursor.
#include <math.h>
#include <algorithm>
#include "swapp.h"
#include "swhost.h"
#include "swmath.h"
#include "uiseams/uiseams.h"

namespace vlnsw {

namespace {

const long kPreferenceToggle = 119;
const long kStateFlag = 2;
// The divisors turn raw device counts into the change per sample: 1000 counts give about 0.0214 of
// translation (divisor about 46811) and about 0.171 radians of rotation (divisor about 5851).
const double kTranslationDivisor = 327680.0 / 7.0;
const double kRotationDivisor = 40960.0 / 7.0;
const double kMotionFactor = 1.0;
// The first two bound each new scale through ClampScale; the third is a higher floor that applies
// just while the centre is kept in view.
const double kLowestScale = 0.0001, kHighestScale = 1000000.0, kLowestKeptScale = 0.03;

// The cursor saved at the start of a gesture.
bool g_cursorSaved = false;
HCURSOR g_savedCursor = nullptr;

void SaveCursor() {
    g_savedCursor = uiseams::Ui().GetCursor();
    g_cursorSaved = true;
}

void RestoreCursor() {
    if (g_cursorSaved) uiseams::Ui().SetCursor(g_savedCursor);
}

bool SpecialSelectionType(long type) { return type == 10 || type == 11 || type == 24; }

double ClampScale(double s) { return std::min(std::max(s, kLowestScale), kHighestScale); }

// A screen transform whose scale can divide.
bool UsableScreenTransform(const double st[16]) { return isfinite(st[12]) && st[12] != 0.0; }

// The model point at a window pixel (x, y, z) under a screen transform.
void ModelPointAt(double out[3], const double st[16], double x, double y, double z) {
    // Undoes the screen transform: take off the translation, divide by the scale, then multiply by
    // the matrix as a column, which inverts a pure rotation. With st[9] = 300 and st[12] = 100,
    // pixel x = 500 gives 2 before the rotation is undone. The caller must have checked st with
    // UsableScreenTransform.
    const double q[3] = {(x - st[9]) / st[12], (y - st[10]) / st[12], (z - st[11]) / st[12]};
    MatrixTimesColumn3(out, st, q);
}

}  // namespace

// Returns 0 when there is no host or document, or when a required host query or setter fails;
// returns 1 when the sample was dealt with, even if nothing moved.
int CSwtestApp::HandleMotion(CVlnObj* link, MotionSample* sample) {
    bool allZero = sample->Zero();
    // A sample spent on scrolling goes on as an all-zero one, so a gesture already running in the
    // view is brought to its end instead of staying open.
    if (options_.ScrollTreeViews && link && ScrollTreeView(link, sample, allZero)) {
        *sample = MotionSample{};
        allZero = true;
    }
    if (!host_) return 0;
    swhost::App app(host_.Get());
    comkit::ComPtr<IDispatch> doc;
    if (FAILED(app.ActiveDoc(&doc)) || !doc) return 0;
    swhost::Doc document(doc.Get());

    // A selected sketch item keeps the view change closed.
    comkit::ComPtr<IDispatch> manager;
    if (FAILED(document.SelectionManager(&manager)) || !manager) return 0;
    swhost::Selection selection(manager.Get());
    long count = 0;
    if (FAILED(selection.Count(&count))) return 0;
    bool specialSelection = false;
    // The host counts selections from 1. Items that are not valid are passed over before their
    // type is asked.
    for (long i = 1; i <= count; ++i) {
        bool valid = false;
        long itemType = 0;
        if (FAILED(selection.Valid(i, &valid))) return 0;
        if (!valid) continue;
        if (FAILED(selection.Type(i, &itemType))) return 0;
        if (SpecialSelectionType(itemType)) specialSelection = true;
    }

    long type = 0;
    comkit::ComPtr<IDispatch> viewObject;
    bool docFlag = false, viewFlag = false;
    if (FAILED(document.Type(&type)) || FAILED(document.ActiveView(&viewObject)) || !viewObject) return 0;
    swhost::View view(viewObject.Get());
    if (FAILED(document.Flag(kStateFlag, &docFlag)) || FAILED(view.Flag(kStateFlag, &viewFlag))) return 0;
    if (docFlag && !viewFlag) return 1;

    DocViewRecord none;
    // Without document data the defaults stand in, and whatever is written to them is lost when
    // the call returns.
    DocViewRecord& record = docData_ ? docData_->Current() : none;
    const bool centreSet = record.centrePointSet || record.centreAxisSet;

    // The all-zero sample undoes what the first non-zero one set up: cursor, view change, part
    // drag and preference. Further zero samples find motionActive_ clear and skip the block below.
    if (allZero) {
        if (type == SW_DOC_ASSEMBLY) RestoreCursor();
        if (motionActive_) {
            if (type == SW_DOC_DRAWING) RestoreCursor();
            else if (!specialSelection) view.EndChange();
            if (link && link->drag.dragger) EndPartDrag(doc.Get());
            else document.Redraw();
            app.SetPreferenceToggle(kPreferenceToggle, savedPreference_ != 0);
            motionActive_ = 0;
        }
        return 1;
    }

    if (!motionActive_) {
        motionActive_ = 1;
        bool preference = false;
        // A preference that cannot be read counts as off: it is not switched now, and off is what
        // the end of the gesture writes back.
        if (FAILED(app.PreferenceToggle(kPreferenceToggle, &preference))) preference = false;
        savedPreference_ = preference ? 1 : 0;
        if (preference) app.SetPreferenceToggle(kPreferenceToggle, false);
        if (type == SW_DOC_DRAWING) SaveCursor();
        else if (!specialSelection) view.StartChange();
        if (type == SW_DOC_ASSEMBLY) {
            SaveCursor();
            // A drag left from before is closed first, so that StartPartDrag begins without one.
            if (link && link->drag.dragger) EndPartDrag(doc.Get());
            if (link && (options_.PartMoving || record.subPartMovement) && MayNavigate()) StartPartDrag(link, doc.Get());
        }
        // The automatic centre is worked out once per gesture and kept in the record, so the pivot
        // does not wander while the view turns. A centre point or axis that has been set takes
        // precedence.
        if (type != SW_DOC_DRAWING && options_.AutoRot && !centreSet) {
            double centre[3];
            bool found = ComputeAutoCentre(doc.Get(), type, centre) != 0;
            if (!found) {
                std::vector<double> point;
                if (FAILED(document.RotationCentre(&point))) return 0;
                // With fewer than three values the record keeps its earlier automatic centre.
                found = point.size() >= 3;
                if (found) std::copy(point.begin(), point.begin() + 3, centre);
            }
            if (found) std::copy(centre, centre + 3, record.autoCentre);
        }
    }

    ScaledMotion motion;
    for (int i = 0; i < 3; ++i) {
        motion.t[i] = sample->v[i] / kTranslationDivisor * kMotionFactor;
        motion.r[i] = sample->v[3 + i] / kRotationDivisor * kMotionFactor;
    }
    bool locked = false, plainPan = false;
    if (FAILED(view.RotationLocked(&locked))) return 0;
    if (locked) motion.r[0] = motion.r[1] = motion.r[2] = 0;
    double scale = 0, v[16], origin[3];
    if (FAILED(view.PanMode(&plainPan)) || FAILED(view.Scale(&scale)) || FAILED(view.Orientation(v)) ||
        FAILED(view.Translation(origin)))
        return 0;

    // While a part is dragged the view itself stays as it is. The motion is passed on without its
    // component along the view's depth.
    if (type == SW_DOC_ASSEMBLY && !docFlag && link && link->drag.dragger) {
        ScaledMotion flat = motion;
        flat.t[2] = 0;
        DragPart(link, doc.Get(), flat, v);
        return 1;
    }
    if (type == SW_DOC_DRAWING) {
        uiseams::Ui().SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        motion.r[0] = motion.r[1] = motion.r[2] = 0;
        // Exchanges the roles of the second and third axes, with one sign turned: (0.1, 0.2)
        // becomes (-0.2, 0.1), so the device's Ty now drives the zoom.
        if (options_.Change) {
            const double ty = motion.t[1], tz = motion.t[2];
            motion.t[1] = -tz;
            motion.t[2] = ty;
        }
        // When a drawing view took the motion, the sheet must not pan or zoom as well.
        if ((options_.MoveDrawingViewsOnSelect || record.subPartMovement) && MoveDrawingView(doc.Get(), motion))
            return 1;
    }

    // The rotation about the centre, in view coordinates.
    double centre[3] = {0, 0, 0};
    // With neither a set centre nor the automatic one, the pivot is the model origin.
    if (centreSet) std::copy(record.centre, record.centre + 3, centre);
    else if (options_.AutoRot) std::copy(record.autoCentre, record.autoCentre + 3, centre);
    double turn[16];
    if (record.centreAxisSet) RotationAboutAxis(turn, motion.r[0], motion.r[1], motion.r[2], record.axis, v);
    else RotationFromAngles(turn, motion.r[0], motion.r[1], motion.r[2]);
    // The fourth component is 0, so the product leaves out the translation row of v; the loop
    // below adds it by hand.
    double c[4] = {centre[0], centre[1], centre[2], 0};
    RowTimesMatrix4(c, c, v);
    for (int i = 0; i < 3; ++i) c[i] += v[12 + i];
    double m[16], shift[16];
    SetIdentity4(shift);
    // The new orientation is v, then a shift by -c, the turn, and a shift by c. The pivot lands on
    // zero, where the turn cannot move it, and is carried back to c. In another order the model
    // would swing about the view origin.
    for (int i = 0; i < 3; ++i) shift[12 + i] = -c[i];
    Multiply4(m, v, shift);
    Multiply4(m, m, turn);
    for (int i = 0; i < 3; ++i) shift[12 + i] = c[i];
    Multiply4(m, m, shift);

    // The zoom is relative to the present scale: t[2] = 0.05 at scale 2 gives (0.2 + 1) * 2 = 2.4.
    // At t[2] = -0.25 or below the factor is no longer positive and the clamp returns the lowest
    // scale.
    double s = ClampScale((motion.t[2] * 4 + 1) * scale);
    double pos[3];
    for (int i = 0; i < 3; ++i) pos[i] = origin[i] + motion.t[i];

    HWND window = nullptr;
    RECT rect;
    if (!plainPan && SUCCEEDED(view.Window(&window)) && GetWindowRect(window, &rect)) {
        double st[16];
        const bool haveSt = SUCCEEDED(view.ScreenTransform(st)) && UsableScreenTransform(st);
        bool cursorMode = false;
        if (haveSt) {
            // The zoom keeps the model point under the zoom point where it is.
            double px = (rect.right - rect.left) * 0.5, py = (rect.bottom - rect.top) * 0.5;
            POINT cursor;
            // The high bit tells that the middle button is down now. In this mode rotation and pan
            // of the sample are dropped, and the zoom is twice as fast.
            if (options_.ZoomToCursor && (uiseams::Ui().GetAsyncKeyState(VK_MBUTTON) & 0x8000) &&
                uiseams::Ui().GetCursorPos(&cursor)) {
                cursorMode = true;
                // GetCursorPos and GetWindowRect both give desktop coordinates, while the screen
                // transform works from the window's corner.
                px = cursor.x - rect.left;
                py = cursor.y - rect.top;
                Copy4(m, v);
                std::copy(origin, origin + 3, pos);
                s = ClampScale((motion.t[2] * 8 + 1) * scale);
            }
            double q[4] = {0, 0, 0, 0};
            ModelPointAt(q, st, px, py, 0);
            RowTimesMatrix4(q, q, m);
            // Solves for the shift that leaves (m[12] + q[0]) * scale + pos[0] unchanged under the
            // new scale. With a sum of 0.5 and the scale going from 2 to 3, the shift is -0.5: 1.0
            // before, 1.5 - 0.5 after.
            pos[0] += (m[12] + q[0]) * (scale - s);
            pos[1] += (m[13] + q[1]) * (scale - s);
        }
        if (haveSt && !cursorMode && options_.KeepInView && type != SW_DOC_DRAWING) {
            // The centre's place on the screen, brought back inside the window.
            s = std::max(s, kLowestKeptScale);
            double q0[4] = {0, 0, 0, 0};
            // Without a set centre the model origin is the point kept in view, not the automatic
            // centre.
            if (centreSet) std::copy(record.centre, record.centre + 3, q0);
            double q1[3];
            RowTimesMatrix3(q1, q0, st);
            // The point is projected with the transform read before this change. In a window 800
            // pixels wide, x = 950 becomes 800; a point already inside keeps its place, and the
            // correction below comes out as zero.
            const double x = std::min(std::max(q1[0] * st[12] + st[9], 0.0), static_cast<double>(rect.right - rect.left));
            const double y = std::min(std::max(q1[1] * st[12] + st[10], 0.0), static_cast<double>(rect.bottom - rect.top));
            const double z = q1[2] * st[12] + st[11];
            double q2[4] = {0, 0, 0, 0};
            ModelPointAt(q2, st, x, y, z);
            RowTimesMatrix4(q2, q2, m);
            RowTimesMatrix4(q0, q0, m);
            for (int i = 0; i < 3; ++i) pos[i] += (q2[i] - q0[i]) * s;
        }
    }

    // On a drawing the third component served as zoom alone and must not shift the sheet in depth.
    if (type == SW_DOC_DRAWING) pos[2] = origin[2];
    if (FAILED(view.SetScale(s)) || FAILED(view.SetOrientation(m)) || FAILED(view.SetTranslation(pos))) return 0;
    document.Redraw();
    return 1;
}

}  // namespace vlnsw
