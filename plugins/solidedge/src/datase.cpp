/*
 * Appends zero-filled records to the per-window list, which starts out with a current record keyed
 * by no window.
 */
#include "datase.h"
#include <string.h>

namespace {

CDataSE EmptyRecord(HWND window, int documentType) {
    CDataSE r;
    memset(&r, 0, sizeof r);
    r.window = window;
    r.documentType = documentType;
    return r;
}

}  // namespace

CDataSEList::CDataSEList() : CViewRecords(EmptyRecord(kNoWindow, 5)) {}

int CDataSEList::Add(HWND window, int documentType, int inPlace, const double* placement) {
    if (window == kNoWindow) return 0;
    CDataSE r = EmptyRecord(window, documentType);
    r.InPlace = inPlace;
    if (inPlace && placement) {
        memcpy(r.Placement, placement, sizeof r.Placement);
        // Rotation then starts about the in-place part's own origin; without a placement the zeros
        // from EmptyRecord stay.
        memcpy(r.RotationPoint, placement + 12, sizeof r.RotationPoint);
    }
    records_.push_back(r);
    return 1;
}
