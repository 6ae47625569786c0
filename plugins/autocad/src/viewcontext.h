// The per-view navigation records: one ViewContext for every drawing view of AutoCAD,
// made on the view's first use and kept until the application is unloaded; the three
// ways a navigation hold fills one; and the drawing facts navigation depends on (the
// UCS, the extents' centre, whether the drawing is navigated in 3D). Main thread only.
#pragma once
#include <stdint.h>
#include "acadhost.h"

namespace acadkvo {

struct ViewContext {
    ViewContext();

    CView* view;                    // the key
    AcGePoint3d rotationCentre;     // centre of device rotations (world)
    AcGeVector3d rotationAxis;      // zero: free rotation
    // The graphics view as it was when the last hold began (for Escape).
    double savedFieldHeight, savedFieldWidth;
    uint8_t savedPerspective;
    AcGePoint3d savedPosition, savedTarget;
    AcGeVector3d savedUp;
    // The working copy of the camera, moved along with the graphics view.
    double fieldHeight, fieldWidth;
    uint8_t perspective;
    AcGePoint3d position, target;
    AcGeVector3d up;
    AcGeMatrix3d viewingMatrix;     // world to eye
    // The paper-space viewport's view during a hold, and as it began.
    double paperHeight, savedPaperHeight;
    AcGePoint2d paperCentre, savedPaperCentre;
    int ucsIconVisible;
    short savedUcsIcon;             // UCSICON before the hold switched the icon off
    AcDbViewTableRecord viewRecord; // the flat path's view
};

// The record of the view, or null.
ViewContext* FindRecordForView(CView* view);
// A new empty record, last in the list.
ViewContext* AppendViewContext();
void InitViewContext(ViewContext* record, CView* view, const AcGePoint3d& centre, const AcGeVector3d& axis);
// Destroys every record (at unload).
void ClearViewContexts();

void LoadViewFromGsView(ViewContext* record, AcGsView* view);
void LoadViewFromSystemVariables(ViewContext* record);
void LoadViewFromViewport(ViewContext* record, AcDbViewport* viewport);

// The working database, or null.
AcDbDatabase* WorkingDatabase();
// Of the database's extents: the sizes |extmax - extmin| per coordinate, and the centre.
AcGeVector3d ExtentSizes(const AcDbDatabase* db);
AcGePoint3d ExtentsCentre(const AcDbDatabase* db);
// A point of the current UCS in world coordinates: 1, or 0 (out untouched) without a
// working database.
int UcsToWorld(const AcGePoint3d& in, AcGePoint3d* out);
void ResetRotationPoint(ViewContext* record);
// 1 when the drawing is navigated in 3D; with a buffer, the extents' sizes.
int IsThreeDimensionalDrawing(double* sizes);
// A drawing has been loaded.
void DrawingLoaded();

}  // namespace acadkvo
