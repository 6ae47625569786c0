// The Motion settings boxes and sliders, and the configuration kept in step with them.
#include <string.h>
#include "model.h"

namespace {

// The index here is the axis number used throughout: 0 to 2 are Tx, Ty, Tz and 3 to 5 are Rx, Ry,
// Rz. The group functions and the filter bit shift rely on this order.
const int kAxisChecks[TL_AXES] = {OV_CHECK_TX, OV_CHECK_TY, OV_CHECK_TZ, OV_CHECK_RX, OV_CHECK_RY, OV_CHECK_RZ};
const uint32_t kAxisFilterShift = 5;   // filter bits 5..10: Tx..Rz on

// The largest step whose value is at or below v; 0 when none is.
int StepAtOrBelow(const float* steps, float v) {
    // The last match wins, so the steps must ascend for the result to be the largest. With steps
    // starting 1, 2, 4, a value of 3 gives position 1.
    int position = 0;
    for (int i = 0; i < TL_SPEED_STEPS; ++i)
        if (steps[i] <= v) position = i;
    return position;
}

void SetDominantBit(TlConfig* config, bool on) {
    if (!config) return;
    if (on) config->filterBits |= TL_FILTER_DOMINANT;
    else config->filterBits &= ~TL_FILTER_DOMINANT;
}

float StepValue(const float* steps, int position) {
    if (position < 0) position = 0;
    if (position >= TL_SPEED_STEPS) position = TL_SPEED_STEPS - 1;
    return steps[position];
}

}  // namespace

int OvModel::Check(int id) const { return id >= 0 && id < OV_CHECKS ? checks_[id] : 0; }

// The state is stored before the notice goes out, so a listener that calls Check sees the new
// value. Listeners are told even when the state is the same as before.
void OvModel::SetCheck(int id, int state) {
    if (id < 0 || id >= OV_CHECKS) return;
    checks_[id] = state;
    Notify([id](OvModelListener* l) { l->OnCheckChanged(id); });
}

int OvModel::SliderPosition(int id) const { return id >= 0 && id < OV_SLIDERS ? sliders_[id] : 0; }

void OvModel::SetSliderPosition(int id, int position) {
    if (id < 0 || id >= OV_SLIDERS) return;
    int lowest, highest;
    SliderRange(id, &lowest, &highest);
    // Out-of-range positions are clamped rather than refused: with 13 steps, 40 becomes 12.
    sliders_[id] = position < lowest ? lowest : position > highest ? highest : position;
    Notify([id](OvModelListener* l) { l->OnSliderChanged(id); });
}

void OvModel::SliderRange(int, int* lowest, int* highest) {
    *lowest = 0;
    *highest = TL_SPEED_STEPS - 1;
}

void OvModel::ResetControls(int dialog) {
    switch (dialog) {
    case OV_DIALOG_BUTTONS:
        EmptyButtonLists();
        break;
    case OV_DIALOG_MOTION_LARGE:
        // Sliders to the middle step, the axis boxes and both group boxes checked; the
        // dominant box keeps its state.
        for (int id = OV_SLIDER_TX; id <= OV_SLIDER_SPEED; ++id) SetSliderPosition(id, TL_SPEED_STEPS / 2);
        // This walk needs the box ids from Tx to the rotations group to be consecutive, with the
        // dominant box outside them.
        for (int id = OV_CHECK_TX; id <= OV_CHECK_ROTATIONS; ++id) SetCheck(id, 1);
        break;
    case OV_DIALOG_MOTION_SMALL:
        SetSliderPosition(OV_SLIDER_SMALL_SPEED, TL_SPEED_STEPS / 2);
        SetCheck(OV_CHECK_SMALL_TRANSLATIONS, 1);
        SetCheck(OV_CHECK_SMALL_ROTATIONS, 1);
        break;
    default:
        break;
    }
}

// Inverse lookup of GetAxisMapEntry: searches the device row's map for the position whose source
// is this axis. If the map starts 2, 0, 1, axis 0 is at position 1. A result of 0 also stands for
// no configuration, row, map or match.
int OvModel::GetAxisMapPosition(int axis) const {
    if (!config_ || axis < 0 || axis >= TL_AXES || deviceRow_ < 0 || deviceRow_ >= TL_ROWS) return 0;
    const TlAxisMap* map = config_->currentAxisMap[deviceRow_];
    for (int p = 0; map && p < TL_AXES; ++p)
        if (map->source[p] == axis) return p;
    return 0;
}

int OvModel::GetAxisMapEntry(int position) const {
    if (!config_ || position < 0 || position >= TL_AXES || deviceRow_ < 0 || deviceRow_ >= TL_ROWS) return 0;
    const TlAxisMap* map = config_->currentAxisMap[deviceRow_];
    // The cast makes the entry signed, so a stored byte 0xFF comes back as -1.
    return map ? (int)(int8_t)map->source[position] : 0;
}

// 1 when all three boxes are checked, 0 when none is, 2 (partly) otherwise.
static int GroupState(const OvModel& model, int first) {
    int on = 0;
    for (int i = first; i < first + 3; ++i) on += model.Check(kAxisChecks[i]) == 1;
    return on == 3 ? 1 : on == 0 ? 0 : 2;
}

// Derives the group boxes of both forms from the axis boxes, then writes the axis boxes to the
// filter bits. Dominance runs the other way, from the configuration to its boxes. Returns 1 for
// translations, 2 for rotations and 4 for dominant, added together; a partly checked group counts
// as on. Without a configuration it returns -1, after the group boxes are set.
int OvModel::ChecksToConfig() {
    int translations = GroupState(*this, 0), rotations = GroupState(*this, 3);
    SetCheck(OV_CHECK_TRANSLATIONS, translations);
    SetCheck(OV_CHECK_SMALL_TRANSLATIONS, translations);
    SetCheck(OV_CHECK_ROTATIONS, rotations);
    SetCheck(OV_CHECK_SMALL_ROTATIONS, rotations);
    if (!config_) return -1;
    int dominant = (config_->filterBits & TL_FILTER_DOMINANT) ? 1 : 0;
    SetCheck(OV_CHECK_DOMINANT, dominant);
    SetCheck(OV_CHECK_SMALL_DOMINANT, dominant);
    for (int a = 0; a < TL_AXES; ++a) {
        // Rx, axis 3, lands on bit 8.
        uint32_t bit = 1u << (kAxisFilterShift + a);
        if (Check(kAxisChecks[a]) == 1) config_->filterBits |= bit;
        else config_->filterBits &= ~bit;
    }
    return (translations ? 1 : 0) | (rotations ? 2 : 0) | (dominant ? 4 : 0);
}

// Changes the axis boxes only; the group boxes and filter bits follow at the next ChecksToConfig.
void OvModel::SetAxisGroup(bool translations, int state) {
    for (int i = translations ? 0 : 3, last = i + 3; i < last; ++i) SetCheck(kAxisChecks[i], state);
}

void OvModel::SetDominant(bool on) {
    SetDominantBit(config_, on);
    SetCheck(OV_CHECK_DOMINANT, on);
    SetCheck(OV_CHECK_SMALL_DOMINANT, on);
}

// Expects the form's own group box to hold its new state already, and carries that state to the
// axis boxes.
OvFilterChange OvModel::ApplyFilterGroup(bool translations, bool smallForm) {
    int own = translations ? (smallForm ? OV_CHECK_SMALL_TRANSLATIONS : OV_CHECK_TRANSLATIONS)
                           : (smallForm ? OV_CHECK_SMALL_ROTATIONS : OV_CHECK_ROTATIONS);
    int other = translations ? (smallForm ? OV_CHECK_SMALL_ROTATIONS : OV_CHECK_ROTATIONS)
                             : (smallForm ? OV_CHECK_SMALL_TRANSLATIONS : OV_CHECK_TRANSLATIONS);
    OvFilterChange change;
    // Only a fully checked box turns the group on; partly checked, 2, takes the off branch.
    if ((Check(own) & 3) == 1) {
        SetAxisGroup(translations, 1);
        change.turnedOn = true;
    } else {
        SetAxisGroup(translations, 0);
        // Keeps at least one group on: when the other is off too, all its axes are switched on.
        if (Check(other) == 0) {
            if (smallForm) SetCheck(other, 1);
            SetAxisGroup(!translations, 1);
            change.otherGroupOn = true;
        }
    }
    // Must follow the axis changes, since it recomputes the group boxes from them. The state read
    // below can therefore differ from the one on entry: 2 becomes 0.
    change.deviceState = ChecksToConfig();
    singleAxisMode_ = 0;
    change.state = Check(own);
    return change;
}

OvFilterChange OvModel::ApplyDominant(bool smallForm) {
    int own = smallForm ? OV_CHECK_SMALL_DOMINANT : OV_CHECK_DOMINANT;
    int other = smallForm ? OV_CHECK_DOMINANT : OV_CHECK_SMALL_DOMINANT;
    OvFilterChange change;
    change.turnedOn = Check(own) == 1;
    SetCheck(other, change.turnedOn);
    // The bit has to be set before ChecksToConfig, which copies it back into both dominant boxes
    // and would otherwise undo the change.
    SetDominantBit(config_, change.turnedOn);
    change.deviceState = ChecksToConfig();
    change.state = Check(own);
    return change;
}

// Works on the axis boxes alone; the filter bits stay as they are until ChecksToConfig runs.
OvAxisModeChange OvModel::SelectSingleAxisMode(int mode) {
    if (mode == 0) {
        singleAxisMode_ = 0;
        return OV_AXIS_MODE_OFF;
    }
    if (mode < 1 || mode > 8) return OV_AXIS_MODE_REFUSED;
    // Asking for the mode in force ends it and puts the saved boxes back.
    if (mode == singleAxisMode_) {
        for (int a = 0; a < TL_AXES; ++a) SetCheck(kAxisChecks[a], savedAxisChecks_[a]);
        singleAxisMode_ = 0;
        return OV_AXIS_MODE_RESTORED;
    }
    // Saved only when no mode is in force, so going from 5 to 7 still restores the boxes from
    // before 5.
    if (singleAxisMode_ == 0)
        for (int a = 0; a < TL_AXES; ++a) savedAxisChecks_[a] = Check(kAxisChecks[a]);
    // Modes 1..6 keep one axis, 7 keeps Tx and Ty, 8 keeps Tz.
    for (int a = 0; a < TL_AXES; ++a) {
        // Mode 5 keeps axis 4, Ry.
        bool keep = mode <= 6 ? a == mode - 1 : mode == 7 ? (a == 0 || a == 1) : a == 2;
        SetCheck(kAxisChecks[a], keep ? 1 : 0);
    }
    singleAxisMode_ = mode;
    return OV_AXIS_MODE_STARTED;
}

// Writes only values that differ, and calls back after each is stored, with -1 for the overall
// speed or the axis number.
void OvModel::SlidersToConfig(const std::function<void(int axis)>& changed) {
    if (!RowValid()) return;
    float* sens = config_->sensBegUser[deviceRow_];
    float overall = StepValue(speeds_, SliderPosition(OV_SLIDER_SPEED));
    if (sens[TL_SENS_VALUES - 1] != overall) {
        sens[TL_SENS_VALUES - 1] = overall;
        changed(-1);
    }
    for (int k = 0; k < TL_AXES; ++k) {
        float value = StepValue(speeds_, SliderPosition(OV_SLIDER_TX + k));
        // The value goes to the axis's mapped position, while the callback gets the axis itself.
        int p = GetAxisMapPosition(k);
        if (sens[p] != value) {
            sens[p] = value;
            changed(k);
        }
    }
}

// Bits 5 and 7 set alone check Tx and Tz. The group boxes are not recomputed here.
void OvModel::AxisChecksFromConfig() {
    if (!config_) return;
    for (int a = 0; a < TL_AXES; ++a) SetCheck(kAxisChecks[a], (config_->filterBits >> (kAxisFilterShift + a)) & 1u);
}

// The step table is loaded first, because the positions are looked up in it. A stored value
// between two steps shows as the lower one.
void OvModel::SlidersFromConfig() {
    if (!RowValid()) return;
    if (config_->sensitivityFactorCount <= 0) {
        memcpy(speeds_, factorySpeeds_, sizeof(speeds_));
    } else {
        // The cap keeps the copy inside the table when the configuration lists more factors than
        // there are steps.
        int n = config_->sensitivityFactorCount < TL_SPEED_STEPS ? config_->sensitivityFactorCount : TL_SPEED_STEPS;
        memcpy(speeds_, config_->sensitivityFactors, n * sizeof(float));
    }
    const float* sens = config_->sensBegUser[deviceRow_];
    int speed = StepAtOrBelow(speeds_, sens[TL_SENS_VALUES - 1]);
    SetSliderPosition(OV_SLIDER_SPEED, speed);
    SetSliderPosition(OV_SLIDER_SMALL_SPEED, speed);
    for (int k = 0; k < TL_AXES; ++k) SetSliderPosition(OV_SLIDER_TX + k, StepAtOrBelow(speeds_, sens[GetAxisMapPosition(k)]));
}

void OvModel::ShowAxisLabels() {
    Notify([](OvModelListener* l) { l->OnAxisLabelsChanged(); });
}

void OvModel::ShowOrientation() {
    Notify([](OvModelListener* l) { l->OnOrientationChanged(); });
}

void OvModel::ShowZeroZoneAndPrecisionReset() {
    Notify([](OvModelListener* l) { l->OnZeroZoneAndPrecisionReset(); });
}
