/*
 * Pans Photoshop's active document by its scroll-bar thumbs and zooms by typing a new percentage
 * into the zoom box. Both work on the active document of the foreground application, found afresh
 * for each use, and both pause while the left mouse button is held. A zoom step reads the box,
 * computes the next value, takes the keyboard focus, writes the text and posts Enter.
 */
#include "photoshopplugin.h"
#include <stdlib.h>
#include "kofadapters/kofadapter.h"
#include "kofadapters/kofinput.h"
#include "zoombox.h"

namespace {

typedef CKof_PhotoshopPlugin Plugin;

CKof_PluginFunction g_functions[] = {
    CKof_PluginFunction(L"Pan and Zoom Window", 3, &KofCall<Plugin, &Plugin::panAndZoom>, 14, 16, 19, 18, 15, 20, 17),
    CKof_PluginFunction(L"Pan Window", 2, &KofCall<Plugin, &CKof_Plugin::IThumbPan>, 1, 3, 5, 2, 4),
    CKof_PluginFunction(L"Zoom In/Out", 1, &KofCall<Plugin, &Plugin::zoomInOut>, 21, 21, 22),
    CKof_PluginFunction(L"Scroll Up/Down", 1, &KofCall<Plugin, &CKof_Plugin::IThumbUpDown>, 10, 10, 12),
    CKof_PluginFunction(L"Scroll Left/Right", 1, &KofCall<Plugin, &CKof_Plugin::IThumbLeftRight>, 11, 11, 13),
    CKof_PluginFunction(L"Page Up", 0, &KofCall<Plugin, &CKof_Plugin::pageUp>, 25),
    CKof_PluginFunction(L"Page Down", 0, &KofCall<Plugin, &CKof_Plugin::pageDown>, 26),
};

CKof_FunctionSetup g_motion[] = {
    CKof_FunctionSetup(L"Pan Window", KOF_EVENT_MOTION, 2, KOF_AXES_TX_TZ, KOF_POSITIVE_POSITIVE, 0),
    CKof_FunctionSetup(L"Pan Window", KOF_EVENT_MOTION, 2, KOF_AXES_RZ_RX, KOF_NEGATIVE_POSITIVE, 0),
    CKof_FunctionSetup(L"Zoom In/Out", KOF_EVENT_MOTION, 1, KOF_AXIS_TY, KOF_POSITIVE, 50),
};
CKof_FunctionSetup g_buttons[] = {
    CKof_FunctionSetup(L"Page Up", KOF_EVENT_BUTTON, 1, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Page Down", KOF_EVENT_BUTTON, 3, KOF_BUTTON_PRESS),
};

// Gives the window of another thread the keyboard focus; whether it has it.
bool FocusOn(HWND window)
{
    // SetFocus and GetFocus work only within the caller's input queue, so the two threads' queues
    // are joined for the moment. The focus is read back before they are parted, and a thread is
    // not attached to itself.
    DWORD own = GetCurrentThreadId(), other = GetWindowThreadProcessId(window, NULL);
    bool attached = other != own && AttachThreadInput(own, other, TRUE);
    SetFocus(window);
    bool focused = GetFocus() == window;
    if (attached)
        AttachThreadInput(own, other, FALSE);
    return focused;
}

}  // namespace

CKof_PhotoshopPlugin::CKof_PhotoshopPlugin()
{
    KofSetTables(*this, L"Kof_Photoshop", g_functions, g_motion, g_buttons);
    init();
}

CKof_PhotoshopPlugin::~CKof_PhotoshopPlugin() {}

int CKof_PhotoshopPlugin::match(HWND window)
{
    // Follows owners as well as parents, so dialogs and palettes owned by the main window match
    // too.
    return CKofHWND(GetAncestor(window, GA_ROOTOWNER)).IsWindowClass(L"Photoshop") ? 10 : 0;
}

int CKof_PhotoshopPlugin::init()
{
    CKof_Plugin::init();
    setDefaultConfiguration();
    return 1;
}

HWND CKof_PhotoshopPlugin::activeDocument()
{
    HWND root = GetAncestor(GetForegroundWindow(), GA_ROOTOWNER);
    // The child with control id 1 serves as the MDI client. Callers must expect NULL when no
    // document is active.
    return KofActiveMdiChild(root != NULL ? GetDlgItem(root, 1) : NULL);
}

HWND CKof_PhotoshopPlugin::getMouseCursorPanFocus(CKofWindow& window, DWORD flags)
{
    CKofWindow document(activeDocument());
    if (document.HasWindow() && isWindowScrollable(document, flags)) {
        window = document;
        return window.m_hWnd;
    }
    // Cleared on failure, so the caller is not left with the window it passed in.
    window = CKofWindow();
    return NULL;
}

void CKof_PhotoshopPlugin::thumbPan(const CKof_Event& event)
{
    if (!KofKeyHeld(VK_LBUTTON))
        CKof_Plugin::thumbPan(event);
}

void CKof_PhotoshopPlugin::panAndZoom(const CKof_Event& event)
{
    // Two copies, because each use needs its own order. With axes (10, 20, 30) the zoom reads 20
    // at index 0, and the pan gets (10, 30, 20). A zero event is no zoom step but still reaches
    // the pan.
    CKof_Event zoom(event), pan(event);
    zoom.swapAxes(0, 1);
    zoomInOut(zoom);
    pan.swapAxes(1, 2);
    IThumbPan(pan);
}

void CKof_PhotoshopPlugin::zoomInOut(const CKof_Event& event)
{
    if (!event.isMotionEvent())
        return;  // a zero or button event is no zoom step
    CKof_Event copy(event);
    nonLinearTransformationExp(copy, 0, 1.0);
    int v = copy.getAxis(0);
    HWND document = activeDocument();
    HWND view = document != NULL ? FindWindowExW(document, NULL, L"PSViewC", NULL) : NULL;
    if (view == NULL || KofKeyHeld(VK_LBUTTON))
        return;
    HWND box = KofFindZoomBox(GetAncestor(GetForegroundWindow(), GA_ROOTOWNER));
    wchar_t text[KOF_WINDOW_TEXT] = L"";
    DWORD_PTR length = 0;
    // The timeout keeps a hung Photoshop from blocking the worker. An empty box gives up below, as
    // it would otherwise read as a zoom of 0.
    if (box == NULL || !SendMessageTimeoutW(box, WM_GETTEXT, KOF_WINDOW_TEXT, reinterpret_cast<LPARAM>(text),
                                            SMTO_ABORTIFHUNG, KOF_ANSWER_MS, &length))
        return;
    text[KOF_WINDOW_TEXT - 1] = L'\0';
    if (text[0] == L'\0')
        return;
    // Parsing stops at the first character that is no part of a number, so "50%" gives 50.
    double g = wcstod(text, NULL);
    double r = KofNextZoom(g, v);
    // The unchanged value is tested first, so the keyboard focus is not taken when there is
    // nothing to type.
    if (r == g || !FocusOn(box))
        return;
    std::wstring typed = KofZoomText(r, KofDecimalSeparator());
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()), SMTO_ABORTIFHUNG, KOF_ANSWER_MS,
                        &ignored);
    // Enter makes the box apply the text, so it must follow WM_SETTEXT. The low word is the repeat
    // count and the scan code starts at bit 16: with scan code 0x1C the value is 0x001C0001.
    PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1 | ((LPARAM)MapVirtualKeyW(VK_RETURN, 0) << 16));
    InvalidateRect(view, NULL, FALSE);
}
