/*
 * Moves Outlook's many kinds of control and steps its items and calendar views. The four scrolling
 * functions meet in dispatch, which notes whether the message grid has the keyboard focus and then
 * picks a handler by the class of the pan-focus window. Handlers that send keystrokes or change
 * the calendar view pass through gates, so a held motion becomes separate steps, and a zero event
 * or button release resets the gate. Item and calendar commands look up the running Outlook for
 * each event and press its command-bar buttons, dropping the step when automation throws.
 */
#include "outlookplugin.h"
#include "kofadapters/kofadapter.h"
#include "kofadapters/kofautomation.h"
#include "kofadapters/kofinput.h"

namespace {

typedef CKof_OutlookPlugin Plugin;
const wchar_t kProgId[] = L"Outlook.Application";
const int kNextItem = 360, kPreviousItem = 359;
const int kCalendarView = 2;
// The State of a button that is down: zoomCalendar finds the current view by it and writes it to
// the button of the new one.
const long kPressed = -1;
// The calendar's views in order: Day, Work Week, Week, Month.
const int kCalendarChain[] = {1094, 5556, 1095, 1096};

CKof_PluginFunction g_functions[] = {
    CKof_PluginFunction(L"AutoScroll Left/Right", 1, &KofCall<Plugin, &Plugin::IAutoScrollLeftRight>, 44, 44, 45),
    CKof_PluginFunction(L"AutoScroll Up/Down", 1, &KofCall<Plugin, &Plugin::IAutoScrollUpDown>, 46, 46, 47),
    CKof_PluginFunction(L"Next Item", 0, &KofCall<Plugin, &Plugin::nextItem>, 43),
    CKof_PluginFunction(L"Previous Item", 0, &KofCall<Plugin, &Plugin::previousItem>, 42),
    CKof_PluginFunction(L"Page Up", 0, &KofCall<Plugin, &CKof_Plugin::pageUp>, 25),
    CKof_PluginFunction(L"Page Down", 0, &KofCall<Plugin, &CKof_Plugin::pageDown>, 26),
    CKof_PluginFunction(L"Scroll Up/Down", 1, &KofCall<Plugin, &Plugin::IScrollUpDown>, 10, 10, 12),
    CKof_PluginFunction(L"Scroll Left/Right", 1, &KofCall<Plugin, &Plugin::IScrollLeftRight>, 11, 11, 13),
    CKof_PluginFunction(L"Zoom Calendar", 1, &KofCall<Plugin, &Plugin::zoomCalendar>, 53, 21, 22),
};

// The names must be spelled as in g_functions. "Zoom Calendar" and the plain scroll functions have
// no default binding.
CKof_FunctionSetup g_motion[] = {
    CKof_FunctionSetup(L"AutoScroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_TZ, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"AutoScroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_RX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"AutoScroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_TX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"AutoScroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_RZ, KOF_NEGATIVE, 0),
};
CKof_FunctionSetup g_buttons[] = {
    CKof_FunctionSetup(L"Page Up", KOF_EVENT_BUTTON, 1, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Page Down", KOF_EVENT_BUTTON, 3, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Next Item", KOF_EVENT_BUTTON, 2, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Previous Item", KOF_EVENT_BUTTON, 4, KOF_BUTTON_PRESS),
};

// One keystroke step: a zero event or a button release resets the gate; otherwise, when
// the gate fires for axis 0, the key for its direction with the modifier.
void KeyStep(CTrigger& gate, const CKof_Event& event, WORD negative, WORD positive, WORD modifier, WORD other)
{
    if (event.isZeroEvent() || event.isButtonReleaseEvent()) {
        gate.ResetTrigger();
        return;
    }
    int v = event.getAxis(0);
    if (!gate.IsTriggered(v))
        return;
    // The sign of the axis picks the key: with gridStep's arguments, -80 sends Ctrl+Left and 80
    // sends Ctrl+Right. A zero value that fires the gate counts as negative.
    KofSendModifiedKey(modifier, other, v <= 0 ? negative : positive);
}

// The button control with the id on the command bars (Type 1, the id, Tag and Visible
// missing); ComError when there is none.
comkit::ComPtr<IDispatch> FindButton(IDispatch* bars, int id)
{
    comkit::Variant type(1);
    type.ChangeType(VT_INT);
    comkit::Variant missing = comkit::Variant::Omitted();
    return KofDisp(bars).CallObject(L"FindControl", {type, comkit::Variant((long)id), missing, missing});
}

// Turns a pointer to a member of this adapter into the base-class pointer type that the chooser
// returns, a conversion C++ does not make implicitly. The result may only be called on an object
// that really is of the derived class.
template <class Plugin>
KofOperation Op(void (Plugin::*member)(const CKof_Event&))
{
    return static_cast<KofOperation>(member);
}

}  // namespace

CKof_OutlookPlugin::CKof_OutlookPlugin()
{
    // The tables go in before init applies the default configuration. Called from a constructor,
    // init runs this class's version even if a further class derives from it.
    KofSetTables(*this, L"Kof_Outlook", g_functions, g_motion, g_buttons);
    init();
}

// COM must be left on the thread that entered it, so the adapter has to be destroyed on the thread
// that constructed it.
CKof_OutlookPlugin::~CKof_OutlookPlugin() { m_apartment.leave(); }

bool CKof_OutlookPlugin::isDatePicker(const CKofHWND& window)
{
    return window.HasWindow() && window.IsWindowClass(L"rctrl_renwnd32") && window.IsWindowTitle(L"DatePicker");
}

int CKof_OutlookPlugin::match(HWND window)
{
    HWND root = GetAncestor(window, GA_ROOT);
    if (!CKofHWND(root).IsWindowClass(L"rctrl_renwnd32"))
        return 0;
    // The result is not used: the window matches with 10 by its class alone, whether or not the
    // application is reached.
    KofReachApplication(m_matchCalls, root, kProgId);
    return 10;
}

int CKof_OutlookPlugin::init()
{
    CKof_Plugin::init();
    // Copied after the base init, so that the gates start from the settings it leaves in
    // m_triggers[0]. They are separate objects, so resetting the date gate does not disturb the
    // grid gate.
    m_dateGate = m_triggers[0];
    m_gridGate = m_triggers[0];
    LONGLONG r = getEventRate();
    // The calendar gate gets its own settings, derived from the event rate: a rate of 40 gives a
    // repeat argument of 10 and an event rate of 160. The division is between integers and drops
    // the remainder.
    m_calendarGate.SetRepeatRate(1, r / 4);
    m_calendarGate.SetEventRate(4 * r);
    m_calendarGate.SetInputRange(60, 350);
    setDefaultConfiguration();
    return 1;
}

bool CKof_OutlookPlugin::isWindowScrollable(CKofWindow& window, DWORD flags)
{
    if (isDatePicker(window) || CKof_Plugin::isWindowScrollable(window, flags))
        return true;
    if (!(flags & KOF_HSCROLL) || !window.IsWindowClass(L"AfxWndA"))
        return false;
    // An "AfxWndA" beside the date picker's: its first sibling of that class holds it.
    HWND parent = GetAncestor(window, GA_PARENT);
    // The NULL tests matter: FindWindowExW with a NULL parent searches the top-level windows of
    // the desktop and could return an unrelated one.
    HWND afx = parent != NULL ? FindWindowExW(parent, NULL, L"AfxWndA", NULL) : NULL;
    HWND picker = afx != NULL ? FindWindowExW(afx, NULL, L"rctrl_renwnd32", NULL) : NULL;
    return picker != NULL && CKofHWND(picker).IsWindowTitle(L"DatePicker");
}

void CKof_OutlookPlugin::dispatch(const CKof_Event& event, bool vertical, bool autoscroll)
{
    // Set before the dispatch, because gridOrCursorLeftRight reads it when it has been chosen. The
    // grid counts by keyboard focus, since the keystrokes go there and not to the pan-focus
    // window.
    m_gridFocus = CKofHWND(KofForegroundGui().hwndFocus).IsWindowClass(L"SUPERGRID");
    KofChooser choose = [vertical, autoscroll](const CKofWindow& w) -> KofOperation {
        KofOperation lines = vertical ? &CKof_Plugin::lineUpDown : &CKof_Plugin::lineLeftRight;
        // The order of the tests matters. The date picker also has the class tested next, so it
        // must be recognised first or it would scroll by lines.
        if (isDatePicker(w))
            return vertical ? Op(&Plugin::datePickerStep) : Op(&Plugin::datePickerLeftRight);
        if (w.IsWindowClass(L"rctrl_renwnd32"))
            return lines;
        // Stands before the autoscroll test, so the plain "Scroll Left/Right" also moves by
        // keystrokes in these windows.
        if (w.IsWindowClass(L"AfxWnd"))
            return vertical ? lines : Op(&Plugin::gridOrCursorLeftRight);
        // From here on, plain scrolling uses scroll-bar lines for every class; the tests below
        // serve the autoscroll functions only.
        if (w.IsWindowClass(L"SUPERGRID") || w.IsWindowClass(L"SysTreeView32") || !autoscroll)
            return lines;
        // A list view is left unmoved by the autoscroll functions, through a handler that does
        // nothing; the plain ones have already taken lines above.
        if (w.IsWindowClass(L"SysListView32"))
            return Op(&Plugin::ignore);
        if (w.IsWindowClass(KOF_PAGE_CLASS))
            return vertical ? &CKof_Plugin::autoScrollUpDown : &CKof_Plugin::autoScrollLeftRight;
        if (w.IsWindowClass(L"RichEdit20A"))
            return vertical ? Op(&Plugin::halfAutoScrollUpDown) : &CKof_Plugin::autoScrollLeftRight;
        return vertical ? Op(&Plugin::halfMbuttonUpDown) : &CKof_Plugin::mbuttonLeftRight;
    };
    KofClassDispatched(*this, event, vertical ? KOF_VSCROLL : KOF_HSCROLL, choose, true);
}

void CKof_OutlookPlugin::IAutoScrollLeftRight(const CKof_Event& event) { dispatch(event, false, true); }
void CKof_OutlookPlugin::IAutoScrollUpDown(const CKof_Event& event) { dispatch(event, true, true); }
void CKof_OutlookPlugin::IScrollLeftRight(const CKof_Event& event) { dispatch(event, false, false); }
void CKof_OutlookPlugin::IScrollUpDown(const CKof_Event& event) { dispatch(event, true, false); }

void CKof_OutlookPlugin::datePickerLeftRight(const CKof_Event& event)
{
    // Only a motion drops the pan focus; zero and button events leave it in place. The keys sent
    // next do not need it, as they go to the window with the keyboard focus.
    if (event.isMotionEvent() && isDatePicker(getPanFocus()))
        setPanFocus(CKofWindow());
    gridOrCursorLeftRight(event);
}

void CKof_OutlookPlugin::gridOrCursorLeftRight(const CKof_Event& event)
{
    if (m_gridFocus)
        gridStep(event);
    else
        cursorLeftRight(event);
}

void CKof_OutlookPlugin::halfAutoScrollUpDown(const CKof_Event& event)
{
    // The event is const, so a copy is halved: a vector length of 300 becomes 150. Other events
    // pass unchanged, so a zero event still reaches the emulation.
    CKof_Event half(event);
    if (half.isMotionEvent())
        half.setVectorLength(half.getVectorLength() / 2);
    autoScrollUpDown(half);
}

void CKof_OutlookPlugin::halfMbuttonUpDown(const CKof_Event& event)
{
    // Halved on a copy as in halfAutoScrollUpDown, but handed to the middle-button emulation.
    CKof_Event half(event);
    if (half.isMotionEvent())
        half.setVectorLength(half.getVectorLength() / 2);
    mbuttonUpDown(half);
}

void CKof_OutlookPlugin::datePickerStep(const CKof_Event& event)
{
    KeyStep(m_dateGate, event, VK_UP, VK_DOWN, VK_MENU, VK_CONTROL);
}

void CKof_OutlookPlugin::gridStep(const CKof_Event& event)
{
    KeyStep(m_gridGate, event, VK_LEFT, VK_RIGHT, VK_CONTROL, VK_MENU);
}

void CKof_OutlookPlugin::executeItemControl(const CKof_Event& event, int id)
{
    // A release is dropped, so one click of a button moves one item and not two.
    if (!event.isButtonPressEvent() && !event.isMotionEvent())
        return;
    try {
        comkit::ComPtr<IDispatch> app;
        // Looked up anew for each event, so no pointer is kept to an Outlook that has since
        // closed.
        if (FAILED(KofActiveObject(kProgId, &app)))
            return;
        // The inspector is the window of an opened item; the buttons are taken from its command
        // bars, not from those of the main window.
        comkit::ComPtr<IDispatch> inspector = KofDisp(app).Object(L"ActiveInspector");
        comkit::ComPtr<IDispatch> control = FindButton(KofDisp(inspector).Object(L"CommandBars").Get(), id);
        KofDisp(control).Call(L"Execute");
    } catch (...) {
    }
}

void CKof_OutlookPlugin::nextItem(const CKof_Event& event) { executeItemControl(event, kNextItem); }
void CKof_OutlookPlugin::previousItem(const CKof_Event& event) { executeItemControl(event, kPreviousItem); }

void CKof_OutlookPlugin::zoomCalendar(const CKof_Event& event)
{
    // The reset lets the next push start afresh instead of continuing the timing of the last one.
    if (event.isZeroEvent() || event.isButtonReleaseEvent()) {
        m_calendarGate.ResetTrigger();
        return;
    }
    int v = event.getAxis(0);
    if (!m_calendarGate.IsTriggered(v))
        return;
    try {
        comkit::ComPtr<IDispatch> app;
        if (FAILED(KofActiveObject(kProgId, &app)))
            return;
        comkit::ComPtr<IDispatch> explorer = KofDisp(app).Object(L"ActiveExplorer");
        comkit::ComPtr<IDispatch> view = KofDisp(KofDisp(explorer).Object(L"CurrentFolder")).Object(L"CurrentView");
        // Checked before any button is touched, so in a mail or contacts folder the gesture does
        // nothing.
        if (KofDisp(view).Long(L"ViewType") != kCalendarView)
            return;
        comkit::ComPtr<IDispatch> bars = KofDisp(explorer).Object(L"CommandBars");
        const int count = (int)(sizeof kCalendarChain / sizeof kCalendarChain[0]);
        for (int i = 0; i < count; ++i) {
            // The current view is the one whose button is down. If none is, the loop runs out and
            // nothing changes.
            if (KofDisp(FindButton(bars.Get(), kCalendarChain[i])).Long(L"State") != kPressed)
                continue;
            // A positive value moves toward Month: from Work Week (index 1) to Week (index 2). The
            // chain does not wrap, so at Month index 4 is out of range and the step ends.
            int target = v > 0 ? i + 1 : i - 1;
            if (target < 0 || target >= count)
                return;
            comkit::ComPtr<IDispatch> next = FindButton(bars.Get(), kCalendarChain[target]);
            KofDisp(next).Call(L"Execute");
            KofDisp(next).Put(L"State", comkit::Variant(kPressed));
            return;
        }
    } catch (...) {
    }
}
