/*
 * Drives Microsoft Project through automation calls made by DISPID, and leaves scrolling and
 * paging to the base class. A zoom motion must first pass m_zoomGate in zoomInOut; KofPostZoom
 * then hands it to m_worker, where zoomJob turns its sign into one zoom call. zoomEntireProject
 * does without the gate and the worker and calls Project directly. init sets up the gate and the
 * default configuration, and the constructor runs it after the tables are in place.
 */
#include "projectplugin.h"
#include "kofadapters/kofadapter.h"
#include "kofadapters/kofautomation.h"

namespace {

typedef CKof_ProjectPlugin Plugin;
const wchar_t kProgId[] = L"MSProject.Application";
// Members of Project's application object.
const DISPID kMatchObject = 5002, kMatchMethod = 13;
const DISPID kZoomIn = 2035, kZoomOut = 2036;
const DISPID kEntireProject = 307, kEntireProjectShort = 308;

CKof_PluginFunction g_functions[] = {
    CKof_PluginFunction(L"Scroll Up/Down", 1, &KofCall<Plugin, &CKof_Plugin::ILineUpDown>, 10, 10, 12),
    CKof_PluginFunction(L"Scroll Left/Right", 1, &KofCall<Plugin, &CKof_Plugin::ILineLeftRight>, 11, 11, 13),
    CKof_PluginFunction(L"Page Up", 0, &KofCall<Plugin, &CKof_Plugin::pageUp>, 25),
    CKof_PluginFunction(L"Page Down", 0, &KofCall<Plugin, &CKof_Plugin::pageDown>, 26),
    CKof_PluginFunction(L"Zoom In/Out", 1, &KofCall<Plugin, &Plugin::zoomInOut>, 21, 21, 22),
    CKof_PluginFunction(L"Zoom entire project", 0, &KofCall<Plugin, &Plugin::zoomEntireProject>, 55),
};

// The scroll setups carry 1 in the second polarity slot, which is not used.
const int kPlusPlus[KOF_AXES] = {1, 1}, kMinusPlus[KOF_AXES] = {-1, 1};
CKof_FunctionSetup g_motion[] = {
    CKof_FunctionSetup(L"Scroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_TX, kPlusPlus, 0),
    CKof_FunctionSetup(L"Scroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_RZ, kMinusPlus, 0),
    CKof_FunctionSetup(L"Scroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_TZ, kPlusPlus, 0),
    CKof_FunctionSetup(L"Scroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_RX, kPlusPlus, 0),
    CKof_FunctionSetup(L"Zoom In/Out", KOF_EVENT_MOTION, 1, KOF_AXIS_TY, KOF_POSITIVE, 50),
};
CKof_FunctionSetup g_buttons[] = {
    CKof_FunctionSetup(L"Page Up", KOF_EVENT_BUTTON, 1, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Page Down", KOF_EVENT_BUTTON, 3, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Zoom entire project", KOF_EVENT_BUTTON, 5, KOF_BUTTON_PRESS),
};

}  // namespace

// The job captures this, so stopThreads has to end the worker before the plug-in is destroyed.
CKof_ProjectPlugin::CKof_ProjectPlugin() : m_worker([this](int value) { return zoomJob(value); })
{
    KofSetTables(*this, L"Kof_Project", g_functions, g_motion, g_buttons);
    init();
}

CKof_ProjectPlugin::~CKof_ProjectPlugin() { m_apartment.leave(); }

int CKof_ProjectPlugin::match(HWND window)
{
    HWND root = GetAncestor(window, GA_ROOT);
    // Only the root's class counts, so every window inside a Project frame gets the same score.
    if (!CKofHWND(root).IsWindowClass(L"JWinproj"))
        return 0;
    // The lambda captures nothing, so it does not depend on the plug-in or this stack frame while
    // it runs on the other thread. It reports the result of the lookup alone: a failure of the
    // call that follows is swallowed and does not change hr.
    KofReachApplication(m_matchCalls, root, []() {
        comkit::ComPtr<IDispatch> app;
        HRESULT hr = KofActiveObject(kProgId, &app);
        try {
            if (app)
                KofDisp(KofDisp(app).Object(kMatchObject)).Call(kMatchMethod);
        } catch (...) {
        }
        return hr;
    }, true);
    return 10;
}

int CKof_ProjectPlugin::init()
{
    CKof_Plugin::init();
    // The gate sets the zoom speed, because each motion it lets through becomes one zoom step. The
    // event rate is read once here, so a later change needs another init to reach the gate.
    m_zoomGate.SetRepeatRate(1, 5);
    m_zoomGate.SetEventRate(getEventRate());
    m_zoomGate.SetInputRange(50, 350);
    setDefaultConfiguration();
    return 1;
}

void CKof_ProjectPlugin::zoomInOut(const CKof_Event& event)
{
    // An event that is not a motion resets the gate and is still passed on to KofPostZoom; only a
    // motion the gate holds back ends here.
    if (!event.isMotionEvent())
        m_zoomGate.ResetTrigger();
    else if (!m_zoomGate.IsTriggered(event.getAxis(0)))
        return;
    KofPostZoom(*this, m_worker, event);
}

HRESULT CKof_ProjectPlugin::zoomJob(int v)
{
    HRESULT result = S_OK;
    comkit::ComPtr<IDispatch> app;
    if (v != 0 && SUCCEEDED(KofActiveObject(kProgId, &app))) {
        try {
            KofCursorNudge();
            // Only the sign of v matters: 60 and 350 both make a single kZoomIn call, and -60
            // makes one kZoomOut call. A larger value therefore does not zoom further within one
            // job.
            KofDisp(app).Call(v > 0 ? kZoomIn : kZoomOut);
        } catch (const comkit::ComError& error) {
            result = error.Hr();
        }
    }
    Sleep(2);
    return result;
}

// Runs on the calling thread and waits for Project, unlike zoomInOut, which goes through m_worker.
// Without a running instance it does nothing.
void CKof_ProjectPlugin::zoomEntireProject(const CKof_Event& event)
{
    comkit::Variant missing = comkit::Variant::Omitted();
    comkit::ComPtr<IDispatch> app;
    try {
        // The four-argument call is tried first; only when it raises an automation error does the
        // handler fall back to the two-argument member.
        if (SUCCEEDED(KofActiveObject(kProgId, &app)))
            KofDisp(app).Call(kEntireProject, {missing, 1L, missing, missing});
    } catch (const comkit::ComError&) {
        try {
            // The application is looked up again for the second attempt, and whatever that attempt
            // throws is dropped, so a failed button press has no effect on the caller.
            if (SUCCEEDED(KofActiveObject(kProgId, &app)))
                KofDisp(app).Call(kEntireProjectShort, {missing, 1L});
        } catch (...) {
        }
    }
}
