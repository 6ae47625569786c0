// The motion command KVO_MOTION and the filter of its message loop. Main thread only.
#pragma once
#include <windows.h>

namespace acadkvo {

void MotionCommand();
// 1 when the message was consumed by the running motion command, 0 when the caller is
// to treat it as usual.
int FilterMotionMessage(const MSG& message);

}  // namespace acadkvo
