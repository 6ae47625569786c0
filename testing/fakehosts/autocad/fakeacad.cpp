/*
 * Plays the AutoCAD host for an ObjectARX module: window, documents, command stack, reactors,
 * system variables and a small drawing database, all held in the one State that S() returns. A
 * module comes in through Host::Load, which sends it the init message, and registers its commands
 * and reactors with the host objects. Text sent to a document waits in its queue until a posted
 * kRunInput message makes RunPendingInput run the matching command. Host sets up answers and
 * raises events for the test, and the calls noted by Record form the log it checks.
 */
#include "fakeacad.h"
#include "appendwhole.h"
#include <algorithm>
#include "fakestate.h"

namespace fakeacad {

namespace {

const wchar_t kMainClass[] = L"FakeAcadMain";
const wchar_t kViewClass[] = L"FakeAcadView";
int g_appId;   // the packet of the application messages

template <class T>
bool Holds(const std::vector<T*>& list, T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A reactor list of the editor or the document manager.
template <class T>
void AddReactor(std::vector<T*>& list, T* reactor, const char* line) {
    Record(line);
    // The call is recorded even for a null or repeated reactor, but the list holds each pointer
    // once, so one removal undoes any number of additions.
    if (reactor && !Holds(list, reactor)) list.push_back(reactor);
}

template <class T>
void RemoveReactor(std::vector<T*>& list, T* reactor, const char* line) {
    Record(line);
    list.erase(std::remove(list.begin(), list.end(), reactor), list.end());
}

// The document manager's reactors, each still registered when its turn comes.
template <class Call>
void NotifyDocReactors(Call call) {
    // The loop walks a copy because a reactor may add or remove reactors while it is called, which
    // would invalidate iterators of the live list. One added during the round waits for the next
    // event.
    const std::vector<AcApDocManagerReactor*> reactors = S().docManager.reactors;
    for (AcApDocManagerReactor* r : reactors)
        if (Holds(S().docManager.reactors, r)) call(r);
}

template <class Call>
void NotifyEditorReactors(Call call) {
    // Works on a copy too: if A and B are registered and A removes B during its call, the check
    // against the live list skips B.
    const std::vector<AcEditorReactor*> reactors = S().editor.reactors;
    for (AcEditorReactor* r : reactors)
        if (Holds(S().editor.reactors, r)) call(r);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // An exception must not leave a window procedure, since its caller is system code; it ends
    // here and the message counts as handled.
    try {
        switch (message) {
        case kRunInput:
            // Each posted message runs one queued text, so several texts sent in a row run as
            // separate messages with others able to come between.
            RunPendingInput();
            return 0;
        case WM_CLOSE:
            // Returning without DefWindowProcW keeps the window open when a reactor vetoes;
            // RequestQuit destroys it otherwise.
            Host::Get().RequestQuit();
            return 0;
        case WM_LBUTTONDOWN:
            Record("main lbuttondown");
            return 0;
        case WM_RBUTTONDOWN:
            Record("main rbuttondown");
            return 0;
        case WM_KEYDOWN:
            Record("main keydown " + std::to_string((long long)wParam));
            return 0;
        case WM_DESTROY:
            // Clears the handle when the window goes, so that Close does not destroy it again
            // after RequestQuit has done so.
            if (hwnd == S().main) S().main = nullptr;
            return 0;
        default:
            // Registered messages (a device button posted to AutoCAD, say).
            if (message >= 0xC000 && message <= 0xFFFF)
                Record("main message " + std::to_string(message) + " " + std::to_string((long long)wParam) + " " +
                       std::to_string((long long)lParam));
            break;
        }
    } catch (...) {
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (message == WM_RBUTTONDOWN) Record("view rbuttondown");
    } catch (...) {
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool RegisterClasses() {
    WNDCLASSW wc = {};
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = kMainClass;
    // The classes stay registered after Close, so a second Open in the same process finds them
    // already there and goes on.
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = kViewClass;
    return RegisterClassW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void SetDefaults(State& s) {
    s.variables.clear();
    Host& h = Host::Get();
    h.SetVar(L"ACADVER", L"17.0s (LMS Tech)");
    h.SetVar(L"CVPORT", 2);
    h.SetVar(L"TILEMODE", 1);
    h.SetVar(L"CMDACTIVE", 0);
    h.SetVar(L"CMDNAMES", L"");
    h.SetVar(L"PLINETYPE", 2);
    h.SetVar(L"UCSICON", 3);
    h.SetVar(L"UCSORG", AcGePoint3d(0.0, 0.0, 0.0));
    h.SetVar(L"UCSXDIR", AcGePoint3d(1.0, 0.0, 0.0));
    h.SetVar(L"UCSYDIR", AcGePoint3d(0.0, 1.0, 0.0));
    h.SetVar(L"VIEWDIR", AcGePoint3d(0.0, 0.0, 1.0));
    h.SetVar(L"VIEWCTR", AcGePoint3d(50.0, 50.0, 0.0));
    h.SetVar(L"TARGET", AcGePoint3d(0.0, 0.0, 0.0));
    h.SetVar(L"SCREENSIZE", AcGePoint2d(600.0, 400.0));
    h.SetRealVar(L"VIEWSIZE", 100.0);
    h.SetRealVar(L"LENSLENGTH", 50.0);
    h.SetRealVar(L"VIEWTWIST", 0.0);
    h.SetRealVar(L"FRONTZ", 0.0);
    h.SetRealVar(L"BACKZ", 0.0);
    // Every entry gets a different value, 0x00101010 for the first and 0x00202020 for the second,
    // so a test can tell when two are swapped.
    for (int i = 0; i < 24; ++i) s.colours.entries[i] = 0x00101010u * (DWORD)(i + 1);
    h.SetDocuments(1);
}

}  // namespace

// ---------------------------------------------------------------------------------
// The host's objects

Acad::ErrorStatus CommandStack::addCommand(const ACHAR* group, const ACHAR* globalName, const ACHAR* localName,
                                           Adesk::Int32 flags, AcRxFunctionPtr function, void*, int functionCode,
                                           HINSTANCE) {
    if (!group || !globalName || !localName || !function) return Acad::eInvalidInput;
    Record("addCommand " + Utf8(group) + " " + Utf8(globalName) + " " + Utf8(localName) + " " + std::to_string(flags) +
           " " + std::to_string(functionCode));
    // Group and global name together form the key, regardless of case: "abc" in "G" collides with
    // "ABC" in "g". The local name is not compared. The attempt is already in the log when it is
    // refused.
    for (const Command& c : commands)
        if (Upper(c.group) == Upper(group) && Upper(c.globalName) == Upper(globalName)) return Acad::eDuplicateKey;
    commands.push_back({group, globalName, localName, (int)flags, function, functionCode});
    return Acad::eOk;
}

Acad::ErrorStatus CommandStack::removeGroup(const ACHAR* group) {
    Record("removeGroup " + Utf8(group ? group : L""));
    if (!group) return Acad::eInvalidInput;
    const size_t before = commands.size();
    commands.erase(std::remove_if(commands.begin(), commands.end(),
                                  [&](const Command& c) { return Upper(c.group) == Upper(group); }),
                   commands.end());
    // A smaller list means that at least one command was in the group; otherwise the caller is
    // told the group was not found.
    return commands.size() < before ? Acad::eOk : Acad::eKeyNotFound;
}

void Editor::addReactor(AcEditorReactor* reactor) { AddReactor(reactors, reactor, "editor.addReactor"); }

void Editor::removeReactor(AcEditorReactor* reactor) { RemoveReactor(reactors, reactor, "editor.removeReactor"); }

AcApDocument* DocManager::curDocument() const {
    // An index past the end means there is no current document, so callers must expect null.
    return current < documents.size() ? documents[current].get() : nullptr;
}

FakeDocument* DocManager::Find(AcApDocument* document) const {
    for (const auto& d : documents)
        if (d.get() == document) return d.get();
    return nullptr;
}

Acad::ErrorStatus DocManager::lockDocument(AcApDocument* document, AcAp::DocLockMode mode, const ACHAR*,
                                          const ACHAR*, bool) {
    FakeDocument* d = Find(document);
    Record("lockDocument " + (d ? Utf8(d->name) : std::string("none")) + " " + std::to_string((int)mode));
    if (!d) return Acad::eInvalidInput;
    // Locks are counted, so nested locks need as many unlocks, and DocumentLocks shows a test what
    // is still held.
    ++d->locks;
    return Acad::eOk;
}

Acad::ErrorStatus DocManager::unlockDocument(AcApDocument* document) {
    FakeDocument* d = Find(document);
    Record("unlockDocument " + (d ? Utf8(d->name) : std::string("none")));
    // An unlock without a matching lock is refused, which keeps the count from going below zero.
    if (!d || d->locks == 0) return Acad::eInvalidInput;
    --d->locks;
    return Acad::eOk;
}

AcApDocumentIterator* DocManager::newAcApDocumentIterator() {
    // Holds only an index and reads the live document list at each step, so it sees documents
    // added or removed meanwhile. The caller owns the returned iterator.
    class Iterator : public AcApDocumentIterator {
    public:
        bool done() const override { return at >= S().docManager.documents.size(); }
        void step() override { ++at; }
        AcApDocument* document() override { return done() ? nullptr : S().docManager.documents[at].get(); }
        size_t at = 0;
    };
    return new Iterator;
}

int DocManager::documentCount() const { return (int)documents.size(); }

int DocManager::inputPending(AcApDocument* document) {
    // Counts characters, not texts: "LINE " and "U\n" waiting together give 7.
    int n = 0;
    for (const auto& d : documents)
        if (d.get() == document)
            for (const std::wstring& text : d->pending) n += (int)text.size();
    return n;
}

Acad::ErrorStatus DocManager::sendStringToExecute(AcApDocument* document, const ACHAR* text, bool activate,
                                                  bool wrapUpInactiveDoc, bool echoString) {
    Record("send " + Escaped(text ? text : L"") + " activate=" + std::to_string(activate) +
           " wrapUp=" + std::to_string(wrapUpInactiveDoc) + " echo=" + std::to_string(echoString));
    for (const auto& d : documents)
        if (d.get() == document && text) {
            // Nothing runs inside this call. The text is queued and the posted message brings it
            // to RunPendingInput once the caller is back in the message loop; without a main
            // window it stays pending.
            d->pending.push_back(text);
            if (S().main) PostMessageW(S().main, kRunInput, 0, 0);
            return Acad::eOk;
        }
    return Acad::eInvalidInput;
}

void DocManager::addReactor(AcApDocManagerReactor* reactor) {
    AddReactor(reactors, reactor, "docManager.addReactor");
}

void DocManager::removeReactor(AcApDocManagerReactor* reactor) {
    RemoveReactor(reactors, reactor, "docManager.removeReactor");
}

// The returned objects live inside the shared state, so the caller must not delete them. Keys
// other than these two give null.
AcRxObject* Registry::at(const ACHAR* key) const {
    if (!key) return nullptr;
    if (wcscmp(key, ACAD_REGISTERED_COMMANDS_ENTRY) == 0) return &S().commands;
    if (wcscmp(key, ACAD_EDITOR_ENTRY) == 0) return &S().editor;
    return nullptr;
}

// ---------------------------------------------------------------------------------
// Shared helpers

State& S() {
    // Built on first use, so it exists whichever function asks for it first.
    static State state;
    return state;
}

void Record(const std::string& line) {
    State& s = S();
    s.log.push_back(line);
    if (s.logFile != INVALID_HANDLE_VALUE) {
        const std::string text = line + "\n";
        AppendWhole(s.logFile, text.data(), (DWORD)text.size());
    }
}

// Keeps a text with line breaks on a single log line. A backslash already in the text is left as
// it is.
std::string Escaped(const std::wstring& text) {
    std::string out;
    for (char c : Utf8(text)) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::wstring Upper(std::wstring text) {
    if (!text.empty()) CharUpperBuffW(&text[0], (DWORD)text.size());
    return text;
}

void RunPendingInput() {
    // Takes one text from the first document that has any, in list order, whether or not that
    // document is the current one.
    for (const auto& d : S().docManager.documents) {
        if (d->pending.empty()) continue;
        const std::wstring text = d->pending.front();
        // The text leaves the queue before the command runs, because the command may send more
        // text or pump messages and so enter this function again.
        d->pending.pop_front();
        std::wstring command = text;
        // Reduces the text to the bare command name: "'pan 1\n" loses the apostrophe, is cut at
        // the space and becomes "PAN". A text that begins with a space leaves an empty name, which
        // matches no command.
        if (!command.empty() && command[0] == L'\'') command.erase(0, 1);
        command = Upper(command.substr(0, command.find_first_of(L" \t\r\n")));
        for (const Command& c : S().commands.commands)
            if (!command.empty() && (Upper(c.globalName) == command || Upper(c.localName) == command)) {
                Record("run " + Utf8(c.globalName));
                // The outer code is put back afterwards, since a command that pumps messages can
                // start another one inside its own run.
                const int outer = S().functionCode;
                S().functionCode = c.functionCode;
                c.function();
                S().functionCode = outer;
                Record("ended " + Utf8(c.globalName));
                return;
            }
        // Text that names no registered command is only logged; it has already left the queue.
        Record("text " + Escaped(text));
        return;
    }
}

// ---------------------------------------------------------------------------------
// The test's interface

Host& Host::Get() {
    static Host host;
    return host;
}

bool Host::Open(bool visible) {
    // Opening always starts from an empty host, so whatever a previous test left behind is dropped
    // first.
    Close();
    State& s = S();
    if (!RegisterClasses()) return false;
    s.main = CreateWindowExW(0, kMainClass, L"AutoCAD 2007 (fake)", WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0),
                             40, 40, 640, 480, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!s.main) return false;
    s.view = CreateWindowExW(0, kViewClass, L"Drawing1.dwg", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, s.main, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    SetDefaults(s);
    // The view made here becomes drawing view 0; those from AddDrawingView follow it.
    s.drawing.views.emplace_back(new CView{s.view});
    return s.view != nullptr;
}

// Resets the state for the next test. It sends the module no unload message, so a test that wants
// the module to clean up calls Unload first.
void Host::Close() {
    State& s = S();
    // Destroying the main window also destroys its child windows. This comes before FreeLibrary,
    // so module code reached during the destruction is still loaded.
    if (s.main) DestroyWindow(s.main);
    s.main = s.view = nullptr;
    if (s.module) FreeLibrary(s.module);
    s.module = nullptr;
    s.entry = nullptr;
    s.appPath.clear();
    s.quit = s.vetoRequested = s.failFilterRegistration = false;
    s.commands.commands.clear();
    s.editor.reactors.clear();
    s.docManager.reactors.clear();
    s.docManager.documents.clear();
    s.filters.clear();
    s.answers.clear();
    s.pointAnswers.clear();
    s.drawing = Drawing();
    s.docManager.current = 0;
    Host::Get().SetApplication(nullptr);
    s.supportFolders.clear();
    s.loadedGroups.clear();
    s.functionCode = -1;
    // Cleared this late so that lines recorded while closing do not turn up in the next test's
    // log.
    s.log.clear();
    s.taken = 0;
    s.printed.clear();
    if (s.logFile != INVALID_HANDLE_VALUE) CloseHandle(s.logFile);
    s.logFile = INVALID_HANDLE_VALUE;
}

HWND Host::MainWindow() const { return S().main; }
HWND Host::DrawingView() const { return S().view; }

bool Host::Load(const std::wstring& modulePath) {
    HMODULE module = LoadLibraryW(modulePath.c_str());
    if (!module) {
        Record("load failed " + std::to_string(GetLastError()));
        return false;
    }
    AcRxEntryPointFn entry = reinterpret_cast<AcRxEntryPointFn>(GetProcAddress(module, "acrxEntryPoint"));
    if (!entry) {
        Record("load failed: no entry");
        FreeLibrary(module);
        return false;
    }
    // Stored before the entry is called, so that Unload or Close can free the module even when it
    // refuses the init message.
    S().module = module;
    return Load(entry, modulePath);
}

bool Host::Load(AcRxEntryPointFn entry, const std::wstring& appPath) {
    S().entry = entry;
    S().appPath = appPath;
    return Send(AcRx::kInitAppMsg) == AcRx::kRetOK;
}

AcRx::AppRetCode Host::Send(AcRx::AppMsgCode message) {
    if (!S().entry) return AcRx::kRetError;
    AcRx::AppRetCode result = S().entry(message, &g_appId);
    // Written after the entry returns, so whatever the module did during the message stands before
    // this line in the log.
    Record("entry " + std::to_string((int)message) + " " + std::to_string((int)result));
    return result;
}

void Host::Unload() {
    State& s = S();
    // The module must still be loaded to handle this message, so it is sent before the library is
    // freed. When only an entry function was given there is no library to free.
    if (s.entry) Send(AcRx::kUnloadAppMsg);
    s.entry = nullptr;
    if (s.module) FreeLibrary(s.module);
    s.module = nullptr;
}

bool Host::Loaded() const { return S().entry != nullptr; }

void Host::Deliver(MSG& message) {
    // Recorded rather than obeyed: under Pump a test can see that the module posted a quit while
    // the loop goes on.
    if (message.message == WM_QUIT) {
        Record("WM_QUIT " + std::to_string((long long)message.wParam));
        return;
    }
    // A copy, because a filter may change the registrations while it runs. The first filter that
    // returns nonzero consumes the message, and neither later filters nor the window see it.
    const std::vector<AcedFilterWinMsgFn> filters = S().filters;
    for (AcedFilterWinMsgFn filter : filters)
        if (filter(&message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool Host::Pump(DWORD ms, const std::function<bool()>& done) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) Deliver(message);
        if (done && done()) return true;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32.
        const DWORD waited = GetTickCount() - start;
        // With a condition, running out of time is a failure; without one, the full wait was the
        // purpose and counts as success.
        if (waited >= ms) return !done;
        // Waits 10 ms at most, so a condition that changes without any message arriving is still
        // noticed soon.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(ms - waited, 10), QS_ALLINPUT);
    }
}

// The quit flag ends this loop, since MainProc posts no WM_QUIT when the window is destroyed;
// without the flag GetMessageW would go on waiting.
void Host::Run() {
    MSG message;
    while (!S().quit && GetMessageW(&message, nullptr, 0, 0) > 0) Deliver(message);
}

bool Host::RequestQuit() {
    State& s = S();
    Record("quit requested");
    // Cleared first so that a veto from an earlier request does not count. A veto does not stop
    // the round, and the remaining reactors still get beginQuit.
    s.vetoRequested = false;
    NotifyEditorReactors([](AcEditorReactor* r) { r->beginQuit(); });
    if (s.vetoRequested) {
        Record("quit vetoed");
        return false;
    }
    Record("quit");
    s.quit = true;
    if (s.main) DestroyWindow(s.main);
    return true;
}

bool Host::HasQuit() const { return S().quit; }

void Host::SetVar(const std::wstring& name, short value) {
    // The type code tells readers which of the other fields counts. Names are stored in upper
    // case, so lookups ignore case, and setting a name again replaces both value and type.
    S().variables[Upper(name)] = Variable{RTSHORT, value, L"", {0.0, 0.0, 0.0}};
}

void Host::SetVar(const std::wstring& name, const std::wstring& text) {
    S().variables[Upper(name)] = Variable{RTSTR, 0, text, {0.0, 0.0, 0.0}};
}

// Has a name of its own because a double overload of SetVar would make calls with an int, such as
// SetVar(L"CVPORT", 2), ambiguous.
void Host::SetRealVar(const std::wstring& name, double value) {
    S().variables[Upper(name)] = Variable{RTREAL, 0, L"", {value, 0.0, 0.0}};
}

void Host::SetVar(const std::wstring& name, const AcGePoint3d& point) {
    S().variables[Upper(name)] = Variable{RT3DPOINT, 0, L"", {point.x, point.y, point.z}};
}

void Host::SetVar(const std::wstring& name, const AcGePoint2d& point) {
    S().variables[Upper(name)] = Variable{RTPOINT, 0, L"", {point.x, point.y, 0.0}};
}

void Host::RemoveVar(const std::wstring& name) { S().variables.erase(Upper(name)); }

void Host::AnswerString(int result, const std::wstring& text) { S().answers.emplace_back(result, text); }

void Host::SetDocuments(int count) {
    auto& documents = S().docManager.documents;
    // Destroys the earlier documents, so pointers obtained from Document before this call are no
    // longer valid. The current index is kept.
    documents.clear();
    for (int i = 0; i < count; ++i)
        documents.emplace_back(new FakeDocument(L"Drawing" + std::to_wstring(i + 1) + L".dwg"));
}

AcApDocument* Host::Document(int index) const {
    const auto& documents = S().docManager.documents;
    return index >= 0 && (size_t)index < documents.size() ? documents[(size_t)index].get() : nullptr;
}

// The index is not checked: -1 becomes a huge size_t, and curDocument then answers null, which
// gives a host without a current document.
void Host::SetCurrentDocument(int index) { S().docManager.current = (size_t)index; }

void Host::RenameDocument(int index, const std::wstring& name) {
    if (FakeDocument* d = S().docManager.Find(Document(index))) d->name = name;
}

int Host::DocumentLocks(int index) const {
    const FakeDocument* d = S().docManager.Find(Document(index));
    return d ? d->locks : 0;
}

void Host::FailFilterRegistration(bool fail) { S().failFilterRegistration = fail; }
void Host::SetColors(const AcColorSettings& colours) { S().colours = colours; }
AcColorSettings Host::Colors() const { return S().colours; }

void Host::SetLogFile(const std::wstring& path) {
    State& s = S();
    if (s.logFile != INVALID_HANDLE_VALUE) CloseHandle(s.logFile);
    // Append access puts each write at the end of the file, and the sharing mode lets another
    // process write to the same log. If the file can't be opened, Record keeps lines in memory
    // only.
    s.logFile = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::vector<std::string> Host::Log() const { return S().log; }

std::vector<std::string> Host::Take() {
    State& s = S();
    // Returns the lines added since the last Take: after five were taken and two more recorded, it
    // gives those two. Log still returns all seven.
    std::vector<std::string> out(s.log.begin() + (ptrdiff_t)std::min(s.taken, s.log.size()), s.log.end());
    s.taken = s.log.size();
    return out;
}

bool Host::Logged(const std::string& line) const { return Count(line) > 0; }

size_t Host::Count(const std::string& line) const {
    return (size_t)std::count(S().log.begin(), S().log.end(), line);
}

std::wstring Host::Printed() const { return S().printed; }
std::vector<Command> Host::Commands() const { return S().commands.commands; }
size_t Host::Filters() const { return S().filters.size(); }
size_t Host::EditorReactors() const { return S().editor.reactors.size(); }
size_t Host::DocReactors() const { return S().docManager.reactors.size(); }

int Host::PendingInput() const {
    AcApDocument* current = S().docManager.curDocument();
    return current ? S().docManager.inputPending(current) : 0;
}

void Host::DocumentToBeDestroyed(int index) {
    AcApDocument* d = Document(index);
    // Only tells the reactors; the document stays in the list until the test changes it. An index
    // out of range passes them null.
    NotifyDocReactors([d](AcApDocManagerReactor* r) { r->documentToBeDestroyed(d); });
}

void Host::DocumentCreated(int index) {
    AcApDocument* d = Document(index);
    NotifyDocReactors([d](AcApDocManagerReactor* r) { r->documentCreated(d); });
}

void Host::DocumentActivated(int index) {
    AcApDocument* d = Document(index);
    NotifyDocReactors([d](AcApDocManagerReactor* r) { r->documentActivated(d); });
}

void Host::SysVarChanged(const std::wstring& name, bool success) {
    // Announces a change without making one, so a test sets the new value with SetVar first if
    // reactors are to read it.
    NotifyEditorReactors([&](AcEditorReactor* r) { r->sysVarChanged(name.c_str(), success); });
}

void Host::LayoutSwitched(const std::wstring& layout) {
    NotifyEditorReactors([&](AcEditorReactor* r) { r->layoutSwitched(layout.c_str()); });
}

}  // namespace fakeacad

namespace fakeacad {

namespace {

template <class T>
T* ObjectOf(AcDbObjectId id) {
    auto found = S().drawing.objects.find(id.stub);
    // An unknown id and an object of another type both give null, so asking for a layer by an
    // entity's id fails cleanly.
    return found == S().drawing.objects.end() ? nullptr : dynamic_cast<T*>(found->second.get());
}

template <class T>
AcDbObjectId Add(T* object) {
    const INT_PTR id = object->id;
    // The drawing takes ownership here; the raw pointer lives until RemoveObject or Close drops
    // the entry.
    S().drawing.objects[id].reset(object);
    return AcDbObjectId(id);
}

}  // namespace

AcGsView* Host::GsView(int viewport) {
    Drawing& d = S().drawing;
    // A reference to the map's own entry, so a view created below is kept and later calls for the
    // same viewport return the same pointer.
    std::unique_ptr<FakeGsView>& view = d.gsViews[viewport];
    if (!view) view.reset(new FakeGsView(viewport));
    return view.get();
}

void Host::OnGsUpdate(const std::function<void()>& hook) { S().drawing.onUpdate = hook; }

void Host::MissGsViews(int count) { S().drawing.missingGsViews = count; }

int Host::AddDrawingView() {
    State& s = S();
    // Taken before the view is appended, so it is the new view's index: 1 for the first one added
    // after Open.
    const int index = (int)s.drawing.views.size();
    HWND window = CreateWindowExW(0, kViewClass, (L"Drawing view " + std::to_wstring(index)).c_str(),
                                  WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, s.main, nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
    s.drawing.views.emplace_back(new CView{window});
    return index;
}

void Host::SetCurrentView(int index) { S().drawing.currentView = index; }

CView* Host::View(int index) const {
    const auto& views = S().drawing.views;
    return index >= 0 && (size_t)index < views.size() ? views[(size_t)index].get() : nullptr;
}

void Host::SetDatabase(bool present) { S().drawing.hasDatabase = present; }

void Host::SetExtents(const AcGePoint3d& min, const AcGePoint3d& max) {
    S().drawing.database.min = min;
    S().drawing.database.max = max;
}

// Ids come from a counter that only grows within a drawing, so the id of a removed object is not
// given to a new one.
AcDbObjectId Host::AddEntity(const AcDbExtents& extents) { return Add(new FakeEntity(S().drawing.nextId++, extents)); }

AcDbObjectId Host::AddLayer(bool locked) {
    FakeLayer* layer = new FakeLayer(S().drawing.nextId++);
    layer->locked = locked;
    return Add(layer);
}

AcDbObjectId Host::AddViewport(const AcGePoint2d& centre, double height, AcDbObjectId layer, bool ucsIcon) {
    FakeViewport* viewport = new FakeViewport(S().drawing.nextId++);
    viewport->centre = centre;
    viewport->height = height;
    viewport->layer = layer;
    viewport->ucsIcon = ucsIcon;
    return Add(viewport);
}

void Host::SetViewportId(int cvport, AcDbObjectId id) { S().drawing.viewportIds[cvport] = id; }

void Host::RemoveObject(AcDbObjectId id) { S().drawing.objects.erase(id.stub); }

void Host::SetSelection(int result, const std::vector<AcDbObjectId>& entities) {
    S().drawing.selectionResult = result;
    S().drawing.selection = entities;
}

void Host::AnswerPoint(int result, const AcGePoint3d& point) { S().pointAnswers.push_back({result, point}); }

void Host::FaultOnce(const std::string& call) { S().drawing.faults.push_back(call); }

AcGeMatrix3d Host::EntityTransform(AcDbObjectId id) const {
    const FakeEntity* entity = ObjectOf<FakeEntity>(id);
    return entity ? entity->transform : AcGeMatrix3d();
}

int Host::OpenBalance(AcDbObjectId id) const {
    const OpenState* open = OpenStateOf(ObjectOf<AcDbObject>(id));
    // Three opens and two closes give 1, an object left open. Zero means balanced, but is also the
    // answer for an id with no open state.
    return open ? open->opens - open->closes : 0;
}

bool Host::LayerLocked(AcDbObjectId id) const {
    const FakeLayer* layer = ObjectOf<FakeLayer>(id);
    return layer && layer->locked;
}

AcDbViewport* Host::Viewport(AcDbObjectId id) const { return ObjectOf<FakeViewport>(id); }

int Host::OpenSelectionSets() const { return S().drawing.openSets; }

bool Host::DeleteBulletins() const { return S().drawing.deleteBulletins; }

bool Host::LastView(AcDbViewTableRecord* view) const {
    // The record is copied even if no view was ever set, so the caller must go by the return
    // value. Passing null just asks whether one was set.
    if (view) *view = S().drawing.lastView;
    return S().drawing.viewSet;
}

AcGePoint3d PointVar(const std::wstring& name) {
    auto found = S().variables.find(Upper(name));
    // A missing variable, or one that holds no point, reads as a default point. Two-dimensional
    // points were stored with z = 0, so all three coordinates can be read for either type.
    if (found == S().variables.end() || (found->second.type != RT3DPOINT && found->second.type != RTPOINT))
        return AcGePoint3d();
    const double* r = found->second.real;
    return AcGePoint3d(r[0], r[1], r[2]);
}

}  // namespace fakeacad
