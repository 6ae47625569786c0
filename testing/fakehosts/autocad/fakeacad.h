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
// The drawing (fakedrawing.h): a graphics view per viewport number, made on first
// request, whose camera starts at (0,0,10) looking at the origin with up (0,1,0) and a
// field of 20 x 10, and moves as gsview.h documents; drawing views (the first is the
// view window; AddDrawingView makes more), one of them current; a working database with
// extents (0,0,0)-(100,100,100) and the UCS of the variables UCSORG, UCSXDIR, UCSYDIR
// (the world's at start); entities, paper-space viewports and layers by id; a scripted
// selection and scripted point answers. acedTrans converts between world (0) and UCS
// (1); the display system (2) is the world's.
//
// Log lines (UTF-8, line breaks in texts written as \n): "InitAcUiDLL",
// "unlockApplication", "registerAppMDIAware", "setColors E0 E1 E2", "addCommand GROUP
// GLOBAL LOCAL FLAGS CODE", "removeGroup GROUP", "registerFilter", "removeFilter" (with
// " failed" when refused), "editor.addReactor", "editor.removeReactor",
// "docManager.addReactor", "docManager.removeReactor", "setVar NAME VALUE", "print TEXT",
// "prompt TEXT", "send TEXT activate=A wrapUp=W echo=E", "run NAME", "text TEXT", "veto",
// "quit requested", "quit vetoed", "quit", "main lbuttondown", "main rbuttondown", "main
// keydown VK", "main message ID W L" (a registered message to the main window), "view
// rbuttondown", "WM_QUIT CODE" (Pump took a quit), "entry CODE RESULT", "ended NAME" (a
// command function returned); of the drawing: "gs.dolly X Y Z",
// "gs.orbit X Y", "gs.roll A", "gs.zoom F", "gs.update VP (EYE)", "gs.setView VP (EYE)
// (TARGET) W H parallel|perspective", "gs.beginInteractivity RATE",
// "gs.endInteractivity", "setViewParameters VP view|none regen=R rescale=S sync=Y",
// "writeViewToUndo VP", "setCurrentView CX CY H W", "trans FROM TO", "getpoint TEXT",
// "open ID read|write [failed]", "close ID", "upgradeOpen ID", "getObject ID read|write",
// "startTransaction", "endTransaction", "layer.setIsLocked B", "viewport.setViewCenter X
// Y", "viewport.setViewHeight H", "viewport.updateDisplay", "transformBy ID", "draw ID",
// "acisSetDeleteBulletins B", "acisDeleteModelerBulletins", "ssget", "ssfree",
// "lockDocument NAME MODE", "unlockDocument NAME", "fault CALL" (numbers as %.6g); of the
// application object and menus: "getIDispatch [none]", "command WORD ...", "menuload NAME
// [failed]", "findFile NAME [none]", "vports2VportTableRecords". acedGetFunCode answers
// the function code of the command running from queued text (-1 outside one).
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
    void SetRealVar(const std::wstring& name, double value);
    void SetVar(const std::wstring& name, const AcGePoint3d& point);
    void SetVar(const std::wstring& name, const AcGePoint2d& point);
    void RemoveVar(const std::wstring& name);
    // The next answer of acedGetString; without one, prompts are cancelled (RTCAN).
    void AnswerString(int result, const std::wstring& text = L"");
    // The open drawings ("Drawing1.dwg" ...), the first one current; 0: none.
    void SetDocuments(int count);
    AcApDocument* Document(int index) const;
    void SetCurrentDocument(int index);
    void RenameDocument(int index, const std::wstring& name);
    // The document's write locks still held.
    int DocumentLocks(int index) const;
    void FailFilterRegistration(bool fail);
    void SetColors(const AcColorSettings& colours);
    AcColorSettings Colors() const;
    // Every log line is also appended to this file from now on.
    void SetLogFile(const std::wstring& path);

    // The automation object acedGetAcadWinApp hands out (held until replaced or Close;
    // null: none).
    void SetApplication(IDispatch* application);
    // A folder of AutoCAD's support search path (acedFindFile), searched in the order added.
    void AddSupportFolder(const std::wstring& folder);
    // The menu groups acedIsMenuGroupLoaded knows (acedCommand "_.MENULOAD" NAME loads
    // the group NAME when NAME.mns is in a support folder).
    void SetMenuGroupLoaded(const std::wstring& group, bool loaded);
    bool MenuGroupLoaded(const std::wstring& group) const;

    // The drawing's script.
    // The graphics view of the viewport (made when missing).
    AcGsView* GsView(int viewport);
    // Runs inside every update of a graphics view (as the host pumps messages there).
    void OnGsUpdate(const std::function<void()>& hook);
    // The next count requests of a graphics view answer none.
    void MissGsViews(int count);
    // Another drawing view (with a window of its own); its index.
    int AddDrawingView();
    // -1: no drawing view.
    void SetCurrentView(int index);
    CView* View(int index) const;
    void SetDatabase(bool present);
    void SetExtents(const AcGePoint3d& min, const AcGePoint3d& max);
    AcDbObjectId AddEntity(const AcDbExtents& extents);
    AcDbObjectId AddLayer(bool locked);
    AcDbObjectId AddViewport(const AcGePoint2d& centre, double height, AcDbObjectId layer, bool ucsIcon);
    // The viewport entity of a CVPORT number.
    void SetViewportId(int cvport, AcDbObjectId id);
    // The object is gone: it can no longer be opened.
    void RemoveObject(AcDbObjectId id);
    // The next acedSSGet answers result with these entities.
    void SetSelection(int result, const std::vector<AcDbObjectId>& entities);
    // The next acedGetPoint answers result with the point.
    void AnswerPoint(int result, const AcGePoint3d& point = AcGePoint3d());
    // The next call of this host function raises an access violation.
    void FaultOnce(const std::string& call);

    // The drawing's state.
    AcGeMatrix3d EntityTransform(AcDbObjectId id) const;
    // Opens minus closes of the object (objects got from transactions not counted).
    int OpenBalance(AcDbObjectId id) const;
    bool LayerLocked(AcDbObjectId id) const;
    AcDbViewport* Viewport(AcDbObjectId id) const;
    int OpenSelectionSets() const;
    bool DeleteBulletins() const;
    // The view last made current with acedSetCurrentView; false when none was.
    bool LastView(AcDbViewTableRecord* view) const;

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
