// The fake 3ds max: the host library core.dll that the 3ds max plug-in imports
// (plugins/max/maxapi), with a main window, a command panel for rollup pages, viewport
// windows of one class and parent, an action manager (tables, contexts, accelerators,
// recorded runs of actions), broadcast notifications and a log. Tests drive it through
// Host; the test program is the host.
//
// Lifecycle, all on one thread (it becomes the host's user-interface thread): Open (the
// windows and a fresh state) -> host actions, version, colours -> Load (the plug-in by
// path; the host takes its action tables from class descriptor 0) -> Create, Notify,
// Pump ... -> Unload (the tables leave the manager, the module is shut down and freed)
// -> Close.
//
// Log lines: "initcustomcontrols", "context ID NAME", "activate TABLE", "deactivate
// TABLE", "execute TABLE ID", "command N", "redraw FLAGS", "rollup add TITLE CATEGORY",
// "rollup delete", "registerdlg", "unregisterdlg", "accelerators on|off", "wm_command
// WPARAM LPARAM" (received by the main window); table and context ids in
// hexadecimal, other numbers decimal.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "classdesc.h"
#include "notify.h"

#ifdef FAKEMAX_BUILD
#define FAKEMAX_API __declspec(dllexport)
#else
#define FAKEMAX_API __declspec(dllimport)
#endif

namespace fakemax {

class FAKEMAX_API Host {
public:
    static Host& Get();

    // The main window (shown when visible, then in front), the command panel and two
    // viewports; the log starts empty, and without a plug-in loaded the whole state.
    bool Open(bool visible = false);
    // The windows go; a plug-in still loaded keeps the rest to the end of the program.
    void Close();
    HWND MainWindow() const;
    HWND CommandPanel() const;
    HWND Viewport(int index) const;

    // Loads the module and takes the action tables of its class descriptor 0; false when
    // it lacks an export.
    bool Load(const std::wstring& path);
    // Takes the module's tables out of the manager, calls its LibShutdown when it exports
    // one and frees it; what it left registered stays (for the tests to see) until the
    // next Load or Open.
    void Unload();
    HMODULE Module() const;
    // The module's exports.
    ClassDesc2* LibClassDesc(int index) const;
    std::wstring LibDescription() const;
    int LibNumberClasses() const;
    ULONG LibVersion() const;
    // Descriptor 0's create, and the utility panel's begin and end of editing.
    UtilityObj* Create();
    void BeginEditParams(UtilityObj* object);

    // Sends a notification to every procedure registered for the code.
    void Notify(int code, void* callParam = nullptr);
    // The same with this parameter in place of the one each procedure registered.
    void NotifyWithParam(int code, void* param);
    // The procedures registered for a code.
    int Registrations(int code) const;
    std::vector<int> RegisteredCodes() const;
    void SetVersion(DWORD version);
    void SetColour(int id, COLORREF colour);

    // An action of a host table (made with context id = table id when missing).
    void AddHostAction(ActionTableId table, int id, const std::wstring& name, const std::wstring& category,
                       bool enabled = true);
    void SetHostAccelerators(ActionTableId table, const std::vector<ACCEL>& entries);
    ActionTable* Table(ActionTableId id) const;
    IActionManager* Manager() const;
    void SetContextActive(ActionContextId context, bool active);
    void SetAcceleratorsEnabled(bool on);
    bool AcceleratorsEnabled() const;
    // The active viewport's type and whether the host reports it as perspective.
    void SetActiveView(int type, bool perspective);

    // Dispatches this thread's messages for up to ms, or until done holds; done's last answer.
    bool Pump(DWORD ms, const std::function<bool()>& done = nullptr);
    // Dispatches until the main window is closed.
    void RunLoop();
    // Each log line also goes to this file as it is written.
    void SetLogFile(const std::wstring& path);
    void Write(const std::string& line);
    std::vector<std::string> Log() const;
    void ClearLog();
};

}  // namespace fakemax
