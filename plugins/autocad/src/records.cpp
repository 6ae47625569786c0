#include "records.h"
#include "appstate.h"

namespace acadkvo {

void SelectLoadedDrawingRecords() {}

void SelectDocumentRecord(AcApDocument*) {}

void SelectLayoutRecord() {}

void SelectViewportRecord(Adesk::Boolean) {}

void FreeDrawingRecords() {
    AppState& app = App();
    for (DrawingRecord* record : app.records) delete record;
    app.records.clear();
    app.current = &app.startupRecord;
}

void PickRotationCenter() {}

}  // namespace acadkvo
