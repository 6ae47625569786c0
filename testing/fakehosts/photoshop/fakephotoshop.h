// A stand-in of Photoshop's windows for the Photoshop plug-in's tests: the main window
// "Photoshop" with its "InfoBar" and zoom field ("Edit"), the "MDIClient" with one
// document (an MDI child, or a window kept in the MDI child's extra word 4) holding the
// view "PSViewC" with two "ScrollBar"s and a zoom field of its own, and optionally a
// floating palette "PSFloatC" with a view and a zoom field. 8-bit windows.
//
// It behaves as far as the plug-in relies on it: a thumb-track scroll message at the
// document frame moves that bar's thumb; Enter in the main window applies the number
// last typed into a zoom field (the field that last notified its focus) as the zoom,
// shows it in every field and repaints the view. It writes what reaches it to its log:
//   "hscroll CODE POS BAR" / "vscroll CODE POS BAR"   at the document frame (BAR h or v)
//   "command FIELD setfocus|killfocus"                  at a field's parent
//   "text FIELD TEXT"                                   a field's text set by someone else
//   "keydown VK LPARAM" / "keyup VK LPARAM"             at the main window (LPARAM hex)
//   "zoomdone"                                          the zoom-done message
//   "zoom Z"                                            Enter applied zoom Z (percent)
//   "paint"                                             the view was painted
// FIELD is info, view or palette. One host per process, on the thread that made it.
//
// Loading a plug-in module the way Photoshop finds it: its property list names the kind
// and the entry; the terminology resource of the same id must exist.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "pshost.h"

namespace fakeps {

struct Options {
    bool palette = false;        // a floating palette with a zoom field
    bool infoBar = true;         // the info bar's zoom field
    bool viewField = true;       // a zoom field in the document's view
    bool inner = false;          // the view sits in a window kept in the MDI child's word 4
    bool scrollBars = true;      // the view has its two scroll bars
    bool repaint = true;         // Enter repaints the view
    bool decimalComma = false;   // zooms are shown with a comma
    double zoom = 100;           // percent
};

class Host {
public:
    explicit Host(const Options& options = Options());
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    void SetScroll(HWND bar, int min, int max, int page, int position);
    int Position(HWND bar) const;
    // Shows a zoom in every field, as the host does.
    void Show(double zoom);
    // Also called with every log line.
    void SetSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
    void Log(const std::string& line);
    std::string Name(HWND window) const;

    Options options;
    HWND main = nullptr, infoBar = nullptr, infoField = nullptr, mdiClient = nullptr;
    HWND document = nullptr, frame = nullptr, view = nullptr, horizontal = nullptr, vertical = nullptr;
    HWND viewField = nullptr, palette = nullptr, paletteView = nullptr, paletteField = nullptr;
    double zoom;
    HWND focused = nullptr;   // the field that last notified its focus
    bool showing = false;     // the host itself sets a field's text
    std::vector<std::string> log;

private:
    std::function<void(const std::string&)> sink_;
};

struct PropertyList {
    int32_t kind = 0;
    std::string entry;   // the entry for this build's processor
    int32_t persistent = 0;
    int32_t version = 0;
    std::string category;
    bool terminology = false;
};

// Reads the property list of a loaded module; false when it is missing or malformed.
bool ReadPropertyList(HMODULE module, PropertyList* out);

// A plug-in module loaded as the host loads it.
class PlugIn {
public:
    ~PlugIn();
    // Loads the module and finds the entry its property list names; false unless it is
    // an automation plug-in with an entry and its terminology.
    bool Load(const std::wstring& path);
    PsErr Call(const char* selector, const char* caller = PS_CALLER);
    void Free();

    PropertyList properties;

private:
    HMODULE module_ = nullptr;
    PsPluginMainProc entry_ = nullptr;
};

}  // namespace fakeps
