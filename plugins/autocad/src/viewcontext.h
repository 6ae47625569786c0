// The per-view navigation records. Main thread only.
#pragma once

namespace acadkvo {

struct ViewContext;

// A drawing has been loaded.
void DrawingLoaded();

}  // namespace acadkvo
