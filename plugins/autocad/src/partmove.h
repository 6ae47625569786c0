// The part-moving command velarion_asmpart ("Part Move/View"): the user selects drawing
// objects, and the device then moves them instead of the view -- translations across
// the screen, rotations about their common centre -- in a message loop of the command's
// own on AutoCAD's main window, until a key, a click or the stop-motion message ends it.
// Escape and the release of device button 1 put the objects back where they were.
//
// One run: PartMoveCommand -> CollectPartMoveSelection -> PartMoveMessage per message
// (MoveParts -> TransformParts; RestoreParts) -> FreePartMoveSelection. The factor of
// the moves (App().partMoveFactor) outlives the runs. Main thread only.
#pragma once
#include <windows.h>
#include "acadhost.h"

namespace acadkvo {

struct VelarionEvent;

struct PartMoveItem {
    PartMoveItem();
    uint8_t valid;          // the object could be opened at the start
    ads_name name;
    AcDbObjectId id;
    AcDbEntity* entity;     // open only during a step
    AcGeVector3d centre;    // of its extents at the start
};

struct PartMoveSelection {
    PartMoveSelection();
    unsigned int count;
    PartMoveItem* items;        // count + 1, the last a terminator
    AcGeVector3d centre;        // the pivot, moved by every translation
    AcGeMatrix3d eyeToWorld;    // the view's rotation, eye to world
    AcGeMatrix3d accumulated;   // every step so far
    double fieldWidth;          // of the view at the start
};

void PartMoveCommand();
// Null for an empty set.
PartMoveSelection* CollectPartMoveSelection(const ads_name set, int viewport, AcGsView* view);
int MoveParts(PartMoveSelection* selection, const VelarionEvent& event);
void TransformParts(PartMoveSelection* selection, AcGeMatrix3d step);
int RestoreParts(PartMoveSelection* selection);
// 1 when the message ends the loop, 0 to go on.
int PartMoveMessage(const MSG& message, PartMoveSelection* selection, AcGsView* view);
void FreePartMoveSelection(PartMoveSelection* selection);

}  // namespace acadkvo
