#include "options.h"

namespace acadkvo {

void MotionModeCommand() {}

void AutoFireCommand() {}

void AutoRegenCommand() {}

void ToggleMotionMode() {}

void ViewCommand() {}

}  // namespace acadkvo
