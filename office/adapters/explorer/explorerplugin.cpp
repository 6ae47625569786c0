/*
 * Chooses which part of a Windows Explorer window scrolls and leaves the scrolling, paging and
 * history moves to the base class. getMouseCursorPanFocus collects candidates in order of
 * preference and takes the first that isWindowScrollable accepts. That override turns down a page
 * with an embedded file list, which is why the list itself is offered as a candidate ahead of the
 * page. The search helpers walk the window tree on each call and keep nothing between calls.
 */
#include "explorerplugin.h"
#include <vector>
#include "kofadapters/kofadapter.h"

namespace {

typedef CKof_ExplorerPlugin Plugin;

// The two history functions are named the other way round from what they do; the names
// are the keys of stored configurations.
CKof_PluginFunction g_functions[] = {
    CKof_PluginFunction(L"History Forward", 0, &KofCall<Plugin, &CKof_Plugin::back>, 33),
    CKof_PluginFunction(L"History Back", 0, &KofCall<Plugin, &CKof_Plugin::forward>, 34),
    CKof_PluginFunction(L"Page Up", 0, &KofCall<Plugin, &CKof_Plugin::pageUp>, 25),
    CKof_PluginFunction(L"Page Down", 0, &KofCall<Plugin, &CKof_Plugin::pageDown>, 26),
    CKof_PluginFunction(L"Scroll Up/Down", 1, &KofCall<Plugin, &CKof_Plugin::ILineUpDown>, 10, 10, 12),
    CKof_PluginFunction(L"Scroll Left/Right", 1, &KofCall<Plugin, &CKof_Plugin::ILineLeftRight>, 11, 11, 13),
};

CKof_FunctionSetup g_motion[] = {
    CKof_FunctionSetup(L"Scroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_TZ, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"Scroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_RX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"Scroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_TX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"Scroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_RZ, KOF_NEGATIVE, 0),
};
CKof_FunctionSetup g_buttons[] = {
    CKof_FunctionSetup(L"Page Up", KOF_EVENT_BUTTON, 1, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Page Down", KOF_EVENT_BUTTON, 3, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"History Back", KOF_EVENT_BUTTON, 2, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"History Forward", KOF_EVENT_BUTTON, 4, KOF_BUTTON_PRESS),
};

// Carries the class word into the enumeration callback and the match back out; found stays null
// when nothing fits.
struct DescendantSearch {
    const wchar_t* word;
    HWND found;
};

BOOL CALLBACK FindDescendantProc(HWND window, LPARAM search)
{
    DescendantSearch* s = reinterpret_cast<DescendantSearch*>(search);
    if (!CKofHWND(window).IsWindowClass(s->word))
        return TRUE;
    // Returning FALSE stops the enumeration, so a later match cannot replace the first.
    s->found = window;
    return FALSE;
}

// The first descendant of the window whose class holds the word, or null.
HWND FirstDescendantOfClass(HWND root, const wchar_t* word)
{
    DescendantSearch search = {word, NULL};
    // With a null parent EnumChildWindows would go through the top-level windows of the whole
    // desktop, hence the test. It descends into children of children by itself.
    if (root != NULL)
        EnumChildWindows(root, &FindDescendantProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

CKof_ExplorerPlugin::CKof_ExplorerPlugin()
{
    KofSetTables(*this, L"Kof_Explorer", g_functions, g_motion, g_buttons);
    init();
}

CKof_ExplorerPlugin::~CKof_ExplorerPlugin() {}

int CKof_ExplorerPlugin::match(HWND window)
{
    CKofHWND root(GetAncestor(window, GA_ROOT));
    return root.IsWindowClass(L"ExploreWClass") || root.IsWindowClass(L"CabinetWClass") ? 10 : 0;
}

int CKof_ExplorerPlugin::init()
{
    CKof_Plugin::init();
    setMotionDeadband(5.0);
    m_triggers[0].SetRepeatRate(1, getEventRate());
    m_triggers[1] = m_triggers[0];
    // The order of the copies counts: triggers 0 and 1 keep the event rate, while 2 takes over
    // those settings, gets the rate 5 and only then serves as the pattern for 3.
    m_triggers[2] = m_triggers[0];
    m_triggers[2].SetRepeatRate(1, 5);
    m_triggers[3] = m_triggers[2];
    setDefaultConfiguration();
    return 1;
}

HWND CKof_ExplorerPlugin::embeddedFileList(HWND window)
{
    if (window == NULL || !CKofHWND(window).IsWindowClass(L"Internet Explorer"))
        return NULL;
    // FindWindowExW looks at direct children only and compares the whole class name, so the list
    // is found just at this exact nesting.
    HWND embedding = FindWindowExW(window, NULL, L"ATL Shell Embedding", NULL);
    return embedding != NULL ? FindWindowExW(embedding, NULL, L"SysListView32", NULL) : NULL;
}

bool CKof_ExplorerPlugin::isWindowScrollable(CKofWindow& window, DWORD flags)
{
    if (!window.HasWindow() || embeddedFileList(window) != NULL)
        return false;
    return CKof_Plugin::isWindowScrollable(window, flags);
}

HWND CKof_ExplorerPlugin::getMouseCursorPanFocus(CKofWindow& window, DWORD flags)
{
    GUITHREADINFO gui = KofForegroundGui();
    HWND under = getWindowUnderCursor();
    HWND list = embeddedFileList(under);
    HWND root = gui.hwndFocus != NULL ? GetAncestor(gui.hwndFocus, GA_ROOT) : NULL;
    // A remembered pan focus may belong to a window the user has since left; only descendants of
    // the active window qualify. IsChild is false for the active window itself.
    auto inActive = [&gui](const CKofWindow& candidate) {
        return candidate.HasWindow() && gui.hwndActive != NULL && IsChild(gui.hwndActive, candidate.m_hWnd);
    };
    // Null handles may enter the list, because isWindowScrollable rejects a candidate without a
    // window.
    std::vector<CKofWindow> candidates = {CKofWindow(list), CKofWindow(under)};
    for (const CKofWindow* old : {&getPanFocus(), &getPreviousPanFocus(0), &getPreviousPanFocus(1)})
        if (inActive(*old))
            candidates.push_back(CKofWindow(old->m_hWnd));
    candidates.push_back(CKofWindow(gui.hwndFocus));
    candidates.push_back(CKofWindow(FirstDescendantOfClass(root, L"TreeView")));
    if (list == NULL)
        candidates.push_back(CKofWindow(FirstDescendantOfClass(root, L"ListView")));
    for (CKofWindow& candidate : candidates) {
        if (isWindowScrollable(candidate, flags)) {
            // Taken over after the test, which receives the candidate by reference, so anything
            // the test stores in it comes along.
            window = candidate;
            return window.m_hWnd;
        }
    }
    // Emptied so that the caller does not go on with the window it passed in.
    window = CKofWindow();
    return NULL;
}
