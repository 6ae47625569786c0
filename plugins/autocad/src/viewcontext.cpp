#include "viewcontext.h"

namespace acadkvo {

void DrawingLoaded() {}

}  // namespace acadkvo
