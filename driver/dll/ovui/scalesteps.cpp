// Scale steps: the axis scale sliders moved one step by the device's buttons.
#include "ovuiapp.h"

namespace {

// Moves each listed slider one step when it is not at its end; true when any moved.
// A slider listed twice moves twice.
bool StepSliders(OvModel& model, const int* sliders, int count, int step) {
    bool moved = false;
    for (int i = 0; i < count; ++i) {
        int id = sliders[i];
        if (id < OV_SLIDER_TX || id > OV_SLIDER_RZ) continue;
        int lowest, highest;
        OvModel::SliderRange(id, &lowest, &highest);
        int position = model.SliderPosition(id);
        if ((step < 0 && position > lowest) || (step > 0 && position < highest)) {
            model.SetSliderPosition(id, position + step);
            moved = true;
        }
    }
    return moved;
}

void Steps(COvuiApp& app, const int* sliders, int count, int step) {
    if (!StepSliders(app.Model(), sliders, count, step)) return;
    app.GuiSlidersToConfig();
    app.BeepClick();
}

const int kTranslations[] = {OV_SLIDER_TX, OV_SLIDER_TY, OV_SLIDER_TZ};
const int kRotations[] = {OV_SLIDER_RX, OV_SLIDER_RY, OV_SLIDER_RZ};

}  // namespace

void COvuiApp::TranslationScaleDown() { Steps(*this, kTranslations, 3, -1); }
void COvuiApp::TranslationScaleUp() { Steps(*this, kTranslations, 3, 1); }
void COvuiApp::RotationScaleDown() { Steps(*this, kRotations, 3, -1); }
void COvuiApp::RotationScaleUp() { Steps(*this, kRotations, 3, 1); }

// Pan: the Tx slider and the slider of the axis in map position 1 (2 for 2D-only).
void COvuiApp::PanScaleDown() {
    int sliders[] = {OV_SLIDER_TX, model_.GetAxisMapEntry(config && config->twoDOnly ? 2 : 1)};
    Steps(*this, sliders, 2, -1);
}

void COvuiApp::PanScaleUp() {
    int sliders[] = {OV_SLIDER_TX, model_.GetAxisMapEntry(config && config->twoDOnly ? 2 : 1)};
    Steps(*this, sliders, 2, 1);
}

// Zoom: the slider of the axis in map position 2 (1 for 2D-only).
void COvuiApp::ZoomScaleDown() {
    int sliders[] = {model_.GetAxisMapEntry(config && config->twoDOnly ? 1 : 2)};
    Steps(*this, sliders, 1, -1);
}

void COvuiApp::ZoomScaleUp() {
    int sliders[] = {model_.GetAxisMapEntry(config && config->twoDOnly ? 1 : 2)};
    Steps(*this, sliders, 1, 1);
}
