#include "configdialog.h"
#include "appstate.h"

namespace acadkvo {

void ToggleConfigDialog() {}

void ShowConfigDialogModal() {}

void MoveScaleSlider(int, float) {}

void ResetScales() {
    for (float& scale : App().current->scales) scale = 1.0f;
}

void ShowRotationPoint() {}

}  // namespace acadkvo
