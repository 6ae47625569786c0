#include "navmath.h"
#include <math.h>
#include "appstate.h"
#include "loopmessages.h"
#include "viewcontext.h"

namespace acadkvo {

namespace {

enum Turn { kTilt, kTurn, kRoll };

// The rotation of the camera about the target by angle, on the host and in the copy;
// then the pan that brings the rotation centre back to its place on the screen.
void RotateCamera(AcGsView* view, Turn kind, double angle, ViewContext& ctx) {
    AppState& app = App();
    if (app.translationOnly || angle == 0.0) return;
    const AcGeVector3d direction = ctx.target - ctx.position;
    AcGeVector3d axis;
    switch (kind) {
    case kTilt:
        view->orbit(0.0, angle);
        axis = ctx.up.crossProduct(direction);
        break;
    case kTurn:
        view->orbit(angle, 0.0);
        axis = ctx.up;
        break;
    case kRoll:
        view->roll(angle);
        axis = direction;
        break;
    }
    app.viewRotated = 1;
    const AcGeMatrix3d r = AcGeMatrix3d::rotation(angle, axis, AcGePoint3d::kOrigin);
    const AcGeVector3d targetShift = r * ctx.target - ctx.target;
    if (kind != kTurn) ctx.up = r * ctx.up;
    if (kind != kRoll) ctx.position = r * ctx.position - targetShift;
    AcGeMatrix3d& m = ctx.viewingMatrix;
    m = m * r.transpose();
    m.setTranslation(m.translation() + m * targetShift);
    // How far the turn moved the rotation centre in eye coordinates (x right, y up, z
    // towards the viewer); the pan moves the camera by that much (forward is -z), so the
    // centre is back where it was, in depth too (which a perspective view shows).
    const AcGeVector3d delta = m * ((r * ctx.rotationCentre - ctx.rotationCentre) - targetShift);
    PanView(view, -delta.x, -delta.y, delta.z, ctx);
}

// The flat drawing's view record: centre moved, size scaled, made current.
void MoveFlatView(double dx, double dy, double dz, ViewContext& ctx) {
    AppState& app = App();
    AcDbViewTableRecord& record = ctx.viewRecord;
    AcGePoint2d c = record.centerPoint();
    c.x += dx;
    c.y += dy;
    record.setCenterPoint(c);
    const double height = ctx.fieldHeight;
    const double h = height - height * dz;
    double q = 1.0;
    if (h > 0.0) {
        q = h / height;
        if (height < 1e-6 && q < 1.0) q = 1.0;
    }
    ctx.fieldHeight *= q;
    ctx.fieldWidth *= q;
    record.setHeight(ctx.fieldHeight);
    record.setWidth(ctx.fieldWidth);
    acedSetCurrentView(&record, nullptr);
    if (app.zeroMotionSeen) {
        app.zeroMotionSeen = 0;
        PostStopMotion();
    }
}

}  // namespace

void ApplyMotionToView(const int32_t s[6], ViewContext& ctx) {
    AppState& app = App();
    const float* k = app.scaleMirror;
    const double dx = -s[0] * (double)k[0] * ctx.fieldWidth / 6000.0;
    const double dy = -s[1] * (double)k[1] * ctx.fieldHeight / 6000.0;
    const double dz = s[2] * (double)k[2] / 2400.0;
    const double rx = s[3] * (double)k[3] / 2000.0;
    const double ry = -s[4] * (double)k[4] / 2000.0;
    const double rz = s[5] * (double)k[5] / 2000.0;
    if (!app.volumeNavigation) {
        MoveFlatView(dx, dy, dz, ctx);
        return;
    }
    // A hold whose graphics view the host could not give has nothing to drive.
    AcGsView* view = app.holdGsView;
    if (!view) return;
    if (app.rotationEnabled) {
        const int handled = RotateViewAboutAxis(view, rx, ry, rz, ctx);
        if (!handled) {
            RollView(view, rz, ctx);
            TurnView(view, ry, ctx);
            TiltView(view, rx, ctx);
        } else if (app.orbitUp) {
            TiltView(view, rx, ctx);
        }
    }
    PanView(view, dx, dy, 0.0, ctx);
    ZoomView(view, dz, ctx);
    view->update();
}

void PanView(AcGsView* view, double a, double b, double c, ViewContext& ctx) {
    view->dolly(a, b, c);
    const AcGeVector3d d = ctx.target - ctx.position;
    const AcGeVector3d v = ctx.up.crossProduct(d).normal() * a - ctx.up * b - d.normal() * c;
    ctx.target -= v;
    ctx.position -= v;
    AcGeMatrix3d& m = ctx.viewingMatrix;
    m.setTranslation(m.translation() + m * v);
}

void ZoomView(AcGsView* view, double d, ViewContext& ctx) {
    const double f = exp(d);
    view->zoom(f);
    ctx.fieldHeight /= f;
    ctx.fieldWidth /= f;
}

void TiltView(AcGsView* view, double angle, ViewContext& ctx) { RotateCamera(view, kTilt, angle, ctx); }
void TurnView(AcGsView* view, double angle, ViewContext& ctx) { RotateCamera(view, kTurn, angle, ctx); }
void RollView(AcGsView* view, double angle, ViewContext& ctx) { RotateCamera(view, kRoll, angle, ctx); }

int RotateViewAboutAxis(AcGsView* view, double rx, double ry, double rz, ViewContext& ctx) {
    // The turn of the camera the free rotation would make, in eye coordinates.
    const AcGeVector3d w(-rx, ry, -rz);
    if (w.length() == 0.0) return 1;
    const AcGeVector3d& a = ctx.rotationAxis;
    const double length = a.length();
    if (length == 0.0) return 0;
    const AcGeMatrix3d& m = ctx.viewingMatrix;
    // Its part about the axis, the turn about the axis as the eye sees it, and that as
    // angles about the eye's z, y and x axes (e = Rz(gamma) Ry(beta) Rx(alpha)).
    const double theta = (m * (a / length)).dotProduct(w);
    const AcGeMatrix3d q = AcGeMatrix3d::rotation(theta, a);
    AcGeMatrix3d l = m;
    l.setTranslation(AcGeVector3d());
    const AcGeMatrix3d e = l * q.transpose() * l.transpose();
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    e.getCoordSystem(origin, x, y, z);
    const double alpha = atan2(y.z, z.z);
    const double beta = atan2(-x.z, sqrt(x.x * x.x + x.y * x.y));
    const double gamma = atan2(x.y, x.x);
    // Roll turns the camera by -angle about the eye's z, turn by angle about its y, tilt
    // by -angle about its x, each about the axes the one before left: together e.
    RollView(view, -gamma, ctx);
    TurnView(view, beta, ctx);
    TiltView(view, -alpha, ctx);
    return 1;
}

}  // namespace acadkvo
