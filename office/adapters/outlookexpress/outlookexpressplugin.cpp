/*
 * Scrolls the windows of Outlook Express and pages them with buttons. The constructor installs the
 * function and default tables and calls init, which applies the defaults. The two autoscroll
 * functions share a dispatch that picks the method by window class; paging and plain scrolling are
 * bound straight to the base class.
 */
#include "outlookexpressplugin.h"
#include "kofadapters/kofadapter.h"

namespace {

typedef CKof_OutlookExpressPlugin Plugin;

CKof_PluginFunction g_functions[] = {
    CKof_PluginFunction(L"AutoScroll Left/Right", 1, &KofCall<Plugin, &Plugin::IAutoScrollLeftRight>, 44, 44, 45),
    CKof_PluginFunction(L"AutoScroll Up/Down", 1, &KofCall<Plugin, &Plugin::IAutoScrollUpDown>, 46, 46, 47),
    CKof_PluginFunction(L"Page Up", 0, &KofCall<Plugin, &CKof_Plugin::pageUp>, 25),
    CKof_PluginFunction(L"Page Down", 0, &KofCall<Plugin, &CKof_Plugin::pageDown>, 26),
    CKof_PluginFunction(L"Scroll Up/Down", 1, &KofCall<Plugin, &CKof_Plugin::ILineUpDown>, 10, 10, 12),
    CKof_PluginFunction(L"Scroll Left/Right", 1, &KofCall<Plugin, &CKof_Plugin::ILineLeftRight>, 11, 11, 13),
};

// The names must be spelled as in g_functions. Each function has two axes, a TX or TZ and a
// rotation, and RZ is taken with its sign reversed.
CKof_FunctionSetup g_motion[] = {
    CKof_FunctionSetup(L"AutoScroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_TZ, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"AutoScroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_RX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"AutoScroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_TX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"AutoScroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_RZ, KOF_NEGATIVE, 0),
};
CKof_FunctionSetup g_buttons[] = {
    CKof_FunctionSetup(L"Page Up", KOF_EVENT_BUTTON, 1, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Page Down", KOF_EVENT_BUTTON, 3, KOF_BUTTON_PRESS),
};

}  // namespace

CKof_OutlookExpressPlugin::CKof_OutlookExpressPlugin()
{
    KofSetTables(*this, L"Kof_OutlookExpress", g_functions, g_motion, g_buttons);
    init();
}

CKof_OutlookExpressPlugin::~CKof_OutlookExpressPlugin() {}

int CKof_OutlookExpressPlugin::match(HWND window)
{
    // The class is tested on the top-level window, so a control deep inside a message window
    // matches as well.
    CKofHWND root(GetAncestor(window, GA_ROOT));
    return root.IsWindowClass(L"Outlook Express") || root.IsWindowClass(L"WABBrowseView") ||
                   root.IsWindowClass(L"ATH_Note")
               ? 10
               : 0;
}

int CKof_OutlookExpressPlugin::init()
{
    // The base init runs first, so that the default configuration is applied on top of it.
    CKof_Plugin::init();
    setDefaultConfiguration();
    return 1;
}

void CKof_OutlookExpressPlugin::IAutoScrollUpDown(const CKof_Event& event)
{
    // The last argument asks for the exception that keeps the preview's pan focus when the cursor
    // enters one of its children.
    KofClassDispatched(*this, event, KOF_VSCROLL, KofPageOrLines(KOF_VSCROLL), true);
}

void CKof_OutlookExpressPlugin::IAutoScrollLeftRight(const CKof_Event& event)
{
    // Needs the same last argument as the vertical function, or the two directions would treat the
    // preview's children differently.
    KofClassDispatched(*this, event, KOF_HSCROLL, KofPageOrLines(KOF_HSCROLL), true);
}
