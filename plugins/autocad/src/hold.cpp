/*
 * Takes, checks and releases a hold on the current viewport for the length of a motion.
 * BeginNavigationHold notes the document, viewport and view in the application state and answers
 * kind 1 for model space, 2 for paper space or 0 for failure. CheckNavigationHold compares those
 * notes with the host's present state, and EndModelHold or EndPaperHold gives back what was taken.
 * Restoring the saved view has to come before the matching end call, which forgets the view or
 * closes the viewport. Calls into the host that take or check the hold run under HostGuard.
 */
#include "hold.h"
#include "appstate.h"
#include "cmdstate.h"
#include "hostguard.h"
#include "loopmessages.h"
#include "viewcontext.h"

namespace acadkvo {

namespace {

// The graphics view of the viewport, asked a second time when the first answer is none.
AcGsView* GsViewOf(int viewport) {
    AcGsView* view = acgsGetGsView(viewport, true);
    return view ? view : acgsGetGsView(viewport, true);
}

void RepaintDrawingView() {
    const CView* view = App().drawingView;
    const HWND window = view ? view->GetSafeHwnd() : nullptr;
    if (!window) return;
    // Marks the whole view without erasing its background; UpdateWindow then paints at once and
    // does not wait for the message loop.
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// Leaves holdKind alone; the end functions set it to 0 themselves.
void ForgetHold(AppState& app) {
    app.drawingView = nullptr;
    app.holdDocument = nullptr;
    app.holdGsView = nullptr;
    app.holdViewport = -1;
}

// Paper space: the viewport's layer is unlocked for good, and the viewport upgraded to
// write, in one transaction of the document.
void UnlockViewportLayer(AppState& app) {
    AcTransactionManager* transactions = app.holdDocument->transactionManager();
    if (!transactions) return;
    // Both objects are opened through this transaction, and ending it commits the unlocked layer.
    transactions->startTransaction();
    AcDbObject* object = nullptr;
    if (transactions->getObject(object, app.holdViewportId, AcDb::kForRead) == Acad::eOk && object) {
        AcDbEntity* viewport = dynamic_cast<AcDbEntity*>(object);
        AcDbObject* layerObject = nullptr;
        if (viewport &&
            transactions->getObject(layerObject, viewport->layerId(), AcDb::kForWrite) == Acad::eOk && layerObject) {
            if (AcDbLayerTableRecord* layer = AcDbLayerTableRecord::cast(layerObject)) layer->setIsLocked(false);
            layerObject->close();
        }
        object->upgradeOpen();
    }
    transactions->endTransaction();
}

int BeginHold() {
    AppState& app = App();
    AcApDocManager* manager = acDocManagerPtr();
    if (!manager || manager->documentCount() == 0) return 0;
    // Also stores the drawing view in the application state, which CheckHold later compares with
    // the host's current view.
    ViewContext* record = FindViewContext();
    if (!record) return 0;
    app.holdViewport = GetCurrentViewport();
    // CVPORT 1 is paper space and gives kind 2; any other number gives kind 1.
    app.holdKind = app.holdViewport == 1 ? 2 : 1;
    app.holdDocument = manager->curDocument();
    app.holdViewportId = acedGetCurViewportObjectId();
    if (!app.holdDocument) return 0;
    // Only volume navigation in model space works on a graphics view. Otherwise the pointer stays
    // null, which PrepareHeldView accepts.
    if (app.holdKind == 1 && app.volumeNavigation) app.holdGsView = GsViewOf(app.holdViewport);
    if (app.holdKind == 2) UnlockViewportLayer(app);
    // Done before the motion changes anything, so undo has the starting view to go back to.
    acgsWriteViewToUndoController(app.holdViewport);
    if (!PrepareHeldView(app.holdGsView, record)) return 0;
    return app.holdKind;
}

// The first difference found ends the check and names the reason. The record is handed out only
// when everything still matches.
int CheckHold(ViewContext** record) {
    AppState& app = App();
    AcApDocManager* manager = acDocManagerPtr();
    if (!manager || manager->documentCount() == 0) return kHoldNoDocument;
    CView* view = acedGetAcadDwgView();
    if (!view || view != app.drawingView) return kHoldViewChanged;
    ViewContext* found = FindRecordForView(view);
    if (!found) return kHoldNoContext;
    const int viewport = GetCurrentViewport();
    if (viewport != app.holdViewport) return kHoldViewportChanged;
    if (viewport == 1 && app.holdKind == 1) return kHoldNowPaper;
    if (viewport != 1 && app.holdKind == 2) return kHoldNowModel;
    if (manager->curDocument() != app.holdDocument) return kHoldDocumentChanged;
    // Asked for again because the host can replace a viewport's graphics view, and the held
    // pointer must not be used after that.
    if (app.holdKind == 1 && app.volumeNavigation && GsViewOf(viewport) != app.holdGsView) return kHoldGsViewChanged;
    if (acedGetCurViewportObjectId() != app.holdViewportId) return kHoldViewportIdChanged;
    *record = found;
    return kHoldValid;
}

}  // namespace

ViewContext* FindViewContext() {
    ViewContext* record = nullptr;
    auto find = [&record] {
        CView* view = acedGetAcadDwgView();
        if (!view) return;
        App().drawingView = view;
        record = FindRecordForView(view);
        if (record) return;
        // A view seen for the first time gets its own context, appended and initialised here;
        // later calls find it again.
        record = AppendViewContext();
        InitViewContext(record, view, AcGePoint3d::kOrigin, AcGeVector3d());
    };
    return HostGuard(find) ? record : nullptr;
}

int BeginNavigationHold() {
    AppState& app = App();
    // With onlyVolumeModel off, volume navigation is always on; with it on, the drawing decides.
    app.volumeNavigation = app.onlyVolumeModel ? IsThreeDimensionalDrawing(nullptr) : 1;
    int kind = 0;
    auto begin = [&kind] { kind = BeginHold(); };
    // A host fault and a refused hold end alike: the fields are reset, so a half-taken hold is not
    // mistaken for a real one.
    if (!HostGuard(begin) || kind == 0) {
        app.holdViewport = -1;
        app.holdKind = 0;
        app.holdGsView = nullptr;
        app.holdDocument = nullptr;
        return 0;
    }
    return kind;
}

bool PrepareHeldView(AcGsView* view, ViewContext* record) {
    AppState& app = App();
    if (app.holdKind == 1) {
        if (!app.volumeNavigation) {
            LoadViewFromSystemVariables(record);
            return true;
        }
        if (!view) return true;   // no graphics view: nothing to prepare
        // In orbit mode the view turns about its own target, so that point replaces the record's
        // centre before the view is loaded.
        if (app.orbitMode) record->rotationCentre = view->target();
        LoadViewFromGsView(record, view);
        // Needs its counterpart endInteractivity, which EndModelHold calls.
        view->beginInteractivity(0.0);
        return true;
    }
    AcApDocManager* manager = acDocManagerPtr();
    // On success the lock outlives this function until EndPaperHold. The failure path has to
    // unlock here, because BeginNavigationHold then sets the kind to 0 and EndPaperHold would
    // return at once.
    manager->lockDocument(app.holdDocument, AcAp::kWrite, nullptr, nullptr, true);
    AcDbViewport* viewport = nullptr;
    if (acdbOpenObject(viewport, app.holdViewportId, AcDb::kForRead) != Acad::eOk || !viewport) {
        manager->unlockDocument(app.holdDocument);
        return false;
    }
    LoadViewFromViewport(record, viewport);
    // The read access must end first, since an object open for reading cannot also be opened for
    // writing.
    viewport->close();
    acdbOpenObject(app.openViewport, app.holdViewportId, AcDb::kForWrite);
    // The old value is saved only when the icon was visible, and EndPaperHold restores it under
    // the same condition.
    if (record->ucsIconVisible) record->savedUcsIcon = (short)SetUcsIcon(0);
    return true;
}

int CheckNavigationHold(ViewContext** record) {
    *record = nullptr;
    int code = kHoldHostFault;
    auto check = [&code, record] { code = CheckHold(record); };
    // After a fault the record is nulled again, so the caller never gets one along with a failed
    // check.
    if (!HostGuard(check)) {
        *record = nullptr;
        return kHoldHostFault;
    }
    return code;
}

void EndModelHold(int post, ViewContext* record) {
    AppState& app = App();
    if (app.holdKind == 1) {
        if (app.volumeNavigation) {
            if (app.holdGsView) app.holdGsView->endInteractivity();
            app.holdKind = 0;
            // Copies the camera reached in the graphics view into the viewport, so the viewport
            // keeps the view after the hold. The repaint follows it to show the result.
            if (app.holdGsView) acgsSetViewParameters(app.holdViewport, app.holdGsView, app.viewRotated != 0, true, false);
            RepaintDrawingView();
        } else {
            if (record) SetSysVarShort(L"UCSICON", record->savedUcsIcon);
            app.holdKind = 0;
        }
    }
    if (post) PostStopMotion();
    ForgetHold(app);
}

void EndPaperHold(int post, ViewContext* record) {
    AppState& app = App();
    // Does nothing for a model hold or when no hold is left, so a repeated call is harmless.
    if (app.holdKind != 2) return;
    if (AcApDocManager* manager = acDocManagerPtr()) manager->unlockDocument(app.holdDocument);
    if (record && record->ucsIconVisible) SetSysVarShort(L"UCSICON", record->savedUcsIcon);
    // The viewport has been open for writing since PrepareHeldView; closing it ends that access,
    // and the pointer is nulled so later calls skip it.
    if (app.openViewport) app.openViewport->close();
    app.openViewport = nullptr;
    RepaintDrawingView();
    if (post) PostStopMotion();
    ForgetHold(app);
    app.holdKind = 0;
}

void RestoreModelView(ViewContext* record) {
    AcGsView* view = App().holdGsView;
    // EndModelHold clears this pointer, so a call after it changes nothing.
    if (!view || !record) return;
    view->setView(record->savedPosition, record->savedTarget, record->savedUp, record->savedFieldWidth,
                  record->savedFieldHeight, record->savedPerspective ? AcGsView::kPerspective : AcGsView::kParallel);
}

void RestorePaperView(ViewContext* record) {
    AcDbViewport* viewport = App().openViewport;
    if (!viewport || !record) return;
    viewport->setViewCenter(record->savedPaperCentre);
    viewport->setViewHeight(record->savedPaperHeight);
    viewport->updateDisplay();
}

// Movement is relative to the visible height, so a push feels the same at any zoom. With height
// 10, scale 1 and s[0] at 256, the centre moves 256 * 10 / 20 / 256 = 0.5, a twentieth of the
// height.
void ApplyPaperSpaceMotion(const int32_t s[6], ViewContext* record) {
    const AppState& app = App();
    if (!record) return;
    const float* k = app.scaleMirror;
    double h = record->paperHeight;
    record->paperCentre.x -= s[0] * h / 20.0 * k[0] / 256.0;
    record->paperCentre.y -= s[1] * h / 20.0 * k[1] / 256.0;
    AcDbViewport* viewport = app.openViewport;
    if (viewport) viewport->setViewCenter(record->paperCentre);
    // The height changes only after both pan steps have used the old one. The divisor is 128, so
    // zoom acts twice as strongly as panning: s[2] at 128 with scale 1 takes a height of 10 to
    // 9.5.
    h -= s[2] * h / 20.0 * k[2] / 128.0;
    record->paperHeight = h;
    // The record has already moved by now, even when no viewport is open to show it.
    if (!viewport) return;
    viewport->setViewHeight(h);
    viewport->updateDisplay();
}

}  // namespace acadkvo
