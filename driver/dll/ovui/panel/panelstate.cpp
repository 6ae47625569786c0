// What the panel base keeps of what it was shown, for panels without real controls.
#include "panel.h"

// The selection is an index into the box's entries, so it has to be dropped together with them.
void OvPanel::ResetApplicationBox() {
    apps_.clear();
    removable_.clear();
    selection_ = -1;
}

// Returns the new entry's index, which stays valid until the box is reset because entries are only
// appended. The icon is not kept, and null texts are stored as empty ones.
int OvPanel::AddApplication(const wchar_t* name, const wchar_t* path, HICON, bool enabled) {
    apps_.push_back({name ? name : L"", path ? path : L"", enabled});
    return (int)apps_.size() - 1;
}

void OvPanel::AddRemovableConfiguration(const wchar_t* name) { removable_.push_back(name ? name : L""); }

// Compares exactly, including case, and takes the first match. When the name is null or not found,
// the result is -1 but the earlier selection stays.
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
    // An index outside the box is ignored, so passing -1 does not clear the selection;
    // ResetApplicationBox does that.
    if (index >= 0 && index < (int)apps_.size()) selection_ = index;
}

void OvPanel::OnSelchangeApplication() {
    if (!host_) return;
    // The user's pick: the model's selection first, then the layer loads it.
    host_->Model().SelectApplicationAt(ApplicationSelection());
    int selection = ApplicationSelection();
    // With nothing selected, the layer is still called, with an empty name.
    host_->SwitchApplication(selection >= 0 && selection < (int)apps_.size() ? apps_[selection].name.c_str() : L"");
}

int OvPanel::Check(int id) const { return id >= 0 && id < OV_CHECKS ? checks_[id] : 0; }

void OvPanel::SetCheck(int id, int state) {
    if (id >= 0 && id < OV_CHECKS) checks_[id] = state;
}

int OvPanel::SliderPosition(int id) const { return id >= 0 && id < OV_SLIDERS ? sliders_[id] : 0; }

void OvPanel::SetSliderPosition(int id, int position) {
    int lowest, highest;
    OvModel::SliderRange(id, &lowest, &highest);
    if (id < 0 || id >= OV_SLIDERS) return;
    // Stores the nearest position within the slider's range: for a range of 0 to 12, 15 becomes 12
    // and -3 becomes 0.
    sliders_[id] = position < lowest ? lowest : position > highest ? highest : position;
}

bool OvPanel::CreateButtonPage(HINSTANCE, HWND, int pictureId, int templateId, const int values[4]) {
    page_.created = true;
    page_.pictureId = pictureId;
    page_.templateId = templateId;
    for (int i = 0; i < 4; ++i) page_.values[i] = values[i];
    // Lists placed for an earlier page are dropped, so the page has to be created before its lists
    // are placed.
    lists_.clear();
    return true;
}

// The list's place in the vector is the index that the other list methods take: the first one
// placed is list 0. The same combo id placed twice gives two lists.
void OvPanel::PlaceForButton(int comboId, const OvButtonPlacement& placement) {
    ButtonList list;
    list.comboId = comboId;
    list.placement = placement;
    lists_.push_back(list);
}

// Clears only entries and selections; the lists themselves, with their placements and indexes,
// stay for the next fill.
void OvPanel::ResetButtonLists() {
    for (ButtonList& list : lists_) {
        list.entries.clear();
        list.selection = -1;
    }
}

void OvPanel::EmptyButtonList(int list) {
    if (list < 0 || list >= (int)lists_.size()) return;
    lists_[list].entries.clear();
    lists_[list].selection = -1;
}

void OvPanel::SetButtonListsRedraw(bool on) { listsRedraw_ = on; }

void OvPanel::AddButtonEntry(int list, const wchar_t* text, int value) {
    // Appending leaves the selection alone, so an index chosen earlier still names the same entry.
    // An unknown list is ignored.
    if (list >= 0 && list < (int)lists_.size()) lists_[list].entries.push_back({text ? text : L"", value});
}

int OvPanel::SelectButtonEntry(int list, const wchar_t* text) {
    if (list < 0 || list >= (int)lists_.size() || !text) return -1;
    ButtonList& l = lists_[list];
    for (size_t i = 0; i < l.entries.size(); ++i)
        if (l.entries[i].text == text) return l.selection = (int)i;
    return -1;
}

int OvPanel::ButtonListMapIndex(int list) const {
    return list >= 0 && list < (int)lists_.size() ? lists_[list].placement.mapIndex : -1;
}

// The pointer leads into the vector, so placing another list or creating the page again can
// invalidate it.
const OvPanel::ButtonList* OvPanel::ButtonListAt(int list) const {
    return list >= 0 && list < (int)lists_.size() ? &lists_[list] : nullptr;
}

// Updates an item already known instead of adding it twice, because MenuItemChecked returns the
// first match and would otherwise report the old mark.
void OvPanel::CheckMenuItem(int item, bool checked) {
    for (auto& check : menuChecks_)
        if (check.first == item) {
            check.second = checked;
            return;
        }
    menuChecks_.push_back({item, checked});
}

bool OvPanel::MenuItemChecked(int item) const {
    for (const auto& check : menuChecks_)
        if (check.first == item) return check.second;
    // An item whose mark was never set counts as unchecked.
    return false;
}
