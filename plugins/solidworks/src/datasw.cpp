/*
 * Starts the collection with a record for the host's active view, if there is one, and appends
 * records for later view windows.
 */
#include "datasw.h"
#include "swhost.h"

namespace vlnsw {

CDataSW::CDataSW(IDispatch* app) : CViewRecords(DocViewRecord()) {
    if (!app) return;
    swhost::ActiveViewInfo active;
    if (FAILED(swhost::ReadActiveView(app, &active)) || !active.doc || !active.view) return;
    // Add only appends; Select then loads the entry into the working copy.
    Add(active.window, static_cast<DWORD>(active.type));
    Select(active.window);
}

int CDataSW::Add(HWND window, DWORD documentType) {
    DocViewRecord r;
    r.window = window;
    r.documentType = documentType;
    records_.push_back(r);
    return 1;
}

}  // namespace vlnsw
