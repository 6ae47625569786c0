/*
 * Scrolls web pages, moves in the history and zooms in Internet Explorer. One table ties function
 * names to handlers, two more tie axes and buttons to those names by default, and the constructor
 * installs them before init applies the defaults. Scroll events pass through a dispatch by window
 * class, while the zoom skips it and goes by the keyboard focus.
 */
#include "msiexplorerplugin.h"
#include "kofadapters/kofadapter.h"
#include "kofadapters/kofinput.h"

namespace {

typedef CKof_MSIExplorerPlugin Plugin;

// The two history functions are named the other way round from what they do; the names
// are the keys of stored configurations.
CKof_PluginFunction g_functions[] = {
    CKof_PluginFunction(L"AutoScroll Up/Down", 1, &KofCall<Plugin, &Plugin::IAutoScrollUpDown>, 46, 46, 47),
    CKof_PluginFunction(L"AutoScroll Left/Right", 1, &KofCall<Plugin, &Plugin::IAutoScrollLeftRight>, 44, 44, 45),
    CKof_PluginFunction(L"History Forward", 0, &KofCall<Plugin, &CKof_Plugin::back>, 33),
    CKof_PluginFunction(L"History Back", 0, &KofCall<Plugin, &CKof_Plugin::forward>, 34),
    CKof_PluginFunction(L"Page Up", 0, &KofCall<Plugin, &CKof_Plugin::pageUp>, 25),
    CKof_PluginFunction(L"Page Down", 0, &KofCall<Plugin, &CKof_Plugin::pageDown>, 26),
    CKof_PluginFunction(L"Scroll Up/Down", 1, &KofCall<Plugin, &CKof_Plugin::ILineUpDown>, 10, 10, 12),
    CKof_PluginFunction(L"Scroll Left/Right", 1, &KofCall<Plugin, &CKof_Plugin::ILineLeftRight>, 11, 11, 13),
    CKof_PluginFunction(L"Zoom In/Out", 1, &KofCall<Plugin, &Plugin::zoomInOut>, 21, 21, 22),
};

// The names must be spelled as in g_functions. The zoom and the plain scroll functions have no row
// here or in g_buttons, so by default nothing drives them.
CKof_FunctionSetup g_motion[] = {
    CKof_FunctionSetup(L"AutoScroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_TX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"AutoScroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_RZ, KOF_NEGATIVE, 0),
    CKof_FunctionSetup(L"AutoScroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_TZ, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"AutoScroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_RX, KOF_POSITIVE, 0),
};
CKof_FunctionSetup g_buttons[] = {
    CKof_FunctionSetup(L"Page Up", KOF_EVENT_BUTTON, 1, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Page Down", KOF_EVENT_BUTTON, 3, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"History Back", KOF_EVENT_BUTTON, 2, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"History Forward", KOF_EVENT_BUTTON, 4, KOF_BUTTON_PRESS),
};

}  // namespace

CKof_MSIExplorerPlugin::CKof_MSIExplorerPlugin()
{
    KofSetTables(*this, L"Kof_MSIExplorer", g_functions, g_motion, g_buttons);
    init();
}

CKof_MSIExplorerPlugin::~CKof_MSIExplorerPlugin() {}

int CKof_MSIExplorerPlugin::match(HWND window)
{
    if (!CKofHWND(GetAncestor(window, GA_ROOT)).IsWindowClass(L"IEFrame"))
        return 0;
    // The class test matches part of a name, so this text also covers "Internet Explorer_Server".
    return CKofHWND(window).IsWindowClass(L"Internet Explorer") ? 10 : 9;
}

int CKof_MSIExplorerPlugin::init()
{
    CKof_Plugin::init();
    setDefaultConfiguration();
    return 1;
}

// No exception for the parts of a page: an old pan focus always gets its zero event.
void CKof_MSIExplorerPlugin::IAutoScrollUpDown(const CKof_Event& event)
{
    KofClassDispatched(*this, event, KOF_VSCROLL, KofPageOrLines(KOF_VSCROLL));
}

void CKof_MSIExplorerPlugin::IAutoScrollLeftRight(const CKof_Event& event)
{
    // The direction is given twice, to the dispatch and to the chooser, and the two must agree.
    KofClassDispatched(*this, event, KOF_HSCROLL, KofPageOrLines(KOF_HSCROLL));
}

void CKof_MSIExplorerPlugin::zoomInOut(const CKof_Event& event)
{
    // Zero and button events stop here, so they never press Ctrl or turn the wheel.
    if (!event.isMotionEvent())
        return;
    // The focus is read from the foreground window's thread; a plain GetFocus would see only the
    // worker's own input queue.
    HWND focus = KofForegroundGui().hwndFocus;
    if (focus == NULL || !CKofHWND(focus).IsWindowClass(KOF_PAGE_CLASS))
        return;
    // Remembered for the end: only a Ctrl pressed here is released here, since releasing one the
    // user holds would cut that hold short.
    bool press = !KofKeyHeld(VK_CONTROL);
    if (press)
        KofSendInputs({KofKeyInput(VK_CONTROL, false)});
    Sleep(1);
    mouseWheel(event);
    Sleep(1);
    if (press)
        KofSendInputs({KofKeyInput(VK_CONTROL, true)});
    Sleep(1);
}
