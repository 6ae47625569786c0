// The model's state, its listeners, the application box and the menu's check marks.
#include "model.h"
#include <string.h>
#include <algorithm>

namespace {

// Compares the current configuration with its saved copy and keeps the listeners, the menu marks
// and the application box. Methods that notify change their fields first, so a listener reads the
// new state. Box positions count listed entries only; Listed() turns such a position into an entry
// for the query methods. SetApplicationEnabled changes an entry without a notice.
const float kFactorySpeeds[TL_SPEED_STEPS] = {0.01f, 0.03f, 0.06f, 0.13f, 0.25f, 0.5f, 1.0f,
                                              2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f};
const float kPrecisions[TL_SPEED_STEPS] = {1.0f, 1.12f, 1.25f, 1.5f, 1.7f, 2.0f, 2.25f,
                                           2.5f, 2.75f, 3.0f, 3.5f, 4.0f, 5.0f};

bool MacroEventsEqual(const TlMacro& a, const TlMacro& b) {
    // With a missing event array on either side, the macros are equal only if both are missing.
    if (!a.events || !b.events) return a.events == b.events;
    // Element 0 is the header; its value is the number of events after it.
    if (a.events[0].value != b.events[0].value) return false;
    // The bound is inclusive because of the header: a count of 3 compares elements 0 to 3, so each
    // array must hold one element more than its count.
    for (uint32_t i = 0; i <= a.events[0].value; ++i)
        if (a.events[i].kind != b.events[i].kind || a.events[i].value != b.events[i].value ||
            a.events[i].extra != b.events[i].extra)
            return false;
    return true;
}

}  // namespace

// Unknown types share row 1. The types of row 4 are the same ones OvIsTactimoFamily lists, so a
// new type of that family belongs in both places.
int OvDeviceRowFromType(int type) {
    switch (type) {
    case OV_DEVICE_ORB2: case OV_DEVICE_ORB2A: case OV_DEVICE_ORB2B: case OV_DEVICE_ORB2C: return 2;
    case OV_DEVICE_ORB3: case OV_DEVICE_ORB3A: case OV_DEVICE_ORB3B: case OV_DEVICE_ORB3C: return 3;
    case OV_DEVICE_TACTIMO_CLASSIC: case OV_DEVICE_TACTIMO_PLUS: case OV_DEVICE_TACTIMO_XT: case OV_DEVICE_JOLTRAM:
    case OV_DEVICE_DRAFTEL: case OV_DEVICE_TACTIMO_CLASSIC_PROMO: case OV_DEVICE_SERIAL_DRAFTEL: case OV_DEVICE_KESTROW:
        return 4;
    case OV_DEVICE_ROAMETT: return 5;
    case OV_DEVICE_ORB5: case OV_DEVICE_ORB5A: return 6;
    case OV_DEVICE_HELMORA: return 7;
    default: return 1;
    }
}

OvModel::OvModel() {
    memcpy(factorySpeeds, kFactorySpeeds, sizeof(factorySpeeds));
    // The working speeds start out equal to the factory steps, so the table is usable before a
    // configuration is read.
    memcpy(speeds, kFactorySpeeds, sizeof(speeds));
    memcpy(precisions, kPrecisions, sizeof(precisions));
}

void OvModel::AddListener(OvModelListener* listener) {
    // Null and repeated registrations are ignored, so a listener hears each notice once.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void OvModel::RemoveListener(OvModelListener* listener) {
    // Must not run from inside a notice: Notify is iterating over this vector, and erasing would
    // invalidate its iterators.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

bool OvModel::KnownApplication() const { return currentApp[0] && wcscmp(currentApp, L"unknown") != 0; }

int OvModel::IsConfigModified() const {
    const TlConfig* a = config;
    const TlConfig* b = savedConfig;
    // Without both records or a valid row there is nothing to compare, and the configuration
    // counts as unmodified.
    if (!a || !b || deviceRow < 0 || deviceRow >= TL_ROWS) return 0;
    int r = deviceRow;
    if (a->showInstructions != b->showInstructions || a->orientation != b->orientation ||
        a->filterBits != b->filterBits || a->bitFieldUser != b->bitFieldUser)
        return 1;
    // Only the row of the current device is compared; differences in other rows do not count.
    for (int i = 0; i < TL_BUTTONS; ++i)
        if (a->buttonMapUser[r][i].type != b->buttonMapUser[r][i].type ||
            a->buttonMapUser[r][i].index != b->buttonMapUser[r][i].index)
            return 1;
    // Equal counts are needed before the loop, which uses the same index in both macro arrays.
    if (a->macroCount != b->macroCount) return 1;
    for (int m = 0; m < a->macroCount; ++m)
        if (wcscmp(a->macros[m].label, b->macros[m].label) != 0 || !MacroEventsEqual(a->macros[m], b->macros[m]))
            return 1;
    for (int i = 0; i < TL_SENS_VALUES; ++i)
        if (!(a->sensBegUser[r][i] == b->sensBegUser[r][i])) return 1;   // NaN differs
    // Synthesized rows make the configuration count as modified even when every comparison above
    // found it equal.
    return a->synthesizedRows ? 1 : 0;
}

bool OvModel::MenuMark(int item) const {
    for (const auto& mark : menuMarks_)
        if (mark.first == item) return mark.second;
    // An item that was never set counts as unchecked.
    return false;
}

void OvModel::SetMenuMark(int item, bool checked) {
    auto mark = std::find_if(menuMarks_.begin(), menuMarks_.end(), [item](const std::pair<int, bool>& m) { return m.first == item; });
    // The first call for an item adds it. The notice follows in either case, even when the mark
    // keeps its value.
    if (mark != menuMarks_.end()) mark->second = checked;
    else menuMarks_.push_back({item, checked});
    Notify([item](OvModelListener* l) { l->OnMenuMarkChanged(item); });
}

// The listed entries by position.
static const OvApplicationEntry* Listed(const std::vector<OvApplicationEntry>& entries, int index) {
    if (index < 0) return nullptr;
    for (const OvApplicationEntry& e : entries)
        if (e.listed && index-- == 0) return &e;
    return nullptr;
}

void OvModel::SetApplicationBox(std::vector<OvApplicationEntry> entries, const wchar_t* selectName) {
    entries_ = std::move(entries);
    selectedName_ = selectName ? selectName : L"";
    // Stays -1 when no listed entry has the name; an entry that is only removable cannot be
    // selected.
    selection_ = -1;
    int position = 0;
    for (const OvApplicationEntry& e : entries_) {
        if (!e.listed) continue;
        if (e.name == selectedName_) {
            selection_ = position;
            break;
        }
        ++position;
    }
    Notify([](OvModelListener* l) { l->OnApplicationBoxChanged(); });
}

int OvModel::ApplicationCount() const {
    return (int)std::count_if(entries_.begin(), entries_.end(), [](const OvApplicationEntry& e) { return e.listed; });
}

bool OvModel::ApplicationEnabled(int index) const {
    const OvApplicationEntry* e = Listed(entries_, index);
    return e && e->enabled;
}

const wchar_t* OvModel::ApplicationPath(int index) const {
    const OvApplicationEntry* e = Listed(entries_, index);
    // The pointer belongs to the entry and is valid only until the box is filled again.
    return e ? e->path.c_str() : nullptr;
}

const wchar_t* OvModel::ApplicationName(int index) const {
    const OvApplicationEntry* e = Listed(entries_, index);
    return e ? e->name.c_str() : nullptr;
}

void OvModel::SetApplicationEnabled(int index, bool enabled) {
    // The cast is allowed because entries_ is not const in this method; Listed() only takes it as
    // const to serve the queries too.
    if (OvApplicationEntry* e = const_cast<OvApplicationEntry*>(Listed(entries_, index))) e->enabled = enabled;
}

void OvModel::SelectApplicationAt(int index) {
    if (index < 0 || index >= ApplicationCount()) return;
    selection_ = index;
    Notify([](OvModelListener* l) { l->OnApplicationSelected(false); });
}

int OvModel::SelectApplicationNamed(const wchar_t* name) {
    // The requested name is stored even if the box does not contain it, so the selected name and
    // the selected position can differ.
    selectedName_ = name ? name : L"";
    int found = -1, position = 0;
    for (const OvApplicationEntry& e : entries_) {
        if (!e.listed) continue;
        if (name && e.name == name) {
            found = position;
            break;
        }
        ++position;
    }
    // A failed search keeps the earlier selection; listeners are still told, and the caller gets
    // -1.
    if (found >= 0) selection_ = found;
    Notify([](OvModelListener* l) { l->OnApplicationSelected(true); });
    return found;
}
