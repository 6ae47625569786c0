/*
 * Lets the device drag selected entities through the drawing. Each motion event becomes a small
 * rotation and translation, turned from eye to world coordinates and applied to every entity that
 * can be opened. The steps are also multiplied into one matrix, whose inverse undoes the whole run
 * at once. The pivot travels with the objects, so later rotations stay about their moved centre.
 * The command's loop owns the selection and frees it, along with the selection set, on every way
 * out of the loop.
 */
#include "partmove.h"
#include <math.h>
#include <new>
#include "appstate.h"
#include "cmdstate.h"
#include "link.h"
#include "loopmessages.h"
#include "viewcontext.h"
#include "vwmprotocol.h"

namespace acadkvo {

namespace {

// Powers of two, as the buttons halve and double: from 1.0, six presses reach either limit
// exactly, and the strict comparisons stop there.
const double kSmallestFactor = 0.015625;
const double kLargestFactor = 64.0;

// Rx(a.x) * Ry(a.y) * Rz(a.z).
AcGeMatrix3d RotationXYZ(const AcGeVector3d& a) {
    const double sx = sin(a.x), cx = cos(a.x), sy = sin(a.y), cy = cos(a.y), sz = sin(a.z), cz = cos(a.z);
    const double r[3][3] = {
        {cy * cz, -cy * sz, sy},
        {sx * sy * cz + cx * sz, cx * cz - sx * sy * sz, -sx * cy},
        {sx * sz - cx * sy * cz, cx * sy * sz + sx * cz, cx * cy},
    };
    // Starts as the identity; only the rotation part is overwritten, so the translation stays zero
    // until the caller sets it.
    AcGeMatrix3d m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.entry[i][j] = r[i][j];
    return m;
}

// Every item opened for write in turn, handed to step, closed.
template <class Step>
void ForEachOpenItem(PartMoveSelection* selection, Step step) {
    // An entity that cannot be opened is passed over without a message. The pointer in the item is
    // valid only while step runs.
    for (unsigned i = 0; i < selection->count; ++i) {
        PartMoveItem& item = selection->items[i];
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, item.id, AcDb::kForWrite, false) != Acad::eOk || !entity) continue;
        item.entity = entity;
        step(entity);
        entity->close();
        item.entity = nullptr;
    }
}

void UpdateView(AcGsView* view) {
    if (view) view->update();
}

// The objects back where they were, the view updated, the queued motion dropped.
void PutBack(PartMoveSelection* selection, AcGsView* view) {
    RestoreParts(selection);
    UpdateView(view);
    DrainMotionMessages();
}

}  // namespace

PartMoveItem::PartMoveItem() : valid(0), name{0, 0}, id(), entity(nullptr), centre() {}

PartMoveSelection::PartMoveSelection()
    : count(0), items(nullptr), centre(), eyeToWorld(), accumulated(), fieldWidth(0.0) {}

void PartMoveCommand() {
    AppState& app = App();
    if (!app.linkRecord) return;
    const int viewport = GetCurrentViewport();
    if (viewport == 1) {
        acutPrintf(L"\n[%s] Part Move/View command works only in ModelView\n", kMaker);
        return;
    }
    if (!IsThreeDimensionalDrawing(nullptr)) {
        acutPrintf(L"\n[%s] Part Move/View object is flat\n", kMaker);
        return;
    }
    acutPrintf(L"\n[%s] Part Move/View.\n", kMaker);
    ads_name set = {0, 0};
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return;
    LinkPostCommand(app.linkRecord, VWM_CMD_BEEP, 128);
    AcGsView* view = acgsGetGsView(viewport, true);
    // Without a graphics view there is no screen to move the objects across.
    PartMoveSelection* selection = view ? CollectPartMoveSelection(set, viewport, view) : nullptr;
    if (selection) {
        for (;;) {
            MSG msg;
            // Blocks until a message for the main window or one of its children arrives. The
            // result has three cases: 0 for WM_QUIT, -1 for an error, anything else a message.
            const BOOL got = GetMessageW(&msg, app.hostMainWindow, 0, 0);
            if (got == 0 || got == -1) {
                // WM_QUIT (or a failure): the objects stay moved, the quit goes on to
                // the host's own loop.
                DrainMotionMessages();
                if (got == 0) PostQuitMessage((int)msg.wParam);
                break;
            }
            if (PartMoveMessage(msg, selection, view)) break;
        }
        FreePartMoveSelection(selection);
    }
    acedSSFree(set);
    set[0] = set[1] = 0;
}

PartMoveSelection* CollectPartMoveSelection(const ads_name set, int, AcGsView* view) {
    Adesk::Int32 n = 0;
    if (acedSSLength(set, &n) != RTNORM || n <= 0) return nullptr;
    void* memory = acad_malloc(sizeof(PartMoveSelection));
    // One item more than the set holds, for the terminator. Both blocks are raw memory, so the
    // constructors are run in place below.
    void* itemMemory = acad_malloc(sizeof(PartMoveItem) * ((size_t)n + 1));
    if (!memory || !itemMemory) {
        acad_free(memory);
        acad_free(itemMemory);
        return nullptr;
    }
    PartMoveSelection* selection = new (memory) PartMoveSelection();
    selection->items = static_cast<PartMoveItem*>(itemMemory);
    for (Adesk::Int32 i = 0; i <= n; ++i) new (&selection->items[i]) PartMoveItem();
    selection->count = (unsigned)n;
    selection->fieldWidth = view->fieldWidth();
    AcGeMatrix3d rotation = view->viewingMatrix();
    // Without its translation the matrix is a pure rotation, and its transpose is then its
    // inverse, eye to world.
    rotation.setTranslation(AcGeVector3d());
    selection->eyeToWorld = rotation.transpose();
    for (Adesk::Int32 i = 0; i < n; ++i) {
        PartMoveItem& item = selection->items[i];
        acedSSName(set, i, item.name);
        acdbGetObjectId(item.id, item.name);
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, item.id, AcDb::kForWrite, false) != Acad::eOk || !entity) continue;
        AcDbExtents extents;
        entity->getGeomExtents(extents);
        item.centre = (extents.minPoint().asVector() + extents.maxPoint().asVector()) * 0.5;
        // Each object adds its share of the mean: two objects centred at x = 2 and x = 10 put the
        // pivot at 1 + 5 = 6.
        selection->centre += item.centre / (double)n;
        entity->close();
        item.valid = 1;
    }
    selection->accumulated.setToIdentity();
    return selection;
}

int MoveParts(PartMoveSelection* selection, const VelarionEvent& event) {
    const AppState& app = App();
    const int32_t* s = event.axes;
    const float* k = app.scaleMirror;
    const double f = app.partMoveFactor;
    const AcGeMatrix3d& e = selection->eyeToWorld;
    // In radians: 100 counts with factor and scale 1 give 0.1. The steps are small, so the order
    // of the three rotations hardly shows.
    const AcGeVector3d angles = e * AcGeVector3d(s[3], s[4], -s[5]) / 1000.0 * f * k[3];
    // At factor and scale 1, 7500 counts cross one field width and 750 a tenth of it, so the speed
    // on the screen is the same at any zoom.
    AcGeVector3d t = e * AcGeVector3d(s[0], s[1], -s[2]) / 7500.0 * f * selection->fieldWidth;
    t.x *= k[0];
    t.y *= k[1];
    t.z *= k[2];
    AcGeMatrix3d step = RotationXYZ(angles);
    step.setTranslation(t);
    TransformParts(selection, step);
    return 1;
}

void TransformParts(PartMoveSelection* selection, AcGeMatrix3d step) {
    // Both are copied first because step's translation is replaced next. Multiplying a vector uses
    // only the rotation part, so t does not enter step * c. Example: c = (10,0,0), t = (1,0,0) and
    // a quarter turn about z give the translation (11,-10,0), which takes the pivot to (11,0,0),
    // that is c + t.
    const AcGeVector3d c = selection->centre, t = step.translation();
    // About the pivot, then along t: p -> R (p - c) + c + t.
    step.setTranslation(c + t - step * c);
    selection->centre = c + t;
    // The newest step goes on the left because it acts after the earlier ones.
    selection->accumulated = step * selection->accumulated;
    // The host's own setting is remembered here and put back after the step.
    const bool bulletins = acdbAcisGetDeleteBulletins();
    acdbAcisSetDeleteBulletins(true);
    ForEachOpenItem(selection, [&step](AcDbEntity* entity) {
        entity->transformBy(step);
        entity->draw();
    });
    acdbAcisDeleteModelerBulletins();
    acdbAcisSetDeleteBulletins(bulletins);
}

int RestoreParts(PartMoveSelection* selection) {
    // The accumulated matrix is not reset, so this may run only once per selection; a second call
    // would move the objects again.
    const AcGeMatrix3d back = selection->accumulated.inverse();
    ForEachOpenItem(selection, [&back](AcDbEntity* entity) { entity->transformBy(back); });
    return 1;
}

int PartMoveMessage(const MSG& message, PartMoveSelection* selection, AcGsView* view) {
    AppState& app = App();
    const UINT m = message.message;
    if (m == WM_RBUTTONDOWN || m == WM_RBUTTONUP || m == WM_RBUTTONDBLCLK) {
        DrainMotionMessages();
        return 1;
    }
    // The release of the left button skips the classifier and goes on to the decoder like a device
    // message.
    if (m != WM_LBUTTONUP) {
        const int k = ClassifyLoopMessage(message);
        // Escape has to be picked out before the general end below, which leaves the objects where
        // they were moved.
        if (k == kLoopEnd && IsEscapeMessage(message)) {
            PutBack(selection, view);
            DrainMotionMessages();
            return 1;
        }
        if (k != kLoopHandle) {
            DrainMotionMessages();
            return 1;
        }
    }
    VelarionEvent event = {};
    switch (LinkDecode(app.linkRecord, message, &event)) {
    case kVelarionMotion:
        MoveParts(selection, event);
        UpdateView(view);
        // Motion that queued up while the objects were redrawn is dropped, so they do not lag
        // behind the device.
        DrainMotionMessages();
        return 0;
    case kVelarionButtonPress:
        if (event.button == 5 && app.partMoveFactor > kSmallestFactor) app.partMoveFactor /= 2.0;
        else if (event.button == 6 && app.partMoveFactor < kLargestFactor) app.partMoveFactor *= 2.0;
        else if (event.button == 7) app.partMoveFactor = 1.0;
        return 0;
    case kVelarionButtonRelease:
        // Button 1 acts on release; its press passes through the case above without effect.
        if (event.button != 1) return 0;
        PutBack(selection, view);
        return 1;
    default: {
        // This loop stands in for the host's, so everything else must be delivered here or the
        // main window would stop responding.
        MSG copy = message;
        TranslateMessage(&copy);
        DispatchMessageW(&copy);
        return 0;
    }
    }
}

void FreePartMoveSelection(PartMoveSelection* selection) {
    // Null is accepted. No destructors run; the memory came from acad_malloc and goes back the
    // same way.
    if (!selection) return;
    acad_free(selection->items);
    acad_free(selection);
}

}  // namespace acadkvo
