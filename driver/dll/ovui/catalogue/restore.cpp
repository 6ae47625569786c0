// Restoring a device row's factory values.
#include <math.h>
#include <string.h>
#include "catalogue.h"
#include "uiprompt.h"
#include "hvtsrvres.h"

namespace {

enum { HPFM_BEG_DFLT, HPFM_INT_DFLT, HPFM_EXP_DFLT, HPFM_BEG_USER, HPFM_INT_USER, HPFM_EXP_USER };

}  // namespace

void OvCatalogue::RestoreSensitivityDefaults() {
    if (!model_.RowValid()) return;
    TlConfig* c = model_.config;
    int r = model_.deviceRow;
    memcpy(c->sensBegUser[r], c->sensBegDflt[r], sizeof(c->sensBegUser[r]));
    memcpy(c->sensIntUser[r], c->sensIntDflt[r], sizeof(c->sensIntUser[r]));
    memcpy(c->sensExpUser[r], c->sensExpDflt[r], sizeof(c->sensExpUser[r]));
    host_.ConfigToGUI();
}

// True when the user agreed and the configuration asked about is still the current one:
// the question's loop dispatches the server's messages, which can replace it or end the
// layer.
bool OvCatalogue::AskToRestore() {
    if (!model_.RowValid()) return false;
    const OvConfigStamp asked = model_.ConfigStamp();
    std::wstring caption = texts_.Load(IDS_UI_CAPTION);
    std::wstring text = texts_.Load(IDS_CONFIG_RESTORE_DEFAULTS);
    if (UiCurrentPrompt().Message(host_.MessageOwner(), text.c_str(), caption.c_str(),
                                  MB_YESNO | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL) != IDYES)
        return false;
    return model_.StillCurrent(asked) && model_.RowValid();
}

// The motion values of the row go back to the factory values (after the user agreed).
void OvCatalogue::RestoreMotionValues() {
    TlConfig* c = model_.config;
    int r = model_.deviceRow;
    host_.SetSingleAxisMode(0);
    if (model_.savedConfig) c->orientation = model_.savedConfig->orientation;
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
    host_.ResetZeroZoneAndPrecision();
    host_.ConfigToGUI();
}

void OvCatalogue::RestoreMotionDefaults() {
    if (!AskToRestore()) return;
    RestoreMotionValues();
}

void OvCatalogue::ResetButtonRowToDefaults() {
    if (!AskToRestore()) return;
    TlConfig* c = model_.config;
    int r = model_.deviceRow;
    memcpy(c->buttonMapUser[r], c->buttonMapDflt[r], sizeof(c->buttonMapUser[r]));
    model_.UpdateButtonSelections();
    RestoreMotionValues();
}
