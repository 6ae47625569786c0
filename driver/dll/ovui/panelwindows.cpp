// The panel windows for the connected device: the button page of the device's layout,
// the dialogs and the frame, created once; the dialogs' reset hooks and the check marks
// of the panel menu.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>
#include "hvtini.h"
#include "hvtsrvres.h"
#include "ovuiapp.h"

bool COvuiApp::CreateButtonPage() { return presenter_.CreateButtonPage(model_.Device().type, shell_.tray.Hwnd()); }

void COvuiApp::SetOrientation() {
    LogText(L"OvUi->SetOrientation: About to create windows.\n");
    if (model_.WindowsCreated()) {
        LogText(L"OvUi->SetOrientation: Already exists, not changing.\n");
        return;
    }
    CreateButtonPage();
    // The dialogs, then the frame under the tray window; the page moves into the frame.
    if (presenter_.CreateWindows(shell_.tray.Hwnd(), model_.DeviceRow())) model_.SetWindowsCreated(true);
    LogText(L"SetOrientation: B4 ResetAppNameBox call\n");
    LogText(model_.CurrentApp());
    ResetAppNameBox();
    LogText(L"SetOrientation: After ResetAppNameBox call\n");
    ResetDialogControls();
    ConfigToGUI();
    UpdateBeepsMenu();
    UpdateLedsMenu();
    UpdateLogFileMenu();
    EmptyOrientationHook();
    if (model_.PanelShown()) ShowPanel();
    LogText(L"OvUi->SetOrientation: Windows Created.\n");
}

void COvuiApp::ResetDialogControls() {
    if (!model_.WindowsCreated()) return;
    for (int dialog = 0; dialog < OV_DIALOGS; ++dialog) {
        model_.ResetControls(dialog);
        presenter_.ResetControls(dialog);
    }
}

void COvuiApp::UpdateAutoSaveMenu() {
    model_.SetMenuMark(IDM_PANEL_AUTOSAVE, model_.AutoSave() != 0);
    OvInitSetAutoSave(model_.AutoSave());
}

// The driver flags with one of the layer's switches written into them.
static void WriteFlag(OvServerLink& server, uint32_t OvCtlFlags::*field, int value) {
    if (server.table.OvCtlGetFlags) server.table.OvCtlGetFlags(&server.flags);
    server.flags.*field = value ? 1 : 0;
    if (server.table.OvCtlSetFlags) server.table.OvCtlSetFlags(&server.flags);
}

void COvuiApp::UpdateBeepsMenu() {
    if (!model_.WindowsCreated()) return;
    model_.SetMenuMark(IDM_PANEL_BEEPS, !model_.BeepsDisabled());
    WriteFlag(server_, &OvCtlFlags::beepsDisabled, model_.BeepsDisabled());
}

void COvuiApp::UpdateLedsMenu() {
    if (!model_.WindowsCreated()) return;
    model_.SetMenuMark(IDM_PANEL_LEDS, !model_.LedsDisabled());
    WriteFlag(server_, &OvCtlFlags::ledsDisabled, model_.LedsDisabled());
}

void COvuiApp::UpdateLogFileMenu() {
    if (!model_.WindowsCreated()) return;
    if (server_.table.OvCtlGetFlags) server_.table.OvCtlGetFlags(&server_.flags);
    model_.SetMenuMark(IDM_PANEL_LOG, server_.flags.logMask != 0);
}

void COvuiApp::SetLogFile(bool on) {
    if (server_.table.OvCtlGetFlags) server_.table.OvCtlGetFlags(&server_.flags);
    server_.flags.logMask = on ? 0xFFFFFFFFu : 0;
    if (server_.table.OvCtlSetFlags) server_.table.OvCtlSetFlags(&server_.flags);
}
