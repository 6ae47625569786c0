#include "fakeacad.h"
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
    const std::vector<AcApDocManagerReactor*> reactors = S().docManager.reactors;
    for (AcApDocManagerReactor* r : reactors)
        if (Holds(S().docManager.reactors, r)) call(r);
}

template <class Call>
void NotifyEditorReactors(Call call) {
    const std::vector<AcEditorReactor*> reactors = S().editor.reactors;
    for (AcEditorReactor* r : reactors)
        if (Holds(S().editor.reactors, r)) call(r);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
        case kRunInput:
            RunPendingInput();
            return 0;
        case WM_CLOSE:
            Host::Get().RequestQuit();
            return 0;
        case WM_LBUTTONDOWN:
            Record("main lbuttondown");
            return 0;
        case WM_DESTROY:
            if (hwnd == S().main) S().main = nullptr;
            return 0;
        default:
            break;
        }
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
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    wc.lpfnWndProc = DefWindowProcW;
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
    return commands.size() < before ? Acad::eOk : Acad::eKeyNotFound;
}

void Editor::addReactor(AcEditorReactor* reactor) { AddReactor(reactors, reactor, "editor.addReactor"); }

void Editor::removeReactor(AcEditorReactor* reactor) { RemoveReactor(reactors, reactor, "editor.removeReactor"); }

AcApDocument* DocManager::curDocument() const { return documents.empty() ? nullptr : documents[0].get(); }

int DocManager::documentCount() const { return (int)documents.size(); }

int DocManager::inputPending(AcApDocument* document) {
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

AcRxObject* Registry::at(const ACHAR* key) const {
    if (!key) return nullptr;
    if (wcscmp(key, ACAD_REGISTERED_COMMANDS_ENTRY) == 0) return &S().commands;
    if (wcscmp(key, ACAD_EDITOR_ENTRY) == 0) return &S().editor;
    return nullptr;
}

// ---------------------------------------------------------------------------------
// Shared helpers

State& S() {
    static State state;
    return state;
}

void Record(const std::string& line) {
    State& s = S();
    s.log.push_back(line);
    if (s.logFile != INVALID_HANDLE_VALUE) {
        const std::string text = line + "\n";
        DWORD written = 0;
        WriteFile(s.logFile, text.data(), (DWORD)text.size(), &written, nullptr);
    }
}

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
    for (const auto& d : S().docManager.documents) {
        if (d->pending.empty()) continue;
        const std::wstring text = d->pending.front();
        d->pending.pop_front();
        std::wstring command = text;
        if (!command.empty() && command[0] == L'\'') command.erase(0, 1);
        command = Upper(command.substr(0, command.find_first_of(L" \t\r\n")));
        for (const Command& c : S().commands.commands)
            if (!command.empty() && (Upper(c.globalName) == command || Upper(c.localName) == command)) {
                Record("run " + Utf8(c.globalName));
                c.function();
                return;
            }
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
    Close();
    State& s = S();
    if (!RegisterClasses()) return false;
    s.main = CreateWindowExW(0, kMainClass, L"AutoCAD 2007 (fake)", WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0),
                             40, 40, 640, 480, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!s.main) return false;
    s.view = CreateWindowExW(0, kViewClass, L"Drawing1.dwg", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, s.main, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    SetDefaults(s);
    return s.view != nullptr;
}

void Host::Close() {
    State& s = S();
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
    Record("entry " + std::to_string((int)message) + " " + std::to_string((int)result));
    return result;
}

void Host::Unload() {
    State& s = S();
    if (s.entry) Send(AcRx::kUnloadAppMsg);
    s.entry = nullptr;
    if (s.module) FreeLibrary(s.module);
    s.module = nullptr;
}

bool Host::Loaded() const { return S().entry != nullptr; }

void Host::Deliver(MSG& message) {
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
        const DWORD waited = GetTickCount() - start;
        if (waited >= ms) return !done;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(ms - waited, 10), QS_ALLINPUT);
    }
}

void Host::Run() {
    MSG message;
    while (!S().quit && GetMessageW(&message, nullptr, 0, 0) > 0) Deliver(message);
}

bool Host::RequestQuit() {
    State& s = S();
    Record("quit requested");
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

void Host::SetVar(const std::wstring& name, short value) { S().variables[Upper(name)] = Variable{false, value, L""}; }

void Host::SetVar(const std::wstring& name, const std::wstring& text) {
    S().variables[Upper(name)] = Variable{true, 0, text};
}

void Host::RemoveVar(const std::wstring& name) { S().variables.erase(Upper(name)); }

void Host::AnswerString(int result, const std::wstring& text) { S().answers.emplace_back(result, text); }

void Host::SetDocuments(int count) {
    auto& documents = S().docManager.documents;
    documents.clear();
    for (int i = 0; i < count; ++i)
        documents.emplace_back(new FakeDocument(L"Drawing" + std::to_wstring(i + 1) + L".dwg"));
}

AcApDocument* Host::Document(int index) const {
    const auto& documents = S().docManager.documents;
    return index >= 0 && (size_t)index < documents.size() ? documents[(size_t)index].get() : nullptr;
}

void Host::FailFilterRegistration(bool fail) { S().failFilterRegistration = fail; }
void Host::SetColors(const AcColorSettings& colours) { S().colours = colours; }
AcColorSettings Host::Colors() const { return S().colours; }

void Host::SetLogFile(const std::wstring& path) {
    State& s = S();
    if (s.logFile != INVALID_HANDLE_VALUE) CloseHandle(s.logFile);
    s.logFile = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::vector<std::string> Host::Log() const { return S().log; }

std::vector<std::string> Host::Take() {
    State& s = S();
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
    NotifyEditorReactors([&](AcEditorReactor* r) { r->sysVarChanged(name.c_str(), success); });
}

void Host::LayoutSwitched(const std::wstring& layout) {
    NotifyEditorReactors([&](AcEditorReactor* r) { r->layoutSwitched(layout.c_str()); });
}

}  // namespace fakeacad
