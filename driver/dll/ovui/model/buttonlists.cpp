// The function lists of the button page: which functions and macros each list offers,
// with the item value the page decodes when the user picks an entry, and the selection
// and device-display label of every button kept in step with the configuration.
//
// Item values: a function's index in the function list (also for an application
// function offered only in its own button's list); for user macro i the count of
// function-list and mask entries plus i; for "--" that count plus the number of macros.
// Numbering the macros after the mask entries keeps the values the same as the page's
// decoding of a selection also in configurations that have mask entries.
#include "functions.h"
#include "model.h"

namespace {

const wchar_t kUnassigned[] = L"--";
enum { kHelmoraReservedList = 15 };

// Driver function numbers the lists accept.
bool AcceptedDriverFunction(int f) { return (f >= 12 && f <= 33) || (f >= 55 && f <= 57) || (f >= 60 && f <= 103); }

int MacroBase(const TlConfig* c) { return c->buttonNumberCount + c->buttonMaskCount; }

// The application button whose own function is f: functions 1 to 11 belong to buttons
// 1 to 11, functions from 34 on to buttons from 12 on.
int OwnButtonOfFunction(int f) { return f <= 11 ? f : f - 22; }

}  // namespace

int OvModel::IsOfferedFunction(int f) const {
    if (f == 43 || f == 79) return deviceRow == TL_ROW_HELMORA;
    return 1;
}

int OvModel::IsReservedButtonList(int list) const {
    return deviceRow == TL_ROW_HELMORA && list == kHelmoraReservedList;
}

int OvModel::IsReservedListFunction(int f) { return f == 12 || f == 58 || f == 94 || f == 95; }

void OvModel::PlaceButtonLists(const std::vector<int>& mapIndexes) {
    lists_.clear();
    for (int m : mapIndexes) {
        OvFunctionList list;
        list.mapIndex = m;
        lists_.push_back(list);
    }
}

int OvModel::ButtonListMapIndex(int list) const {
    return list >= 0 && list < (int)lists_.size() ? lists_[list].mapIndex : -1;
}

const OvFunctionList* OvModel::ButtonList(int list) const {
    return list >= 0 && list < (int)lists_.size() ? &lists_[list] : nullptr;
}

void OvModel::EmptyButtonLists() {
    for (OvFunctionList& list : lists_) {
        list.entries.clear();
        list.selection.clear();
    }
    Notify([](OvModelListener* l) { l->OnButtonListsChanged(); });
}

int OvModel::ButtonListOfMapIndex(int m) const {
    for (int p = 0; p < ButtonListCount(); ++p)
        if (lists_[p].mapIndex == m) return p;
    return -1;
}

int OvModel::ButtonListOfApplicationButton(int n) const {
    return ButtonListOfMapIndex(OvApplicationToPanelButton(device.type, n) - 1);
}

void OvModel::RebuildButtonList() {
    for (OvFunctionList& list : lists_) {
        list.entries.clear();
        list.selection.clear();
    }
    auto addToAll = [this](const wchar_t* text, int value) {
        for (int p = 0; p < ButtonListCount(); ++p)
            if (!IsReservedButtonList(p)) lists_[p].entries.push_back({text, value});
    };
    if (const TlConfig* c = config) {
        if (deviceRow == TL_ROW_HELMORA && kHelmoraReservedList < ButtonListCount())
            for (int x = 0; x < c->buttonNumberCount; ++x)
                if (IsReservedListFunction(c->buttonNumbers[x].number))
                    lists_[kHelmoraReservedList].entries.push_back({c->buttonNumbers[x].label, x});
        for (int x = 0; x < c->buttonNumberCount; ++x) {
            int f = c->buttonNumbers[x].number;
            const wchar_t* label = c->buttonNumbers[x].label;
            if (OvIsDriverFunction(f)) {
                if (!AcceptedDriverFunction(f)) Log(L"OvUiApp::RebuildButtonList: Unexpected Button Number\n");
                else if (IsOfferedFunction(f)) addToAll(label, x);
            } else if (IsOfferedFunction(f)) {
                if (c->appControlsButtons && f != 58 && f != 59) {
                    int p = ButtonListOfApplicationButton(OwnButtonOfFunction(f));
                    if (p >= 0 && !IsReservedButtonList(p)) lists_[p].entries.push_back({label, x});
                } else {
                    addToAll(label, x);
                }
            }
        }
        for (int i = 0; i < c->macroCount; ++i) addToAll(c->macros[i].label, MacroBase(c) + i);
        addToAll(kUnassigned, MacroBase(c) + c->macroCount);
    }
    Notify([](OvModelListener* l) { l->OnButtonListsChanged(); });
    UpdateButtonSelections();
}

void OvModel::RebuildOneButtonList(int list) {
    if (list < 0 || list >= ButtonListCount()) return;
    std::vector<OvFunctionList::Entry>& entries = lists_[list].entries;
    entries.clear();
    lists_[list].selection.clear();
    if (const TlConfig* c = config) {
        bool reserved = IsReservedButtonList(list) != 0;
        for (int x = 0; x < c->buttonNumberCount; ++x) {
            int f = c->buttonNumbers[x].number;
            const wchar_t* label = c->buttonNumbers[x].label;
            if (reserved) {
                if (IsReservedListFunction(f)) entries.push_back({label, x});
            } else if (OvIsDriverFunction(f)) {
                if (!AcceptedDriverFunction(f)) Log(L"OvUiApp::RebuildOneButtonList: Unexpected Button Number\n");
                else if (IsOfferedFunction(f)) entries.push_back({label, x});
            } else if (IsOfferedFunction(f)) {
                int own = f >= 12 && f <= 51 ? f - 22 : f;
                if (!c->appControlsButtons) entries.push_back({label, x});
                else if (ButtonListOfApplicationButton(own) == list) entries.push_back({label, x});
            }
        }
        if (!reserved) {
            for (int i = 0; i < c->macroCount; ++i) entries.push_back({c->macros[i].label, MacroBase(c) + i});
            entries.push_back({kUnassigned, MacroBase(c) + c->macroCount});
        }
    }
    Notify([list](OvModelListener* l) { l->OnButtonListChanged(list); });
    UpdateButtonSelection(list);
}

// The entry of the list's button assignment and its device-display label; false (and
// the list as it was) when the assignment is of a kind the lists do not show.
bool OvModel::SelectAssignment(int list) {
    OvFunctionList& l = lists_[list];
    l.shown = false;
    int m = l.mapIndex;
    if (!config || m < 0 || m >= TL_BUTTONS || deviceRow < 0 || deviceRow >= TL_ROWS) return false;
    const TlButtonMapEntry& e = config->buttonMapUser[deviceRow][m];
    const wchar_t* text = kUnassigned;
    const wchar_t* label = L" ";
    if (e.type == TL_NUMBER_FUNCTION) {
        if (e.index >= 0 && e.index < config->buttonNumberCount) text = label = config->buttonNumbers[e.index].label;
    } else if (e.type == TL_MACRO) {
        if (e.index >= 0 && e.index < config->macroCount) text = label = config->macros[e.index].label;
    } else if (e.type != TL_UNDEFINED && e.type != TL_MASK_FUNCTION) {
        return false;
    }
    l.shown = true;
    l.selection = text;
    l.label = label[0] ? label : L" ";
    return true;
}

void OvModel::UpdateButtonSelection(int list) {
    if (list < 0 || list >= ButtonListCount()) return;
    SelectAssignment(list);
    Notify([list](OvModelListener* l) { l->OnButtonSelectionChanged(list); });
}

void OvModel::UpdateButtonSelectionOfMapIndex(int m) {
    int p = ButtonListOfMapIndex(m);
    if (p >= 0) UpdateButtonSelection(p);
}

void OvModel::UpdateButtonSelections() {
    for (int p = 0; p < ButtonListCount(); ++p) SelectAssignment(p);
    Notify([](OvModelListener* l) { l->OnButtonSelectionsChanged(); });
}
