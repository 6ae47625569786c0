/*
 * Pans and zooms Illustrator's active view through automation and can move a horizontal scroll
 * thumb by window messages. panWindow and zoomInOut fetch the view for each event, read its zoom
 * and write back a new centre point or zoom; panAndZoom splits one event between them. A failure
 * in either drops that step and leaves the next event to start afresh. thumbLeftRight uses no
 * automation: it gathers motion in g_horizontal until it is worth a whole thumb position.
 */
#include "illustratorplugin.h"
#include <math.h>
#include "kofadapters/kofadapter.h"
#include "kofadapters/kofautomation.h"
#include "uiseams/uiseams.h"

namespace {

typedef CKof_IllustratorPlugin Plugin;
const wchar_t kProgId[] = L"Illustrator.Application";
const int kThumbSweep = 20000, kEmptyRangeUnits = 80, kThumbPosition = 4;

// The horizontal thumb accumulator (plug-in worker only).
int g_horizontal = 0;

CKof_PluginFunction g_functions[] = {
    CKof_PluginFunction(L"Pan and Zoom Window", 3, &KofCall<Plugin, &Plugin::panAndZoom>, 14, 16, 19, 18, 15, 20, 17),
    CKof_PluginFunction(L"Pan Window", 2, &KofCall<Plugin, &Plugin::panWindow>, 1, 3, 5, 2, 4),
    CKof_PluginFunction(L"Zoom In/Out", 1, &KofCall<Plugin, &Plugin::zoomInOut>, 21, 21, 22),
    CKof_PluginFunction(L"Scroll Up/Down", 1, &KofCall<Plugin, &CKof_Plugin::ILineUpDown>, 10, 10, 12),
    CKof_PluginFunction(L"Scroll Left/Right", 1, &KofCall<Plugin, &CKof_Plugin::ILineLeftRight>, 11, 11, 13),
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

// The running application's active view; ComError when a step fails.
comkit::ComPtr<IDispatch> ActiveView()
{
    comkit::ComPtr<IDispatch> app;
    HRESULT hr = KofActiveObject(kProgId, &app);
    if (FAILED(hr))
        throw comkit::ComError(hr);
    return KofDisp(KofDisp(app).Object(KOF_AI_ACTIVE_DOCUMENT)).Object(KOF_AI_ACTIVE_VIEW);
}

float ZoomOf(const KofDisp& view)
{
    // Converted in place, so any numeric type the property comes in will do; anything else becomes
    // the ComError that the handlers catch.
    comkit::Variant zoom = view.Get(KOF_AI_ZOOM);
    if (FAILED(zoom.ChangeType(VT_R4)))
        throw comkit::ComError(DISP_E_TYPEMISMATCH);
    return V_R4(zoom.Get());
}

// Adds the offset to the array's element (a VARIANT); R8 and DATE keep their type, other
// values become R8.
bool MoveElement(SAFEARRAY* array, LONG index, double offset)
{
    VARIANT element;
    VariantInit(&element);
    if (FAILED(SafeArrayGetElement(array, &index, &element)))
        return false;
    VARIANT number;
    VariantInit(&number);
    HRESULT hr = VariantChangeType(&number, &element, 0, VT_R8);
    // Has to be read before the VariantClear below, which sets the type to VT_EMPTY.
    VARTYPE kept = V_VT(&element) == VT_DATE ? VT_DATE : VT_R8;
    VariantClear(&element);
    if (FAILED(hr))
        return false;
    // The cleared variant is reused for a plain double. It owns no memory, and SafeArrayPutElement
    // stores a copy, so nothing is left to free.
    V_VT(&element) = kept;
    V_R8(&element) = V_R8(&number) + offset;  // DATE is a double as well
    return SUCCEEDED(SafeArrayPutElement(array, &index, &element));
}

}  // namespace

// Expects a one-dimensional array of variants with x first and y second, whatever its lower bound:
// bounds 1 and 2 give 2 - 1 + 1 = 2 elements and pass. Other shapes return false with the array
// untouched.
bool KofMoveCenterPoint(VARIANT& center, double dx, double dy)
{
    if (V_VT(&center) != (VT_ARRAY | VT_VARIANT) || V_ARRAY(&center) == NULL)
        return false;
    SAFEARRAY* array = V_ARRAY(&center);
    LONG low = 0, high = -1;
    if (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &low)) ||
        FAILED(SafeArrayGetUBound(array, 1, &high)) || high - low + 1 < 2)
        return false;
    // Both readable as numbers before anything is written.
    for (LONG i = low; i <= low + 1; ++i) {
        VARIANT element, number;
        VariantInit(&element);
        VariantInit(&number);
        bool readable = SUCCEEDED(SafeArrayGetElement(array, &i, &element)) &&
                        SUCCEEDED(VariantChangeType(&number, &element, 0, VT_R8));
        VariantClear(&element);
        if (!readable)
            return false;
    }
    return MoveElement(array, low + 1, dy) && MoveElement(array, low, dx);
}

CKof_IllustratorPlugin::CKof_IllustratorPlugin()
{
    KofSetTables(*this, L"Kof_Illustrator", g_functions, g_motion, g_buttons);
    init();
}

CKof_IllustratorPlugin::~CKof_IllustratorPlugin() {}

int CKof_IllustratorPlugin::match(HWND window)
{
    // GA_ROOTOWNER follows owners as well as parents, so a floating window owned by the main frame
    // matches too.
    return CKofHWND(GetAncestor(window, GA_ROOTOWNER)).IsWindowClass(L"Illustrator") ? 10 : 0;
}

int CKof_IllustratorPlugin::init()
{
    CKof_Plugin::init();
    setDefaultConfiguration();
    return 1;
}

HWND CKof_IllustratorPlugin::getMouseCursorPanFocus(CKofWindow& window, DWORD flags)
{
    HWND root = GetAncestor(GetForegroundWindow(), GA_ROOTOWNER);
    // Without the test for null, FindWindowExW would search the desktop's children instead of
    // Illustrator's.
    HWND client = root != NULL ? FindWindowExW(root, NULL, L"MDIClient", NULL) : NULL;
    CKofWindow document(KofActiveMdiChild(client));
    if (document.HasWindow() && isWindowScrollable(document, flags)) {
        window = document;
        return window.m_hWnd;
    }
    window = CKofWindow();
    return NULL;
}

void CKof_IllustratorPlugin::panWindow(const CKof_Event& event)
{
    // The transformation changes the event it is given, so it works on a copy.
    CKof_Event copy(event);
    nonLinearTransformationExp(copy, 0, 1.0);
    int a = copy.getAxis(0), b = copy.getAxis(1);
    try {
        comkit::ComPtr<IDispatch> object = ActiveView();
        KofDisp view(object);
        float z = ZoomOf(view);
        // A zoom of 0 would write infinities or NaN into the centre point: only a finite
        // zoom above 0 gives a step.
        if (!(z > 0) || !isfinite(z))
            return;
        // The offset shrinks as the zoom grows, so the picture follows the device at the same pace
        // on screen. At zoom 2, values of 100 on both axes move the centre by 50 and -50; the
        // second axis is reversed.
        float f = 1.0f / z;
        if (!isfinite(f))
            return;  // a zoom so small that its inverse overflows
        comkit::Variant center = view.Get(KOF_AI_CENTER_POINT);
        // The centre point is a copy until it is put back, so a failed move changes nothing in
        // Illustrator.
        if (KofMoveCenterPoint(*center.Get(), a * f, -b * f))
            view.Put(KOF_AI_CENTER_POINT, center);
    } catch (...) {
    }
}

void CKof_IllustratorPlugin::zoomInOut(const CKof_Event& event)
{
    int v = event.getAxis(0);
    try {
        comkit::ComPtr<IDispatch> object = ActiveView();
        KofDisp view(object);
        float z = ZoomOf(view);
        comkit::Variant zoom;
        VARIANT* value = zoom.Out();
        V_VT(value) = VT_R4;
        // The exponential makes steps proportional and reversible: 100 multiplies the zoom by
        // about 0.905 and -100 by about 1.105, which together give 1 again. The factor cannot turn
        // negative.
        V_R4(value) = z * expf(-v * 0.001f);
        view.Put(KOF_AI_ZOOM, zoom);
    } catch (...) {
    }
}

void CKof_IllustratorPlugin::panAndZoom(const CKof_Event& event)
{
    // Each handler reads its axes from the front, so each gets its own copy with the axes
    // rearranged: axis 1 becomes the zoom's first, axes 0 and 2 become the pan's pair. Zooming
    // comes first, and panWindow then scales by the zoom it finds afterwards.
    CKof_Event zoom(event), pan(event);
    zoom.swapAxes(0, 1);
    zoomInOut(zoom);
    pan.swapAxes(1, 2);
    panWindow(pan);
}

void CKof_IllustratorPlugin::thumbLeftRight(const CKof_Event& event)
{
    // The end of a movement discards the remainder, so it cannot leak into the next one.
    if (!event.isMotionEvent()) {
        g_horizontal = 0;
        return;
    }
    g_horizontal += event.getAxis(0);
    const CKofHWND& bar = getPanFocus().GetHScrollbar();
    bool control = bar.HasWindow() && bar.IsScrollbar();
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    // A scroll bar that is a window of its own is asked as a control; otherwise the window's
    // built-in horizontal bar is read. Without either there is nothing to move.
    if (!(control ? GetScrollInfo(bar, SB_CTL, &info) : GetScrollInfo(getPanFocus(), SB_HORZ, &info)))
        return;
    int low = info.nMin + 1, span = info.nMax - low;
    // A range of 0 to 101 gives low 1, span 100 and 200 units per position, so a sum of 450 moves
    // by 2 and keeps 50. Spans above 20000 would divide down to 0, which the next test raises to 1
    // before it becomes a divisor.
    int units = span <= 0 ? kEmptyRangeUnits : kThumbSweep / span;
    if (units < 1)
        units = 1;
    int n = g_horizontal / units;
    if (n == 0)
        return;
    g_horizontal %= units;
    // Limited as signed numbers: a step left of the start stops at the start.
    int high = info.nMax - (int)info.nPage, position = info.nPos + n;
    if (position > high)
        position = high;
    // Tested last so that the start wins when the page is larger than the range: with maximum 10
    // and page 20, high is -10 and the thumb goes to low.
    if (position < low)
        position = low;
    if (position == info.nPos)
        return;
    uiseams::UiSeams& ui = uiseams::Ui();
    POINT saved = {};
    bool moved = false;
    if (control) {
        RECT rect = {};
        // The flag is true only if the old position was read and the cursor really moved, so the
        // restoring call below never uses an unfilled point.
        moved = GetWindowRect(bar, &rect) && ui.GetCursorPos(&saved) && ui.SetCursorPos(rect.left + 5, rect.top + 5);
    }
    // A scroll-bar control reports to its parent, with its own handle in the message; a built-in
    // bar's message goes to the window itself with 0 there.
    HWND target = control ? GetAncestor(bar, GA_PARENT) : getPanFocus().m_hWnd;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(target, WM_HSCROLL, MAKEWPARAM(kThumbPosition, position),
                        control ? reinterpret_cast<LPARAM>(bar.m_hWnd) : 0, SMTO_ABORTIFHUNG, KOF_ANSWER_MS, &ignored);
    if (moved)
        ui.SetCursorPos(saved.x, saved.y);
}
