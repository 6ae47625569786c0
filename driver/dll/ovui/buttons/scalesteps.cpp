// Scale steps: the axis scale sliders moved one step by the device's buttons.
#include "buttons.h"

namespace {

// Moves each listed slider one step when it is not at its end; true when any moved.
// A slider listed twice moves twice.
bool MoveSliders(OvModel& model, const int* sliders, int count, int step) {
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

const int kTranslations[] = {OV_SLIDER_TX, OV_SLIDER_TY, OV_SLIDER_TZ};
const int kRotations[] = {OV_SLIDER_RX, OV_SLIDER_RY, OV_SLIDER_RZ};

// The configuration's two-dimensional switch (false without a configuration).
bool TwoDOnly(const OvModel& model) {
    const TlConfig* c = model.Config().Get();
    return c && c->twoDOnly;
}

}  // namespace

void OvButtons::StepSliders(const int* sliders, int count, int step) {
    if (!MoveSliders(model_, sliders, count, step)) return;
    host_.GuiSlidersToConfig();
    BeepClick();
}

void OvButtons::TranslationScaleDown() { StepSliders(kTranslations, 3, -1); }
void OvButtons::TranslationScaleUp() { StepSliders(kTranslations, 3, 1); }
void OvButtons::RotationScaleDown() { StepSliders(kRotations, 3, -1); }
void OvButtons::RotationScaleUp() { StepSliders(kRotations, 3, 1); }

// Pan: the Tx slider and the slider of the axis in map position 1 (2 for 2D-only).
void OvButtons::PanScaleDown() {
    int sliders[] = {OV_SLIDER_TX, model_.GetAxisMapEntry(TwoDOnly(model_) ? 2 : 1)};
    StepSliders(sliders, 2, -1);
}

void OvButtons::PanScaleUp() {
    int sliders[] = {OV_SLIDER_TX, model_.GetAxisMapEntry(TwoDOnly(model_) ? 2 : 1)};
    StepSliders(sliders, 2, 1);
}

// Zoom: the slider of the axis in map position 2 (1 for 2D-only).
void OvButtons::ZoomScaleDown() {
    int sliders[] = {model_.GetAxisMapEntry(TwoDOnly(model_) ? 1 : 2)};
    StepSliders(sliders, 1, -1);
}

void OvButtons::ZoomScaleUp() {
    int sliders[] = {model_.GetAxisMapEntry(TwoDOnly(model_) ? 1 : 2)};
    StepSliders(sliders, 1, 1);
}
