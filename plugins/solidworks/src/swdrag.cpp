// The motion handler's services in assemblies and drawings: the drag of the one
// selected component with the host's drag operator (and its collision detection as the
// options ask), the automatic centre of rotation of a part or an assembly, and the move
// of the one selected drawing view.
#include <math.h>
#include <algorithm>
#include "swapp.h"
#include "swhost.h"
#include "swmath.h"

namespace vlnsw {

namespace {

const long kAllBodies = 65535;
const long kUpdateAfterDrag = 4;
const long kDrawingViewSelection = 12;

// Drops the references of a drag but leaves dragOk as it was. After the end of a drag DragPart
// therefore depends on its test for a null component to refuse further motion.
void ReleaseDrag(PartDragState* drag) {
    drag->dragger.Reset();
    drag->component.Reset();
    drag->collisionSet.clear();
}

// The selection of a document; false when it cannot be read.
bool SelectionOf(IDispatch* document, comkit::ComPtr<IDispatch>* manager) {
    return SUCCEEDED(swhost::Doc(document).SelectionManager(manager)) && *manager;
}

// The component may be dragged: it is edited through nothing, not suppressed and not
// fixed.
bool Movable(IDispatch* component) {
    swhost::Component c(component);
    comkit::ComPtr<IDispatch> sub;
    long state = 0;
    bool fixed = false;
    // Each query must succeed: a component whose state or fixing cannot be read counts as not
    // movable.
    return SUCCEEDED(c.SubObject(&sub)) && !sub && SUCCEEDED(c.State(&state)) && state != 3 && state != 4 &&
           SUCCEEDED(c.IsFixed(&fixed)) && !fixed;
}

}  // namespace

// Returns 1 once a drag is open and 0 on each refusal. The dragger and component reach link->drag
// only at the end, so a refusal halfway leaves no half-made drag there for DragPart to use.
int CSwtestApp::StartPartDrag(CVlnObj* link, IDispatch* document) {
    if (!mouseHook_ || !link || !host_) return 0;
    PartDragState& drag = link->drag;
    // EndPartDrag works on link_->drag, so this relies on the link passed in being the object's
    // own.
    if (drag.dragger) EndPartDrag(document);

    comkit::ComPtr<IDispatch> manager, component;
    if (!SelectionOf(document, &manager)) return 0;
    swhost::Selection selection(manager.Get());
    long count = 0;
    if (FAILED(selection.Count(&count)) || count != 1) return 0;
    if (FAILED(selection.Component(1, &component)) || !component) return 0;
    // EndPartDrag later hands this point to MarkPoint, so each new drag starts it at the origin.
    std::fill(drag.dragCentre, drag.dragCentre + 3, 0.0);
    if (FAILED(selection.HoldItem(1)) || !Movable(component.Get())) return 0;

    comkit::ComPtr<IDispatch> dragger;
    if (FAILED(swhost::Doc(document).DragOperator(&dragger)) || !dragger) return 0;
    swhost::Dragger d(dragger.Get());
    std::vector<comkit::ComPtr<IDispatch>> collisionSet;
    // The sound, smart mates and stop options take effect only inside this block, with collision
    // checking on. A setting the host refuses abandons the start.
    if (options_.CheckCollision) {
        if (FAILED(d.SetCollisionDetection(true))) return 0;
        if (options_.HearClashes && FAILED(d.SetCollisionSound(true))) return 0;
        if (options_.SmartMates && FAILED(d.SetSmartMates(true))) return 0;
        // Failing to list the components is tolerated, and the drag goes on without a collision
        // set; failing to hand over a list that was read is not.
        if (SUCCEEDED(swhost::Doc(document).Components(true, &collisionSet))) {
            if (FAILED(d.SetCollisionSet(collisionSet, true, options_.StopOnCollision != 0)) ||
                FAILED(d.SetCheckCollisionSet(true)))
                return 0;
        }
    }
    bool ok = false;
    if (FAILED(d.AddComponent(component.Get(), &ok)) || !ok) return 0;
    // Only a failing call stops the start here. If the call succeeds but ok is false, the drag is
    // stored with dragOk 0, this method returns 1, and DragPart then answers 1 without moving
    // anything.
    if (FAILED(d.BeginDrag(&ok))) return 0;
    drag.dragger = dragger;
    drag.component = component;
    drag.collisionSet = std::move(collisionSet);
    drag.dragOk = ok ? 1 : 0;
    return 1;
}

int CSwtestApp::DragPart(CVlnObj* link, IDispatch* document, const ScaledMotion& motion, const double view[16]) {
    PartDragState& drag = link->drag;
    // A drag the host has refused is no error: further motion is swallowed until a new drag
    // starts.
    if (!drag.dragOk) return 1;
    if (!drag.component || !host_) return 0;
    double x[16], moved[16];
    // The transform is read afresh for each step, so the motion adds to where the component stands
    // now and not to where the drag began.
    if (FAILED(swhost::Component(drag.component.Get()).Transform(x))) return 0;
    ComposeMove(moved, x, motion.t, motion.r, view);
    swhost::App app(host_.Get());
    // The drag operator is given the change and not the target, so the delta is the inverse of the
    // old transform multiplied by the new one. Without rotation, going from x = 10 to x = 12 gives
    // a delta that moves by 2.
    comkit::ComPtr<IDispatch> before, after, inverse, delta;
    if (FAILED(app.CreateTransform(x, &before)) || !before || FAILED(app.CreateTransform(moved, &after)) || !after ||
        FAILED(swhost::Transform(before.Get()).Inverse(&inverse)) || !inverse ||
        FAILED(swhost::Transform(inverse.Get()).Multiply(after.Get(), &delta)) || !delta)
        return 0;
    bool ok = false;
    HRESULT hr = swhost::Dragger(drag.dragger.Get()).Drag(delta.Get(), &ok);
    // A step that fails or is refused closes the drag for all later steps; the document update
    // below thus runs once, at that moment. A refusal in a successful call still returns 1.
    drag.dragOk = SUCCEEDED(hr) && ok ? 1 : 0;
    if (!drag.dragOk) {
        bool updated = false;
        swhost::Doc(document).Update(kUpdateAfterDrag, &updated);
    }
    return SUCCEEDED(hr) ? 1 : 0;
}

// May be called with no drag open: the host calls are then skipped and the release changes
// nothing. A null document only leaves out the marking of the point.
int CSwtestApp::EndPartDrag(IDispatch* document) {
    if (!link_) return 1;
    PartDragState& drag = link_->drag;
    if (drag.dragger) {
        bool ok = false;
        swhost::Dragger(drag.dragger.Get()).EndDrag(&ok);
    }
    if (drag.component) {
        swhost::Component(drag.component.Get()).SetHighlight(0);
        comkit::ComPtr<IDispatch> manager;
        if (document && SelectionOf(document, &manager)) swhost::Selection(manager.Get()).MarkPoint(1, drag.dragCentre);
    }
    ReleaseDrag(&drag);
    return 1;
}

// A return of 0 leaves centre unwritten. A part gives the middle of its bounding box, an assembly
// the mean of its components' box centres weighted by box volume.
int CSwtestApp::ComputeAutoCentre(IDispatch* document, long type, double centre[3]) {
    swhost::Doc doc(document);
    if (type == SW_DOC_PART) {
        std::vector<double> box;
        long status = 0;
        if (FAILED(doc.PartBox(kAllBodies, &box, &status))) return 0;
        // A nonzero status counts as an answer and not as a failure: the centre becomes the
        // origin.
        if (status != 0) {
            std::fill(centre, centre + 3, 0.0);
            return 1;
        }
        if (box.size() < 6) return 0;
        // The box holds one corner in 0 to 2 and the opposite one in 3 to 5: (0,0,0, 4,2,6) gives
        // (2,1,3).
        for (int i = 0; i < 3; ++i) centre[i] = (box[i] + box[3 + i]) * 0.5;
        return 1;
    }
    if (type != SW_DOC_ASSEMBLY) return 0;
    std::vector<comkit::ComPtr<IDispatch>> components;
    if (FAILED(doc.Components(true, &components)) || components.empty()) return 0;
    double weighted[3] = {0, 0, 0}, volume = 0;
    for (const comkit::ComPtr<IDispatch>& component : components) {
        double box[6];
        bool has = false;
        if (!component || FAILED(swhost::Component(component.Get()).Box(box, &has)) || !has) continue;
        // The absolute value keeps the weight positive whichever corner comes first. A flat box
        // weighs nothing. Volumes 1 at x = 0 and 3 at x = 4 give a centre at 12 / 4 = 3.
        const double v = fabs((box[3] - box[0]) * (box[4] - box[1]) * (box[5] - box[2]));
        for (int i = 0; i < 3; ++i) weighted[i] += v * (box[i] + box[3 + i]) * 0.5;
        volume += v;
    }
    // Written as a negated comparison so that a NaN volume is refused too; zero would lead to a
    // division by zero, and an overflowed sum is caught by isfinite.
    if (!(volume > 0) || !isfinite(volume)) return 0;
    for (int i = 0; i < 3; ++i) centre[i] = weighted[i] / volume;
    return 1;
}

int CSwtestApp::MoveDrawingView(IDispatch* document, const ScaledMotion& motion) {
    comkit::ComPtr<IDispatch> manager, object;
    if (!SelectionOf(document, &manager)) return 0;
    swhost::Selection selection(manager.Get());
    long count = 0, type = 0;
    if (FAILED(selection.Count(&count)) || count != 1 || FAILED(selection.Type(1, &type)) ||
        type != kDrawingViewSelection || FAILED(selection.Object(1, &object)))
        return 0;
    comkit::ComPtr<IDispatch> viewObject = swhost::As(object.Get(), DIID_DSwDrawingView);
    if (!viewObject) return 0;
    swhost::DrawingView view(viewObject.Get());
    bool ok = false;
    // With ScaleConstant set only x and y are applied and motion.t[2] is dropped; otherwise the
    // three-number position takes the z motion as well.
    if (!options_.ScaleConstant) {
        double p[3];
        if (FAILED(view.Position3(p))) return 0;
        for (int i = 0; i < 3; ++i) p[i] += motion.t[i];
        if (motion.t[0] == 0 && motion.t[1] == 0 && motion.t[2] != 0) {
            // A move along z alone is not seen as a move: the view goes aside first.
            const double aside[3] = {p[0] + 1.0, p[1], p[2]};
            // The outcome of this step is ignored: p already contains the motion, and the call
            // below both brings the view to its target and decides ok.
            view.SetPosition3(aside, &ok);
        }
        if (FAILED(view.SetPosition3(p, &ok))) ok = false;
    } else {
        double p[2];
        if (FAILED(view.Position2(p))) return 0;
        p[0] += motion.t[0];
        p[1] += motion.t[1];
        if (FAILED(view.SetPosition2(p, &ok))) ok = false;
    }
    swhost::Doc(document).Redraw();
    return ok ? 1 : 0;
}

}  // namespace vlnsw
