// The host's graphics view of a model-space viewport (AcGsView) and the calls that get
// one, write its view back to the viewport and record the view for undo.
//
// The camera: a position looking at a target with an up vector, showing a field of the
// given width and height at the target, in parallel or perspective projection. The
// viewing matrix maps world coordinates to the camera's (eye) coordinates.
//
// The operations the application moves the camera with, in the camera's terms (right =
// the unit vector of (target - position) x up, forward = the unit of (target -
// position)):
// - dolly(x, y, z): position and target move by x * right + y * up + z * forward;
// - orbit(x, y): the position turns about the target, first by x about the up vector,
//   then by y about up x (target - position), which turns the up vector too;
// - roll(angle): the up vector turns by angle about (target - position);
// - zoom(factor): the field's width and height are divided by factor.
// Angles in radians, right-hand rule. update() shows the view as it now is; between
// beginInteractivity and endInteractivity the host draws it for quick feedback.
//
// acgsGetGsView gives the view of a viewport (by its CVPORT number), made when missing
// if asked, or null; the view belongs to the host. Host's main thread only.
#pragma once
#include "acbase.h"
#include "gegeom.h"

class AcGsView {
public:
    enum Projection {
        kParallel = 0,
        kPerspective = 1,
    };

    virtual AcGePoint3d position() const = 0;
    virtual AcGePoint3d target() const = 0;
    virtual AcGeVector3d upVector() const = 0;
    virtual double fieldWidth() const = 0;
    virtual double fieldHeight() const = 0;
    virtual bool isPerspective() const = 0;
    virtual AcGeMatrix3d viewingMatrix() const = 0;

    virtual void setView(const AcGePoint3d& position, const AcGePoint3d& target, const AcGeVector3d& upVector,
                         double fieldWidth, double fieldHeight, Projection projection) = 0;
    virtual void dolly(double x, double y, double z) = 0;
    virtual void orbit(double x, double y) = 0;
    virtual void roll(double angle) = 0;
    virtual void zoom(double factor) = 0;
    virtual void update() = 0;
    virtual bool beginInteractivity(double frameRate) = 0;
    virtual void endInteractivity() = 0;

protected:
    virtual ~AcGsView() {}
};

extern "C" {
AcGsView* acgsGetGsView(int viewportNumber, bool createIfNone);
// The view's camera becomes the viewport's view (regenerated and rescaled when asked).
bool acgsSetViewParameters(int viewportNumber, const AcGsView* view, bool regenRequired, bool rescaleRequired,
                           bool syncRequired);
// The viewport's present view becomes one step of the undo list.
bool acgsWriteViewToUndoController(int viewportNumber);
}
