// The drawing records: one settings record per drawing file and viewport, one of them
// current (appstate.h), selected whenever the user opens or switches a drawing or
// changes the viewport. Main thread only.
#pragma once
#include "acadhost.h"

namespace acadkvo {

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
