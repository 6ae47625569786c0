// The fake AutoCAD: the host library acadhost.dll that the AutoCAD application imports
// (plugins/autocad/host), with a main window, a drawing view, documents, the command
// stack, the editor and the document manager, answering system variables and prompts
// from a script and recording what the application does. Tests drive it through Host.
//
// Lifecycle, all on one thread (it becomes AutoCAD's main thread): Open (the windows and a
// fresh state with one drawing) -> script (SetVar, AnswerString, SetDocuments) -> Load
// (the module by path, or an entry point linked into the test program; sends the
// start-up message) -> Pump or Run (the message loop: every message goes to the
// registered filters first; text queued with sendStringToExecute runs there, one text
// per turn) -> RequestQuit or Send -> Unload (the unload message; frees a module loaded
// by path) -> Close.
//
// Queued text runs like typed text: a leading "'" is dropped, the first word names a
// registered command (global or local name, either case), which runs ("run NAME" in the
// log); any other text is only recorded ("text ..."). While a text waits, inputPending
// answers its length.
//
// A quit (RequestQuit, or WM_CLOSE to the main window) notifies the editor's reactors of
// beginQuit; a veto keeps AutoCAD running, otherwise the main window is destroyed and
// HasQuit holds.
//
// Log lines (UTF-8, line breaks in texts written as \n): "InitAcUiDLL",
// "unlockApplication", "registerAppMDIAware", "setColors E0 E1 E2", "addCommand GROUP
// GLOBAL LOCAL FLAGS CODE", "removeGroup GROUP", "registerFilter", "removeFilter" (with
// " failed" when refused), "editor.addReactor", "editor.removeReactor",
// "docManager.addReactor", "docManager.removeReactor", "setVar NAME VALUE", "print TEXT",
// "prompt TEXT", "send TEXT activate=A wrapUp=W echo=E", "run NAME", "text TEXT", "veto",
// "quit requested", "quit vetoed", "quit", "main lbuttondown", "entry CODE RESULT".
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "acadhost.h"

#ifdef FAKEACAD_BUILD
#define FAKEACAD_API __declspec(dllexport)
#else
#define FAKEACAD_API __declspec(dllimport)
#endif

namespace fakeacad {

struct Command {
    std::wstring group, globalName, localName;
    int flags;
    AcRxFunctionPtr function;
    int functionCode;
};

class FAKEACAD_API Host {
public:
    static Host& Get();

    bool Open(bool visible = false);
    void Close();
    HWND MainWindow() const;
    HWND DrawingView() const;

    // Loads the module and sends kInitAppMsg; false when it cannot be loaded or has no entry.
    bool Load(const std::wstring& modulePath);
    // The same for an entry linked into the caller; appPath is what acedGetAppName answers.
    bool Load(AcRxEntryPointFn entry, const std::wstring& appPath);
    AcRx::AppRetCode Send(AcRx::AppMsgCode message);
    void Unload();
    bool Loaded() const;

    // Runs the loop for up to ms, or until done holds; done's last answer.
    bool Pump(DWORD ms, const std::function<bool()>& done = nullptr);
    // Runs the loop until AutoCAD quits (or WM_QUIT).
    void Run();
    // Hands one message to the filters and, unless one took it, dispatches it.
    void Deliver(MSG& message);

    bool RequestQuit();
    bool HasQuit() const;

    // The script.
    void SetVar(const std::wstring& name, short value);
    void SetVar(const std::wstring& name, const std::wstring& text);
    void RemoveVar(const std::wstring& name);
    // The next answer of acedGetString; without one, prompts are cancelled (RTCAN).
    void AnswerString(int result, const std::wstring& text = L"");
    // The open drawings ("Drawing1.dwg" ...), the first one current; 0: none.
    void SetDocuments(int count);
    AcApDocument* Document(int index) const;
    void FailFilterRegistration(bool fail);
    void SetColors(const AcColorSettings& colours);
    AcColorSettings Colors() const;
    // Every log line is also appended to this file from now on.
    void SetLogFile(const std::wstring& path);

    // What happened.
    std::vector<std::string> Log() const;
    std::vector<std::string> Take();   // the lines since the last Take
    bool Logged(const std::string& line) const;
    size_t Count(const std::string& line) const;
    std::wstring Printed() const;      // all printed and prompt text
    std::vector<Command> Commands() const;
    size_t Filters() const;
    size_t EditorReactors() const;
    size_t DocReactors() const;
    int PendingInput() const;          // characters waiting on the current document

    // Reactor notifications as the host sends them.
    void DocumentToBeDestroyed(int index);
    void DocumentCreated(int index);
    void DocumentActivated(int index);
    void SysVarChanged(const std::wstring& name, bool success);
    void LayoutSwitched(const std::wstring& layout);

private:
    Host() {}
};

}  // namespace fakeacad
