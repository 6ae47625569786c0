// The driver functions: actions a device button, an application or the panel starts
// inside the layer. Each changes the model's boxes and sliders first, derives the
// configuration from them, tells the application and confirms on the device.
#include "functions.h"
#include "buttons.h"
#include "hvtsrvres.h"

namespace {

const int kAxisChecks[TL_AXES] = {OV_CHECK_TX, OV_CHECK_TY, OV_CHECK_TZ, OV_CHECK_RX, OV_CHECK_RY, OV_CHECK_RZ};
// The speed level bar stays two seconds (in tenths of a second).
const int kLevelBarTenths = 20;

void SetGroup(OvModel& model, int first, int state) {
    for (int i = first; i < first + 3; ++i) model.SetCheck(kAxisChecks[i], state);
}

void SetDominantBit(TlConfig* config, bool on) {
    if (!config) return;
    if (on) config->filterBits |= TL_FILTER_DOMINANT;
    else config->filterBits &= ~TL_FILTER_DOMINANT;
}

}  // namespace

void OvButtons::BeepClick() {
    if (!model_.beepsDisabled && model_.initialised && server_.table.OvCtlBeep) server_.table.OvCtlBeep("Cc");
}

void OvButtons::ShowDeviceMessage(const wchar_t* text) { host_.Services().ShowDeviceMessage(text ? text : L""); }

void OvButtons::FirmwareModeToggle() {
    if (!OvHasFirmwareMode(model_.device.type)) return;
    if (!model_.firmwareMode) {
        model_.firmwareMode = 1;
        ShowDeviceMessage(texts_.Load(IDS_LCD_FIRMWARE_ON));
        BeepClick();
    } else {
        model_.firmwareMode = 0;
        ShowDeviceMessage(texts_.Load(IDS_LCD_FIRMWARE_OFF));
    }
}

// A translations or rotations box of either Motion settings form changed (the model holds
// its new state): checked turns the group's three axes on, unchecked or partly checked
// turns them off -- and the other group on when its box reads unchecked, so that some
// axes stay on. The application hears of both groups.
void OvButtons::OnFilterGroupChanged(bool translations, bool smallForm) {
    OvModel& model = model_;
    int own = translations ? (smallForm ? OV_CHECK_SMALL_TRANSLATIONS : OV_CHECK_TRANSLATIONS)
                           : (smallForm ? OV_CHECK_SMALL_ROTATIONS : OV_CHECK_ROTATIONS);
    int other = translations ? (smallForm ? OV_CHECK_SMALL_ROTATIONS : OV_CHECK_ROTATIONS)
                             : (smallForm ? OV_CHECK_SMALL_TRANSLATIONS : OV_CHECK_TRANSLATIONS);
    int first = translations ? 0 : 3, otherFirst = translations ? 3 : 0;
    UiServices& sync = host_.Services();
    if ((model.Check(own) & 3) == 1) {
        SetGroup(model, first, 1);
        BeepClick();
    } else {
        SetGroup(model, first, 0);
        if (model.Check(other) == 0) {
            if (smallForm) model.SetCheck(other, 1);
            SetGroup(model, otherFirst, 1);
            if (translations) sync.SendSyncFilterRotations(1);
            else sync.SendSyncFilterTranslations(1);
        }
    }
    host_.GuiChecksToConfig();
    SetSingleAxisMode(0);
    if (translations) sync.SendSyncFilterTranslations(model.Check(own));
    else sync.SendSyncFilterRotations(model.Check(own));
}

// A dominant box of either form changed: the other form's box and filter bit 0 follow.
void OvButtons::OnDominantChanged(bool smallForm) {
    int own = smallForm ? OV_CHECK_SMALL_DOMINANT : OV_CHECK_DOMINANT;
    int other = smallForm ? OV_CHECK_DOMINANT : OV_CHECK_SMALL_DOMINANT;
    bool on = model_.Check(own) == 1;
    model_.SetCheck(other, on);
    SetDominantBit(model_.config, on);
    if (on) BeepClick();
    host_.GuiChecksToConfig();
    host_.Services().SendSyncFilterDominant(model_.Check(own));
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
    SetGroup(model_, 0, on != 0);
    host_.GuiChecksToConfig();
    SetSingleAxisMode(0);
    host_.Services().SendSyncFilterTranslations(on != 0);
}

void OvButtons::SetRotations(int on) {
    SetGroup(model_, 3, on != 0);
    host_.GuiChecksToConfig();
    SetSingleAxisMode(0);
    host_.Services().SendSyncFilterRotations(on != 0);
}

void OvButtons::SetDominant(int on) {
    SetDominantBit(model_.config, on != 0);
    model_.SetCheck(OV_CHECK_DOMINANT, on != 0);
    model_.SetCheck(OV_CHECK_SMALL_DOMINANT, on != 0);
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
    if (mode == 0) {
        model_.singleAxisMode = 0;
        host_.Services().SendSyncAxesState();
        return;
    }
    if (mode < 1 || mode > 8) return;
    if (mode == model_.singleAxisMode) {
        for (int a = 0; a < TL_AXES; ++a) model_.SetCheck(kAxisChecks[a], model_.savedAxisChecks[a]);
        host_.GuiChecksToConfig();
        model_.singleAxisMode = 0;
        return;
    }
    if (model_.singleAxisMode == 0)
        for (int a = 0; a < TL_AXES; ++a) model_.savedAxisChecks[a] = model_.Check(kAxisChecks[a]);
    // Modes 1..6 keep one axis, 7 keeps Tx and Ty, 8 keeps Tz.
    for (int a = 0; a < TL_AXES; ++a) {
        bool keep = mode <= 6 ? a == mode - 1 : mode == 7 ? (a == 0 || a == 1) : a == 2;
        model_.SetCheck(kAxisChecks[a], keep ? 1 : 0);
    }
    host_.GuiChecksToConfig();
    host_.Services().SendSyncAxesState();
    model_.singleAxisMode = mode;
    BeepClick();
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
