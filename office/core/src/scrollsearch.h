// The scroll-bar tests that the searches of the window classes and of the adapter base
// share.
#pragma once
#include "kofcore/kofwindow.h"

namespace kof {

// The direction of a scroll-bar control by its style masked with 0x19: KOF_VSCROLL for a
// vertical bar, KOF_HSCROLL for a horizontal one, 0 for size boxes and grips.
DWORD ScrollbarDirection(HWND bar);
// KOF_SCROLLDISABLED when the window is invisible or disabled, else 0.
DWORD DisabledBit(HWND window);
// The bar lies beside the rectangle: it overlaps it across its own length (vertically for
// a vertical bar, horizontally for a horizontal one).
bool OverlapsAcross(const RECT& bar, const RECT& rect, DWORD direction);
// One window of an enumeration: a scroll bar of a direction in the search's flags (and,
// unless the flags allow it, enabled) beside the search's rectangle (any place when the
// rectangle's right and bottom are 0) becomes the target's bar for that direction and the
// found window. directChild: only bars whose parent is the target's window count. True
// when it was taken.
bool TakeScrollbar(HWND window, KofScrollbarSearch& search, bool directChild);
// A search record of the right size over the window's rectangle.
KofScrollbarSearch ScrollbarSearch(DWORD flags, HWND rectOf, CKofWindow* target);

}  // namespace kof
