#include "motion.h"

namespace acadkvo {

void MotionCommand() {}

int FilterMotionMessage(const MSG&) { return 0; }

}  // namespace acadkvo
