// The navigation hold: what the motion command keeps open on the current view while
// the device moves it. A hold records the view, viewport and document it works on and
// prepares the view (model space: the graphics view in interactive mode, or the flat
// view record; paper space: the document locked and the viewport open for write); each
// batch of motion first checks that none of that changed; Escape puts the view back;
// the end closes everything and, when asked, posts the stop-motion message.
//
// BeginNavigationHold -> (CheckNavigationHold, ApplyMotionToView or
// ApplyPaperSpaceMotion)* -> [RestoreModelView / RestorePaperView] -> EndModelHold /
// EndPaperHold. The hold's fields are in the application state. Main thread only,
// inside the command KVO_MOTION; never begun or ended from inside another hold.
#pragma once
#include <stdint.h>
#include "acadhost.h"

namespace acadkvo {

struct ViewContext;

// Reasons of CheckNavigationHold.
enum HoldCheck {
    kHoldValid = 0,
    kHoldViewChanged = 1,      // no drawing view, or not the held one
    kHoldNoContext = 2,
    kHoldHostFault = 3,
    kHoldViewportChanged = 4,  // CVPORT is not the held one
    kHoldNowModel = 5,         // CVPORT not 1 in a paper-space hold
    kHoldViewportIdChanged = 6,
    kHoldGsViewChanged = 7,
    kHoldDocumentChanged = 8,
    kHoldNoDocument = 9,
    kHoldNowPaper = 10,        // CVPORT 1 in a model-space hold
};

// The current drawing view's record, made when missing; null without a drawing view.
ViewContext* FindViewContext();
// The hold's kind (1 model space, 2 paper space), or 0 when none could begin.
int BeginNavigationHold();
// The second half of the begin; false when the hold had to be abandoned.
bool PrepareHeldView(AcGsView* view, ViewContext* record);
// 0 while the hold is still valid (record: the view's context), else the reason.
int CheckNavigationHold(ViewContext** record);
void EndModelHold(int post, ViewContext* record);
void EndPaperHold(int post, ViewContext* record);
void RestoreModelView(ViewContext* record);
void RestorePaperView(ViewContext* record);
// Pans and zooms the open paper-space viewport (the rotations are not used).
void ApplyPaperSpaceMotion(const int32_t s[6], ViewContext* record);

}  // namespace acadkvo
