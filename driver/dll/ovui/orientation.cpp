// The panel windows for the connected device: the button page of the device's layout,
// the dialogs and the frame, created once; the dialogs' reset hooks and the check marks
// of the panel menu.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>
#include "hvtini.h"
#include "hvtsrvres.h"
#include "ovuiapp.h"

bool COvuiApp::CreateButtonPage() { return presenter_.CreateButtonPage(device.type); }

void COvuiApp::SetOrientation() {
    LogText(L"OvUi->SetOrientation: About to create windows.\n");
    if (windowsCreated) {
        LogText(L"OvUi->SetOrientation: Already exists, not changing.\n");
        return;
    }
    CreateButtonPage();
    // The dialogs, then the frame under the tray window; the page moves into the frame.
    if (presenter_.CreateWindows(shell_.tray.Hwnd(), deviceRow)) windowsCreated = 1;
    LogText(L"SetOrientation: B4 ResetAppNameBox call\n");
    LogText(currentApp);
    ResetAppNameBox();
    LogText(L"SetOrientation: After ResetAppNameBox call\n");
    ResetDialogControls();
    ConfigToGUI();
    UpdateBeepsMenu();
    UpdateLedsMenu();
    UpdateLogFileMenu();
    EmptyOrientationHook();
    if (panelShown) ShowPanel();
    LogText(L"OvUi->SetOrientation: Windows Created.\n");
}

void COvuiApp::ResetDialogControls() {
    if (!windowsCreated) return;
    for (int dialog = 0; dialog < OV_DIALOGS; ++dialog) {
        model_.ResetControls(dialog);
        presenter_.ResetControls(dialog);
    }
}

void COvuiApp::UpdateAutoSaveMenu() {
    if (!windowsCreated) return;
    model_.SetMenuMark(IDM_PANEL_AUTOSAVE, autoSave != 0);
    OvInitSetAutoSave(autoSave);
}

// The driver flags with one of the layer's switches written into them.
static void WriteFlag(COvuiApp& app, uint32_t OvCtlFlags::*field, int value) {
    if (app.table.OvCtlGetFlags) app.table.OvCtlGetFlags(&app.flags);
    app.flags.*field = value ? 1 : 0;
    if (app.table.OvCtlSetFlags) app.table.OvCtlSetFlags(&app.flags);
}

void COvuiApp::UpdateBeepsMenu() {
    if (!windowsCreated) return;
    model_.SetMenuMark(IDM_PANEL_BEEPS, !beepsDisabled);
    WriteFlag(*this, &OvCtlFlags::beepsDisabled, beepsDisabled);
}

void COvuiApp::UpdateLedsMenu() {
    if (!windowsCreated) return;
    model_.SetMenuMark(IDM_PANEL_LEDS, !ledsDisabled);
    WriteFlag(*this, &OvCtlFlags::ledsDisabled, ledsDisabled);
}

void COvuiApp::UpdateLogFileMenu() {
    if (!windowsCreated) return;
    if (table.OvCtlGetFlags) table.OvCtlGetFlags(&flags);
    model_.SetMenuMark(IDM_PANEL_LOG, flags.logMask != 0);
}
