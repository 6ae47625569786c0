// The panel and the current configuration kept in step: the model derives one from the
// other, the layer tells the device and the application what follows.
#include <string.h>
#include "hvtini.h"
#include "ovuiapp.h"

void COvuiApp::GuiChecksToConfig() { ShowDeviceFilterState(model_.ChecksToConfig()); }

// The device shows the filter state with its LEDs and display icons.
void COvuiApp::ShowDeviceFilterState(int state) {
    if (state < 0 || !server_.table.OvCtlOutOfBand) return;
    ZiHvtEvent e;
    memset(&e, 0, sizeof(e));
    e.type = ZI_EVENT_OUT_OF_BAND;
    e.u.outOfBand.subCommand = OV_OOB_FILTER_STATE;
    e.u.outOfBand.args[0] = (uint8_t)state;
    server_.table.OvCtlOutOfBand(&e);
}

void COvuiApp::GuiSlidersToConfig() {
    model_.SlidersToConfig([this](int axis) {
        const float* sens = model_.Config().Get()->sensBegUser[model_.DeviceRow()];
        if (axis < 0) services_->SyncScaleOverall(sens[TL_SENS_VALUES - 1]);
        else services_->SyncScaleAxis(axis, sens[model_.GetAxisMapPosition(axis)]);
    });
}

void COvuiApp::ConfigToGUI() {
    if (!model_.RowValid()) return;
    model_.AxisChecksFromConfig();
    GuiChecksToConfig();
    model_.SlidersFromConfig();
    GuiSlidersToConfig();
    model_.ShowAxisLabels();
    RebuildButtonList();
    if (shell_.trayCreated) shell_.tray.UpdateTooltip();
    model_.ShowOrientation();
    if (model_.Config().Get()->appControlsButtons) {
        LogText(L"ovui:ConfigToGUI: b4 QueryAppForGuiSync\n");
        sync_.QueryApp();
        LogText(L"ovui:ConfigToGUI: after QueryAppForGuiSync\n");
    }
}

void COvuiApp::ResetZeroZoneAndPrecision() {
    model_.SetDeadBand(0);
    model_.SetNonlinearFactor(1.7f);
    OvInitSetDeadBand(0);
    OvInitSetNonlinearFactor(1.7f);
    model_.ShowZeroZoneAndPrecisionReset();
}
