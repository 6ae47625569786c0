// The adapter base: construction, the pan focus and the searches for scrollable windows
// and their scroll bars.
#include "kofcore/kofplugin.h"
#include "scrollsearch.h"
#include "uiseams/uiseams.h"
#include "windowat.h"

namespace {

// Thread id 0 asks about the foreground thread, whichever process owns it. When the call fails, ok
// is false and the window handles must not be used.
GUITHREADINFO ForegroundGui(bool* ok)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    *ok = GetGUIThreadInfo(0, &info) != FALSE;
    return info;
}

// GetActiveWindow would answer only for the calling thread, so the foreground thread's GUI state
// is read instead; NULL when that can't be had.
HWND ActiveWindow()
{
    bool ok = false;
    GUITHREADINFO info = ForegroundGui(&ok);
    return ok ? info.hwndActive : NULL;
}

// The client rectangle in screen coordinates.
RECT ClientOnScreen(HWND window)
{
    RECT r = {};
    GetClientRect(window, &r);
    // MapWindowPoints takes the rectangle as two points, so the count of 2 converts both corners.
    MapWindowPoints(window, NULL, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// GA_PARENT gives the desktop for a top-level window. Turning that into NULL is what ends the
// upward walk in PointBeside.
HWND Parent(HWND window)
{
    HWND parent = GetAncestor(window, GA_PARENT);
    return parent == GetDesktopWindow() ? NULL : parent;
}

// Walks up from the scroll bar's parent to the first window whose client area reaches
// past the bar on one side of the axis; that side's point just beside the bar. from is
// where the walk starts, and becomes the window that let the point be taken.
bool PointBeside(HWND& from, const RECT& bar, bool acrossX, LONG* coordinate)
{
    for (HWND parent = from; parent != NULL; parent = Parent(parent)) {
        RECT client = ClientOnScreen(parent);
        LONG low = acrossX ? client.left : client.top, high = acrossX ? client.right : client.bottom;
        LONG barLow = acrossX ? bar.left : bar.top, barHigh = acrossX ? bar.right : bar.bottom;
        // The low side is tried first. A bar at x 480 to 497 in a client area from 100 to 497
        // gives 479. A parent that just encloses the bar, 480 to 497, passes neither test and the
        // walk goes on to its parent.
        if (low < barLow - 1) {
            *coordinate = barLow - 1;
            from = parent;
            return true;
        }
        if (high > barHigh + 1) {
            *coordinate = barHigh + 1;
            from = parent;
            return true;
        }
    }
    return false;
}

}  // namespace

CKof_Plugin::CKof_Plugin()
    : m_origin{0, 0},
      m_savedCursor{0, 0},
      m_targetRect{0, 0, 0, 0},
      m_attachedWindow(NULL),
      m_deadbandRadius(2.0),
      m_lowSteps{0, 0},
      m_highSteps{0, 0},
      m_attachedThread(0),
      m_cursorHides(0)
{
    // Qualified, because a virtual call from a constructor would not reach a derived class's init
    // anyway.
    CKof_Plugin::init();
}

CKof_Plugin::~CKof_Plugin() {}

// Puts the scrolling state back to its start and sets up the four triggers. The pan focus and its
// history are left as they are.
int CKof_Plugin::init()
{
    m_origin = POINT{0, 0};
    m_savedCursor = POINT{0, 0};
    m_targetRect = RECT{0, 0, 0, 0};
    m_attachedWindow = NULL;
    m_attachedThread = 0;
    m_cursorHides = 0;
    m_lowSteps[0] = m_lowSteps[1] = m_highSteps[0] = m_highSteps[1] = 0;
    m_deadbandRadius = 2.0;
    LONGLONG rate = getEventRate();
    // At an event rate of 100 the first two triggers fire on every 100th call at input 60 and on
    // every 2nd at input 350. The last two, limited to 5 further down, fire on every 20th call at
    // 350.
    m_triggers[0].SetRepeatRate(1, rate / 2);
    m_triggers[0].SetEventRate(rate);
    m_triggers[0].SetInputRange(60, 350);
    // The assignment copies the whole trigger, computed threshold and accumulator included, so the
    // settings above must come first.
    m_triggers[1] = m_triggers[0];
    m_triggers[2] = m_triggers[0];
    m_triggers[2].SetRepeatRate(1, 5);
    m_triggers[3] = m_triggers[2];
    return 1;
}

// The window being left moves into the two-entry history unless it already is the newest entry.
// With history A, going from B to none gives B, A; returning to B and leaving it again keeps B, A,
// so A is not pushed out by a repeat.
void CKof_Plugin::setPanFocus(const CKofWindow& window)
{
    if (window.m_hWnd == m_panFocus.m_hWnd)
        return;
    if (m_panFocus.HasWindow() && m_panFocus.m_hWnd != m_previousPanFocus[0].m_hWnd) {
        if (m_previousPanFocus[0].HasWindow())
            m_previousPanFocus[1] = m_previousPanFocus[0];
        m_previousPanFocus[0] = m_panFocus;
    }
    m_panFocus = window;
}

// Remembered windows may have been destroyed, hidden or disabled since, so each is checked anew
// and m_noWindow stands in for a bad one or a bad index. The result refers to a member, and a
// later setPanFocus can change what it shows.
const CKofWindow& CKof_Plugin::getPreviousPanFocus(int index) const
{
    if (index < 0 || index > 1)
        return m_noWindow;
    const CKofWindow& entry = m_previousPanFocus[index];
    if (!entry.HasWindow() || !IsWindow(entry) || !IsWindowVisible(entry) || !IsWindowEnabled(entry))
        return m_noWindow;
    return entry;
}

HWND CKof_Plugin::getWindowUnderCursor()
{
    POINT point = {0, 0};
    uiseams::Ui().GetCursorPos(&point);
    return getActiveWindowFromPoint(point);
}

HWND CKof_Plugin::getActiveWindowFromPoint(const POINT& point) { return kof::WindowAt(point, true); }

// Takes the first scrollable candidate in this order: the window under the cursor, the current pan
// focus, the two earlier ones, the window with the keyboard focus. If none passes, window is
// emptied and NULL returned.
HWND CKof_Plugin::getMouseCursorPanFocus(CKofWindow& window, DWORD flags)
{
    HWND active = ActiveWindow();
    auto passes = [&](const CKofWindow& candidate, bool withinActive) {
        // Remembered windows count only while they lie inside the active window; otherwise a pan
        // could go on in an application the user has left.
        if (!candidate.HasWindow() || (withinActive && (active == NULL || !::IsChild(active, candidate))))
            return false;
        // isWindowScrollable can change the window object it is given, so it works on a copy, and
        // the caller's window is set only on success.
        CKofWindow tried(candidate);
        if (!isWindowScrollable(tried, flags))
            return false;
        window = tried;
        return true;
    };
    CKofWindow under(getWindowUnderCursor());
    // A scroll bar itself is never scrollable here, so the window beside it is tried in its place.
    if (under.IsScrollbar())
        under = findScrollbarParent(under);
    if (passes(under, false) || passes(m_panFocus, true) || passes(getPreviousPanFocus(0), true) ||
        passes(getPreviousPanFocus(1), true))
        return window;
    bool ok = false;
    GUITHREADINFO gui = ForegroundGui(&ok);
    if (ok && passes(CKofWindow(gui.hwndFocus), false))
        return window;
    window = CKofWindow();
    return NULL;
}

// Cheap tests on class and style come first; the search for separate scroll bar controls runs only
// when they decide nothing. The search gets window as its target, so the object may come back
// changed.
bool CKof_Plugin::isWindowScrollable(CKofWindow& window, DWORD flags)
{
    HWND parent = Parent(window);  // a top-level window has none (not the desktop)
    if (window.IsWindowClass(L"MsoCommand") || CKofHWND(parent).IsWindowClass(L"MsoCommand"))
        return false;
    if (window.IsWindowClass(L"Internet Explorer_Server"))
        return true;
    if (window.IsScrollbar())
        return false;
    // Masking with flags lets only the axes asked for count: a window with just a horizontal bar
    // does not pass a vertical request here.
    if ((GetWindowLongW(window, GWL_STYLE) & flags & KOF_BOTHSCROLL) != 0)
        return true;
    // A scroll bar control may be a child of the window or a sibling next to it, so the parent's
    // children are searched when its own give nothing. Finding a bar is not enough; IsScrollable
    // has the last word.
    if (findChildScrollbar(window, flags, window) == NULL && findChildScrollbar(parent, flags, window) == NULL)
        return false;
    return window.IsScrollable(flags);
}

// The general search goes first, and m_acrobat's is tried only when that finds nothing. A NULL
// window is allowed and finds nothing, which covers top-level windows without a parent.
HWND CKof_Plugin::findChildScrollbar(HWND window, DWORD flags, CKofWindow& target)
{
    if (window == NULL)
        return NULL;
    HWND found = CKof_WindowClass::FindChildScrollbar(window, flags, target);
    return found != NULL ? found : m_acrobat.FindChildScrollbar(window, flags, target);
}

// Returning FALSE ends the enumeration, so it stops at the first bar that TakeScrollbar accepts.
// The size field is compared before any other field of the record is used.
BOOL CALLBACK CKof_Plugin::EnumScrollBarProc(HWND window, LPARAM search)
{
    KofScrollbarSearch* record = reinterpret_cast<KofScrollbarSearch*>(search);
    if (record == NULL || record->size != sizeof(KofScrollbarSearch))
        return TRUE;
    return kof::TakeScrollbar(window, *record, false) ? FALSE : TRUE;
}

// A window with its own scroll bar style ends the search at once; any other is tested as a scroll
// bar control. Without a target there is nowhere to put the result, so the enumeration stops.
BOOL CALLBACK CKof_Plugin::EnumScrollableWindowProc(HWND window, LPARAM search)
{
    KofScrollbarSearch* record = reinterpret_cast<KofScrollbarSearch*>(search);
    if (record == NULL || record->size != sizeof(KofScrollbarSearch) || record->target == NULL)
        return FALSE;
    if ((GetWindowLongW(window, GWL_STYLE) & record->flags & KOF_BOTHSCROLL) != 0) {
        *record->target = window;
        record->found = window;
        return FALSE;
    }
    return EnumScrollBarProc(window, search);
}

HWND CKof_Plugin::findDescendantScrollbar(HWND parent, DWORD flags, CKofWindow& target)
{
    KofScrollbarSearch search = kof::ScrollbarSearch(flags, target, &target);
    EnumChildWindows(parent, &CKof_Plugin::EnumScrollBarProc, reinterpret_cast<LPARAM>(&search));
    // The answer is read from target, which the record points to, and not from the record.
    return target.GetScrollbar(flags & KOF_BOTHSCROLL);
}

// EnumChildWindows visits descendants at every depth but not window itself. result starts out
// holding window, so found decides whether it may be returned.
CKofWindow CKof_Plugin::findScrollableWindow(HWND window, DWORD flags)
{
    CKofWindow result(window);
    KofScrollbarSearch search = kof::ScrollbarSearch(flags, window, &result);
    EnumChildWindows(window, &CKof_Plugin::EnumScrollableWindowProc, reinterpret_cast<LPARAM>(&search));
    return search.found != NULL ? result : CKofWindow();
}

// Finds the window a scroll bar belongs to by looking at a point just outside the bar. A
// horizontal bar at x 100 to 400 and y 480 to 497 is probed at (250, 479) if its parent reaches
// that far up.
HWND CKof_Plugin::findScrollbarParent(HWND scrollbar)
{
    RECT bar = {};
    if (!GetWindowRect(scrollbar, &bar))
        return NULL;
    HWND from = Parent(scrollbar);
    POINT point = {(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
    // SBS_HORZ is 0, so a bar with none of these bits is horizontal. A combination of the bits
    // matches no case and gives NULL.
    switch (GetWindowLongW(scrollbar, GWL_STYLE) & (SBS_VERT | SBS_SIZEBOX | SBS_SIZEGRIP)) {
    case SBS_HORZ:
        if (!PointBeside(from, bar, false, &point.y))
            return NULL;
        break;
    case SBS_VERT:
        if (!PointBeside(from, bar, true, &point.x))
            return NULL;
        break;
    case SBS_SIZEBOX:
    case SBS_SIZEGRIP:
        // Beside the box on both axes: first across, then, from the same window on, along.
        if (!PointBeside(from, bar, true, &point.x) || !PointBeside(from, bar, false, &point.y))
            return NULL;
        break;
    default:
        return NULL;
    }
    return getActiveWindowFromPoint(point);
}

// Only a motion event picks a new window; other events go to the one in use. After a zero or
// button event the focus is cleared, yet setPanFocus keeps that window in the history for the next
// motion.
void CKof_Plugin::panFocusOperation(const CKof_Event& event, DWORD flags, Operation operation)
{
    if (event.isMotionEvent()) {
        HWND previous = m_panFocus;
        CKofWindow candidate;
        getMouseCursorPanFocus(candidate, flags);
        // The operation acts on m_panFocus, so the closing zero event must be sent before
        // setPanFocus replaces the old window.
        if (previous != NULL && candidate.m_hWnd != previous)
            (this->*operation)(CKof_Event());  // the old window ends what it did
        setPanFocus(candidate);
    }
    if (!m_panFocus.HasWindow())
        return;
    (this->*operation)(event);
    if (event.isZeroEvent() || event.isButtonEvent())
        setPanFocus(CKofWindow());
}

// These entry points differ in the operation and in the flags, which limit the choice to windows
// that scroll along the axes the operation needs.
void CKof_Plugin::ILineUpDown(const CKof_Event& event) { panFocusOperation(event, KOF_VSCROLL, &CKof_Plugin::lineUpDown); }
void CKof_Plugin::ILineLeftRight(const CKof_Event& event)
{
    panFocusOperation(event, KOF_HSCROLL, &CKof_Plugin::lineLeftRight);
}
void CKof_Plugin::ILinePan(const CKof_Event& event) { panFocusOperation(event, KOF_BOTHSCROLL, &CKof_Plugin::linePan); }
void CKof_Plugin::IThumbUpDown(const CKof_Event& event) { panFocusOperation(event, KOF_VSCROLL, &CKof_Plugin::thumbUpDown); }
void CKof_Plugin::IThumbLeftRight(const CKof_Event& event)
{
    panFocusOperation(event, KOF_HSCROLL, &CKof_Plugin::thumbLeftRight);
}
void CKof_Plugin::IThumbPan(const CKof_Event& event) { panFocusOperation(event, KOF_BOTHSCROLL, &CKof_Plugin::thumbPan); }
void CKof_Plugin::IPanWindow(const CKof_Event& event) { panFocusOperation(event, KOF_BOTHSCROLL, &CKof_Plugin::autoScroll); }
