#include "configdialog.h"

namespace acadkvo {

void ToggleConfigDialog() {}

void ShowConfigDialogModal() {}

void MoveScaleSlider(int, float) {}

}  // namespace acadkvo
