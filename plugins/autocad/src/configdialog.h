// The configuration dialog, modeless or modal; its window is the application state's
// configDialog while it exists. Main thread only.
#pragma once

namespace acadkvo {

// velarion_cmd and KVO_CONFIG: opens the dialog, or closes it when it is open.
void ToggleConfigDialog();
void ShowConfigDialogModal();
// Shows a scale the driver sent on the dialog's slider of that axis (0 Tx ... 5 Rz).
void MoveScaleSlider(int axis, float value);
// The current record's six axis scales back to 1.0.
void ResetScales();
// Shows the current record's rotation centre in the dialog's fields, when it is open.
void ShowRotationPoint();

}  // namespace acadkvo
