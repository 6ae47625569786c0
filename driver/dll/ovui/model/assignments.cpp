// The counting and numbering of functions offered to applications through settings
// sync, and the assignment of functions to buttons.
#include "functions.h"
#include "model.h"

namespace {

// Converts between a function's number, its index in the configuration's function list and its
// settings-sync number, where driver functions come first and macros follow. The two Change
// methods turn application button n into a panel button, edit that button's entry in the user map
// of the current device row, and then update the list selection showing it. AssignListEntry takes
// a panel button directly. Without a configuration, or with a button or row out of range, no entry
// is touched.
const wchar_t kInvalidFunction[] = L"OvModel::ChangeButtonAssignment, invalid functionNumber\n";
const wchar_t kInvalidIndex[] = L"OvModel::ChangeButtonAssignment, invalid arindex\n";
const wchar_t kNoFunction[] = L"OvModel::ChangeButtonAssignment, no matching function: button left unassigned\n";

// The own application function of application button n: the first entry holding its
// number; -1 when the list has none.
int OwnFunction(const TlConfig* c, int n) {
    // Application functions are numbered in two blocks: button 11 has function 11, but button 12
    // has function 34.
    int wanted = n > 11 ? n + 22 : n;
    for (int i = 0; c && i < c->buttonNumberCount; ++i)
        if (c->buttonNumbers[i].number == wanted) return i;
    return -1;
}

}  // namespace

int OvModel::CountDriverFunctions() const {
    int d = 0;
    // OvIsDriverFunction returns exactly 0 or 1, so the sum is a count.
    for (int i = 0; config_ && i < config_->buttonNumberCount; ++i) d += OvIsDriverFunction(config_->buttonNumbers[i].number);
    return d;
}

int OvModel::GetDriverFunctionIndex(int number) const {
    int position = 0;
    for (int i = 0; config_ && i < config_->buttonNumberCount; ++i) {
        int f = config_->buttonNumbers[i].number;
        if (!OvIsDriverFunction(f)) continue;
        // Counts driver functions only, from 1: in a list of 1, 12, 34, 13 the function 13 has
        // position 2. The result 0 means the number is not a driver function of the list.
        ++position;
        if (f == number) return position;
    }
    return 0;
}

int OvModel::CountSyncFunctions() const { return CountDriverFunctions() + (config_ ? config_->macroCount : 0); }

int OvModel::SyncIndexToListIndex(int k) const {
    int d = CountDriverFunctions();
    int m = config_ ? config_->macroCount : 0;
    if (k < 1 || k > d + m) return 0;
    // The sign tells the kinds apart: macros come back as -1, -2 and so on, functions as list
    // index plus 1, and 0 stays free for an invalid k. With 20 driver functions, k = 22 gives -2,
    // the second macro.
    if (k > d) return d - k;
    int position = 0;
    // The position advances only on driver functions, because && skips the increment for the
    // others.
    for (int i = 0; i < config_->buttonNumberCount; ++i)
        if (OvIsDriverFunction(config_->buttonNumbers[i].number) && ++position == k) return i + 1;
    return 0;
}

int OvModel::GetOwnApplicationFunctionIndex(int n) const {
    int i = OwnFunction(config_, n);
    return i < 0 ? 0 : i;
}

int OvModel::FindFunctionListIndex(int number) const {
    for (int i = 0; config_ && i < config_->buttonNumberCount; ++i)
        if (config_->buttonNumbers[i].number == number) return i;
    return -1;
}

int OvModel::GetSyncButtonAssignment(int n) const {
    int p = OvApplicationToPanelButton(device_.type, n);
    if (!config_ || p < 1 || p > TL_BUTTONS || deviceRow_ < 0 || deviceRow_ >= TL_ROWS) return 0;
    const TlButtonMapEntry& e = config_->buttonMapUser[deviceRow_][p - 1];
    // Mask functions have no sync number, so they are reported like an unassigned button.
    if (e.type == TL_UNDEFINED || e.type == TL_MASK_FUNCTION) return -1;
    if (e.type == TL_NUMBER_FUNCTION && e.index >= 0 && e.index < config_->buttonNumberCount) {
        int f = config_->buttonNumbers[e.index].number;
        return OvIsDriverFunction(f) ? GetDriverFunctionIndex(f) : 0;
    }
    // Inverse of SyncIndexToListIndex for macros: with 20 driver functions, macro index 1 is
    // reported as 22.
    if (e.type == TL_MACRO && e.index >= 0 && e.index < config_->macroCount) return e.index + CountDriverFunctions() + 1;
    return 0;
}

void OvModel::ChangeButtonAssignment(int n, int k) {
    int p = OvApplicationToPanelButton(device_.type, n);
    if (!config_ || p < 1 || p > TL_BUTTONS || deviceRow_ < 0 || deviceRow_ >= TL_ROWS) return;
    TlButtonMapEntry& e = config_->buttonMapUser[deviceRow_][p - 1];
    if (k == -2) {
        // Copies the whole default entry, action included, which is why this case returns before
        // the action is cleared below.
        e = config_->buttonMapDflt[deviceRow_][p - 1];
        UpdateButtonSelectionOfMapIndex(p - 1);
        return;
    }
    if (k < -2) {
        OutputDebugStringW(kInvalidFunction);
        return;
    }
    if (k == 0 || k == -1) {
        int own = OwnFunction(config_, n);
        if (k == 0 && own < 0) {
            // No function of the list is this button's own: unassigned rather than the
            // first function of the list.
            OutputDebugStringW(kNoFunction);
            Log(kNoFunction);
            e.type = TL_UNDEFINED;
            e.index = 0;
        } else {
            e.type = k == 0 ? TL_NUMBER_FUNCTION : TL_UNDEFINED;
            // For k = -1 the entry is unassigned but still holds the index of the button's own
            // function, or 0 if it has none.
            e.index = own < 0 ? 0 : own;
        }
    } else {
        int v = SyncIndexToListIndex(k);
        if (v == 0) {
            OutputDebugStringW(kInvalidIndex);
            return;
        }
        e.type = v > 0 ? TL_NUMBER_FUNCTION : TL_MACRO;
        // Undoes the offset of SyncIndexToListIndex: 5 becomes function index 4, -2 becomes macro
        // index 1.
        e.index = v > 0 ? v - 1 : -v - 1;
    }
    e.action = 0;
    UpdateButtonSelectionOfMapIndex(p - 1);
}

void OvModel::ChangeButtonAssignmentAbsolute(int n, int number) {
    int p = OvApplicationToPanelButton(device_.type, n);
    if (!config_ || p < 1 || p > TL_BUTTONS || deviceRow_ < 0 || deviceRow_ >= TL_ROWS) return;
    TlButtonMapEntry& e = config_->buttonMapUser[deviceRow_][p - 1];
    // A positive number is looked up as it is, 0 asks for the button's own function, and a
    // negative one means unassigned with index 0. Only the two lookups can yield -1.
    int index = number > 0 ? FindFunctionListIndex(number) : number == 0 ? OwnFunction(config_, n) : 0;
    if (number >= 0 && index < 0) {
        OutputDebugStringW(kNoFunction);
        Log(kNoFunction);
        e.type = TL_UNDEFINED;
        e.index = 0;
    } else {
        e.type = number < 0 ? TL_UNDEFINED : TL_NUMBER_FUNCTION;
        e.index = index;
    }
    e.action = 0;
    UpdateButtonSelectionOfMapIndex(p - 1);
}

bool OvModel::AssignListEntry(int b, int v) {
    if (!config_ || b < 1 || b > TL_BUTTONS || deviceRow_ < 0 || deviceRow_ >= TL_ROWS) return false;
    TlButtonMapEntry& e = config_->buttonMapUser[deviceRow_][b - 1];
    int functions = config_->buttonNumberCount, masks = config_->buttonMaskCount;
    // The three ranges follow each other without gaps. With 30 functions, 2 masks and 4 macros, v
    // = 33 is macro index 1 and v = 36 is the unassigned entry.
    if (v >= 0 && v < functions) {
        e.type = TL_NUMBER_FUNCTION;
        e.index = v;
    } else if (v >= functions && v < functions + masks) {
        e.type = TL_MASK_FUNCTION;
        e.index = v - functions;
    } else if (v >= functions + masks && v < functions + masks + config_->macroCount) {
        e.type = TL_MACRO;
        e.index = v - functions - masks;
    } else {
        e.type = TL_UNDEFINED;
        return true;
    }
    e.action = 0;
    return true;
}
