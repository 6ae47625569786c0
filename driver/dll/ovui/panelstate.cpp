// The control state that the panel base keeps for panels without real controls.
#include "panel.h"
#include "ovuiapp.h"

void OvPanel::ResetApplicationBox() {
    apps_.clear();
    removable_.clear();
    // -1 means no selection; an index left over from the old list could point at a different
    // application once the list is refilled.
    selection_ = -1;
}

int OvPanel::AddApplication(const wchar_t* name, const wchar_t* path, HICON, bool enabled) {
    apps_.push_back({name ? name : L"", path ? path : L"", enabled});
    // Entries are only appended, so the index stays good until the next reset. Equal names are
    // kept as separate entries.
    return (int)apps_.size() - 1;
}

void OvPanel::AddRemovableConfiguration(const wchar_t* name) { removable_.push_back(name ? name : L""); }

// Picks the first exact match, case included. A null or unknown name gives -1 and leaves the
// earlier selection in place.
int OvPanel::SelectApplication(const wchar_t* name) {
    for (size_t i = 0; name && i < apps_.size(); ++i)
        if (apps_[i].name == name) {
            selection_ = (int)i;
            return selection_;
        }
    return -1;
}

int OvPanel::ApplicationSelection() const { return selection_; }
int OvPanel::ApplicationCount() const { return (int)apps_.size(); }

bool OvPanel::ApplicationEnabled(int index) const {
    return index >= 0 && index < (int)apps_.size() && apps_[index].enabled;
}

const wchar_t* OvPanel::ApplicationPath(int index) const {
    return index >= 0 && index < (int)apps_.size() ? apps_[index].path.c_str() : nullptr;
}

void OvPanel::SelectApplicationAt(int index) {
    if (index >= 0 && index < (int)apps_.size()) selection_ = index;
}

void OvPanel::OnSelchangeApplication() {
    // With nothing selected the path is null, and the owner is still told.
    if (owner_) owner_->ApplicationChosen(ApplicationPath(ApplicationSelection()));
}

int OvPanel::Check(int id) const { return id >= 0 && id < OV_CHECKS ? checks_[id] : 0; }

void OvPanel::SetCheck(int id, int state) {
    if (id >= 0 && id < OV_CHECKS) checks_[id] = state;
}

int OvPanel::SliderPosition(int id) const { return id >= 0 && id < OV_SLIDERS ? sliders_[id] : 0; }

void OvPanel::SetSliderPosition(int id, int position) {
    int lowest, highest;
    // Runs before the id check, so SliderRange has to fill both limits for any id.
    SliderRange(id, &lowest, &highest);
    if (id < 0 || id >= OV_SLIDERS) return;
    // Out-of-range positions are clamped: with a lowest of 0, -3 is stored as 0.
    sliders_[id] = position < lowest ? lowest : position > highest ? highest : position;
}

void OvPanel::SliderRange(int, int* lowest, int* highest) const {
    *lowest = 0;
    *highest = TL_SPEED_STEPS - 1;
}
