// A stand-in of the Acrobat host for the plug-in's tests: the host's table of calls over
// one document view with a page view (aperture, 16.16 zoom, scroll offset, conversions
// between device and page points), a record of the calls that change something, and
// the loading of a plug-in module through its entry and handshake.
//
// The page view's model: the device point (x, y) shows the page point
//   h = (x + scrollX) / zoom,  v = pageHeight - (y + scrollY) / zoom
// (page points grow upwards); scrolling to (x, y) brings that device point to the
// aperture's top left; a zoom keeps the scroll offset.
//
// One host per process, on the thread that runs the plug-in (its calls are plain
// functions of a table). The record lines: "atom NAME", "wrap HWND", "release HWND",
// "prepare", "zoom Z", "scroll X Y", "draw", "refresh"; handles decimal.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "acrohost.h"

namespace fakeacro {

struct View {
    bool active = true;    // there is an active document view
    bool hasPage = true;   // it has a page view
    bool blocked = false;  // the host's blocking state
    AcroDevRect aperture = {0, 0, 800, 600};
    AcroFixed zoom = 65536;
    double scrollX = 0, scrollY = 0;
    double pageHeight = 792;
};

View& State();
std::vector<std::string>& Calls();
// Also called with every record line (a program writes them to its log).
void SetCallSink(std::function<void(const std::string&)> sink);
// A fresh view and an empty record.
void Reset();
const AcroHostTable* Table();
// The windows wrapped and not yet released.
std::vector<HWND> WrappedWindows();

// The page point (page units) shown at a device point (pixels).
void PageAt(double x, double y, double* h, double* v);
// The recorded calls that begin with prefix.
int CountCalls(const std::string& prefix);

// A plug-in module loaded through its entry and handshake.
class PlugIn {
public:
    ~PlugIn();
    // Loads the module, calls its entry and then its setup with `version`; true when the
    // setup accepted. The host's main window is handed over.
    bool Load(const std::wstring& path, HWND mainWindow, uint32_t version = ACRO_HANDSHAKE_VERSION);
    // The host's calls after a successful setup: exports, imports, init.
    bool Start();
    // unload, then the module is freed.
    void Unload();

    AcroHandshake handshake = {};
    uint32_t handshakeVersion = 0;   // what the entry answered

private:
    HMODULE module_ = nullptr;
};

}  // namespace fakeacro
