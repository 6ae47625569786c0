// Line and thumb scrolling of the pan focus.
#include <atomic>
#include "kofcore/kofplugin.h"

namespace {

// The accumulated axis values of thumb scrolling, one per direction, shared by every
// adapter of the process.
std::atomic<int> g_thumbAccumulator[2];  // [0] horizontal, [1] vertical

const int kThumbSweep = 20000;     // accumulated units for a full sweep of the range
const int kEmptyRangeDivisor = 80;
const WORD kThumbCode = 5;         // SB_THUMBTRACK

CKof_Event Swapped(const CKof_Event& event)
{
    CKof_Event copy(event);
    copy.swapAxes(0, 1);
    return copy;
}

// The control that scrolls the pan focus in the direction, or the empty window.
const CKofHWND& BarOf(const CKofWindow& focus, bool vertical)
{
    return vertical ? focus.GetVScrollbar() : focus.GetHScrollbar();
}

// A scroll message to the bar's parent with the bar, or to the window itself.
void SendScroll(const CKofWindow& focus, bool vertical, WPARAM wParam)
{
    const CKofHWND& bar = BarOf(focus, vertical);
    UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    if (bar.HasWindow())
        SendMessageW(GetAncestor(bar, GA_PARENT), message, wParam, reinterpret_cast<LPARAM>(bar.m_hWnd));
    else
        SendMessageW(focus, message, wParam, 0);
}

}  // namespace

void CKof_Plugin::lineScroll(const CKof_Event& event, bool vertical)
{
    CTrigger& trigger = m_triggers[vertical ? 1 : 0];
    if (!event.isMotionEvent())
        trigger.ResetTrigger();
    else if (!trigger.IsTriggered(event.getAxis(0)))
        return;
    int value = event.getAxis(0);
    if (value == 0)
        return;
    SendScroll(m_panFocus, vertical, value > 0 ? SB_LINEDOWN : SB_LINEUP);
}

void CKof_Plugin::lineUpDown(const CKof_Event& event) { lineScroll(event, true); }
void CKof_Plugin::lineLeftRight(const CKof_Event& event) { lineScroll(event, false); }

void CKof_Plugin::linePan(const CKof_Event& event)
{
    lineLeftRight(event);
    lineUpDown(Swapped(event));
}

void CKof_Plugin::thumbScroll(const CKof_Event& event, bool vertical)
{
    std::atomic<int>& accumulator = g_thumbAccumulator[vertical ? 1 : 0];
    if (!event.isMotionEvent()) {
        accumulator = 0;
        return;
    }
    accumulator += event.getAxis(0);
    const CKofHWND& bar = BarOf(m_panFocus, vertical);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    BOOL read = bar.HasWindow() ? GetScrollInfo(bar, SB_CTL, &info) : GetScrollInfo(m_panFocus, vertical ? SB_VERT : SB_HORZ, &info);
    if (!read)
        return;
    int range = info.nMax - info.nMin;
    bool empty = vertical ? range == 0 : range <= 0;
    int divisor = empty ? kEmptyRangeDivisor : kThumbSweep / range;
    if (divisor < 1)
        divisor = 1;
    // Takes the whole steps out of the accumulator; what another adapter adds meanwhile
    // stays in it.
    int steps = 0;
    for (int value = accumulator.load();;) {
        steps = value / divisor;
        if (steps == 0 || accumulator.compare_exchange_weak(value, value - steps * divisor))
            break;
    }
    if (steps == 0)
        return;
    int position = info.nPos + steps;
    if (position <= info.nMin)
        position = info.nMin + 1;
    else if ((UINT)position > (UINT)(info.nMax - (int)info.nPage))
        position = info.nMax - (int)info.nPage;
    if (position != info.nPos)
        SendScroll(m_panFocus, vertical, MAKEWPARAM(kThumbCode, position));
}

void CKof_Plugin::thumbUpDown(const CKof_Event& event) { thumbScroll(event, true); }
void CKof_Plugin::thumbLeftRight(const CKof_Event& event) { thumbScroll(event, false); }

void CKof_Plugin::thumbPan(const CKof_Event& event)
{
    thumbLeftRight(event);
    thumbUpDown(Swapped(event));
}
