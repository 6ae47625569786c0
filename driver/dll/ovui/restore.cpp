// Restoring a device row's factory values.
#include <math.h>
#include <string.h>
#include "ovuiapp.h"
#include "uiprompt.h"
#include "hvtsrvres.h"

namespace {

// Positions in hpfmBits: the factory words are 0 to 2 and the user's words 3 to 5, in the same
// level order. PrepareForSaving in save.cpp writes position 3 by number, so the order must not
// change.
enum { HPFM_BEG_DFLT, HPFM_INT_DFLT, HPFM_EXP_DFLT, HPFM_BEG_USER, HPFM_INT_USER, HPFM_EXP_USER };

}  // namespace

void COvuiApp::RestoreSensitivityDefaults() {
    // deviceRow indexes the arrays below, so a missing configuration or a row outside 0 to TL_ROWS
    // - 1 ends the call with nothing changed.
    if (!config || deviceRow < 0 || deviceRow >= TL_ROWS) return;
    int r = deviceRow;
    memcpy(config->sensBegUser[r], config->sensBegDflt[r], sizeof(config->sensBegUser[r]));
    memcpy(config->sensIntUser[r], config->sensIntDflt[r], sizeof(config->sensIntUser[r]));
    memcpy(config->sensExpUser[r], config->sensExpDflt[r], sizeof(config->sensExpUser[r]));
    ConfigToGUI();
}

namespace {

// Only an explicit Yes counts; every other result of the prompt leaves the values alone.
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
    // Orientation is taken from the saved configuration, not from a factory twin; without a saved
    // one it stays as it is.
    if (app.savedConfig) c->orientation = app.savedConfig->orientation;
    c->hpfmBits[HPFM_BEG_USER] = c->hpfmBits[HPFM_BEG_DFLT];
    c->hpfmBits[HPFM_INT_USER] = c->hpfmBits[HPFM_INT_DFLT];
    c->hpfmBits[HPFM_EXP_USER] = c->hpfmBits[HPFM_EXP_DFLT];
    // Must follow the copies above, so that the working filter bits receive the factory beginner
    // word. These words and bitFieldUser are not per row, unlike the arrays indexed by r below.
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

// The question comes last in the condition, so the user is not asked when there is nothing to
// restore.
void COvuiApp::RestoreMotionDefaults() {
    if (!config || deviceRow < 0 || deviceRow >= TL_ROWS || !AskToRestore(*this)) return;
    RestoreMotionValues(*this);
}

void COvuiApp::ResetButtonRowToDefaults() {
    if (!config || deviceRow < 0 || deviceRow >= TL_ROWS || !AskToRestore(*this)) return;
    memcpy(config->buttonMapUser[deviceRow], config->buttonMapDflt[deviceRow], sizeof(config->buttonMapUser[deviceRow]));
    UpdateButtonSelections();
    // Calls the helper directly, because RestoreMotionDefaults would ask a second time. One Yes
    // therefore resets the row's buttons and its motion values.
    RestoreMotionValues(*this);
}
