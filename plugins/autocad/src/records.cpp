/*
 * Settings are kept by drawing name and viewport in one list in the application state, and
 * app.current points at the entry in force. SelectDrawingRecord finds or makes the entry; the
 * hooks further down call it, some of them after checking that the name or viewport differs. A new
 * entry has to be current before its rotation centre is set, because that step writes through
 * app.current.
 */
#include "records.h"
#include <string.h>
#include <wchar.h>
#include "appstate.h"
#include "cmdstate.h"
#include "configdialog.h"
#include "eventwindow.h"
#include "viewcontext.h"

namespace acadkvo {

namespace {

const wchar_t* CurrentName() { return App().current->name; }

AcApDocument* CurrentDocument() {
    AcApDocManager* manager = acDocManagerPtr();
    return manager ? manager->curDocument() : nullptr;
}

const wchar_t* NameOf(const AcApDocument* document) {
    const wchar_t* name = document ? document->fileName() : nullptr;
    return name ? name : L"";
}

// A new rotation centre of the current record, given in the UCS: kept in world
// coordinates, shown in the dialog and on the command line, and handed to the current
// view's record.
void SetRotationCentre(AcGePoint3d c, uint8_t automatic) {
    // The same variable is input and output, which works because UcsToWorld finishes the product
    // before it assigns.
    UcsToWorld(c, &c);
    DrawingRecord& record = *App().current;
    record.rotationCentre = c;
    record.automaticCentre = automatic;
    ShowRotationPoint();
    acutPrintf(L"\n[%s] New Rotation Center: (%+f, %+f, %+f)\n", kMaker, c.x, c.y, c.z);
    if (ViewContext* record = FindRecordForView(acedGetAcadDwgView())) record->rotationCentre = c;
}

void SelectCurrentDocumentRecord() {
    AcApDocument* document = CurrentDocument();
    if (document) SelectDrawingRecord(NameOf(document), GetCurrentViewport());
}

}  // namespace

void SelectDrawingRecord(const wchar_t* name, int viewport) {
    AppState& app = App();
    DrawingRecord* found = nullptr;
    // There is no early exit, so of two equal entries the later one would win; names are compared
    // with case.
    for (DrawingRecord* r : app.records)
        if (r->viewport == viewport && wcscmp(r->name, name) == 0) found = r;
    if (found) {
        app.current = found;
        app.rotationEnabled = found->motionMode;
    } else {
        DrawingRecord* r = new DrawingRecord();
        app.records.push_back(r);
        app.current = r;
        wcsncpy(r->name, name, 1023);
        // wcsncpy writes no terminator when the name fills all 1023 places.
        r->name[1023] = 0;
        r->viewport = GetCurrentViewport();
        r->tileMode = GetSysVarShort(L"TILEMODE");
        r->navigationMode = viewport == 1 ? 2 : 1;
        r->automaticCentre = 1;
        r->autoFire = 1;
        r->autoRegen = 0;
        ResetRotationCenter();
        ClassifyDrawingMotionMode(r);
        ResetScales();
    }
    // With a zero sync code nothing is sent and the flag marks the scales as still owed.
    if (app.driverSyncCode != 0) {
        app.current->scalesPending = 0;
        SendScales();
    } else {
        app.current->scalesPending = 1;
    }
    if (app.configDialog) PostMessageW(app.configDialog, WM_USER + 1, 0, 0);
}

// With a ratio of 100, sizes 1000, 1000 and 5 are flat since 500 is below both others, while 1000,
// 1000 and 10 are a volume since 1000 is not below 1000. A rod of 1000, 5 and 5 is a volume too,
// because neither small size is small against the other.
int IsVolume(double a, double b, double c) {
    if (a * b * c == 0.0) return 0;
    const double k = App().flatnessRatio;
    if (k * a < b && k * a < c) return 0;
    if (k * b < a && k * b < c) return 0;
    if (k * c < a && k * c < b) return 0;
    return 1;
}

void ClassifyDrawingMotionMode(DrawingRecord* record) {
    const AcDbDatabase* db = WorkingDatabase();
    if (!db || !record) return;
    const AcGeVector3d s = ExtentSizes(db);
    const uint8_t volume = IsVolume(s.x, s.y, s.z) ? 1 : 0;
    record->motionMode = volume;
    App().motionDimension = volume;
}

void ResetRotationCenter() {
    const AcDbDatabase* db = WorkingDatabase();
    if (!db) return;
    SetRotationCentre(ExtentsCentre(db), 1);
}

void PickRotationCenter() {
    ads_point picked = {0.0, 0.0, 0.0};
    const int result =
        acedGetPoint(nullptr, L"\n[Marovin] Pick a new rotation center (or hit [Enter] for reset)\n", picked);
    if (result == RTNONE) {
        ResetRotationCenter();
        return;
    }
    if (result == RTNORM) SetRotationCentre(AcGePoint3d(picked[0], picked[1], picked[2]), 0);
}

void SelectLoadedDrawingRecords() {
    AcApDocManager* manager = acDocManagerPtr();
    AcApDocumentIterator* it = manager ? manager->newAcApDocumentIterator() : nullptr;
    if (!it) return;
    // The name is compared with the record made current by the turn before, not with the one at
    // the start: with A current and B, A, C open, all three are selected in turn and C stays
    // current.
    for (; !it->done(); it->step()) {
        const wchar_t* name = NameOf(it->document());
        if (wcscmp(name, CurrentName()) != 0) SelectDrawingRecord(name, GetCurrentViewport());
    }
    delete it;
}

void SelectDocumentRecord(AcApDocument* document) {
    if (!document) return;
    const wchar_t* name = NameOf(document);
    if (wcscmp(name, CurrentName()) != 0) SelectDrawingRecord(name, GetCurrentViewport());
}

void SelectLayoutRecord() { SelectCurrentDocumentRecord(); }

void SelectViewportRecord(Adesk::Boolean success) {
    if (success && GetCurrentViewport() != App().current->viewport) SelectCurrentDocumentRecord();
}

void FreeDrawingRecords() {
    AppState& app = App();
    for (DrawingRecord* record : app.records) delete record;
    app.records.clear();
    // The start-up record is part of the application state and not of the list, so current stays
    // valid after the deletes.
    app.current = &app.startupRecord;
}

}  // namespace acadkvo
