// The configuration dialog (resource 302): the current drawing record's scales, motion
// mode, Auto Fire, Auto Regen and rotation centre, and the attached device. It runs
// modeless (ToggleConfigDialog, owned by the event window) or modal
// (ShowConfigDialogModal, owned by AutoCAD's main window); both forms are the one window
// of the application state's configDialog while they exist, and closing either clears
// it. WM_USER + 1 posted to the dialog re-reads everything from the current record.
// Main thread only.
#pragma once
#include <windows.h>

namespace acadkvo {

// The refresh request.
const UINT kConfigRefresh = WM_USER + 1;
// The Exit button.
const int kConfigExit = 1015;

// velarion_cmd and KVO_CONFIG: opens the dialog, or closes it when it is open.
void ToggleConfigDialog();
void ShowConfigDialogModal();
INT_PTR CALLBACK ConfigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The slider's position of a scale: the first step of the value table at or above it.
void SetSliderFromValue(HWND slider, float value);
// The value of a slider position (0 ... 12).
float SliderValue(int position);
// Shows a scale the driver sent on the dialog's slider of that axis (0 Tx ... 5 Rz).
void MoveScaleSlider(int axis, float value);
// The current record's six axis scales back to 1.0.
void ResetScales();
// Shows the current record's rotation centre in the dialog's fields, when it is open.
void ShowRotationPoint();
// Shows the current record's motion mode on the dialog's radios, when it is open.
void ShowMotionMode();

}  // namespace acadkvo
