// The panel's check boxes and sliders and the current configuration kept in step.
#include <string.h>
#include "hvtini.h"
#include "ovuiapp.h"
#include "sync.h"

namespace {

const int kAxisChecks[TL_AXES] = {OV_CHECK_TX, OV_CHECK_TY, OV_CHECK_TZ, OV_CHECK_RX, OV_CHECK_RY, OV_CHECK_RZ};
const uint32_t kAxisFilterShift = 5;   // filter bits 5..10: Tx..Rz on

// 1 when all three boxes are checked, 0 when none is, 2 (partly) otherwise.
int GroupState(const OvPanel& panel, int first) {
    int on = 0;
    for (int i = first; i < first + 3; ++i) on += panel.Check(kAxisChecks[i]) == 1;
    return on == 3 ? 1 : on == 0 ? 0 : 2;
}

// The largest step whose value is at or below v; 0 when none is.
int StepAtOrBelow(const float* steps, float v) {
    int position = 0;
    for (int i = 0; i < TL_SPEED_STEPS; ++i)
        if (steps[i] <= v) position = i;
    return position;
}

float StepValue(const float* steps, int position) {
    if (position < 0) position = 0;
    if (position >= TL_SPEED_STEPS) position = TL_SPEED_STEPS - 1;
    return steps[position];
}

}  // namespace

int COvuiApp::GetAxisMapPosition(int axis) const {
    if (!config || axis < 0 || axis >= TL_AXES || deviceRow < 0 || deviceRow >= TL_ROWS) return 0;
    const TlAxisMap* map = config->currentAxisMap[deviceRow];
    for (int p = 0; map && p < TL_AXES; ++p)
        if (map->source[p] == axis) return p;
    return 0;
}

int COvuiApp::GetAxisMapEntry(int position) const {
    if (!config || position < 0 || position >= TL_AXES || deviceRow < 0 || deviceRow >= TL_ROWS) return 0;
    const TlAxisMap* map = config->currentAxisMap[deviceRow];
    return map ? (int)(int8_t)map->source[position] : 0;
}

void COvuiApp::GuiChecksToConfig() {
    OvPanel& panel = Panel();
    int translations = GroupState(panel, 0), rotations = GroupState(panel, 3);
    panel.SetCheck(OV_CHECK_TRANSLATIONS, translations);
    panel.SetCheck(OV_CHECK_SMALL_TRANSLATIONS, translations);
    panel.SetCheck(OV_CHECK_ROTATIONS, rotations);
    panel.SetCheck(OV_CHECK_SMALL_ROTATIONS, rotations);
    if (!config) return;
    int dominant = (config->filterBits & TL_FILTER_DOMINANT) ? 1 : 0;
    panel.SetCheck(OV_CHECK_DOMINANT, dominant);
    panel.SetCheck(OV_CHECK_SMALL_DOMINANT, dominant);
    for (int a = 0; a < TL_AXES; ++a) {
        uint32_t bit = 1u << (kAxisFilterShift + a);
        if (panel.Check(kAxisChecks[a]) == 1) config->filterBits |= bit;
        else config->filterBits &= ~bit;
    }
    // The device shows the filter state with its LEDs and display icons.
    if (table.OvCtlOutOfBand) {
        ZiHvtEvent e;
        memset(&e, 0, sizeof(e));
        e.type = ZI_EVENT_OUT_OF_BAND;
        e.u.outOfBand.subCommand = OV_OOB_FILTER_STATE;
        e.u.outOfBand.args[0] = (uint8_t)((translations ? 1 : 0) | (rotations ? 2 : 0) | (dominant ? 4 : 0));
        table.OvCtlOutOfBand(&e);
    }
}

void COvuiApp::GuiSlidersToConfig() {
    if (!config || deviceRow < 0 || deviceRow >= TL_ROWS) return;
    OvPanel& panel = Panel();
    float* sens = config->sensBegUser[deviceRow];
    float overall = StepValue(speeds, panel.SliderPosition(OV_SLIDER_SPEED));
    if (sens[TL_SENS_VALUES - 1] != overall) {
        sens[TL_SENS_VALUES - 1] = overall;
        services_->SyncScaleOverall(overall);
    }
    for (int k = 0; k < TL_AXES; ++k) {
        float value = StepValue(speeds, panel.SliderPosition(OV_SLIDER_TX + k));
        int p = GetAxisMapPosition(k);
        if (sens[p] != value) {
            sens[p] = value;
            services_->SyncScaleAxis(k, value);
        }
    }
}

void COvuiApp::ConfigToGUI() {
    if (!config || deviceRow < 0 || deviceRow >= TL_ROWS) return;
    OvPanel& panel = Panel();
    for (int a = 0; a < TL_AXES; ++a)
        panel.SetCheck(kAxisChecks[a], (config->filterBits >> (kAxisFilterShift + a)) & 1u);
    GuiChecksToConfig();
    if (config->sensitivityFactorCount <= 0) {
        memcpy(speeds, factorySpeeds, sizeof(speeds));
    } else {
        int n = config->sensitivityFactorCount < TL_SPEED_STEPS ? config->sensitivityFactorCount : TL_SPEED_STEPS;
        memcpy(speeds, config->sensitivityFactors, n * sizeof(float));
    }
    const float* sens = config->sensBegUser[deviceRow];
    int speed = StepAtOrBelow(speeds, sens[TL_SENS_VALUES - 1]);
    panel.SetSliderPosition(OV_SLIDER_SPEED, speed);
    panel.SetSliderPosition(OV_SLIDER_SMALL_SPEED, speed);
    for (int k = 0; k < TL_AXES; ++k)
        panel.SetSliderPosition(OV_SLIDER_TX + k, StepAtOrBelow(speeds, sens[GetAxisMapPosition(k)]));
    GuiSlidersToConfig();
    panel.SetAxisLabels();
    RebuildButtonList();
    if (trayCreated) tray.UpdateTooltip();
    panel.OrientationToControls();
    if (config->appControlsButtons) {
        LogText(L"ovui:ConfigToGUI: b4 QueryAppForGuiSync\n");
        OvSyncQueryApp(*this);
        LogText(L"ovui:ConfigToGUI: after QueryAppForGuiSync\n");
    }
}

void COvuiApp::ResetZeroZoneAndPrecision() {
    deadBand = 0;
    nonlinearFactor = 1.7f;
    OvInitSetDeadBand(0);
    OvInitSetNonlinearFactor(1.7f);
    Panel().ResetZeroZoneAndPrecision();
}
