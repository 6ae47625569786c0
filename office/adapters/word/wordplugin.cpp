/*
 * Binds Word's scrolling, zooming and paging to device events. The tables pair function names with
 * callbacks and default axes or buttons; match scores Word's windows and refreshes the version
 * that later chooses between autoscroll and line scrolling. Line scrolling in the document pane
 * passes a trigger and becomes an automation call, while other windows fall back to the base
 * class. Zoom events go to the automation worker, which runs zoomJob.
 */
#include "wordplugin.h"
#include "kofadapters/kofadapter.h"
#include "kofadapters/kofautomation.h"

namespace {

typedef CKof_WordPlugin Plugin;
const wchar_t kProgId[] = L"Word.Application";
const int kZoomK = 2500, kZoomMaximum = 500;
const int kComboBox = 4, kZoomBoxId = 1733;

// Setups are joined to functions by name, so a name changed here must change in g_motion and
// g_buttons too.
CKof_PluginFunction g_functions[] = {
    CKof_PluginFunction(L"AutoScroll Up/Down", 1, &KofCall<Plugin, &Plugin::IAutoScrollUpDown>, 46, 46, 47),
    CKof_PluginFunction(L"Zoom In/Out", 1, &KofCall<Plugin, &Plugin::zoomInOut>, 21, 21, 22),
    CKof_PluginFunction(L"Scroll Up/Down", 1, &KofCall<Plugin, &CKof_Plugin::ILineUpDown>, 10, 10, 12),
    CKof_PluginFunction(L"Scroll Left/Right", 1, &KofCall<Plugin, &CKof_Plugin::ILineLeftRight>, 11, 11, 13),
    CKof_PluginFunction(L"Page Up", 0, &KofCall<Plugin, &CKof_Plugin::pageUp>, 25),
    CKof_PluginFunction(L"Page Down", 0, &KofCall<Plugin, &CKof_Plugin::pageDown>, 26),
    CKof_PluginFunction(L"Previous Page", 0, &KofCall<Plugin, &CKof_Plugin::ctrlPageUp>, 29),
    CKof_PluginFunction(L"Next Page", 0, &KofCall<Plugin, &CKof_Plugin::ctrlPageDown>, 30),
};

// Two axes may drive one function, each through its own setup. The last value is the dead band.
CKof_FunctionSetup g_motion[] = {
    CKof_FunctionSetup(L"AutoScroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_TZ, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"AutoScroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_RX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"Zoom In/Out", KOF_EVENT_MOTION, 1, KOF_AXIS_TY, KOF_POSITIVE, 50),
    CKof_FunctionSetup(L"Scroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_TX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"Scroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_RZ, KOF_NEGATIVE, 0),
};
CKof_FunctionSetup g_buttons[] = {
    CKof_FunctionSetup(L"Page Up", KOF_EVENT_BUTTON, 1, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Page Down", KOF_EVENT_BUTTON, 3, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Previous Page", KOF_EVENT_BUTTON, 7, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Next Page", KOF_EVENT_BUTTON, 8, KOF_BUTTON_PRESS),
};

}  // namespace

CKof_WordPlugin::CKof_WordPlugin()
    : m_version(9), m_worker([this](int value) { return zoomJob(value); })
{
    // The tables go in before init, which ends by setting the default configuration. Called from a
    // constructor, init resolves to this class's version.
    KofSetTables(*this, L"Kof_Word", g_functions, g_motion, g_buttons);
    init();
}

CKof_WordPlugin::~CKof_WordPlugin() { m_apartment.leave(); }

int CKof_WordPlugin::match(HWND window)
{
    HWND root = GetAncestor(window, GA_ROOT);
    int score = CKofHWND(window).IsWindowClass(L"_WwG") ? 20 : CKofHWND(root).IsWindowClass(L"OpusApp") ? 10 : 0;
    if (score == 0)
        return 0;
    // The score is already settled: failing to reach Word only leaves m_version as it was, 9 at
    // first. A version text of "16.0" stores 16.
    KofReachApplication(m_matchCalls, root, [this]() {
        comkit::ComPtr<IDispatch> app;
        HRESULT hr = KofActiveObject(kProgId, &app);
        try {
            std::wstring version;
            if (app && SUCCEEDED(KofDisp(app).Get(L"Version").ToString(&version)))
                m_version = (int)KofLeadingInteger(version);
        } catch (...) {
        }
        return hr;
    }, true);
    return score;
}

int CKof_WordPlugin::init()
{
    CKof_Plugin::init();
    setMotionDeadband(5.0);
    int r = getEventRate();
    m_vertical.SetRepeatRate(1, r);
    m_vertical.SetEventRate(r);
    m_horizontal.SetRepeatRate(1, r);
    m_horizontal.SetEventRate(2 * r);
    m_horizontal.SetInputRange(60, 200);
    setDefaultConfiguration();
    return 1;
}

bool CKof_WordPlugin::isWindowScrollable(CKofWindow& window, DWORD flags)
{
    // Refusing this class makes the search for a pan focus go on to its next candidate.
    if (window.IsWindowClass(L"_WwC"))
        return false;
    return CKof_Plugin::isWindowScrollable(window, flags);
}

void CKof_WordPlugin::IAutoScrollUpDown(const CKof_Event& event)
{
    KofClassDispatched(*this, event, KOF_VSCROLL, [this](const CKofWindow& window) -> KofOperation {
        // The version must exceed 9, so the initial value also means line scrolling. lineUpDown is
        // virtual, so the pointer to the base member still reaches this class's override.
        if (window.IsWindowClass(L"_WwG") && m_version.load() > 9)
            return &CKof_Plugin::autoScrollUpDown;
        return &CKof_Plugin::lineUpDown;
    });
}

void CKof_WordPlugin::smallScroll(const CKof_Event& event, CTrigger& gate, bool vertical)
{
    // Zero and button events reset this gate, and the base gets them to reset its own trigger. The
    // base calls are qualified because unqualified ones would come back here without end.
    if (!event.isMotionEvent()) {
        gate.ResetTrigger();
        if (vertical)
            CKof_Plugin::lineUpDown(event);
        else
            CKof_Plugin::lineLeftRight(event);
        return;
    }
    if (!getPanFocus().IsWindowClass(L"_WwG")) {
        if (vertical)
            CKof_Plugin::lineUpDown(event);
        else
            CKof_Plugin::lineLeftRight(event);
        return;
    }
    int v = event.getAxis(0);
    if (!gate.IsTriggered(v))
        return;
    // Truncates towards zero: 250 gives 2, -250 gives -2 and 99 gives 0. The sign carries the
    // direction, so the opposite direction's argument stays omitted.
    long lines = v / 100;
    try {
        comkit::ComPtr<IDispatch> app;
        if (FAILED(KofActiveObject(kProgId, &app)))
            return;
        KofCursorNudge();
        comkit::ComPtr<IDispatch> pane = KofDisp(KofDisp(app).Object(L"ActiveWindow")).Object(L"ActivePane");
        comkit::Variant missing = comkit::Variant::Omitted();
        if (vertical)
            KofDisp(pane).Call(L"SmallScroll", {lines, missing, missing, missing});
        else
            KofDisp(pane).Call(L"SmallScroll", {0L, 0L, lines, missing});
    } catch (...) {
    }
}

void CKof_WordPlugin::lineUpDown(const CKof_Event& event) { smallScroll(event, m_vertical, true); }
void CKof_WordPlugin::lineLeftRight(const CKof_Event& event) { smallScroll(event, m_horizontal, false); }

void CKof_WordPlugin::zoomInOut(const CKof_Event& event) { KofPostZoom(*this, m_worker, event); }

HRESULT CKof_WordPlugin::zoomJob(int v)
{
    // The worker also runs for a posted 0, which changes nothing here.
    if (v == 0)
        return S_OK;
    int d = v < 1 ? 1 : -1;
    try {
        comkit::ComPtr<IDispatch> app;
        if (FAILED(KofActiveObject(kProgId, &app)))
            return S_OK;
        KofCursorNudge();
        comkit::Variant missing = comkit::Variant::Omitted();
        comkit::ComPtr<IDispatch> box =
            KofDisp(KofDisp(app).Object(L"CommandBars")).CallObject(L"FindControl", {kComboBox, kZoomBoxId, missing, missing});
        std::wstring text;
        KofDisp(box).Get(L"Text").ToString(&text);
        int z = (int)KofLeadingInteger(text);
        // A reading outside the limits ends the job without writing. Otherwise the sum goes back
        // as plain digits: 100 with a step of 10 writes "110".
        if (z < KOF_ZOOM_MINIMUM || z > kZoomMaximum)
            return S_OK;
        int step = KofZoomStep(z, v, d, kZoomK, kZoomMaximum);
        if (step != 0)
            KofDisp(box).Put(L"Text", std::to_wstring(z + step));
        return S_OK;
    } catch (const comkit::ComError& error) {
        return error.Hr();
    }
}
