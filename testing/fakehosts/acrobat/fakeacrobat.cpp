/*
 * Plays the host for a plug-in: kTable hands it plain functions that read and change one view,
 * g_view, and note their calls in g_calls. PlugIn loads the module, passes it the table in the
 * handshake and later runs the handshake's callbacks in the order Load, Start, Unload. Zooming and
 * scrolling alter the numbers that the coordinate conversions use, so a test can check the
 * resulting view as well as the recorded calls.
 */
#include "fakeacrobat.h"
#include <math.h>
#include <map>

namespace fakeacro {
namespace {

View g_view;
std::vector<std::string> g_calls;
std::function<void(const std::string&)> g_sink;
std::map<AcroWindow, HWND> g_wrapped;
uintptr_t g_nextWrapper = 0x1000;

// Stand-ins of the host's view records: their addresses are all the plug-in sees.
char g_docView, g_pageView;

std::string Num(long long v) { return std::to_string(v); }

void Record(const std::string& line) {
    g_calls.push_back(line);
    if (g_sink) g_sink(line);
}

double Zoom() { return g_view.zoom / 65536.0; }

AcroAtom AtomFromString(const char* name) {
    Record(std::string("atom ") + (name ? name : ""));
    // The atom is computed from the characters alone, so the same name gives the same atom on each
    // call without a table of names.
    AcroAtom atom = 0x5A000000;
    for (const char* p = name; p && *p; ++p) atom = atom * 31 + (unsigned char)*p;
    return atom;
}

AcroWindow WindowFromPlatform(HWND window) {
    // Each call makes a new handle, even for a window already wrapped: the first is 0x1010, the
    // next 0x1020. Every wrap therefore needs its own release.
    AcroWindow wrapper = reinterpret_cast<AcroWindow>(g_nextWrapper += 0x10);
    g_wrapped[wrapper] = window;
    Record("wrap " + Num((long long)(LONG_PTR)window));
    return wrapper;
}

void WindowRelease(AcroWindow wrapper) {
    auto at = g_wrapped.find(wrapper);
    // The window is read for the record before the entry is erased. A handle not in the map is
    // recorded as "unknown" and changes nothing.
    Record("release " + (at == g_wrapped.end() ? std::string("unknown") : Num((long long)(LONG_PTR)at->second)));
    if (at != g_wrapped.end()) g_wrapped.erase(at);
}

AcroDocView ActiveDocView() { return g_view.active ? reinterpret_cast<AcroDocView>(&g_docView) : nullptr; }
AcroBool IsBlocked() { return g_view.blocked ? 1 : 0; }
AcroPageView PageViewOf(AcroDocView view) {
    return view && g_view.hasPage ? reinterpret_cast<AcroPageView>(&g_pageView) : nullptr;
}
void PageViewPrepare(AcroPageView) { Record("prepare"); }
void PageViewAperture(AcroPageView, AcroDevRect* aperture) { *aperture = g_view.aperture; }

AcroFixed ToFixed(double v) { return (AcroFixed)lround(v * 65536.0); }

void DeviceToPage(AcroPageView, AcroDevCoord x, AcroDevCoord y, AcroFixedPoint* point) {
    double h, v;
    PageAt(x, y, &h, &v);
    point->h = ToFixed(h);
    point->v = ToFixed(v);
}

void PageToDevice(AcroPageView, const AcroFixedPoint* point, AcroDevCoord* x, AcroDevCoord* y) {
    // The inverse of PageAt: with zoom 2, no scroll and height 792, page point (50, 767) gives
    // device point (100, 50).
    const double h = point->h / 65536.0, v = point->v / 65536.0;
    *x = (AcroDevCoord)lround(h * Zoom() - g_view.scrollX);
    *y = (AcroDevCoord)lround((g_view.pageHeight - v) * Zoom() - g_view.scrollY);
}

AcroFixed GetZoom(AcroPageView) { return g_view.zoom; }

void ZoomTo(AcroPageView, int32_t type, AcroFixed zoom) {
    Record("zoom " + Num(zoom) + (type == ACRO_ZOOM_NO_VARY ? "" : " type " + Num(type)));
    g_view.zoom = zoom;
}

void ScrollTo(AcroPageView, AcroDevCoord x, AcroDevCoord y) {
    Record("scroll " + Num(x) + " " + Num(y));
    // Adds the distance from the aperture's corner: with its left edge at 10, scrolling to x = 30
    // adds 20, and what was shown at 30 is now at 10.
    g_view.scrollX += x - g_view.aperture.left;
    g_view.scrollY += y - g_view.aperture.top;
}

void Draw(AcroPageView) { Record("draw"); }
void Refresh() { Record("refresh"); }

// The entries are matched by position, so their order must be that of AcroHostTable's fields.
const AcroHostTable kTable = {
    sizeof(AcroHostTable), AtomFromString, WindowFromPlatform, WindowRelease, ActiveDocView, IsBlocked,
    PageViewOf,           PageViewPrepare, PageViewAperture,  DeviceToPage,  PageToDevice,  GetZoom,
    ZoomTo,               ScrollTo,        Draw,              Refresh,
};

}  // namespace

View& State() { return g_view; }
std::vector<std::string>& Calls() { return g_calls; }
void SetCallSink(std::function<void(const std::string&)> sink) { g_sink = std::move(sink); }

void Reset() {
    // The call sink and the wrapped windows survive a reset, so a wrapper left over from before
    // still shows up in WrappedWindows.
    g_view = View();
    g_calls.clear();
}

const AcroHostTable* Table() { return &kTable; }

std::vector<HWND> WrappedWindows() {
    std::vector<HWND> out;
    for (const auto& w : g_wrapped) out.push_back(w.second);
    return out;
}

void PageAt(double x, double y, double* h, double* v) {
    *h = (x + g_view.scrollX) / Zoom();
    *v = g_view.pageHeight - (y + g_view.scrollY) / Zoom();
}

int CountCalls(const std::string& prefix) {
    int n = 0;
    for (const std::string& c : g_calls) n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
}

PlugIn::~PlugIn() { Unload(); }

bool PlugIn::Load(const std::wstring& path, HWND mainWindow, uint32_t version) {
    module_ = LoadLibraryW(path.c_str());
    if (!module_) return false;
    auto entry = reinterpret_cast<AcroPlugInMainProc>(GetProcAddress(module_, "PlugInMain"));
    if (!entry) return false;
    AcroWindowsData data = {mainWindow, module_};
    AcroSetupProc setup = nullptr;
    if (!entry(version, &handshakeVersion, &setup, &data) || !setup) return false;
    // Cleared after the entry and before setup, so the callbacks found later are those this setup
    // filled in.
    handshake = AcroHandshake();
    handshake.version = version;
    handshake.host = Table();
    return setup(version, &handshake) != 0;
}

bool PlugIn::Start() {
    // Stops at the first callback that is absent or answers zero; the later ones are then not
    // called.
    return handshake.exportTables && handshake.exportTables() && handshake.importTables &&
           handshake.importTables() && handshake.init && handshake.init();
}

void PlugIn::Unload() {
    if (!module_) return;
    // The callback's code lies in the module, so it runs before FreeLibrary, and the handshake is
    // cleared so that no pointer into the freed module remains.
    if (handshake.unload) handshake.unload();
    handshake = AcroHandshake();
    FreeLibrary(module_);
    module_ = nullptr;
}

}  // namespace fakeacro
