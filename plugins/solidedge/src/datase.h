// The per-window records: each host window keeps its own rotation centre, rotation axis,
// centroid and in-place placement across window switches.
//
// CDataSEList holds one CDataSE per window and a working copy of the active window's
// record, the current record, which the motion, command and pick code read and change
// directly. Select and Remove write the current record back into the list first; so do
// window activations. Host user-interface thread only.
#pragma once
#include <windows.h>
#include "cadkit/viewrecords.h"

// The window handle that stands for "no window" (a current record before any selection).
const HWND kNoWindow = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

struct CDataSE {
    HWND window;            // the key
    int RotationPointSet;   // the rotation point was picked
    int RotationAxisSet;    // the rotation axis was picked
    int documentType;       // the window's SE document type
    int InPlace;            // a part edited in place; Placement is valid
    double RotationPoint[3];
    double RotationAxis[3];  // unit axis, or zero for free rotation
    double Centroid[3];
    double Placement[16];    // 4x4 row-major, translation in elements 12 to 14
};

class CDataSEList : public cadkit::CViewRecords<CDataSE> {
public:
    CDataSEList();

    // Appends a record (refuses kNoWindow): rotation point = the placement's translation
    // when in place with a placement, else the origin. Does not look for an existing
    // record of the handle (callers check with Contains).
    int Add(HWND window, int documentType, int inPlace, const double* placement);
    int Contains(HWND window) const { return CViewRecords::Contains(window) ? 1 : 0; }
    // Writes the current record back, then loads the record of the window; 0 for
    // kNoWindow or a window not in the list (the current record stays as it was).
    int Select(HWND window) { return SelectRecord(window) ? 1 : 0; }
    // Writes the current record back, then removes the window's record.
    int Remove(HWND window) {
        RemoveRecord(window);
        return 1;
    }
    // Removes every record whose window is no longer a window (the current record stays).
    int Purge() {
        PurgeRecords(false);
        return 1;
    }
};
