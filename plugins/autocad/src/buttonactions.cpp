#include "buttonactions.h"

namespace acadkvo {

int IsViewButton(int button) { return button >= 2 && button <= 4 ? 1 : 0; }

void ModelButtonAction(int) {}

void PaperButtonAction(int, ViewContext*) {}

void AxisCommand() {}
void ResetCenterCommand() {}
void CenterCommand() {}
void ResetCommand() {}
void SensIncCommand() {}
void SensDecCommand() {}
void SensDefCommand() {}
void TwoDMotionCommand() {}
void ThreeDMotionCommand() {}

void OrbitUpCommand() {}

}  // namespace acadkvo
