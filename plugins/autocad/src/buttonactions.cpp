/*
 * Turns device buttons and typed commands into view commands, the configuration dialog, a motion
 * dimension switch or a layout reset. In model space a table keyed by device type and button
 * number picks the action; paper space passes some buttons on to that table and handles the layout
 * reset itself. The commands at the end post a button number to the application, set the motion
 * dimension directly, or ask for the Orbit Up mode, which excludes Screen Center Rotation.
 */
#include "buttonactions.h"
#include "appstate.h"
#include "cmdstate.h"
#include "configdialog.h"
#include "hold.h"
#include "hvtdata.h"
#include "link.h"
#include "options.h"
#include "settings.h"
#include "viewcontext.h"

namespace acadkvo {

namespace {

// What a device button does in model space.
enum Action { kNone, kView, kConfig, kDimension };

struct ButtonRow {
    int deviceType;
    int button;
    Action action;
    const wchar_t* text;
};

// The same number can mean different things on two devices: button 8 switches the dimension on the
// first and sends the left view on the second. A pair that is not listed does nothing.
const ButtonRow kButtons[] = {
    {OV_DEVICE_TACTIMO_PLUS, 1, kView, L"'-view _top\n"},
    {OV_DEVICE_TACTIMO_PLUS, 2, kView, L"'-view _left\n"},
    {OV_DEVICE_TACTIMO_PLUS, 3, kView, L"'-view _right\n"},
    {OV_DEVICE_TACTIMO_PLUS, 4, kView, L"'-view _front\n"},
    {OV_DEVICE_TACTIMO_PLUS, 5, kView, L"'_zoom _extents\n"},
    {OV_DEVICE_TACTIMO_PLUS, 6, kConfig, nullptr},
    {OV_DEVICE_TACTIMO_PLUS, 8, kDimension, nullptr},
    {OV_DEVICE_HELMORA, 7, kView, L"'-view _top\n"},
    {OV_DEVICE_HELMORA, 8, kView, L"'-view _left\n"},
    {OV_DEVICE_HELMORA, 9, kView, L"'-view _right\n"},
    {OV_DEVICE_HELMORA, 10, kView, L"'-view _front\n"},
    {OV_DEVICE_HELMORA, 15, kView, L"'_zoom _extents\n"},
    {OV_DEVICE_HELMORA, 16, kConfig, nullptr},
    {OV_DEVICE_HELMORA, 20, kDimension, nullptr},
};

AcApDocument* CurrentDocument() {
    AcApDocManager* manager = acDocManagerPtr();
    return manager ? manager->curDocument() : nullptr;
}

// A device button posted to the application while the command runs.
void PostButton(int button) {
    AppState& app = App();
    app.commandActive = 1;
    PostButtonToSelf(app, button);
    app.commandActive = 0;
}

void WriteSetting(const wchar_t* name, int value) { Settings().WriteDword(name, (DWORD)value); }

}  // namespace

int IsViewButton(int button) { return button >= 2 && button <= 4 ? 1 : 0; }

void SendViewCommand(const wchar_t* text) {
    AcApDocManager* manager = acDocManagerPtr();
    AcApDocument* document = CurrentDocument();
    // CurrentDocument gives null when there is no manager, so the document test also guards the
    // calls on manager. With input pending the text is dropped, not kept for later.
    if (!document || manager->inputPending(document) != 0) return;
    manager->sendStringToExecute(document, text, false, true, false);
}

void ModelButtonAction(int button) {
    AppState& app = App();
    for (const ButtonRow& row : kButtons) {
        // Both device type and button must match, and the first such row ends the search, so a
        // second row for the same pair would never be reached.
        if (row.deviceType != app.deviceType || row.button != button) continue;
        switch (row.action) {
        case kView: SendViewCommand(row.text); break;
        case kConfig: ShowConfigDialogModal(); break;
        case kDimension: app.motionDimension = app.motionDimension ? 0 : 1; break;
        default: break;
        }
        return;
    }
}

void PaperButtonAction(int button, ViewContext* context) {
    // These buttons go through the model-space table, so their effect depends on the device: on
    // OV_DEVICE_TACTIMO_PLUS, 5 zooms to the extents and 6 opens the dialog.
    if (button >= 5 && button <= 7) ModelButtonAction(button);
    if (button != 8) return;
    ResetLayout(context);
    acutPrintf(L"\n[%s] reset layout\n", kMaker);
}

void ResetLayout(ViewContext*) {
    const AcDbObjectId id = acedGetCurViewportObjectId();
    AcApDocManager* manager = acDocManagerPtr();
    AcApDocument* document = CurrentDocument();
    if (!acdbHostApplicationServices() || id.isNull() || !document) return;
    // The document is locked before the viewport is opened for write, and the unlock below runs
    // whether or not the open succeeds.
    manager->lockDocument(document, AcAp::kWrite, nullptr, nullptr, true);
    AcDbViewport* viewport = nullptr;
    if (acdbOpenObject(viewport, id, AcDb::kForWrite) == Acad::eOk && viewport) {
        AcDbExtents extents;
        viewport->getGeomExtents(extents);
        const AcGePoint3d& min = extents.minPoint();
        const AcGePoint3d& max = extents.maxPoint();
        // The view is centred on the middle of the extents and made a quarter higher than they
        // are, which leaves a margin. Extents from (0,0) to (200,100) give the centre (100,50) and
        // the height 125.
        viewport->setViewCenter(AcGePoint2d(min.x + (max.x - min.x) / 2.0, min.y + (max.y - min.y) / 2.0));
        viewport->setViewHeight((max.y - min.y) * 1.25);
        viewport->updateDisplay();
        // The viewport is closed while the document is still locked; the write access must not
        // outlast the lock.
        viewport->close();
    }
    manager->unlockDocument(document);
    if (CView* view = acedGetAcadDwgView()) {
        // InvalidateRect only marks the window as needing paint; UpdateWindow then has it painted
        // at once.
        InvalidateRect(view->GetSafeHwnd(), nullptr, FALSE);
        UpdateWindow(view->GetSafeHwnd());
    }
}

void ResetCenterCommand() { PostButton(2); }
void AxisCommand() { PostButton(3); }
void CenterCommand() { PostButton(4); }
void SensDecCommand() { PostButton(5); }
void SensIncCommand() { PostButton(6); }
void SensDefCommand() { PostButton(7); }
void ResetCommand() { PostButton(8); }
// These two set the value where the device button flips it, so running one twice changes nothing
// more.
void TwoDMotionCommand() { App().motionDimension = 0; }
void ThreeDMotionCommand() { App().motionDimension = 1; }

void OrbitModeOff() {
    AppState& app = App();
    // When the mode is already off, nothing is printed and no setting is written.
    if (!app.orbitMode) return;
    acutPrintf(L"\n[%s] Screen Center Rotation turned off\n", kMaker);
    app.orbitMode = 0;
    WriteSetting(L"OrbitMode", 0);
}

void OrbitUpCommand() {
    AppState& app = App();
    app.commandActive = 1;
    bool on = false;
    // When AskOnOff returns false, the mode, the axis and the setting all stay as they were;
    // commandActive is still cleared at the end.
    if (AskOnOff(L"Orbit Up Mode", &on)) {
        if (on) {
            // Screen Center Rotation goes off before Orbit Up goes on, so the two are not left on
            // together by this command.
            OrbitModeOff();
            app.orbitUp = 1;
            WriteSetting(L"OrbitUp", 1);
            ViewContext* record = FindViewContext();
            // Viewport 1 is paper space, where no axis is set; the mode itself is on and stored
            // all the same.
            if (record && GetCurrentViewport() != 1) {
                AcGePoint3d top, origin;
                UcsToWorld(AcGePoint3d(0.0, 0.0, 1.0), &top);
                UcsToWorld(AcGePoint3d(0.0, 0.0, 0.0), &origin);
                // Subtracting the transformed origin leaves the direction of the user system's Z
                // axis without its position. For an unturned system at (5,5,0) this is (5,5,1) -
                // (5,5,0) = (0,0,1).
                record->rotationAxis = top - origin;
                const AcGeVector3d& a = record->rotationAxis;
                acutPrintf(L"\n[%s] Rotation axis set at: (%3.2lf,%3.2lf,%3.2lf)\n", kMaker, a.x, a.y, a.z);
            }
        } else {
            app.orbitUp = 0;
            WriteSetting(L"OrbitUp", 0);
            if (ViewContext* record = FindViewContext()) {
                // The zero vector replaces the axis set when the mode was turned on. The setting
                // has already been written, so it is stored even when there is no view record.
                record->rotationAxis = AcGeVector3d(0.0, 0.0, 0.0);
                acutPrintf(L"\n[%s] Rotation axis reseted\n", kMaker);
            }
        }
    }
    app.commandActive = 0;
}

}  // namespace acadkvo
