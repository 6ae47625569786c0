/*
 * Shows the readme and switches 2D viewing, with commandActive set while the user is being shown
 * or asked something.
 */
#include "smallcommands.h"
#include <stdio.h>
#include "appstate.h"
#include "options.h"
#include "settings.h"

namespace acadkvo {

void VersionCommand() { App().commandActive = 0; }

void ReadmeCommand() {
    AppState& app = App();
    FILE* file = OpenReadme();
    if (!file) return;
    // Opening the file just proves that it is there; without it the command ends before
    // commandActive is set.
    fclose(file);
    app.commandActive = 1;
    ShowReadme();
    app.commandActive = 0;
}

void TwoDViewingCommand() {
    AppState& app = App();
    app.commandActive = 1;
    bool on = false;
    if (AskOnOff(L"2D Viewing Mode", &on)) {
        app.onlyVolumeModel = on ? 1 : 0;
        Settings().WriteDword(L"OnlyVolumeModel", (DWORD)app.onlyVolumeModel);
    }
    app.commandActive = 0;
}

}  // namespace acadkvo
