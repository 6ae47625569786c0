// The function lists of the button page: which functions and macros each list offers,
// with the item value the page decodes when the user picks an entry, and the selection
// and device-display label of every button kept in step with the configuration.
//
// Item values: a function's index in the function list; for user macro i the count of
// function-list and mask entries plus i; for "--" that count plus the number of macros;
// for an application function offered only in its own button's list, that list's position.
// Numbering the macros after the mask entries keeps the values the same as the page's
// decoding of a selection also in configurations that have mask entries.
#include "buttonfuncs.h"
#include "ovuiapp.h"

namespace {

const wchar_t kUnassigned[] = L"--";
enum { kHelmoraReservedList = 15 };

// Driver function numbers the lists accept.
bool AcceptedDriverFunction(int f) { return (f >= 12 && f <= 33) || (f >= 55 && f <= 57) || (f >= 60 && f <= 103); }

int MacroBase(const TlConfig* c) { return c->buttonNumberCount + c->buttonMaskCount; }

}  // namespace

// Whether the lists offer driver function f; a number outside the accepted ranges is
// logged with `unexpected` and not offered.
static bool OffersDriverFunction(COvuiApp& app, int f, const wchar_t* unexpected) {
    if (!AcceptedDriverFunction(f)) {
        app.LogText(unexpected);
        return false;
    }
    return app.IsOfferedFunction(f) != 0;
}

int COvuiApp::IsOfferedFunction(int f) const {
    if (f == 43 || f == 79) return deviceRow == TL_ROW_HELMORA;
    return 1;
}

int COvuiApp::IsReservedButtonList(int list) const {
    return deviceRow == TL_ROW_HELMORA && list == kHelmoraReservedList;
}

int COvuiApp::IsReservedListFunction(int f) { return f == 12 || f == 58 || f == 94 || f == 95; }

void COvuiApp::AddToAllButtonLists(const wchar_t* text, int value) {
    for (int p = 0; p < panel_->ButtonListCount(); ++p)
        if (!IsReservedButtonList(p)) panel_->AddButtonEntry(p, text, value);
}

// The application button whose own function is f: functions 1 to 11 belong to buttons
// 1 to 11, functions from 34 on to buttons from 12 on.
static int OwnButtonOfFunction(int f) { return f <= 11 ? f : f - 22; }

int COvuiApp::ButtonListOfMapIndex(int m) const {
    for (int p = 0; p < panel_->ButtonListCount(); ++p)
        if (panel_->ButtonListMapIndex(p) == m) return p;
    return -1;
}

int COvuiApp::ButtonListOfApplicationButton(int n) const {
    return ButtonListOfMapIndex(OvApplicationToPanelButton(device.type, n) - 1);
}

void COvuiApp::AddToOwnButtonList(const wchar_t* text, int f) {
    int p = ButtonListOfApplicationButton(OwnButtonOfFunction(f));
    if (p >= 0 && !IsReservedButtonList(p)) panel_->AddButtonEntry(p, text, p);
}

void COvuiApp::RebuildButtonList() {
    panel_->SetButtonListsRedraw(false);
    panel_->ResetButtonLists();
    if (config) {
        const TlConfig* c = config;
        if (deviceRow == TL_ROW_HELMORA && kHelmoraReservedList < panel_->ButtonListCount())
            for (int x = 0; x < c->buttonNumberCount; ++x)
                if (IsReservedListFunction(c->buttonNumbers[x].number))
                    panel_->AddButtonEntry(kHelmoraReservedList, c->buttonNumbers[x].label, x);
        for (int x = 0; x < c->buttonNumberCount; ++x) {
            int f = c->buttonNumbers[x].number;
            const wchar_t* label = c->buttonNumbers[x].label;
            if (OvIsDriverFunction(f)) {
                if (OffersDriverFunction(*this, f, L"OvUiApp::RebuildButtonList: Unexpected Button Number\n"))
                    AddToAllButtonLists(label, x);
            } else if (IsOfferedFunction(f)) {
                if (c->appControlsButtons && f != 58 && f != 59) AddToOwnButtonList(label, f);
                else AddToAllButtonLists(label, x);
            }
        }
        for (int i = 0; i < c->macroCount; ++i) AddToAllButtonLists(c->macros[i].label, MacroBase(c) + i);
        AddToAllButtonLists(kUnassigned, MacroBase(c) + c->macroCount);
    }
    panel_->SetButtonListsRedraw(true);
    UpdateButtonSelections();
}

void COvuiApp::RebuildOneButtonList(int list) {
    if (list < 0 || list >= panel_->ButtonListCount()) return;
    panel_->EmptyButtonList(list);
    if (const TlConfig* c = config) {
        bool reserved = IsReservedButtonList(list) != 0;
        for (int x = 0; x < c->buttonNumberCount; ++x) {
            int f = c->buttonNumbers[x].number;
            const wchar_t* label = c->buttonNumbers[x].label;
            if (reserved) {
                if (IsReservedListFunction(f)) panel_->AddButtonEntry(list, label, x);
            } else if (OvIsDriverFunction(f)) {
                if (OffersDriverFunction(*this, f, L"OvUiApp::RebuildOneButtonList: Unexpected Button Number\n"))
                    panel_->AddButtonEntry(list, label, x);
            } else if (IsOfferedFunction(f)) {
                int own = f >= 12 && f <= 51 ? f - 22 : f;
                if (!c->appControlsButtons) panel_->AddButtonEntry(list, label, x);
                else if (ButtonListOfApplicationButton(own) == list) panel_->AddButtonEntry(list, label, list);
            }
        }
        if (!reserved) {
            for (int i = 0; i < c->macroCount; ++i) panel_->AddButtonEntry(list, c->macros[i].label, MacroBase(c) + i);
            panel_->AddButtonEntry(list, kUnassigned, MacroBase(c) + c->macroCount);
        }
    }
    UpdateButtonSelection(list);
}

// Selects list p's entry for its button's assignment and sends the label to the device
// display; false when the assignment is of a kind the lists do not show.
bool COvuiApp::SelectButtonAssignment(int list) {
    int m = panel_->ButtonListMapIndex(list);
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
    panel_->SelectButtonEntry(list, text);
    SendButtonLabel(list + 1, 1, label[0] ? label : L" ");
    return true;
}

void COvuiApp::UpdateButtonSelection(int list) {
    if (list < 0 || list >= panel_->ButtonListCount()) return;
    SelectButtonAssignment(list);
    if (list <= 5) RefreshDeviceDisplay(1 << list);
}

void COvuiApp::UpdateButtonSelectionOfMapIndex(int m) {
    int p = ButtonListOfMapIndex(m);
    if (p >= 0) UpdateButtonSelection(p);
}

void COvuiApp::UpdateButtonSelections() {
    for (int p = 0; p < panel_->ButtonListCount(); ++p) SelectButtonAssignment(p);
    RefreshDeviceDisplay(128);
}
