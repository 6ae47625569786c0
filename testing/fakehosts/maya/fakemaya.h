// The fake Maya: the host library mayahost.dll that the Maya plug-in imports
// (plugins/maya/host), with a main window and the window "TVelarionDeviceDummy", a
// registry of script commands, scripted answers to the command texts the plug-in runs and
// a log of everything. Tests drive it through Host.
//
// Lifecycle, all on one thread (it becomes Maya's user-interface thread): Open (the
// windows, each optional, and a fresh state) -> Answer (the script) -> Load (the plug-in
// by path; initializePlugin) -> Run commands, Pump messages (the device's events arrive
// there) -> Unload (uninitializePlugin; frees the module) -> Close.
//
// A command line is split into words at blanks; a word in double quotes may hold blanks,
// and a backslash in it takes the next character as it is. The first word names a
// registered command, which is made with its creator, parsed against its syntax and run.
//
// Texts the plug-in runs (MGlobal::executeCommand) are recorded in turn; those that begin
// with an answered prefix get the answer: numbers for a double-array result, or "fail".
// Others succeed with no result.
//
// Log lines: "plugin VENDOR VERSION API", "register NAME", "deregister NAME" (with
// " failed" when refused), "execute TEXT", "run LINE -> RESULT", "initializePlugin",
// "uninitializePlugin", and what the program adds.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "mfnplugin.h"
#include "mglobal.h"

#ifdef FAKEMAYA_BUILD
#define FAKEMAYA_API __declspec(dllexport)
#else
#define FAKEMAYA_API __declspec(dllimport)
#endif

namespace fakemaya {

class FAKEMAYA_API Host {
public:
    static Host& Get();

    // Makes the main window (shown when visible) and the dummy window, each when asked.
    bool Open(bool mainWindow = true, bool dummyWindow = true, bool visible = false);
    void Close();
    HWND MainWindow() const;
    HWND DummyWindow() const;

    // Loads the plug-in and runs its initializePlugin; false when it has no entry points.
    bool Load(const std::wstring& path);
    // initializePlugin once more.
    bool Initialize();
    // uninitializePlugin, and the module is freed.
    void Unload();
    HMODULE Module() const;

    // Runs a command line: "ok" with the result ("ok 29", "ok {\"1\", \"2\"}", "ok" for
    // none), "error CODE" with the status, or "unknown NAME".
    std::string Run(const std::string& line);
    bool HasCommand(const std::string& name) const;
    std::vector<std::string> Commands() const;

    // The answer to texts that begin with prefix: "fail", or numbers ("1 2 3").
    void Answer(const std::string& prefix, const std::string& answer);
    // Every text the plug-in ran, in order.
    std::vector<std::string> Executed() const;
    void ClearExecuted();
    // Told of every text the plug-in runs, after it was recorded.
    std::function<void(const std::string&)> onExecute;

    // Dispatches this thread's messages for up to ms, or until done holds; done's last answer.
    bool Pump(DWORD ms, const std::function<bool()>& done = nullptr);
    // Dispatches until the main window is closed.
    void RunLoop();

    void SetLogFile(const std::wstring& path);
    void Write(const std::string& line);
    std::vector<std::string> Log() const;
};

}  // namespace fakemaya
