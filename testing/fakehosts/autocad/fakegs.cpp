// The fake AutoCAD's views: graphics views with their cameras, drawing views, the
// current viewport and view, coordinate conversion and point prompts.
#include <stdio.h>
#include "fakestate.h"

using namespace fakeacad;

namespace fakeacad {

// Six significant digits hide rounding noise in the log, so 0.1 + 0.2 is written 0.3 and 1234567
// becomes 1.23457e+06.
std::string Num(double value) {
    char text[32];
    snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string Point(const AcGePoint3d& p) { return "(" + Num(p.x) + "," + Num(p.y) + "," + Num(p.z) + ")"; }

// Each entry of the list makes one call fault, so a name listed twice makes two calls fault.
void MaybeFault(const char* call) {
    std::vector<std::string>& faults = S().drawing.faults;
    for (size_t i = 0; i < faults.size(); ++i)
        if (faults[i] == call) {
            // The entry is removed and the log line written before the raise, since a handler
            // further up the stack takes control from here. Otherwise the next call would fault
            // again.
            faults.erase(faults.begin() + (ptrdiff_t)i);
            Record(std::string("fault ") + call);
            RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
        }
}

AcGeMatrix3d FakeGsView::viewingMatrix() const {
    // For the default camera at (0,0,10) looking at the origin, z is (0,0,1), x is (1,0,0) and y
    // is (0,1,0). The up vector must not be parallel to the viewing direction, or the cross
    // product for x is zero.
    const AcGeVector3d z = -(at - eye).normal();
    const AcGeVector3d x = up.crossProduct(z).normal();
    const AcGeVector3d y = z.crossProduct(x);
    AcGeMatrix3d m;
    const AcGeVector3d rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r) {
        m.entry[r][0] = rows[r].x;
        m.entry[r][1] = rows[r].y;
        m.entry[r][2] = rows[r].z;
        // The last column moves the eye to the origin. With the default camera the third row gets
        // -10, so the target lands at (0,0,-10), in front of the viewer.
        m.entry[r][3] = -rows[r].dotProduct(eye.asVector());
    }
    return m;
}

void FakeGsView::setView(const AcGePoint3d& position, const AcGePoint3d& target, const AcGeVector3d& upVector,
                         double fieldWidth, double fieldHeight, Projection projection) {
    eye = position;
    at = target;
    up = upVector;
    width = fieldWidth;
    height = fieldHeight;
    perspective = projection == kPerspective;
    Record("gs.setView " + std::to_string(viewport) + " " + Point(eye) + " " + Point(at) + " " + Num(width) + " " +
           Num(height) + " " + (perspective ? "perspective" : "parallel"));
}

void FakeGsView::dolly(double x, double y, double z) {
    const AcGeVector3d forward = at - eye;
    // x goes to the viewer's right, y along the up vector and z towards the target. From the
    // default camera, dolly(1,2,3) moves eye and target by (1,2,-3), to (1,2,7) and (1,2,-3), so
    // their distance stays the same.
    const AcGeVector3d move = forward.crossProduct(up).normal() * x + up * y + forward.normal() * z;
    eye += move;
    at += move;
    Record("gs.dolly " + Num(x) + " " + Num(y) + " " + Num(z));
}

void FakeGsView::orbit(double x, double y) {
    // The sideways turn comes first, because the tilt axis below is computed from the eye it
    // leaves behind. It turns about the up vector itself, which therefore needs no change yet.
    eye = AcGeMatrix3d::rotation(x, up, at) * eye;
    const AcGeMatrix3d tilt = AcGeMatrix3d::rotation(y, up.crossProduct(at - eye), at);
    eye = tilt * eye;
    // The up vector tilts with the eye and so keeps its angle to the viewing direction.
    up = tilt * up;
    Record("gs.orbit " + Num(x) + " " + Num(y));
}

void FakeGsView::roll(double angle) {
    up = AcGeMatrix3d::rotation(angle, at - eye) * up;
    Record("gs.roll " + Num(angle));
}

void FakeGsView::zoom(double factor) {
    // A factor of 2 turns the 20 by 10 field into 10 by 5, so things look twice as large. The
    // factor must not be zero.
    width /= factor;
    height /= factor;
    Record("gs.zoom " + Num(factor));
}

void FakeGsView::update() {
    ++updates;
    Record("gs.update " + std::to_string(viewport) + " " + Point(eye));
    // The hook is called through a copy, so it may replace or clear onUpdate while it runs. The
    // count and the log line already include this update.
    const std::function<void()> hook = S().drawing.onUpdate;
    if (hook) hook();
}

bool FakeGsView::beginInteractivity(double frameRate) {
    interactive = true;
    Record("gs.beginInteractivity " + Num(frameRate));
    return true;
}

void FakeGsView::endInteractivity() {
    interactive = false;
    Record("gs.endInteractivity");
}

}  // namespace fakeacad

extern "C" {

AcGsView* acgsGetGsView(int viewport, bool createIfNone) {
    MaybeFault("acgsGetGsView");
    Drawing& d = S().drawing;
    // This comes before the lookup, so a view that exists is withheld too, and createIfNone makes
    // no difference while the count lasts.
    if (d.missingGsViews > 0) {
        --d.missingGsViews;
        return nullptr;
    }
    auto found = d.gsViews.find(viewport);
    if (found != d.gsViews.end()) return found->second.get();
    if (!createIfNone) return nullptr;
    FakeGsView* view = new FakeGsView(viewport);
    // The map owns the view and later calls for this viewport return the same one. Callers must
    // not delete it.
    d.gsViews[viewport].reset(view);
    return view;
}

bool acgsSetViewParameters(int viewport, const AcGsView* view, bool regen, bool rescale, bool sync) {
    Record("setViewParameters " + std::to_string(viewport) + " " + (view ? "view" : "none") +
           " regen=" + std::to_string(regen) + " rescale=" + std::to_string(rescale) + " sync=" + std::to_string(sync));
    return view != nullptr;
}

bool acgsWriteViewToUndoController(int viewport) {
    Record("writeViewToUndo " + std::to_string(viewport));
    return true;
}

CView* acedGetAcadDwgView() {
    MaybeFault("acedGetAcadDwgView");
    Drawing& d = S().drawing;
    // Both -1 and an index past the end of the list answer null.
    if (d.currentView < 0 || (size_t)d.currentView >= d.views.size()) return nullptr;
    return d.views[(size_t)d.currentView].get();
}

AcDbObjectId acedGetCurViewportObjectId() {
    MaybeFault("acedGetCurViewportObjectId");
    const Drawing& d = S().drawing;
    resbuf rb = {};
    if (acedGetVar(L"CVPORT", &rb) != RTNORM || rb.restype != RTSHORT) return AcDbObjectId();
    auto found = d.viewportIds.find(rb.resval.rint);
    return found == d.viewportIds.end() ? AcDbObjectId() : found->second;
}

Acad::ErrorStatus acedSetCurrentView(AcDbViewTableRecord* view, AcDbViewport* viewport) {
    if (!view) return Acad::eInvalidInput;
    Drawing& d = S().drawing;
    d.viewSet = true;
    // The record is copied, so lastView does not depend on the caller's object afterwards.
    d.lastView = *view;
    Record("setCurrentView " + Num(view->centerPoint().x) + " " + Num(view->centerPoint().y) + " " +
           Num(view->height()) + " " + Num(view->width()) + (viewport ? " viewport" : ""));
    return Acad::eOk;
}

int acedTrans(const ads_point point, const resbuf* from, const resbuf* to, int displacement, ads_point result) {
    if (!point || !from || !to || !result || from->restype != RTSHORT || to->restype != RTSHORT) return RTERROR;
    Record("trans " + std::to_string(from->resval.rint) + " " + std::to_string(to->resval.rint));
    // The display system of the fake is the world's; the UCS is the variables'.
    const AcGeVector3d x = PointVar(L"UCSXDIR").asVector(), y = PointVar(L"UCSYDIR").asVector();
    AcGeMatrix3d ucs;
    // A displacement has no origin to shift by. With UCSORG (10,0,0) and world axes, the point
    // (1,2,3) from 1 to 0 becomes (11,2,3), but as a displacement it stays (1,2,3).
    ucs.setCoordSystem(displacement ? AcGePoint3d() : PointVar(L"UCSORG"), x, y, x.crossProduct(y));
    AcGePoint3d p(point[0], point[1], point[2]);
    // Code 1 is the UCS; any other code is taken as world coordinates. The result is written only
    // at the end, so it may be the same array as the point.
    if (from->resval.rint == 1) p = ucs * p;
    if (to->resval.rint == 1) p = ucs.inverse() * p;
    result[0] = p.x;
    result[1] = p.y;
    result[2] = p.z;
    return RTNORM;
}

int acedGetPoint(const ads_point, const ACHAR* prompt, ads_point result) {
    const std::wstring shown = prompt ? prompt : L"";
    S().printed += shown;
    Record("getpoint " + Escaped(shown));
    if (!result) return RTERROR;
    // With no scripted answer left the prompt counts as cancelled.
    if (S().pointAnswers.empty()) return RTCAN;
    const PointAnswer answer = S().pointAnswers.front();
    S().pointAnswers.pop_front();
    // The answer is used up whatever its result, but the caller's point is written only for
    // RTNORM.
    if (answer.result == RTNORM) {
        result[0] = answer.point.x;
        result[1] = answer.point.y;
        result[2] = answer.point.z;
    }
    return answer.result;
}

}  // extern "C"
