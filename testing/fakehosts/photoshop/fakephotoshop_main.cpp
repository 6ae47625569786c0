// A host application for the Photoshop plug-in's whole-driver test: the fake Photoshop
// windows, in front, with the plug-in loaded from its property list and started. Every
// log line of the fake goes to the log file, after "started" (or "refused").
//
//   fakephotoshop.exe PLUGIN LOG
//
// It runs until its main window is closed; the plug-in gets "Shutdown" then.
#include <windows.h>
#include "tvtest.h"
#include "fakephotoshop.h"

namespace {
std::wstring g_log;

void Append(const std::string& line) { tvt::AppendFileLine(g_log, line); }
}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    g_log = argv[2];
    fakeps::Host host;
    host.SetSink(&Append);
    fakeps::PlugIn plugin;
    const bool started = plugin.Load(argv[1]) && plugin.Call(PS_SELECTOR_STARTUP) == PS_NO_ERROR;
    Append(started ? "started" : "refused");
    MSG msg;
    while (IsWindow(host.main) && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    plugin.Call(PS_SELECTOR_SHUTDOWN);
    Append("end");
    return 0;
}
