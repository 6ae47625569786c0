/*
 * Handles windows in general by turning motion into wheel posts or line scrolling. The constructor
 * installs the tables and runs init; match scores a window; the handlers choose a pan focus on
 * motion, end the scrolling of the window they leave with a zero, then pass the event on. A zero
 * or button event clears the pan focus, so the next motion has no old window to end.
 */
#include "defaultplugin.h"
#include "kofadapters/kofadapter.h"

namespace {

typedef CKof_DefaultPlugin Plugin;

CKof_PluginFunction g_functions[] = {
    CKof_PluginFunction(L"Wheel Mouse Up/Down", 1, &KofCall<Plugin, &Plugin::IWheelUpDown>, 7, 7, 8),
    CKof_PluginFunction(L"Scroll Up/Down", 1, &KofCall<Plugin, &Plugin::IScrollUpDown>, 10, 10, 12),
    CKof_PluginFunction(L"Scroll Left/Right", 1, &KofCall<Plugin, &CKof_Plugin::ILineLeftRight>, 11, 11, 13),
};

// The names repeat those in g_functions. Tz and Rx both drive the wheel, Tx and Rz the sideways
// scrolling, Rz with reversed sign; "Scroll Up/Down" gets no motion here.
CKof_FunctionSetup g_motion[] = {
    CKof_FunctionSetup(L"Wheel Mouse Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_TZ, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"Wheel Mouse Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_RX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"Scroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_TX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"Scroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_RZ, KOF_NEGATIVE, 0),
};

bool IsMozilla(const CKofHWND& window) { return window.HasWindow() && window.IsWindowClass(L"Mozilla"); }

}  // namespace

CKof_DefaultPlugin::CKof_DefaultPlugin()
{
    KofSetTables(*this, L"Kof_Default", g_functions, g_motion);
    init();
}

CKof_DefaultPlugin::~CKof_DefaultPlugin() {}

int CKof_DefaultPlugin::match(HWND window)
{
    if (!IsWindow(window) || window == GetDesktopWindow())
        return 0;
    HWND root = GetAncestor(window, GA_ROOT);
    DWORD process = 0;
    GetWindowThreadProcessId(root, &process);
    // Windows of the host process itself are refused, judged by the root window's process.
    if (process == GetCurrentProcessId())
        return 0;
    CKofHWND own(window);
    // Tested on the window itself, whereas the shell classes below are tested on its root.
    if (own.IsWindowClass(L"Amber External") || own.IsWindowClass(L"AVL_AV"))
        return 20;
    CKofHWND top(root);
    if (top.IsWindowClass(L"Progman") || top.IsWindowClass(L"Shell"))
        return 0;
    return 1;
}

int CKof_DefaultPlugin::init()
{
    // The base init runs first; the trigger settings and the default configuration are applied on
    // top of it.
    CKof_Plugin::init();
    m_triggers[0].SetRepeatRate(1, getEventRate());
    m_triggers[1] = m_triggers[0];
    setDefaultConfiguration();
    return 1;
}

HWND CKof_DefaultPlugin::getMouseCursorPanFocus(CKofWindow& window, DWORD flags)
{
    HWND found = CKof_Plugin::getMouseCursorPanFocus(window, flags);
    if (found != NULL)
        return found;
    CKofWindow scrollable = findScrollableWindow(GetForegroundWindow(), flags);
    if (scrollable.HasWindow()) {
        const CKofHWND& bar = scrollable.GetScrollbar(KOF_BOTHSCROLL);
        if (bar.HasWindow() && bar.IsScrollbar()) {
            HWND parent = findScrollbarParent(bar);
            if (parent != NULL)
                scrollable.SetHWND(parent);
        }
        window = scrollable;
        return window.m_hWnd;
    }
    // The window with the keyboard focus is handed out although the result is NULL. A caller must
    // check the result if it wants only scrollable windows.
    window = CKofWindow(KofForegroundGui().hwndFocus);
    return NULL;
}

void CKof_DefaultPlugin::IScrollUpDown(const CKof_Event& event)
{
    if (event.isMotionEvent()) {
        CKofWindow old(getPanFocus());
        CKofWindow candidate;
        // Drops the keyboard-focus fallback: here only a window found as scrollable may become the
        // pan focus.
        if (getMouseCursorPanFocus(candidate, KOF_VSCROLL) == NULL)
            candidate = CKofWindow();
        if (old.m_hWnd != candidate.m_hWnd) {
            // The zero takes the same route the motion took: the wheel without a window, the wheel
            // at a Mozilla window, or line scrolling, which runs while the old pan focus is still
            // set.
            if (!old.HasWindow())
                m_wheel.post(NULL, 0);
            else if (IsMozilla(old))
                m_wheel.post(old, 0);
            else
                lineUpDown(CKof_Event());
        }
        setPanFocus(candidate);
    }
    const CKofWindow& focus = getPanFocus();
    if (focus.HasWindow()) {
        if (IsMozilla(focus))
            m_wheel.post(focus, event.getAxis(0));
        else
            lineUpDown(event);
        if (event.isZeroEvent() || event.isButtonEvent())
            setPanFocus(CKofWindow());
    } else {
        // Without a scrollable window the wheel is posted with no target window; the zero for NULL
        // above ends this case.
        m_wheel.post(NULL, event.getAxis(0));
    }
}

void CKof_DefaultPlugin::IWheelUpDown(const CKof_Event& event)
{
    if (event.isMotionEvent()) {
        HWND old = getPanFocus().m_hWnd;
        CKofWindow candidate;
        // The result is ignored on purpose of the fallback: a window that merely has the keyboard
        // focus still gets the wheel.
        getMouseCursorPanFocus(candidate, KOF_VSCROLL | KOF_HSCROLL);
        if (old != NULL && old != candidate.m_hWnd)
            m_wheel.post(old, 0);
        setPanFocus(candidate);
    }
    const CKofWindow& focus = getPanFocus();
    if (!focus.HasWindow())
        return;
    m_wheel.post(focus, event.getAxis(0));
    if (event.isZeroEvent() || event.isButtonEvent())
        setPanFocus(CKofWindow());
}
