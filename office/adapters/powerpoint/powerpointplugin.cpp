/*
 * Scrolls and zooms PowerPoint by two separate routes. The line handlers go through postScroll,
 * which paces each direction with its own gate and posts line messages to the parent of the pan
 * focus's scroll bar. Zooming goes from zoomInOut through KofPostZoom to m_worker, which runs
 * zoomJob to read and write the active view's Zoom property. The tables bind device events to
 * these functions and to the base class's paging by default.
 */
#include "powerpointplugin.h"
#include "kofadapters/kofadapter.h"
#include "kofadapters/kofautomation.h"

namespace {

typedef CKof_PowerPointPlugin Plugin;
const wchar_t kProgId[] = L"PowerPoint.Application";
const int kZoomK = 1000, kZoomMaximum = 400;

CKof_PluginFunction g_functions[] = {
    CKof_PluginFunction(L"Zoom In/Out", 1, &KofCall<Plugin, &Plugin::zoomInOut>, 21, 21, 22),
    CKof_PluginFunction(L"Scroll Up/Down", 1, &KofCall<Plugin, &CKof_Plugin::ILineUpDown>, 10, 10, 12),
    CKof_PluginFunction(L"Scroll Left/Right", 1, &KofCall<Plugin, &CKof_Plugin::ILineLeftRight>, 11, 11, 13),
    CKof_PluginFunction(L"Page Up", 0, &KofCall<Plugin, &CKof_Plugin::pageUp>, 25),
    CKof_PluginFunction(L"Page Down", 0, &KofCall<Plugin, &CKof_Plugin::pageDown>, 26),
};

// These setups repeat the name strings of g_functions, so a function renamed there has to be
// renamed here and in g_buttons too.
CKof_FunctionSetup g_motion[] = {
    CKof_FunctionSetup(L"Scroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_TZ, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"Scroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_RX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"Scroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_TX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"Scroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_RZ, KOF_NEGATIVE, 0),
    CKof_FunctionSetup(L"Zoom In/Out", KOF_EVENT_MOTION, 1, KOF_AXIS_TY, KOF_POSITIVE, 50),
};
CKof_FunctionSetup g_buttons[] = {
    CKof_FunctionSetup(L"Page Up", KOF_EVENT_BUTTON, 1, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Page Down", KOF_EVENT_BUTTON, 3, KOF_BUTTON_PRESS),
};

// The next sibling after the window whose class is the name (what FindWindowExW with a
// child-after window does; Wine's finds nothing after a window of another class).
HWND NextSiblingOfClass(HWND after, const wchar_t* name)
{
    for (HWND sibling = GetWindow(after, GW_HWNDNEXT); sibling != NULL; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        wchar_t cls[KOF_WINDOW_TEXT] = L"";
        GetClassNameW(sibling, cls, KOF_WINDOW_TEXT);
        if (lstrcmpiW(cls, name) == 0)
            return sibling;
    }
    return NULL;
}

// Fetches the view anew on each call, so a caller gets the view of the window that is active at
// that moment.
comkit::ComPtr<IDispatch> ActiveView(IDispatch* app)
{
    return KofDisp(KofDisp(app).Object(L"ActiveWindow")).Object(L"View");
}

}  // namespace

// The job captures this, so the worker must be stopped before the plug-in goes away; stopThreads
// does that.
CKof_PowerPointPlugin::CKof_PowerPointPlugin() : m_worker([this](int value) { return zoomJob(value); })
{
    KofSetTables(*this, L"Kof_PowerPoint", g_functions, g_motion, g_buttons);
    init();
}

CKof_PowerPointPlugin::~CKof_PowerPointPlugin() { m_apartment.leave(); }

int CKof_PowerPointPlugin::match(HWND window)
{
    HWND root = GetAncestor(window, GA_ROOT);
    CKofHWND top(root);
    // The window's own class is tested before its root's: a "paneClass" window scores 20 even
    // inside a known frame, and other windows in such a frame score 10.
    int score = CKofHWND(window).IsWindowClass(L"paneClass") ? 20
                : top.IsWindowClass(L"PP9FrameClass") || top.IsWindowClass(L"PP10FrameClass") ||
                        top.IsWindowClass(L"PP11FrameClass")
                    ? 10
                    : 0;
    if (score == 0)
        return 0;
    // Windows that score 0 have returned by now, so they cause no application lookup.
    KofReachApplication(m_matchCalls, root, kProgId);
    return score;
}

int CKof_PowerPointPlugin::init()
{
    CKof_Plugin::init();
    setDefaultConfiguration();
    return 1;
}

bool CKof_PowerPointPlugin::isWindowScrollable(CKofWindow& window, DWORD flags)
{
    if (window.IsWindowClass(L"paneClassDC")) {
        // The slide pane's scroll bars live in the "paneClass" siblings that follow it.
        for (HWND sibling = NextSiblingOfClass(window, L"paneClass"); sibling != NULL;
             sibling = NextSiblingOfClass(sibling, L"paneClass")) {
            // One matching sibling with a scroll bar is enough; siblings without one are passed
            // over, since several "paneClass" windows can follow the pane.
            if (findDescendantScrollbar(sibling, flags, window) != NULL)
                return true;
        }
        return false;
    }
    // These classes are refused outright, without asking the base class whether they scroll.
    if (window.IsWindowClass(L"paneClass") || window.IsWindowClass(L"splitterBar") || window.IsWindowClass(L"mdiClass"))
        return false;
    return CKof_Plugin::isWindowScrollable(window, flags);
}

void CKof_PowerPointPlugin::postScroll(const CKof_Event& event, bool vertical)
{
    // Vertical and horizontal scrolling keep separate gates, so motion on one axis does not use up
    // the steps of the other.
    CTrigger& gate = m_triggers[vertical ? 1 : 0];
    if (!event.isMotionEvent()) {
        gate.ResetTrigger();
        return;
    }
    int v = event.getAxis(0);
    // The gate is asked first, so it also sees values of 0, although these scroll nothing.
    if (!gate.IsTriggered(v) || v == 0)
        return;
    const CKofHWND& bar = getPanFocus().GetScrollbar(vertical ? KOF_VSCROLL : KOF_HSCROLL);
    if (!bar.HasWindow() || !bar.IsScrollbar())
        return;
    // SB_LINEDOWN and SB_LINEUP have the same values as SB_LINERIGHT and SB_LINELEFT, so one pair
    // serves both directions. As with any scroll-bar control, the message goes to the parent and
    // carries the bar's handle in lParam.
    PostMessageW(GetAncestor(bar, GA_PARENT), vertical ? WM_VSCROLL : WM_HSCROLL, v > 0 ? SB_LINEDOWN : SB_LINEUP,
                 (LPARAM)bar.GetHWND());
}

void CKof_PowerPointPlugin::lineUpDown(const CKof_Event& event) { postScroll(event, true); }
void CKof_PowerPointPlugin::lineLeftRight(const CKof_Event& event) { postScroll(event, false); }

void CKof_PowerPointPlugin::zoomInOut(const CKof_Event& event) { KofPostZoom(*this, m_worker, event); }

// Returns S_OK when the zoom was written, and also when there was nothing to do: a value of 0, a
// failed application lookup or a step of 0. Only an automation error caught here changes the
// result.
HRESULT CKof_PowerPointPlugin::zoomJob(int v)
{
    HRESULT result = S_OK;
    comkit::ComPtr<IDispatch> app;
    if (v != 0 && SUCCEEDED(KofActiveObject(kProgId, &app))) {
        // The direction is opposite to the sign of v: a positive v gives -1 and a negative one 1.
        int d = v <= 0 ? 1 : -1;
        try {
            KofCursorNudge();
            int z = (int)KofDisp(ActiveView(app.Get())).Long(L"Zoom");
            // A view above 400 is treated as being at 400, so the step starts from the limit and
            // not from the real zoom.
            if (z > kZoomMaximum)
                z = kZoomMaximum;
            int step = KofZoomStep(z, v, d, kZoomK, kZoomMaximum);
            if (z >= KOF_ZOOM_MINIMUM && z <= kZoomMaximum && step != 0) {
                KofCursorNudge();
                try {
                    KofDisp(ActiveView(app.Get())).Put(L"Zoom", z + step);
                } catch (const comkit::ComError&) {
                    // Some views take only certain steps: the multiple of 100 below.
                    int lower = ((z + step) / 100) * 100;
                    // With z 250 and a step of -18, 232 becomes 200 and is written; with z 200 and
                    // a step of 10, 210 becomes 200 again and is skipped. An error from this
                    // second write reaches the outer handler and becomes the result.
                    if (lower != z)
                        KofDisp(ActiveView(app.Get())).Put(L"Zoom", lower);
                }
            }
        } catch (const comkit::ComError& error) {
            result = error.Hr();
        }
    }
    Sleep(2);
    return result;
}
