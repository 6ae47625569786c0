// The drawing records: one settings record per drawing file and viewport, one of them
// current (appstate.h), selected whenever the user opens or switches a drawing or
// changes the viewport; a new record classifies the drawing as flat or a volume and
// puts the rotation centre at the centre of its extents. Main thread only.
#pragma once
#include "acadhost.h"

namespace acadkvo {

struct DrawingRecord;

// The record of the drawing and viewport becomes current, made with defaults when
// there is none.
void SelectDrawingRecord(const wchar_t* name, int viewport);
// 1 when a box of these sizes is a volume, 0 when it is flat (one size below the other
// two by the flatness ratio, or a zero size).
int IsVolume(double a, double b, double c);
// The record's motion mode (and the motion dimension) from the drawing's extents.
void ClassifyDrawingMotionMode(DrawingRecord* record);
// The current record's rotation centre back to the centre of the extents.
void ResetRotationCenter();

// The hooks of the application's messages and reactors.
void SelectLoadedDrawingRecords();                     // a drawing was loaded
void SelectDocumentRecord(AcApDocument* document);     // a document was created or activated
void SelectLayoutRecord();                             // the layout was switched
void SelectViewportRecord(Adesk::Boolean success);     // a system variable changed

// Frees every record of the list and makes the start-up record current again.
void FreeDrawingRecords();

// KVO_ROTPOINT.
void PickRotationCenter();

}  // namespace acadkvo
