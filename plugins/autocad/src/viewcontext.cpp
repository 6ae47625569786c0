/*
 * Keeps the list of navigation records and converts what AutoCAD reports into what they store. A
 * record is appended empty and gets its view from InitViewContext; until then a search for that
 * view misses it. The three Load functions fill different fields of a record, each for another
 * kind of view. The extents helpers feed both the rotation centre and the choice between flat and
 * 3D navigation.
 */
#include "viewcontext.h"
#include <math.h>
#include "appstate.h"
#include "cmdstate.h"
#include "hold.h"
#include "records.h"
#include "settings.h"

namespace acadkvo {

namespace {

// Coordinate systems of acedTrans.
const short kWorld = 0;
const short kUcs = 1;
const short kDisplay = 2;

AcGePoint3d TransPoint(const AcGePoint3d& p, short from, short to) {
    resbuf a = {}, b = {};
    a.restype = b.restype = RTSHORT;
    a.resval.rint = from;
    b.resval.rint = to;
    const ads_point in = {p.x, p.y, p.z};
    // out starts as a copy of the input, so it holds defined values whatever acedTrans answers.
    ads_point out = {p.x, p.y, p.z};
    acedTrans(in, &a, &b, 0, out);
    return AcGePoint3d(out[0], out[1], out[2]);
}

AcGePoint3d PointVar(const wchar_t* name) {
    double v[3];
    GetSysVarPoint(name, v);
    return AcGePoint3d(v[0], v[1], v[2]);
}

AcGeVector3d VectorVar(const wchar_t* name) { return PointVar(name).asVector(); }

}  // namespace

// The pointer and the plain numbers are listed because they would otherwise start undefined.
ViewContext::ViewContext()
    : view(nullptr), savedFieldHeight(0.0), savedFieldWidth(0.0), savedPerspective(0), fieldHeight(0.0),
      fieldWidth(0.0), perspective(0), paperHeight(0.0), savedPaperHeight(0.0), ucsIconVisible(0), savedUcsIcon(0) {}

ViewContext* FindRecordForView(CView* view) {
    for (ViewContext* record : App().viewContexts)
        if (record->view == view) return record;
    return nullptr;
}

ViewContext* AppendViewContext() {
    ViewContext* record = new ViewContext;
    App().viewContexts.push_back(record);
    return record;
}

void InitViewContext(ViewContext* record, CView* view, const AcGePoint3d& centre, const AcGeVector3d& axis) {
    if (!record || !view) return;
    record->view = view;
    record->rotationCentre = centre;
    record->rotationAxis = axis;
}

void ClearViewContexts() {
    std::vector<ViewContext*>& list = App().viewContexts;
    for (ViewContext* record : list) delete record;
    list.clear();
}

void LoadViewFromGsView(ViewContext* r, AcGsView* view) {
    r->fieldHeight = view->fieldHeight();
    r->fieldWidth = view->fieldWidth();
    r->perspective = view->isPerspective() ? 1 : 0;
    r->position = view->position();
    r->target = view->target();
    r->up = view->upVector();
    // The saved set is copied from the working set, so both start the hold equal.
    r->savedFieldHeight = r->fieldHeight;
    r->savedFieldWidth = r->fieldWidth;
    r->savedPerspective = r->perspective;
    r->savedPosition = r->position;
    r->savedTarget = r->target;
    r->savedUp = r->up;
    r->viewingMatrix = view->viewingMatrix();
}

void LoadViewFromSystemVariables(ViewContext* r) {
    AcDbViewTableRecord& view = r->viewRecord;
    const AcGeVector3d x = VectorVar(L"UCSXDIR"), y = VectorVar(L"UCSYDIR");
    AcGeMatrix3d ucs;
    // VIEWDIR is given in the UCS. It is a direction, so the matrix needs the axes and no UCS
    // origin.
    ucs.setCoordSystem(AcGePoint3d::kOrigin, x, y, x.crossProduct(y));
    view.setViewDirection(ucs * VectorVar(L"VIEWDIR"));
    const double size = GetSysVarReal(L"VIEWSIZE");
    r->fieldHeight = size;
    view.setHeight(size);
    double screen[3];
    GetSysVarPoint(L"SCREENSIZE", screen);
    // The width follows from the height and the screen's shape: a view 100 high on a 1600 by 800
    // screen is 200 wide.
    r->fieldWidth = size * screen[0] / screen[1];
    view.setWidth(r->fieldWidth);
    // The view record takes its centre in display coordinates but its target in world coordinates,
    // hence the two different conversions.
    const AcGePoint3d centre = TransPoint(PointVar(L"VIEWCTR"), kUcs, kDisplay);
    view.setCenterPoint(AcGePoint2d(centre.x, centre.y));
    view.setLensLength(GetSysVarReal(L"LENSLENGTH"));
    view.setViewTwist(GetSysVarReal(L"VIEWTWIST"));
    view.setTarget(TransPoint(PointVar(L"TARGET"), kUcs, kWorld));
    view.setFrontClipDistance(GetSysVarReal(L"FRONTZ"));
    view.setBackClipDistance(GetSysVarReal(L"BACKZ"));
    view.setIsPaperspaceView(false);
    r->savedUcsIcon = (short)SetUcsIcon(0);
}

void LoadViewFromViewport(ViewContext* r, AcDbViewport* viewport) {
    r->paperHeight = r->savedPaperHeight = viewport->viewHeight();
    r->paperCentre = r->savedPaperCentre = viewport->viewCenter();
    r->ucsIconVisible = viewport->isUcsIconVisible() ? 1 : 0;
    r->savedUcsIcon = 1;
    r->perspective = viewport->isPerspectiveOn() ? 1 : 0;
}

AcDbDatabase* WorkingDatabase() {
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services ? services->workingDatabase() : nullptr;
}

AcGeVector3d ExtentSizes(const AcDbDatabase* db) {
    const AcGeVector3d d = db->extmax() - db->extmin();
    // The sizes stay positive even where extmin lies above extmax.
    return AcGeVector3d(fabs(d.x), fabs(d.y), fabs(d.z));
}

AcGePoint3d ExtentsCentre(const AcDbDatabase* db) {
    const AcGePoint3d min = db->extmin();
    // Extents from (0, 0, 0) to (10, 20, 4) give (5, 10, 2).
    return min + (db->extmax() - min) * 0.5;
}

int UcsToWorld(const AcGePoint3d& in, AcGePoint3d* out) {
    const AcDbDatabase* db = WorkingDatabase();
    if (!db) return 0;
    const AcGeVector3d x = db->ucsxdir(), y = db->ucsydir();
    AcGeMatrix3d ucs;
    // With the origin at (10, 0, 0), x along world Y and y along world -X, the UCS point (2, 3, 0)
    // becomes (7, 2, 0).
    ucs.setCoordSystem(db->ucsorg(), x, y, x.crossProduct(y));
    *out = ucs * in;
    return 1;
}

void ResetRotationPoint(ViewContext* record) {
    AppState& app = App();
    // Orbit Up is switched off and stored even when there is no record or database to reset.
    if (app.orbitUp) {
        acutPrintf(L"\n[%s] Orbit Up turned off\n", kMaker);
        app.orbitUp = 0;
        Settings().WriteDword(L"OrbitUp", 0);
    }
    const AcDbDatabase* db = WorkingDatabase();
    if (!db || !record) return;
    record->rotationCentre = ExtentsCentre(db);
    record->rotationAxis = AcGeVector3d();
}

int IsThreeDimensionalDrawing(double* sizes) {
    const AcDbDatabase* db = WorkingDatabase();
    // Without a database the drawing counts as 3D and sizes is left unfilled.
    if (!db) return 1;
    if (sizes) {
        const AcGeVector3d s = ExtentSizes(db);
        sizes[0] = s.x;
        sizes[1] = s.y;
        sizes[2] = s.z;
    }
    // The answer is the stored dimension, which a command or button can have switched; the sizes
    // are not tested again.
    return App().motionDimension;
}

void DrawingLoaded() {
    if (ViewContext* record = FindViewContext()) ResetRotationPoint(record);
    const AcDbDatabase* db = WorkingDatabase();
    if (!db) return;
    const AcGeVector3d s = ExtentSizes(db);
    App().motionDimension = IsVolume(s.x, s.y, s.z) ? 1 : 0;
}

}  // namespace acadkvo
