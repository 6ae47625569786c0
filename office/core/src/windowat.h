// The window the user points at: the deepest enabled, visible window under a screen point
// inside the foreground thread's active window. Both the routing of the events and the
// adapters' pan focus look for it.
#pragma once
#include <windows.h>

namespace kof {

// Descends from the active window through the children under the point. An element of a
// browser's overlay class ("MSHTML40_Origin_Class") stands for the window behind it, its
// next sibling; when it has none, intoOverlay descends into the element, otherwise the
// result is null. Null as well for the active window itself, or without an active window.
HWND WindowAt(POINT point, bool intoOverlay);

}  // namespace kof
