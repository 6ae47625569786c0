// CDataSW: one record per document view window (rotation centre, axis, sub-part
// movement, document type) and a working copy of the active view's record, which every
// user reads and writes. The working copy goes back into its entry at every switch and
// removal.
//
// Lifecycle: the add-in object creates it at start-up (with a record for the active
// view) and, at every document activation, adds a record for a new view window, selects
// it and purges the records of windows that are gone. On the host's user-interface
// thread only.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include "cadkit/viewrecords.h"

namespace vlnsw {

struct DocViewRecord {
    HWND window = nullptr;
    DWORD centrePointSet = 0;
    DWORD centreAxisSet = 0;
    DWORD subPartMovement = 0;
    DWORD documentType = 0;   // 1 part, 2 assembly, 3 drawing; 0 no document
    double centre[3] = {0, 0, 0};
    double axis[3] = {0, 0, 0};
    double autoCentre[3] = {0, 0, 0};
};

class CDataSW : public cadkit::CViewRecords<DocViewRecord> {
public:
    // Empty, the working copy on no window and type 0; with an active view of the host
    // (app may be null), a record for its window and type, selected.
    explicit CDataSW(IDispatch* app);
    virtual ~CDataSW() = default;

    // Appends a record of that window and type, every other field 0. Always 1.
    int Add(HWND window, DWORD documentType);
    // The working copy back into the entry of its window (when there is one), then the
    // entry of window into the working copy; false (working copy unchanged) when window
    // has no entry.
    bool Select(HWND window) { return SelectRecord(window); }
    // The working copy back as in Select, then the entry of window erased. Always 1.
    int Remove(HWND window) {
        RemoveRecord(window);
        return 1;
    }
    // Removes every entry whose window no longer exists. Always 1.
    int Purge() {
        PurgeRecords(true);
        return 1;
    }
};

}  // namespace vlnsw
