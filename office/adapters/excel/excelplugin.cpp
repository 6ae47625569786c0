/*
 * Turns device events into automation calls on a running Excel and into keystrokes. The tables
 * bind function names to handlers; row and column scrolling meet in smallScroll, sideways paging
 * in largeScroll, and zooming goes through the worker to zoomJob. Each of these asks
 * findApplication for the instance anew instead of keeping a pointer between events. Paging and
 * zooming answer a refused call with leaveEditMode and a second attempt, while smallScroll falls
 * back to the base class's line scrolling. The row and column gates keep their state from event to
 * event until an event that is no motion resets them.
 */
#include "excelplugin.h"
#include "kofadapters/kofadapter.h"
#include "kofadapters/kofautomation.h"
#include "kofadapters/kofinput.h"
#include "uiseams/uiseams.h"

namespace {

typedef CKof_ExcelPlugin Plugin;
const wchar_t kProgId[] = L"Excel.Application";
const int kZoomK = 5000, kZoomMaximum = 400;
// Members of Excel's window and pane, by DISPID.
const DISPID kZoom = 0x297, kActivePane = 0x282, kLargeScroll = 0x223, kSmallScroll = 0x224;

// The setups in g_motion and g_buttons refer to these entries by their text, so a name has to be
// changed in both places.
CKof_PluginFunction g_functions[] = {
    CKof_PluginFunction(L"Zoom In/Out", 1, &KofCall<Plugin, &Plugin::zoomInOut>, 21, 21, 22),
    CKof_PluginFunction(L"Scroll Up/Down", 1, &KofCall<Plugin, &CKof_Plugin::ILineUpDown>, 10, 10, 12),
    CKof_PluginFunction(L"Scroll Left/Right", 1, &KofCall<Plugin, &CKof_Plugin::ILineLeftRight>, 11, 11, 13),
    CKof_PluginFunction(L"Page Up", 0, &KofCall<Plugin, &CKof_Plugin::pageUp>, 25),
    CKof_PluginFunction(L"Page Down", 0, &KofCall<Plugin, &CKof_Plugin::pageDown>, 26),
    CKof_PluginFunction(L"Page Left", 0, &KofCall<Plugin, &Plugin::pageLeft>, 27),
    CKof_PluginFunction(L"Page Right", 0, &KofCall<Plugin, &Plugin::pageRight>, 28),
    CKof_PluginFunction(L"Previous Sheet", 0, &KofCall<Plugin, &CKof_Plugin::ctrlPageUp>, 32),
    CKof_PluginFunction(L"Next Sheet", 0, &KofCall<Plugin, &CKof_Plugin::ctrlPageDown>, 31),
};

CKof_FunctionSetup g_motion[] = {
    CKof_FunctionSetup(L"Scroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_TX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"Scroll Left/Right", KOF_EVENT_MOTION, 1, KOF_AXIS_RZ, KOF_NEGATIVE, 0),
    CKof_FunctionSetup(L"Scroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_TZ, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"Scroll Up/Down", KOF_EVENT_MOTION, 1, KOF_AXIS_RX, KOF_POSITIVE, 0),
    CKof_FunctionSetup(L"Zoom In/Out", KOF_EVENT_MOTION, 1, KOF_AXIS_TY, KOF_POSITIVE, 50),
};
CKof_FunctionSetup g_buttons[] = {
    CKof_FunctionSetup(L"Page Up", KOF_EVENT_BUTTON, 1, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Page Down", KOF_EVENT_BUTTON, 3, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Page Right", KOF_EVENT_BUTTON, 2, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Page Left", KOF_EVENT_BUTTON, 4, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Previous Sheet", KOF_EVENT_BUTTON, 7, KOF_BUTTON_PRESS),
    CKof_FunctionSetup(L"Next Sheet", KOF_EVENT_BUTTON, 8, KOF_BUTTON_PRESS),
};

// Whether the instance owns the window: its main window handle, or (when Excel cannot
// tell it) its caption against the window's text.
bool OwnsWindow(IDispatch* app, HWND window, bool* useHandle)
{
    // The flag outlives the call: once Hwnd fails, later candidates of the same search are
    // compared by caption only. Window handles carry 32 significant bits, so comparing the low
    // halves is enough in a 64-bit process too.
    if (*useHandle) {
        try {
            LONG handle = KofDisp(app).Long(L"Hwnd");
            return (DWORD)handle == (DWORD)(UINT_PTR)window;
        } catch (const comkit::ComError&) {
            *useHandle = false;
        }
    }
    std::wstring caption;
    KofDisp(app).Get(L"Caption").ToString(&caption);
    wchar_t text[KOF_WINDOW_TEXT] = L"";
    GetWindowTextW(window, text, KOF_WINDOW_TEXT);
    return caption == text;
}

}  // namespace

// Integer division truncates towards zero, which makes both directions alike: 350 gives 3 + 1 + 1
// = 5 and -350 gives -5. The last term keeps small values moving, so 60 still scrolls one row.
int KofExcelRows(int v) { return v / 100 + v / 200 + (v >= 0 ? 1 : -1); }

// The worker's callback holds this object's address, so the worker must have stopped before the
// object goes away. The init call in the body reaches this class's version, as virtual calls in a
// constructor do.
CKof_ExcelPlugin::CKof_ExcelPlugin() : m_worker([this](int value) { return zoomJob(value); })
{
    KofSetTables(*this, L"Kof_Excel", g_functions, g_motion, g_buttons);
    init();
}

CKof_ExcelPlugin::~CKof_ExcelPlugin() { m_apartment.leave(); }

int CKof_ExcelPlugin::match(HWND window)
{
    HWND root = GetAncestor(window, GA_ROOT);
    // A window with Excel's own class outranks one that merely sits under an Excel main window, 20
    // against 10.
    int score = CKofHWND(window).IsWindowClass(L"EXCEL") ? 20 : CKofHWND(root).IsWindowClass(L"XLMAIN") ? 10 : 0;
    if (score == 0)
        return 0;
    // The lookup does not influence the score: whatever it yields, the window has already been
    // matched by class.
    KofReachApplication(m_matchCalls, root, [this]() {
        comkit::ComPtr<IDispatch> app;
        return findApplication(&app) == S_OK ? S_OK : E_FAIL;
    }, false);
    return score;
}

int CKof_ExcelPlugin::init()
{
    CKof_Plugin::init();
    setMotionDeadband(5.0);
    int r = getEventRate();
    m_rows.SetRepeatRate(1, r);
    m_rows.SetEventRate(r);
    m_rows.SetInputRange(60, 500);
    // Copied after the settings are made, so the inherited trigger starts with the same rates and
    // range; from here on the two keep separate state. Index 1 is the vertical trigger, index 0
    // the horizontal one.
    m_triggers[1] = m_rows;
    m_columns.SetRepeatRate(1, r);
    m_columns.SetEventRate(r);
    m_columns.SetInputRange(60, 350);
    m_triggers[0] = m_columns;
    setDefaultConfiguration();
    return 1;
}

HRESULT CKof_ExcelPlugin::findApplication(comkit::ComPtr<IDispatch>* application)
{
    application->Reset();
    // Stays the answer when instances are running but none of them proves to own the foreground
    // window.
    HRESULT result = OLE_E_INVALIDHWND;
    HWND foreground = GetForegroundWindow();
    bool useHandle = true;
    comkit::ComPtr<IDispatch> app;
    HRESULT hr = KofActiveObject(kProgId, &app);
    if (FAILED(hr))
        return hr;
    if (!CKofHWND(foreground).IsWindowClass(L"XLMAIN")) {
        *application = app;
        return S_OK;
    }
    try {
        if (OwnsWindow(app.Get(), foreground, &useHandle)) {
            *application = app;
            return S_OK;
        }
        app.Reset();
        // The instance may be reachable only through a workbook it holds.
        comkit::ComPtr<IBindCtx> bind;
        comkit::ComPtr<IRunningObjectTable> table;
        comkit::ComPtr<IEnumMoniker> monikers;
        if (FAILED(CreateBindCtx(0, bind.Out())))
            return result;
        BIND_OPTS options = {};
        // GetBindOptions reads this size to know how much to fill in; 16 bytes are the four DWORDs
        // of BIND_OPTS.
        options.cbStruct = 16;
        bind->GetBindOptions(&options);
        // Mode 0 is STGM_READ and replaces the read-write mode a new bind context starts with.
        options.grfMode = 0;
        bind->SetBindOptions(&options);
        if (FAILED(GetRunningObjectTable(0, table.Out())) || FAILED(table->EnumRunning(monikers.Out())) || !monikers)
            return result;
        monikers->Reset();
        comkit::ComPtr<IMoniker> moniker;
        while (monikers->Next(1, moniker.Out(), NULL) == S_OK) {
            DWORD kind = 0;
            // Workbooks opened from files are registered under file monikers; testing the kind
            // first avoids binding to the table's other entries.
            if (moniker && SUCCEEDED(moniker->IsSystemMoniker(&kind)) && kind == MKSYS_FILEMONIKER) {
                comkit::ComPtr<IDispatch> workbook;
                if (SUCCEEDED(moniker->BindToObject(bind.Get(), NULL, IID_IDispatch, workbook.OutVoid())) && workbook) {
                    // The workbook is only the way in: its Application object is what gets
                    // compared with the window and handed out.
                    app = KofDisp(workbook).Object(L"Application");
                    if (OwnsWindow(app.Get(), foreground, &useHandle)) {
                        *application = app;
                        return S_OK;
                    }
                    app.Reset();
                }
            }
        }
    } catch (const comkit::ComError&) {
    }
    return result;
}

// Two triggers follow each direction: gate decides whether this event scrolls, and base, the
// inherited one, is kept in step with it. Each event either resets both, feeds them without
// scrolling, or scrolls by KofExcelRows of the first axis.
void CKof_ExcelPlugin::smallScroll(const CKof_Event& event, bool vertical)
{
    CTrigger& gate = vertical ? m_rows : m_columns;
    CTrigger& base = m_triggers[vertical ? 1 : 0];
    // The qualified names matter: a plain call would be dispatched to this class's overrides and
    // come straight back into smallScroll.
    auto fallback = [&](const CKof_Event& e) {
        if (vertical)
            CKof_Plugin::lineUpDown(e);
        else
            CKof_Plugin::lineLeftRight(e);
    };
    comkit::ComPtr<IDispatch> app;
    // An event that is no motion ends the movement, so the next one starts with fresh triggers.
    // Screen updating is switched on as well, and a failure to do so is ignored because nothing
    // here depends on it.
    if (!event.isMotionEvent()) {
        gate.ResetTrigger();
        base.ResetTrigger();
        if (findApplication(&app) == S_OK) {
            try {
                KofDisp(app, 0).Put(L"ScreenUpdating", true);
            } catch (...) {
            }
        }
        return;
    }
    int v = event.getAxis(0);
    if (!gate.IsTriggered(v)) {
        // Called for its effect on the trigger's state; the result is not needed.
        base.IsTriggered(v);
        return;
    }
    long count = KofExcelRows(v);
    if (findApplication(&app) != S_OK) {
        fallback(event);
        return;
    }
    try {
        comkit::ComPtr<IDispatch> pane = KofDisp(KofDisp(app).Object(L"ActiveWindow")).Object(kActivePane);
        comkit::Variant missing = comkit::Variant::Omitted();
        // SmallScroll takes down, up, right and left in that order. A negative count reverses the
        // direction, so one argument serves both ways: -5 in the first place scrolls five rows up.
        if (vertical)
            KofDisp(pane).Call(kSmallScroll, {count, missing, missing, missing});
        else
            KofDisp(pane).Call(kSmallScroll, {0L, 0L, count, missing});
        base.IsTriggered(v);
    } catch (const comkit::ComError&) {
        fallback(event);
    }
}

void CKof_ExcelPlugin::lineUpDown(const CKof_Event& event) { smallScroll(event, true); }

void CKof_ExcelPlugin::lineLeftRight(const CKof_Event& event)
{
    // Columns move at half the vector length of rows. The work is done on a copy to leave the
    // caller's event alone, and events that are no motion pass unscaled to reach the reset in
    // smallScroll.
    CKof_Event half(event);
    if (half.isMotionEvent())
        half.setVectorLength(half.getVectorLength() / 2);
    smallScroll(half, false);
}

void CKof_ExcelPlugin::largeScroll(const CKof_Event& event, int toRight)
{
    // Button releases end here; otherwise one click would page twice.
    if (!event.isMotionEvent() && !event.isButtonPressEvent())
        return;
    comkit::ComPtr<IDispatch> app;
    if (findApplication(&app) != S_OK)
        return;
    // The first refusal ends a possible cell entry and tries again; after the second the page is
    // dropped without a report.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            comkit::Variant missing = comkit::Variant::Omitted();
            KofDisp(KofDisp(app).Object(L"ActiveWindow")).Call(kLargeScroll, {0L, 0L, (long)toRight, missing});
            return;
        } catch (const comkit::ComError&) {
            if (attempt == 0)
                leaveEditMode();
        }
    }
}

void CKof_ExcelPlugin::pageRight(const CKof_Event& event) { largeScroll(event, 1); }
void CKof_ExcelPlugin::pageLeft(const CKof_Event& event) { largeScroll(event, -1); }

void CKof_ExcelPlugin::zoomInOut(const CKof_Event& event) { KofPostZoom(*this, m_worker, event); }

// Runs as the worker's callback. An instance that cannot be found counts as S_OK, since result is
// only changed by a failing automation call; such a failure is returned when the second attempt
// fails too.
HRESULT CKof_ExcelPlugin::zoomJob(int v)
{
    if (v == 0)
        return S_OK;
    uiseams::UiSeams& ui = uiseams::Ui();
    GUITHREADINFO gui = KofForegroundGui();
    POINT cursor = {};
    ui.GetCursorPos(&cursor);
    // A window holding the capture would take the automation's cursor moves as a drag.
    bool moved = gui.hwndCapture != NULL && ui.SetCursorPos(cursor.x, cursor.y + 1);
    HRESULT result = S_OK;
    int d = v <= 0 ? 1 : -1;
    comkit::ComPtr<IDispatch> app;
    if (findApplication(&app) == S_OK) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                comkit::ComPtr<IDispatch> window = KofDisp(app).Object(L"ActiveWindow");
                int z = (int)KofDisp(window).Long(kZoom);
                if (z > kZoomMaximum)
                    z = kZoomMaximum;
                int step = KofZoomStep(z, v, d, kZoomK, kZoomMaximum);
                // A step of 0 leaves the property unwritten, which spares Excel a redraw at an
                // unchanged zoom.
                if (step != 0)
                    KofDisp(window).Put(kZoom, z + step);
                // Clears the error that a failed first attempt left behind.
                result = S_OK;
                break;
            } catch (const comkit::ComError& error) {
                result = error.Hr();
                if (attempt == 0)
                    leaveEditMode();
            }
        }
    }
    // Put back on every path that moved it, whether the zoom succeeded or not.
    if (moved)
        ui.SetCursorPos(cursor.x, cursor.y);
    return result;
}

// Chooses by the state of the foreground thread: an edit in progress is committed, otherwise
// Escape closes whatever is open. With the mouse captured and no edit under way no key is queued,
// so a drag is not cancelled.
void CKof_ExcelPlugin::leaveEditMode()
{
    GUITHREADINFO gui = KofForegroundGui();
    // Modifiers the user is holding would join the injected keys. Those that disturb are released
    // first and pressed again afterwards, so the keyboard state ends as it began; a Ctrl already
    // down is simply used for Ctrl+Enter.
    bool ctrl = KofKeyHeld(VK_CONTROL), alt = KofKeyHeld(VK_MENU);
    std::vector<INPUT> keys;
    if (CKofHWND(gui.hwndFocus).IsWindowClass(L"EXCEL6") || (gui.flags & GUI_CARETBLINKING)) {
        // Ctrl+Enter commits the cell entry.
        if (!ctrl)
            keys.push_back(KofKeyInput(VK_CONTROL, false));
        if (alt)
            keys.push_back(KofKeyInput(VK_MENU, true));
        keys.push_back(KofKeyInput(VK_RETURN, false));
        keys.push_back(KofKeyInput(VK_RETURN, true));
        if (alt)
            keys.push_back(KofKeyInput(VK_MENU, false));
        if (!ctrl)
            keys.push_back(KofKeyInput(VK_CONTROL, true));
    } else if (gui.hwndCapture == NULL) {
        // Escape must arrive alone: with Ctrl it opens the Start menu and with Alt it switches
        // windows.
        if (ctrl)
            keys.push_back(KofKeyInput(VK_CONTROL, true));
        if (alt)
            keys.push_back(KofKeyInput(VK_MENU, true));
        keys.push_back(KofKeyInput(VK_ESCAPE, false));
        keys.push_back(KofKeyInput(VK_ESCAPE, true));
        if (alt)
            keys.push_back(KofKeyInput(VK_MENU, false));
        if (ctrl)
            keys.push_back(KofKeyInput(VK_CONTROL, false));
    }
    KofSendInputs(keys);
}
