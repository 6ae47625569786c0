// The panel windows for the connected device: the button page of the device's layout,
// the dialogs and the frame, created once; the dialogs' reset hooks and the check marks
// of the panel menu.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>
#include "hvtini.h"
#include "hvtsrvres.h"
#include "ovuiapp.h"

bool COvuiApp::CreateButtonPage() { return presenter_.CreateButtonPage(model_.device.type, shell_.tray.Hwnd()); }

void COvuiApp::SetOrientation() {
    LogText(L"OvUi->SetOrientation: About to create windows.\n");
    if (model_.windowsCreated) {
        LogText(L"OvUi->SetOrientation: Already exists, not changing.\n");
        return;
    }
    CreateButtonPage();
    // The dialogs, then the frame under the tray window; the page moves into the frame.
    if (presenter_.CreateWindows(shell_.tray.Hwnd(), model_.deviceRow)) model_.windowsCreated = 1;
    LogText(L"SetOrientation: B4 ResetAppNameBox call\n");
    LogText(model_.currentApp);
    ResetAppNameBox();
    LogText(L"SetOrientation: After ResetAppNameBox call\n");
    ResetDialogControls();
    ConfigToGUI();
    UpdateBeepsMenu();
    UpdateLedsMenu();
    UpdateLogFileMenu();
    EmptyOrientationHook();
    if (model_.panelShown) ShowPanel();
    LogText(L"OvUi->SetOrientation: Windows Created.\n");
}

void COvuiApp::ResetDialogControls() {
    if (!model_.windowsCreated) return;
    for (int dialog = 0; dialog < OV_DIALOGS; ++dialog) {
        model_.ResetControls(dialog);
        presenter_.ResetControls(dialog);
    }
}

void COvuiApp::UpdateAutoSaveMenu() {
    model_.SetMenuMark(IDM_PANEL_AUTOSAVE, model_.autoSave != 0);
    OvInitSetAutoSave(model_.autoSave);
}

// The driver flags with one of the layer's switches written into them.
static void WriteFlag(OvServerLink& server, uint32_t OvCtlFlags::*field, int value) {
    if (server.table.OvCtlGetFlags) server.table.OvCtlGetFlags(&server.flags);
    server.flags.*field = value ? 1 : 0;
    if (server.table.OvCtlSetFlags) server.table.OvCtlSetFlags(&server.flags);
}

void COvuiApp::UpdateBeepsMenu() {
    if (!model_.windowsCreated) return;
    model_.SetMenuMark(IDM_PANEL_BEEPS, !model_.beepsDisabled);
    WriteFlag(server_, &OvCtlFlags::beepsDisabled, model_.beepsDisabled);
}

void COvuiApp::UpdateLedsMenu() {
    if (!model_.windowsCreated) return;
    model_.SetMenuMark(IDM_PANEL_LEDS, !model_.ledsDisabled);
    WriteFlag(server_, &OvCtlFlags::ledsDisabled, model_.ledsDisabled);
}

void COvuiApp::UpdateLogFileMenu() {
    if (!model_.windowsCreated) return;
    if (server_.table.OvCtlGetFlags) server_.table.OvCtlGetFlags(&server_.flags);
    model_.SetMenuMark(IDM_PANEL_LOG, server_.flags.logMask != 0);
}

void COvuiApp::SetLogFile(bool on) {
    if (server_.table.OvCtlGetFlags) server_.table.OvCtlGetFlags(&server_.flags);
    server_.flags.logMask = on ? 0xFFFFFFFFu : 0;
    if (server_.table.OvCtlSetFlags) server_.table.OvCtlSetFlags(&server_.flags);
}
