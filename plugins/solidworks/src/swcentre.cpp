// The rotation-centre tools: a centre point from the one selected object, or a centre
// axis (a point and a direction) from a selected linear edge, reference axis or sketch
// line, kept in the active view's record. Pressing a tool again clears its setting; the
// two settings exclude each other.
#include "swcentre.h"
#include <algorithm>
#include "swapp.h"
#include "swhost.h"
#include "swmath.h"

namespace vlnsw {

namespace {

const long kIconInformation = 1, kButtonOk = 2;
// Curve identities EdgeAxis accepts as straight; any other identity gets the linear-edge message.
const long kLineCurves[] = {3001, 3006};
const long kLineSegment = 0;

// The type of selection item 1, on which both pick functions branch; a type that a function does
// not list ends in its own message. Sketch points come under two numbers that are not handled
// alike: PickCenterPoint takes the coordinates of kSketchPoint as they are, but sends those of
// kSketchPointItem through the sketch's transform. kSketchSegment serves only the axis tool.
enum SelectionType : long {
    kEdge = 1,
    kFace = 2,
    kVertex = 3,
    kReferenceAxis = 5,
    kSketchSegment = 10,
    kSketchPoint = 11,
    kSketchSegmentItem = 24,
    kSketchPointItem = 25,
};

// The one selected object with its selection type, the document's type and selection.
struct Picked {
    // The manager is kept because later steps go back to item 1 through it: IntoAssembly for the
    // component, PickCenterPoint for the picked position.
    comkit::ComPtr<IDispatch> doc, manager, object;
    // docType decides in EdgeAxis and ReferenceAxis whether the result still has to go through
    // IntoAssembly.
    long docType = 0, type = 0;
};

// The button pressed and the call's own result are both ignored: the box only informs, and the
// caller returns false whether or not it could be shown.
void Tell(IDispatch* host, const wchar_t* text) {
    long pressed = 0;
    swhost::App(host).SendMsgToUser(text, kIconInformation, kButtonOk, &pressed);
}

// The host's active document and its one selected object; the user is told when there
// is none or more than one. False then and on a failing call.
bool PickOne(IDispatch* host, Picked* picked) {
    // A missing host or active document ends the pick without a message; only a wrong number of
    // selected objects is explained to the user.
    if (!host || FAILED(swhost::App(host).ActiveDoc(&picked->doc)) || !picked->doc) return false;
    swhost::Doc doc(picked->doc.Get());
    if (FAILED(doc.Type(&picked->docType))) return false;
    if (FAILED(doc.SelectionManager(&picked->manager)) || !picked->manager) return false;
    swhost::Selection selection(picked->manager.Get());
    long count = 0;
    if (FAILED(selection.Count(&count))) return false;
    if (count == 0) Tell(host, L"Please select one object");
    if (count > 1) Tell(host, L"Please select only one object");
    // Counts other than 1 arrive here after their message and turn into false. Selection items are
    // numbered from 1, so the single object is item 1.
    if (count != 1 || FAILED(selection.Type(1, &picked->type))) return false;
    return SUCCEEDED(selection.Object(1, &picked->object));
}

// out = R (p - t): a point of the model in a sketch's frame.
void IntoSketch(double out[3], const double rotation[9], const double translation[3], const double p[3]) {
    // The translation goes off before the rotation is applied; the other order would give another
    // point. With t = (1,0,0) and rotation rows (0,1,0), (-1,0,0), (0,0,1), the point (1,2,0)
    // becomes d = (0,2,0) and then (2,0,0).
    const double d[3] = {p[0] - translation[0], p[1] - translation[1], p[2] - translation[2]};
    MatrixTimesColumn3(out, rotation, d);
}

// Reads the transform of the sketch an item belongs to. A null item gives false, so callers may
// pass the result of a failed interface query straight in; rotation and translation are to be used
// only after true.
bool SketchOf(IDispatch* item, double rotation[9], double translation[3]) {
    comkit::ComPtr<IDispatch> sketch;
    return item && SUCCEEDED(swhost::CallObject(item, SWSKETCH_GET_SKETCH, {}, &sketch)) && sketch &&
           SUCCEEDED(swhost::SketchTransform(sketch.Get(), rotation, translation));
}

// A point and direction of a component into the assembly: both turned by the transposed
// rotation, the point moved by the translation.
bool IntoAssembly(const Picked& picked, double point[3], double direction[3]) {
    comkit::ComPtr<IDispatch> component;
    // Elements 0 to 8 hold the rotation row by row and 9 to 11 the translation, which is why x
    // itself can be passed where a 3x3 matrix is expected.
    double x[16];
    if (FAILED(swhost::Selection(picked.manager.Get()).Component(1, &component)) || !component ||
        FAILED(swhost::Component(component.Get()).Transform(x)))
        return false;
    // Only the point gets the translation, since shifting a line does not change its direction.
    // With no rotation and a translation of (10,0,0), the point (1,2,3) becomes (11,2,3) and the
    // direction stays. Input and output may be one array because RowTimesMatrix3 copies its result
    // out last.
    RowTimesMatrix3(direction, direction, x);
    RowTimesMatrix3(point, point, x);
    for (int i = 0; i < 3; ++i) point[i] += x[9 + i];
    return true;
}

// The result is not normalised: from (1,1,0) to (4,1,0) gives (3,0,0), so its length is the
// distance between the points.
void Between(double direction[3], const double from[3], const double to[3]) {
    for (int i = 0; i < 3; ++i) direction[i] = to[i] - from[i];
}

// The start vertex becomes the point, and the way from there to the end vertex the direction. Both
// outputs are written only after both vertices have been read.
bool EdgeAxis(IDispatch* host, const Picked& picked, double point[3], double direction[3]) {
    comkit::ComPtr<IDispatch> edge = swhost::As(picked.object.Get(), DIID_DSwEdge), curve, start, end;
    long kind = 0;
    if (!edge || FAILED(swhost::CallObject(edge.Get(), SWEDGE_CURVE, {}, &curve)) || !curve ||
        FAILED(swhost::CallLong(curve.Get(), SWCURVE_IDENTITY, {}, &kind)))
        return false;
    if (std::find(std::begin(kLineCurves), std::end(kLineCurves), kind) == std::end(kLineCurves)) {
        Tell(host, L"Invalid selection. Please select a linear edge.");
        return false;
    }
    if (FAILED(swhost::CallObject(edge.Get(), SWEDGE_START_VERTEX, {}, &start))) return false;
    // The call can succeed and still yield no vertex; that case has a message of its own, while
    // failing calls end silently.
    if (!start) {
        Tell(host, L"Invalid edge selection. Please select another linear edge.");
        return false;
    }
    double p1[3], p2[3];
    if (FAILED(swhost::CallPoint(start.Get(), SWVERTEX_POINT, p1)) ||
        FAILED(swhost::CallObject(edge.Get(), SWEDGE_END_VERTEX, {}, &end)) || !end ||
        FAILED(swhost::CallPoint(end.Get(), SWVERTEX_POINT, p2)))
        return false;
    Between(direction, p1, p2);
    std::copy(p1, p1 + 3, point);
    // The vertices count as component coordinates, so in an assembly they are carried over by the
    // component's transform; a failure there fails the whole pick.
    return picked.docType != SW_DOC_ASSEMBLY || IntoAssembly(picked, point, direction);
}

// The selected object is asked for its feature interface first, because the axis interface is
// reached through the feature's specific object.
bool ReferenceAxis(const Picked& picked, double point[3], double direction[3]) {
    comkit::ComPtr<IDispatch> feature = swhost::As(picked.object.Get(), DIID_DSwFeature), specific;
    if (!feature || FAILED(swhost::CallObject(feature.Get(), SWFEATURE_SPECIFIC, {}, &specific))) return false;
    comkit::ComPtr<IDispatch> axis = swhost::As(specific.Get(), DIID_DSwRefAxis);
    std::vector<double> ends;
    if (!axis || FAILED(swhost::CallDoubles(axis.Get(), SWREFAXIS_PARAMS, {}, &ends, 6)) || ends.size() < 6)
        return false;
    std::copy(ends.begin(), ends.begin() + 3, point);
    if (picked.docType != SW_DOC_PART && picked.docType != SW_DOC_ASSEMBLY) {
        // (a drawing: the second end point itself)
        std::copy(ends.begin() + 3, ends.begin() + 6, direction);
        return true;
    }
    // Elements 0 to 2 are one end and 3 to 5 the other: (0,0,0, 0,0,5) gives the point (0,0,0) and
    // the direction (0,0,5).
    Between(direction, &ends[0], &ends[3]);
    return picked.docType != SW_DOC_ASSEMBLY || IntoAssembly(picked, point, direction);
}

bool SketchLineAxis(IDispatch* host, const Picked& picked, double point[3], double direction[3]) {
    comkit::ComPtr<IDispatch> segment = swhost::As(picked.object.Get(), DIID_DSwSketchSegment);
    long kind = -1;
    if (!segment || FAILED(swhost::CallLong(segment.Get(), SWSKETCH_SEGMENT_TYPE, {}, &kind))) return false;
    // The segment type is tested before the line interface is used, so that a curved segment gets
    // a message instead of a silent false.
    if (kind != kLineSegment) {
        Tell(host, L"Invalid selection. Please select a sketch line.");
        return false;
    }
    double rotation[9], translation[3], start[3], end[3], p1[3], p2[3];
    comkit::ComPtr<IDispatch> line = swhost::As(picked.object.Get(), DIID_DSwSketchLine);
    if (!SketchOf(segment.Get(), rotation, translation) || !line ||
        FAILED(swhost::CallPoint(line.Get(), SWSKETCH_START_POINT, start)) ||
        FAILED(swhost::CallPoint(line.Get(), SWSKETCH_END_POINT, end)))
        return false;
    // Both ends go through the same transform before they are subtracted, so the translation
    // cancels out of the direction and only the rotation affects it.
    IntoSketch(p1, rotation, translation, start);
    IntoSketch(p2, rotation, translation, end);
    std::copy(p1, p1 + 3, point);
    Between(direction, p1, p2);
    return true;
}

}  // namespace

// The point is zeroed first, so a selection refused by PickOne or by the default case leaves zeros
// and not uninitialised numbers.
bool PickCenterPoint(IDispatch* host, double point[3]) {
    std::fill(point, point + 3, 0.0);
    Picked picked;
    if (!PickOne(host, &picked)) return false;
    swhost::Selection selection(picked.manager.Get());
    double rotation[9], translation[3], p[3];
    switch (picked.type) {
    case kEdge:
    case kFace:
    case kVertex:
        // The position comes from the selection and not from the object, since an edge or a face
        // has no single point of its own.
        return SUCCEEDED(selection.Point(1, point));
    case kSketchPoint: {
        comkit::ComPtr<IDispatch> sketchPoint = swhost::As(picked.object.Get(), DIID_DSwSketchPoint);
        return sketchPoint && SUCCEEDED(swhost::CallPoint(sketchPoint.Get(), SWSKETCH_POINT_COORDS, point));
    }
    case kSketchPointItem: {
        comkit::ComPtr<IDispatch> sketchPoint = swhost::As(picked.object.Get(), DIID_DSwSketchPoint);
        if (!sketchPoint || FAILED(swhost::CallPoint(sketchPoint.Get(), SWSKETCH_POINT_COORDS, p)) ||
            !SketchOf(sketchPoint.Get(), rotation, translation))
            return false;
        IntoSketch(point, rotation, translation, p);
        return true;
    }
    case kSketchSegmentItem: {
        comkit::ComPtr<IDispatch> segment = swhost::As(picked.object.Get(), DIID_DSwSketchSegment);
        if (!SketchOf(segment.Get(), rotation, translation) || FAILED(selection.Point2(1, p))) return false;
        IntoSketch(point, rotation, translation, p);
        return true;
    }
    default:
        Tell(host, L"Invalid selection. Please choose another object.");
        return false;
    }
}

bool PickCenterAxis(IDispatch* host, double point[3], double direction[3]) {
    std::fill(point, point + 3, 0.0);
    std::fill(direction, direction + 3, 0.0);
    Picked picked;
    if (!PickOne(host, &picked)) return false;
    bool ok = false;
    switch (picked.type) {
    case kEdge:
        ok = EdgeAxis(host, picked, point, direction);
        break;
    case kReferenceAxis:
        ok = ReferenceAxis(picked, point, direction);
        break;
    // Both numbers for a sketch segment share one handler here, unlike in PickCenterPoint.
    case kSketchSegment:
    case kSketchSegmentItem:
        ok = SketchLineAxis(host, picked, point, direction);
        break;
    default:
        Tell(host, L"Invalid selection. Please select an axis, linear edge or a sketch line.");
        return false;
    }
    // (the components' sum, not the length)
    return ok && direction[0] + direction[1] + direction[2] != 0;
}

// Returns 1 on every path, also without a document or after a failed pick, so the outcome shows
// only in the record's flags.
int CSwtestApp::SetCenterPoint() {
    if (!docData_ || !docData_->Current().documentType) return 1;
    DocViewRecord& record = docData_->Current();
    if (record.centrePointSet) {
        std::fill(record.centre, record.centre + 3, 0.0);
        record.centrePointSet = 0;
    } else {
        // The pick goes into a local array because PickCenterPoint zeroes its output even when it
        // fails. Written directly, a failed pick would wipe record.centre, which may hold the
        // point of an axis still in force.
        double point[3];
        if (PickCenterPoint(host_.Get(), point)) {
            std::copy(point, point + 3, record.centre);
            record.centrePointSet = 1;
        }
    }
    // The new point has already replaced the axis's point in record.centre, so the axis setting
    // cannot stay valid beside it.
    if (record.centrePointSet && record.centreAxisSet) record.centreAxisSet = 0;
    return 1;
}

int CSwtestApp::SetCenterAxis() {
    if (!docData_ || !docData_->Current().documentType) return 1;
    DocViewRecord& record = docData_->Current();
    if (record.centreAxisSet) {
        // The axis keeps its point in record.centre, the same field the centre-point tool uses, so
        // clearing the axis clears both arrays.
        std::fill(record.centre, record.centre + 3, 0.0);
        std::fill(record.axis, record.axis + 3, 0.0);
        record.centreAxisSet = 0;
    } else {
        double point[3], direction[3];
        if (PickCenterAxis(host_.Get(), point, direction)) {
            std::copy(point, point + 3, record.centre);
            std::copy(direction, direction + 3, record.axis);
            record.centreAxisSet = 1;
        }
    }
    // record.centre now holds the axis's point, so the centre-point flag must go. After a failed
    // pick centreAxisSet is still 0, and an existing centre point survives.
    if (record.centrePointSet && record.centreAxisSet) record.centrePointSet = 0;
    return 1;
}

}  // namespace vlnsw
