// Restoring a device row's factory values, and the test whether the configuration
// has changes that are not saved.
#include <math.h>
#include <string.h>
#include "ovuiapp.h"
#include "uiprompt.h"
#include "hvtsrvres.h"

namespace {

enum { HPFM_BEG_DFLT, HPFM_INT_DFLT, HPFM_EXP_DFLT, HPFM_BEG_USER, HPFM_INT_USER, HPFM_EXP_USER };

bool MacroEventsEqual(const TlMacro& a, const TlMacro& b) {
    if (!a.events || !b.events) return a.events == b.events;
    // Element 0 is the header; its value is the number of events after it.
    if (a.events[0].value != b.events[0].value) return false;
    for (uint32_t i = 0; i <= a.events[0].value; ++i)
        if (a.events[i].kind != b.events[i].kind || a.events[i].value != b.events[i].value ||
            a.events[i].extra != b.events[i].extra)
            return false;
    return true;
}

}  // namespace

void COvuiApp::RestoreSensitivityDefaults() {
    if (!config || deviceRow < 0 || deviceRow >= TL_ROWS) return;
    int r = deviceRow;
    memcpy(config->sensBegUser[r], config->sensBegDflt[r], sizeof(config->sensBegUser[r]));
    memcpy(config->sensIntUser[r], config->sensIntDflt[r], sizeof(config->sensIntUser[r]));
    memcpy(config->sensExpUser[r], config->sensExpDflt[r], sizeof(config->sensExpUser[r]));
    ConfigToGUI();
}

namespace {

bool AskToRestore(COvuiApp& app) {
    std::wstring caption = app.LoadText(IDS_UI_CAPTION);
    std::wstring text = app.LoadText(IDS_CONFIG_RESTORE_DEFAULTS);
    return UiCurrentPrompt().Message(app.messageOwner, text.c_str(), caption.c_str(),
                                     MB_YESNO | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL) == IDYES;
}

}  // namespace

// The motion values of the row go back to the factory values (after the user agreed).
static void RestoreMotionValues(COvuiApp& app) {
    TlConfig* c = app.config;
    int r = app.deviceRow;
    app.SetSingleAxisMode(0);
    if (app.savedConfig) c->orientation = app.savedConfig->orientation;
    c->hpfmBits[HPFM_BEG_USER] = c->hpfmBits[HPFM_BEG_DFLT];
    c->hpfmBits[HPFM_INT_USER] = c->hpfmBits[HPFM_INT_DFLT];
    c->hpfmBits[HPFM_EXP_USER] = c->hpfmBits[HPFM_EXP_DFLT];
    c->filterBits = c->hpfmBits[HPFM_BEG_USER];
    c->bitFieldUser = c->bitFieldDflt;
    c->axisMapHrzUser[r] = c->axisMapHrzDflt[r];
    c->axisMapVrtUser[r] = c->axisMapVrtDflt[r];
    memcpy(c->nullRegionUser[r], c->nullRegionDflt[r], sizeof(c->nullRegionUser[r]));
    memcpy(c->sensBegUser[r], c->sensBegDflt[r], sizeof(c->sensBegUser[r]));
    memcpy(c->sensIntUser[r], c->sensIntDflt[r], sizeof(c->sensIntUser[r]));
    memcpy(c->sensExpUser[r], c->sensExpDflt[r], sizeof(c->sensExpUser[r]));
    app.ResetZeroZoneAndPrecision();
    app.ConfigToGUI();
}

void COvuiApp::RestoreMotionDefaults() {
    if (!config || deviceRow < 0 || deviceRow >= TL_ROWS || !AskToRestore(*this)) return;
    RestoreMotionValues(*this);
}

void COvuiApp::ResetButtonRowToDefaults() {
    if (!config || deviceRow < 0 || deviceRow >= TL_ROWS || !AskToRestore(*this)) return;
    memcpy(config->buttonMapUser[deviceRow], config->buttonMapDflt[deviceRow], sizeof(config->buttonMapUser[deviceRow]));
    UpdateButtonSelections();
    RestoreMotionValues(*this);
}

int COvuiApp::IsConfigModified() const {
    const TlConfig* a = config;
    const TlConfig* b = savedConfig;
    if (!a || !b || deviceRow < 0 || deviceRow >= TL_ROWS) return 0;
    int r = deviceRow;
    if (a->showInstructions != b->showInstructions || a->orientation != b->orientation ||
        a->filterBits != b->filterBits || a->bitFieldUser != b->bitFieldUser)
        return 1;
    for (int i = 0; i < TL_BUTTONS; ++i)
        if (a->buttonMapUser[r][i].type != b->buttonMapUser[r][i].type ||
            a->buttonMapUser[r][i].index != b->buttonMapUser[r][i].index)
            return 1;
    if (a->macroCount != b->macroCount) return 1;
    for (int m = 0; m < a->macroCount; ++m)
        if (wcscmp(a->macros[m].label, b->macros[m].label) != 0 || !MacroEventsEqual(a->macros[m], b->macros[m]))
            return 1;
    for (int i = 0; i < TL_SENS_VALUES; ++i)
        if (!(a->sensBegUser[r][i] == b->sensBegUser[r][i])) return 1;   // NaN differs
    return a->synthesizedRows ? 1 : 0;
}
