// The driver functions: actions a device button, an application or the panel starts
// inside the layer. Each changes the model's boxes and sliders first, derives the
// configuration from them, tells the application and confirms on the device.
#include "functions.h"
#include "buttons.h"
#include "hvtsrvres.h"

namespace {

// The speed level bar stays two seconds (in tenths of a second).
const int kLevelBarTenths = 20;

}  // namespace

void OvButtons::BeepClick() {
    if (!model_.BeepsDisabled() && model_.Initialised() && server_.table.OvCtlBeep) server_.table.OvCtlBeep("Cc");
}

void OvButtons::ShowDeviceMessage(const wchar_t* text) { host_.Services().ShowDeviceMessage(text ? text : L""); }

void OvButtons::FirmwareModeToggle() {
    if (!OvHasFirmwareMode(model_.Device().type)) return;
    if (!model_.FirmwareMode()) {
        model_.SetFirmwareMode(true);
        ShowDeviceMessage(texts_.Load(IDS_LCD_FIRMWARE_ON));
        BeepClick();
    } else {
        model_.SetFirmwareMode(false);
        ShowDeviceMessage(texts_.Load(IDS_LCD_FIRMWARE_OFF));
    }
}

// A translations or rotations box of either Motion settings form changed (the model holds
// its new state): the model applies it; the device shows the filter state and the
// application hears of both groups and of the axes.
void OvButtons::OnFilterGroupChanged(bool translations, bool smallForm) {
    OvFilterChange change = model_.ApplyFilterGroup(translations, smallForm);
    UiServices& sync = host_.Services();
    if (change.turnedOn) BeepClick();
    if (change.otherGroupOn) {
        if (translations) sync.SendSyncFilterRotations(1);
        else sync.SendSyncFilterTranslations(1);
    }
    host_.ShowDeviceFilterState(change.deviceState);
    sync.SendSyncAxesState();   // a group change ends a single-axis mode
    if (translations) sync.SendSyncFilterTranslations(change.state);
    else sync.SendSyncFilterRotations(change.state);
}

// A dominant box of either form changed: the other form's box and filter bit 0 follow.
void OvButtons::OnDominantChanged(bool smallForm) {
    OvFilterChange change = model_.ApplyDominant(smallForm);
    if (change.turnedOn) BeepClick();
    host_.ShowDeviceFilterState(change.deviceState);
    host_.Services().SendSyncFilterDominant(change.state);
}

// A device button toggles the group as a click on the large form's box would.
void OvButtons::ToggleGroup(bool translations) {
    int own = translations ? OV_CHECK_TRANSLATIONS : OV_CHECK_ROTATIONS;
    model_.SetCheck(own, model_.Check(own) != 0 ? 0 : 1);
    OnFilterGroupChanged(translations, false);
}

void OvButtons::ToggleTranslations() { ToggleGroup(true); }
void OvButtons::ToggleRotations() { ToggleGroup(false); }

void OvButtons::ToggleDominant() {
    model_.SetCheck(OV_CHECK_DOMINANT, model_.Check(OV_CHECK_DOMINANT) != 1);
    OnDominantChanged(false);
}

void OvButtons::SetTranslations(int on) {
    model_.SetAxisGroup(true, on != 0);
    host_.GuiChecksToConfig();
    SetSingleAxisMode(0);
    host_.Services().SendSyncFilterTranslations(on != 0);
}

void OvButtons::SetRotations(int on) {
    model_.SetAxisGroup(false, on != 0);
    host_.GuiChecksToConfig();
    SetSingleAxisMode(0);
    host_.Services().SendSyncFilterRotations(on != 0);
}

void OvButtons::SetDominant(int on) {
    model_.SetDominant(on != 0);
    host_.Services().SendSyncFilterDominant(on != 0);
}

// One step of both speed sliders, then the speed as a level bar on the device.
void OvButtons::StepSpeed(int step) {
    int lowest, highest;
    OvModel::SliderRange(OV_SLIDER_SPEED, &lowest, &highest);
    int position = model_.SliderPosition(OV_SLIDER_SPEED);
    if ((step < 0 && position > lowest) || (step > 0 && position < highest)) {
        model_.SetSliderPosition(OV_SLIDER_SPEED, position + step);
        model_.SetSliderPosition(OV_SLIDER_SMALL_SPEED, model_.SliderPosition(OV_SLIDER_SMALL_SPEED) + step);
        host_.GuiSlidersToConfig();
        BeepClick();
    }
    host_.Services().ShowLevelBar(model_.SliderPosition(OV_SLIDER_SPEED) - lowest, highest - lowest + 1, kLevelBarTenths);
}

void OvButtons::SpeedDown() { StepSpeed(-1); }
void OvButtons::SpeedUp() { StepSpeed(1); }

void OvButtons::SetSingleAxisMode(int mode) {
    switch (model_.SelectSingleAxisMode(mode)) {
    case OV_AXIS_MODE_OFF:
        host_.Services().SendSyncAxesState();
        break;
    case OV_AXIS_MODE_RESTORED:
        host_.GuiChecksToConfig();
        break;
    case OV_AXIS_MODE_STARTED:
        host_.GuiChecksToConfig();
        host_.Services().SendSyncAxesState();
        BeepClick();
        break;
    case OV_AXIS_MODE_REFUSED:
        break;
    }
}

void OvButtons::ApplyFilterState(uint8_t state) {
    SetDominant(state & 4);
    for (int id : {OV_CHECK_TX, OV_CHECK_TY, OV_CHECK_TZ}) model_.SetCheck(id, state & 1);
    // Sets the rotation boxes and writes every axis box into the filter bits.
    SetRotations(state & 2);
}

void OvButtons::SelectNextApplication() {
    OvModel& box = model_;
    int n = box.ApplicationCount();
    if (n <= 0) return;
    int k = box.ApplicationSelection();
    int start = k < 0 ? 0 : k + 1;
    int visits = k < 0 ? n : n - 1;
    for (int v = 0; v < visits; ++v) {
        int j = (start + v) % n;
        if (!box.ApplicationEnabled(j)) continue;
        box.SelectApplicationAt(j);
        host_.SwitchApplication(box.ApplicationName(j));
        return;
    }
}
