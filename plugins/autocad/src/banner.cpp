#include <shlwapi.h>
#include <wchar.h>
#include "appstate.h"
#include "options.h"

namespace acadkvo {

bool ShowBanner() {
    AppState& app = App();
    app.startupRecord = DrawingRecord();
    app.current = &app.startupRecord;
    const wchar_t* module = acedGetAppName();
    wcsncpy(app.appFolder, module ? module : L"", 1023);
    app.appFolder[1023] = 0;
    PathRemoveFileSpecW(app.appFolder);
    return true;
}

}  // namespace acadkvo
