// The driver functions: actions a device button, an application or the panel starts
// inside the layer. Each changes the model's boxes and sliders first, derives the
// configuration from them, tells the application and confirms on the device.
#include "functions.h"
#include "ovuiapp.h"
#include "hvtsrvres.h"

namespace {

// Switches axes, the dominant filter, speed, single-axis mode and the selected application, mostly
// by editing the model and letting the configuration follow from it. The order of this table is
// relied on throughout: 0..2 are translations and 3..5 rotations, in x, y, z order. The
// single-axis mode and its saved boxes are shared state, so changing a whole group also ends that
// mode. The button dispatcher calls these functions and reads the resulting state for its on and
// off texts.
const int kAxisChecks[TL_AXES] = {OV_CHECK_TX, OV_CHECK_TY, OV_CHECK_TZ, OV_CHECK_RX, OV_CHECK_RY, OV_CHECK_RZ};
// The speed level bar stays two seconds (in tenths of a second).
const int kLevelBarTenths = 20;

// Changes the boxes only; the caller still has to run GuiChecksToConfig. The first index is 0 or
// 3.
void SetGroup(OvModel& panel, int first, int state) {
    for (int i = first; i < first + 3; ++i) panel.SetCheck(kAxisChecks[i], state);
}

}  // namespace

// Stays silent before initialisation, when beeps are disabled, or when the function table has no
// beep entry.
void COvuiApp::BeepClick() {
    if (!beepsDisabled && initialised && table.OvCtlBeep) table.OvCtlBeep("Cc");
}

void COvuiApp::ShowDeviceMessage(const wchar_t* text) { services_->ShowDeviceMessage(text ? text : L""); }

// Without a firmware mode on the device this leaves the flag untouched. Only entering the mode
// clicks; leaving it just shows the text.
void COvuiApp::FirmwareModeToggle() {
    if (!OvHasFirmwareMode(device.type)) return;
    if (!firmwareMode) {
        firmwareMode = 1;
        ShowDeviceMessage(LoadText(IDS_LCD_FIRMWARE_ON));
        BeepClick();
    } else {
        firmwareMode = 0;
        ShowDeviceMessage(LoadText(IDS_LCD_FIRMWARE_OFF));
    }
}

void COvuiApp::TogglePanel() {
    if (panelShown) {
        HidePanel();
    } else {
        ShowPanel();
        BringPanelToFront();
    }
}

// Translations (first 0) or rotations (first 3) on or off; never both off.
static void ToggleGroup(COvuiApp& app, bool translations) {
    OvModel& panel = app.Model();
    int own = translations ? OV_CHECK_TRANSLATIONS : OV_CHECK_ROTATIONS;
    int other = translations ? OV_CHECK_ROTATIONS : OV_CHECK_TRANSLATIONS;
    int first = translations ? 0 : 3, otherFirst = translations ? 3 : 0;
    UiServices& sync = app.Services();
    if (panel.Check(own) != 0) {
        SetGroup(panel, first, 0);
        // With rotations already off, switching translations off turns rotations on and reports
        // that at once; the group's own new state follows at the end.
        if (panel.Check(other) == 0) {
            SetGroup(panel, otherFirst, 1);
            if (translations) sync.SendSyncFilterRotations(1);
            else sync.SendSyncFilterTranslations(1);
        }
    } else {
        SetGroup(panel, first, 1);
        app.BeepClick();
    }
    app.GuiChecksToConfig();
    // Mode 0 only forgets the single-axis mode. It does not bring back the saved boxes, which
    // would undo the change just made.
    app.SetSingleAxisMode(0);
    if (translations) sync.SendSyncFilterTranslations(panel.Check(own));
    else sync.SendSyncFilterRotations(panel.Check(own));
}

void COvuiApp::ToggleTranslations() { ToggleGroup(*this, true); }
void COvuiApp::ToggleRotations() { ToggleGroup(*this, false); }

void COvuiApp::ToggleDominant() {
    OvModel& panel = model_;
    // Any state other than 1 switches the filter on.
    bool on = panel.Check(OV_CHECK_DOMINANT) != 1;
    if (config) {
        if (on) config->filterBits |= TL_FILTER_DOMINANT;
        else config->filterBits &= ~TL_FILTER_DOMINANT;
    }
    panel.SetCheck(OV_CHECK_DOMINANT, on);
    panel.SetCheck(OV_CHECK_SMALL_DOMINANT, on);
    if (on) BeepClick();
    GuiChecksToConfig();
    services_->SendSyncFilterDominant(panel.Check(OV_CHECK_DOMINANT));
}

// Sets a given state instead of toggling it. Unlike ToggleGroup it does not switch the other group
// on, so both can end up off.
void COvuiApp::SetTranslations(int on) {
    SetGroup(model_, 0, on != 0);
    GuiChecksToConfig();
    SetSingleAxisMode(0);
    services_->SendSyncFilterTranslations(on != 0);
}

void COvuiApp::SetRotations(int on) {
    SetGroup(model_, 3, on != 0);
    GuiChecksToConfig();
    SetSingleAxisMode(0);
    services_->SendSyncFilterRotations(on != 0);
}

// Without a configuration the boxes and the application are still updated. Both dominant boxes are
// kept equal.
void COvuiApp::SetDominant(int on) {
    if (config) {
        if (on) config->filterBits |= TL_FILTER_DOMINANT;
        else config->filterBits &= ~TL_FILTER_DOMINANT;
    }
    model_.SetCheck(OV_CHECK_DOMINANT, on != 0);
    model_.SetCheck(OV_CHECK_SMALL_DOMINANT, on != 0);
    services_->SendSyncFilterDominant(on != 0);
}

// One step of both speed sliders, then the speed as a level bar on the device.
static void StepSpeed(COvuiApp& app, int step) {
    OvModel& panel = app.Model();
    int lowest, highest;
    OvModel::SliderRange(OV_SLIDER_SPEED, &lowest, &highest);
    int position = panel.SliderPosition(OV_SLIDER_SPEED);
    // At either end of the range nothing moves and no click sounds, but the bar below is still
    // shown.
    if ((step < 0 && position > lowest) || (step > 0 && position < highest)) {
        panel.SetSliderPosition(OV_SLIDER_SPEED, position + step);
        panel.SetSliderPosition(OV_SLIDER_SMALL_SPEED, panel.SliderPosition(OV_SLIDER_SMALL_SPEED) + step);
        app.GuiSlidersToConfig();
        app.BeepClick();
    }
    // The level counts from zero: in a range of -5..5, position 0 would be shown as level 5 of 11.
    app.Services().ShowLevelBar(panel.SliderPosition(OV_SLIDER_SPEED) - lowest, highest - lowest + 1, kLevelBarTenths);
}

void COvuiApp::SpeedDown() { StepSpeed(*this, -1); }
void COvuiApp::SpeedUp() { StepSpeed(*this, 1); }

void COvuiApp::SetSingleAxisMode(int mode) {
    OvModel& panel = model_;
    if (mode == 0) {
        singleAxisMode = 0;
        services_->SendSyncAxesState();
        return;
    }
    if (mode < 1 || mode > 8) return;
    // Asking for the active mode again switches it off and puts back the boxes from before it
    // began.
    if (mode == singleAxisMode) {
        for (int a = 0; a < TL_AXES; ++a) panel.SetCheck(kAxisChecks[a], savedAxisChecks[a]);
        GuiChecksToConfig();
        singleAxisMode = 0;
        return;
    }
    // Saved only when no mode is active. Going from mode 1 to mode 2 keeps the first copy, not the
    // single box that mode 1 left on.
    if (singleAxisMode == 0)
        for (int a = 0; a < TL_AXES; ++a) savedAxisChecks[a] = panel.Check(kAxisChecks[a]);
    // Modes 1..6 keep one axis, 7 keeps Tx and Ty, 8 keeps Tz.
    for (int a = 0; a < TL_AXES; ++a) {
        // Mode 4, for example, keeps index 3, which is Rx, and clears the other five.
        bool keep = mode <= 6 ? a == mode - 1 : mode == 7 ? (a == 0 || a == 1) : a == 2;
        panel.SetCheck(kAxisChecks[a], keep ? 1 : 0);
    }
    GuiChecksToConfig();
    services_->SendSyncAxesState();
    singleAxisMode = mode;
    BeepClick();
}

void COvuiApp::SelectNextApplication() {
    OvModel& box = model_;
    int n = box.ApplicationCount();
    if (n <= 0) return;
    int k = box.ApplicationSelection();
    int start = k < 0 ? 0 : k + 1;
    // With a selection the search starts behind it, wraps round and leaves it out: of 4 entries
    // with 2 selected it tries 3, 0, 1. With none selected it tries them all from 0.
    int visits = k < 0 ? n : n - 1;
    for (int v = 0; v < visits; ++v) {
        int j = (start + v) % n;
        // If no candidate is enabled, the loop runs out and the selection stays as it was.
        if (!box.ApplicationEnabled(j)) continue;
        box.SelectApplicationAt(j);
        ApplicationChosen(box.ApplicationPath(j));
        return;
    }
}
