/*
 * Stands the real panel up on a substitute server table and substitute shell hooks, and supplies
 * the helpers that drive and read it. SetUp installs the recording functions before it creates the
 * panel, so what the panel sends ends up in the g_ variables, which the tests read. Build then
 * makes the windows for one device type. Dialog scripts run from a thread timer while a modal loop
 * pumps messages, and Canvas gives tests direct access to the pixels that GDI drew.
 */
#include "realpanel_fixture.h"
#include <string.h>
#include "panel.h"

namespace ovt {

std::vector<std::vector<int>> g_layouts;
std::vector<std::wstring> g_layoutFaces;
std::vector<std::wstring> g_opened;
OvCtlFlags g_flags;
std::vector<Popup> g_popups;
UINT g_popupAnswer = 0;

namespace {

enum { kLayoutRecord = 9 };

HvtErrorCode OVAPI RecordOutOfBand(ZiHvtEvent* e) {
    if (e->u.outOfBand.subCommand == kLayoutRecord) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(e);
        std::vector<int> values;
        // Takes bytes 8 to 16 counted from the start of the event, so the result depends on its
        // memory layout: a change of size ahead of that offset would shift all nine values.
        for (int i = 0; i < 9; ++i) values.push_back(bytes[8 + i]);
        g_layouts.push_back(values);
        // One face is pushed for each layout, so both vectors share their indexes. A null text
        // gets a marker because a std::wstring cannot be built from a null pointer.
        g_layoutFaces.push_back(e->u.outOfBand.text2 ? e->u.outOfBand.text2 : L"(null)");
    }
    return 0;
}
// Together with SetFlags this keeps one stored copy, so a caller that reads the flags, changes one
// and writes them back leaves the others as they were.
void OVAPI GetFlags(OvCtlFlags* out) { *out = g_flags; }
void OVAPI SetFlags(const OvCtlFlags* in) { g_flags = *in; }
BOOL WINAPI Notify(DWORD, PNOTIFYICONDATAW) { return TRUE; }
void Open(const wchar_t* path) { g_opened.push_back(path); }
// Shows no menu, so no menu loop blocks the test. The item is read during the call, while the
// handle is still valid, and g_popupAnswer is returned as the chosen command.
UINT RecordPopup(HMENU menu, UINT, int, int, HWND owner) {
    g_popups.push_back({owner, GetMenuItemID(menu, 0)});
    return g_popupAnswer;
}

struct Search {
    int id;
    HWND found;
};

BOOL CALLBACK FindWith(HWND hwnd, LPARAM lParam) {
    Search* search = reinterpret_cast<Search*>(lParam);
    wchar_t name[32] = {};
    GetClassNameW(hwnd, name, 32);
    if (wcscmp(name, L"#32770") == 0 && GetDlgItem(hwnd, search->id)) {
        search->found = hwnd;
        // FALSE ends the enumeration, so the first matching window wins.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// Gives null when no window matches, which the script timer takes as "not open yet".
HWND FindThreadDialogWith(int id) {
    Search search = {id, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindWith, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

namespace {
int g_scriptDialog = 0;
std::vector<DialogStep> g_script;
size_t g_scriptNext = 0;
UINT_PTR g_scriptTimer = 0;

// A tick before the dialog exists uses up no step. The index moves on before the step's body runs,
// so if a step pumps messages and the timer fires again, the nested tick takes the next step
// instead of repeating this one.
void CALLBACK PlayScriptStep(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = FindThreadDialogWith(g_scriptDialog);
    if (!dialog || g_scriptNext >= g_script.size()) return;
    g_scriptOpened = true;
    g_script[g_scriptNext++](dialog);
}
}  // namespace

bool g_scriptOpened = false;

void StartDialogScript(int id, std::vector<DialogStep> steps) {
    g_scriptDialog = id;
    g_script = std::move(steps);
    g_scriptNext = 0;
    g_scriptOpened = false;
    // Without a window the system picks the timer's id, so the returned value must be kept for
    // KillTimer. The ticks are dispatched by whichever message loop the thread is running, a modal
    // dialog's included.
    g_scriptTimer = SetTimer(nullptr, 0, 15, PlayScriptStep);
}

void StopDialogScript() {
    KillTimer(nullptr, g_scriptTimer);
    g_scriptTimer = 0;
}

DialogStep SetText(int control, std::wstring text) {
    // The text is captured by value because the step runs on a later tick, when the caller's
    // arguments may be gone.
    return [control, text](HWND dialog) { SetDlgItemTextW(dialog, control, text.c_str()); };
}

DialogStep Click(int id) {
    return [id](HWND dialog) {
        // Posting lets the step return before the dialog handles the click; a click that opens
        // another modal loop would otherwise hold up the timer callback.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
    };
}

void RealPanelTest::SetUp() {
    DispatchTest::SetUp();
    g_layouts.clear();
    g_layoutFaces.clear();
    g_opened.clear();
    memset(&g_flags, 0, sizeof(g_flags));
    app->Server().table.OvCtlOutOfBand = RecordOutOfBand;
    app->Server().table.OvCtlGetFlags = GetFlags;
    app->Server().table.OvCtlSetFlags = SetFlags;
    OvSetShellNotify(Notify);
    OvSetShellOpen(Open);
    OvSetTrackPopup(RecordPopup);
    g_popups.clear();
    g_popupAnswer = 0;
    // Loaded as data, the library provides its resources without running any of its code.
    resources = LoadLibraryExW((tvt::BinDir() + L"\\en_us\\KvoSrv.dll").c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(nullptr, resources);
    app->Texts().resources = resources;
    real = CreateControlPanel();
    app->SetPanel(real);
    panel = nullptr;   // the recording panel is gone
    // The tray comes before any Build, since SetOrientation passes its window on to the button
    // page and the frame.
    ASSERT_TRUE(app->Shell().CreateTray());
}

void RealPanelTest::TearDown() {
    // The layer's end takes the windows down while the sandbox still holds the settings.
    app->Model().config = nullptr;
    app->Model().savedConfig = nullptr;
    app->TermDLL();
    // The hooks are removed only after TermDLL, so shell calls made during shutdown still reach
    // the recorders.
    OvSetShellNotify(nullptr);
    OvSetShellOpen(nullptr);
    OvSetTrackPopup(nullptr);
    DispatchTest::TearDown();
}

void RealPanelTest::EndAndReload() {
    TlConfig* config = app->Model().config;
    // The pointer is taken out for the length of TermDLL and then put back, so the next Build
    // works on the same configuration object. The recorded lists are not emptied here.
    app->Model().config = nullptr;
    app->TermDLL();
    app->Model().config = config;
    app->Model().initialised = 1;
    resources = LoadLibraryExW((tvt::BinDir() + L"\\en_us\\KvoSrv.dll").c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    app->Texts().resources = resources;
    ASSERT_TRUE(app->Shell().CreateTray());
}

void RealPanelTest::Build(int deviceType) {
    // Type and row must be set first: SetOrientation picks the button page by the type and the
    // windows by the row. While windows exist it returns early, so another Build would leave the
    // old ones in place.
    app->Model().device.type = deviceType;
    app->Model().deviceRow = OvDeviceRowFromType(deviceType);
    app->SetOrientation();
    ASSERT_EQ(1, app->Model().windowsCreated);
    ASSERT_NE(nullptr, Frame());
}

HWND RealPanelTest::Page() const { return FindWindowExW(Frame(), nullptr, L"#32770", nullptr); }

SIZE RealPanelTest::PictureSize(int id) const {
    SIZE size = {0, 0};
    HBITMAP bitmap = LoadBitmapW(resources, MAKEINTRESOURCEW(id));
    BITMAP info;
    if (bitmap && GetObjectW(bitmap, sizeof(info), &info)) size = {info.bmWidth, info.bmHeight};
    if (bitmap) DeleteObject(bitmap);
    return size;
}

Canvas::Canvas(int w, int h, COLORREF fill) : width(w), height(h) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;   // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    bits = static_cast<uint32_t*>(pixels);
    // The DC's first bitmap is kept because a bitmap must be selected out of its DC before it can
    // be deleted.
    old = static_cast<HBITMAP>(SelectObject(dc, bitmap));
    RECT all = {0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    GdiFlush();
}

namespace {
SIZE BitmapSize(HBITMAP picture) {
    BITMAP info = {};
    if (!picture || !GetObjectW(picture, sizeof info, &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}
}  // namespace

Canvas::Canvas(HBITMAP picture) : Canvas(BitmapSize(picture).cx, BitmapSize(picture).cy, RGB(0, 0, 0)) {
    if (!picture || width == 0) return;
    HDC source = CreateCompatibleDC(nullptr);
    // A bitmap can be selected into only one DC at a time, so the caller must not have this one
    // selected elsewhere.
    HGDIOBJ previous = SelectObject(source, picture);
    BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
    GdiFlush();
}

Canvas::~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

COLORREF Canvas::Pixel(int x, int y) const {
    // GDI may batch its drawing, so it is flushed before the memory is read directly.
    GdiFlush();
    // Rows of 32-bit pixels have no padding: with width 12, pixel (5, 3) is bits[41]. Coordinates
    // are not checked. The DIB holds red in bits 16 to 23 but a COLORREF holds it in the lowest
    // byte, so 0x00FF00FE comes back as 0x00FE00FF.
    uint32_t p = bits[y * width + x];
    return RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
}

}  // namespace ovt
