// The fake 3ds max host library core.dll: the host's calls of the plug-in's host layer
// and the tests' Host.
#include "fakemax.h"
#include "appendwhole.h"
#include "scenecore.h"
#include <algorithm>
#include <map>
#include <memory>
#include <stdio.h>

namespace {

// Text for the log in plain ASCII: each unit from 128 up becomes one '?', so 233 gives '?' and 65
// gives 'A'. Null gives an empty text.
std::string Narrow(const MCHAR* text)
{
    std::string out;
    for (; text != NULL && *text; ++text)
        out += (char)((unsigned long)*text < 128 ? *text : '?');
    return out;
}

// Converts unit by unit, so it compiles whether MCHAR is a narrow or a wide character.
std::basic_string<MCHAR> Wide(const std::wstring& text) { return std::basic_string<MCHAR>(text.begin(), text.end()); }

std::string Hex(unsigned long v)
{
    // An unsigned long has 32 bits on Windows, at most eight hex digits and the end mark, so 16
    // bytes are enough. 255 gives "ff".
    char b[16];
    snprintf(b, sizeof(b), "%lx", v);
    return b;
}

// Declared early because the classes below log their calls, while its body needs FakeCore to be
// complete.
void Record(const std::string& line);

// An action of a table: the plug-in's run through the table's activated callback, the
// host's only recorded.
class FakeItem : public ActionItem {
public:
    FakeItem(ActionTable* table, int id, const std::basic_string<MCHAR>& name, const std::basic_string<MCHAR>& category,
             bool enabled)
        : m_table(table), m_id(id), m_name(name), m_category(category), m_enabled(enabled)
    {
    }
    int GetId() override { return m_id; }
    // Defined after FakeCore, as it looks up the callback in the core's manager.
    BOOL ExecuteAction() override;
    void GetButtonText(TSTR& text) override { text = m_name.c_str(); }
    void GetMenuText(TSTR& text) override { text = m_name.c_str(); }
    void GetDescriptionText(TSTR& text) override { text = m_name.c_str(); }
    void GetCategoryText(TSTR& text) override { text = m_category.c_str(); }
    BOOL IsEnabled() override { return m_enabled; }

private:
    ActionTable* m_table;
    int m_id;
    std::basic_string<MCHAR> m_name, m_category;
    bool m_enabled;
};

typedef std::vector<ActionItem*> Items;

// The table's list is made at the first append. mpItems is cast back to this type in ItemCount,
// ItemAt and DeleteItems as well, so a change of Items has to reach all of them.
Items& ItemsOf(ActionTable* table)
{
    if (table->mpItems == NULL)
        table->mpItems = new Items();
    return *static_cast<Items*>(table->mpItems);
}

class FakeManager : public IActionManager {
public:
    int NumActionTables() override { return (int)tables.size(); }
    ActionTable* GetTable(int index) override
    {
        return index >= 0 && index < (int)tables.size() ? tables[(size_t)index] : NULL;
    }
    ActionTable* FindTable(ActionTableId id) override
    {
        for (ActionTable* t : tables)
            if (t->GetId() == id)
                return t;
        return NULL;
    }
    // The attempt is logged even when it fails. Activating a table again replaces its callback.
    BOOL ActivateActionTable(ActionCallback* callback, ActionTableId id) override
    {
        Record("activate " + Hex(id));
        if (FindTable(id) == NULL)
            return FALSE;
        callbacks[id] = callback;
        return TRUE;
    }
    // Only the callback that is active for the table can be taken off; with another one the entry
    // stays and the answer is FALSE.
    BOOL DeactivateActionTable(ActionCallback* callback, ActionTableId id) override
    {
        Record("deactivate " + Hex(id));
        auto it = callbacks.find(id);
        if (it == callbacks.end() || it->second != callback)
            return FALSE;
        callbacks.erase(it);
        return TRUE;
    }
    // A context is active from its registration on. Registering the same id a second time gives
    // FALSE and leaves its state as it was.
    BOOL RegisterActionContext(ActionContextId id, const MCHAR* name) override
    {
        Record("context " + Hex(id) + " " + Narrow(name));
        if (contexts.count(id))
            return FALSE;
        contexts[id] = true;
        return TRUE;
    }
    // A context nobody registered counts as inactive.
    BOOL IsContextActive(ActionContextId id) override
    {
        auto it = contexts.find(id);
        return it != contexts.end() && it->second;
    }
    void EnableAccelerators() override
    {
        Record("accelerators on");
        accelerators = true;
    }
    void DisableAccelerators() override
    {
        Record("accelerators off");
        accelerators = false;
    }
    BOOL AcceleratorsEnabled() override { return accelerators; }

    // Lists the host's tables and the plug-in's without owning them; the host's tables come first.
    std::vector<ActionTable*> tables;
    std::vector<std::unique_ptr<ActionTable>> own;   // the host's tables
    std::map<ActionTableId, ActionCallback*> callbacks;
    std::map<ActionContextId, bool> contexts;
    bool accelerators = true;
};

class FakeColours : public IColorManager {
public:
    // An id without a colour set by the test gets a light grey instead of a failure.
    COLORREF GetColor(int id) override
    {
        auto it = colours.find(id);
        return it != colours.end() ? it->second : RGB(200, 200, 200);
    }
    std::map<int, COLORREF> colours;
};

struct Registration {
    NOTIFYPROC proc;
    void* param;
    int code;
};

class FakeCore : public fakemax::SceneCore {
public:
    HWND GetMAXHWnd() override { return main; }
    IActionManager* GetActionManager() override { return &manager; }
    // The page becomes a child of the command panel, and param reaches the dialog procedure with
    // WM_INITDIALOG. Category and flags are only logged.
    HWND AddRollupPage(HINSTANCE instance, const MCHAR* dialog, DLGPROC proc, const MCHAR* title, LPARAM param,
                       DWORD flags, int category) override
    {
        Record("rollup add " + Narrow(title) + " " + std::to_string(category) + " " + std::to_string(flags));
        HWND page = ::CreateDialogParamW(instance, (LPCWSTR)dialog, panel, proc, param);
        if (page != NULL)
            pages.push_back(page);
        return page;
    }
    void DeleteRollupPage(HWND page) override
    {
        Record("rollup delete");
        // Taken off the list before the window is destroyed, so the list holds no dead handle
        // while the page's procedure handles its last messages.
        pages.erase(std::remove(pages.begin(), pages.end(), page), pages.end());
        ::DestroyWindow(page);
    }
    // With the scene's report switched on, the scene's description follows the redraw line, so the
    // log shows the state at that moment.
    void RedrawViews(TimeValue, DWORD flags) override
    {
        Record("redraw " + std::to_string(flags));
        if (fakemax::Scene::Get().report)
            Record(fakemax::Scene::Get().Describe());
    }
    void ExecuteMAXCommand(int id) override
    {
        Record("command " + std::to_string(id));
        ViewCommand(id);
    }
    void RegisterDlgWnd(HWND) override { Record("registerdlg"); }
    int UnRegisterDlgWnd(HWND) override
    {
        Record("unregisterdlg");
        return 1;
    }

    HWND main = NULL, panel = NULL, viewports[2] = {NULL, NULL};
    std::vector<HWND> pages;
    FakeManager manager;
    FakeColours colours;
    std::vector<Registration> registrations;
    // The release number sits in the high word: 6000 << 16 is 0x17700000, and its HIWORD is 6000
    // again.
    DWORD version = 6000u << 16;
    HMODULE module = NULL;
    std::vector<std::string> log;
    ActionTable* pluginTable = NULL;
};

FakeCore* g_core = NULL;
std::wstring g_logFile;   // where each log line also goes, when set

// The core is made at first use, so the exported calls work before Open and after Close. After a
// Close that deleted it, the next call starts a new one with default values and an empty log.
FakeCore& Core()
{
    if (g_core == NULL)
        g_core = new FakeCore();
    return *g_core;
}

// The line is kept in memory first, so it is in Log() even when the file cannot be opened.
void Record(const std::string& line)
{
    Core().log.push_back(line);
    if (g_logFile.empty())
        return;
    // The file is opened for each line and shared for reading and writing, so another process can
    // read or write it between and during the host's writes. It is created when missing, and
    // append access puts each line at the end.
    HANDLE file = ::CreateFileW(g_logFile.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        // Line and end mark go out from one buffer, not in two separate writes.
        const std::string text = line + "\n";
        AppendWhole(file, text.data(), (DWORD)text.size());
        ::CloseHandle(file);
    }
}

BOOL FakeItem::ExecuteAction()
{
    Record("execute " + Hex(m_table->GetId()) + " " + std::to_string(m_id));
    // Only tables with an activated callback run anything. For the others, such as the host's own,
    // the call is logged and reported as done.
    auto it = Core().manager.callbacks.find(m_table->GetId());
    if (it != Core().manager.callbacks.end())
        return it->second->ExecuteAction(m_id);
    return TRUE;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Reads g_core directly, since Core() would create a host just to handle a message. While the
    // main window is still being created, main is not set and nothing is logged.
    if (message == WM_COMMAND && g_core != NULL && window == g_core->main)
        Record("wm_command " + std::to_string((unsigned long long)wParam) + " " + std::to_string((long long)lParam));
    return ::DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t kMainClass[] = L"FakeMaxMain";
const wchar_t kPanelClass[] = L"FakeMaxCommandPanel";
const wchar_t kViewportClass[] = L"FakeMaxViewport";

void RegisterClasses()
{
    // Window classes last for the whole process and outlive Close, so a later Open must not
    // register them again.
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const wchar_t* name : {kMainClass, kPanelClass, kViewportClass}) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.lpszClassName = name;
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        ::RegisterClassW(&wc);
    }
}

template <class F>
F Export(HMODULE module, const char* name)
{
    // Goes through void* because FARPROC and F are unrelated function types. Null when the module
    // lacks the export; F has to match its real signature, as nothing checks it.
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

// --- the host library's calls

void fakemax::LogLine(const std::string& line) { Record(line); }

Interface* GetCOREInterface() { return &Core(); }

IColorManager* ColorMan() { return &Core().colours; }

int RegisterNotification(NOTIFYPROC proc, void* param, int code)
{
    // The same procedure, parameter and code may be registered once only; a repeat gives 0 and
    // changes nothing. A difference in one of the three makes a new entry.
    for (const Registration& r : Core().registrations)
        if (r.proc == proc && r.param == param && r.code == code)
            return 0;
    Core().registrations.push_back({proc, param, code});
    return 1;
}

int UnRegisterNotification(NOTIFYPROC proc, void* param, int code)
{
    std::vector<Registration>& list = Core().registrations;
    const size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Registration& r) { return r.proc == proc && r.param == param && r.code == code; }),
               list.end());
    return list.size() != before;
}

// Without a code, the procedure's entries for this parameter go for all codes at once.
int UnRegisterNotification(NOTIFYPROC proc, void* param)
{
    std::vector<Registration>& list = Core().registrations;
    const size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Registration& r) { return r.proc == proc && r.param == param; }),
               list.end());
    return list.size() != before;
}

DWORD Get3DSMAXVersion() { return Core().version; }

void InitCustomControls(HINSTANCE) { Record("initcustomcontrols"); }

// Makes one enabled item for each description, with texts from the module's string table. The
// buffers start empty, so a missing string gives an empty text, and longer ones are cut at 255
// characters.
void ActionTable::BuildActionTable(HACCEL accel, int count, ActionDescription* descriptions, HINSTANCE instance)
{
    mhAccel = accel;
    for (int i = 0; i < count; ++i) {
        wchar_t name[256] = L"", category[256] = L"";
        ::LoadStringW(instance, (UINT)descriptions[i].mDescriptionResourceID, name, 256);
        ::LoadStringW(instance, (UINT)descriptions[i].mCategoryResourceID, category, 256);
        AppendOperation(new FakeItem(this, descriptions[i].mCmdID, Wide(name), Wide(category), true));
    }
}

void ActionTable::AppendOperation(ActionItem* item) { ItemsOf(this).push_back(item); }

int ActionTable::ItemCount() { return mpItems != NULL ? (int)static_cast<Items*>(mpItems)->size() : 0; }

ActionItem* ActionTable::ItemAt(int index)
{
    // ItemCount is 0 for a table without a list, so the list is not touched in that case.
    return index >= 0 && index < ItemCount() ? (*static_cast<Items*>(mpItems))[(size_t)index] : NULL;
}

void ActionTable::DeleteItems()
{
    if (mpItems == NULL)
        return;
    for (ActionItem* item : *static_cast<Items*>(mpItems))
        delete item;
    delete static_cast<Items*>(mpItems);
    // Cleared so that a second call does nothing and a later append starts a new list.
    mpItems = NULL;
}

// --- the tests' side

namespace fakemax {

Host& Host::Get()
{
    static Host host;
    return host;
}

bool Host::Open(bool visible)
{
    // Comes before the reference to the core is taken below, because Close may delete the core.
    Close();
    // Needed when a loaded plug-in has kept the core, and with it the old log, through Close.
    Core().log.clear();
    RegisterClasses();
    FakeCore& c = Core();
    c.main = ::CreateWindowExW(0, kMainClass, L"Fake 3ds max", WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), 0, 0,
                               800, 600, NULL, NULL, ::GetModuleHandleW(NULL), NULL);
    c.panel = ::CreateWindowExW(0, kPanelClass, L"", WS_CHILD | WS_VISIBLE, 600, 0, 200, 600, c.main, NULL,
                                ::GetModuleHandleW(NULL), NULL);
    // The viewports start at x = 0 and x = 300, each 300 wide, and the panel follows at 600.
    for (int i = 0; i < 2; ++i)
        c.viewports[i] = ::CreateWindowExW(0, kViewportClass, L"", WS_CHILD | WS_VISIBLE, i * 300, 0, 300, 300, c.main,
                                           NULL, ::GetModuleHandleW(NULL), NULL);
    // The scene gets the new window handles, since those from an earlier Open are gone.
    fakemax::Scene::Get().Reset({c.viewports[0], c.viewports[1]});
    if (visible) {
        ::SetForegroundWindow(c.main);
        ::SetActiveWindow(c.main);
    }
    return c.main != NULL && c.panel != NULL;
}

void Host::Close()
{
    FakeCore& c = Core();
    // Destroying the main window takes the panel, the viewports and the rollup pages with it as
    // its children, so their handles are only cleared below.
    if (c.main != NULL)
        ::DestroyWindow(c.main);
    c.main = c.panel = c.viewports[0] = c.viewports[1] = NULL;
    c.pages.clear();
    // A plug-in still loaded keeps its host to the end of the program.
    if (c.module == NULL) {
        delete g_core;
        g_core = NULL;
    }
}

HWND Host::MainWindow() const { return Core().main; }
HWND Host::CommandPanel() const { return Core().panel; }
HWND Host::Viewport(int index) const { return index >= 0 && index < 2 ? Core().viewports[index] : NULL; }

// On false for a missing export the module stays in the core, and the next Load or Unload frees
// it. Only the first action table of class 0 is taken.
bool Host::Load(const std::wstring& path)
{
    Unload();
    FakeCore& c = Core();
    // Drops what an earlier module left registered. Unload keeps those entries, so between the two
    // no notification may be sent for such a code: its procedure lies in the unloaded module.
    c.registrations.clear();
    c.module = ::LoadLibraryW(path.c_str());
    if (c.module == NULL)
        return false;
    for (const char* name : {"LibDescription", "LibNumberClasses", "LibClassDesc", "LibVersion"})
        if (::GetProcAddress(c.module, name) == NULL)
            return false;
    ClassDesc2* desc = LibClassDesc(0);
    if (desc != NULL && desc->NumActionTables() > 0) {
        c.pluginTable = desc->GetActionTable(0);
        if (c.pluginTable != NULL)
            c.manager.tables.push_back(c.pluginTable);
    }
    return true;
}

void Host::Unload()
{
    FakeCore& c = Core();
    if (c.module == NULL)
        return;
    // The table belongs to the module, so the manager has to let go of it before the module's
    // memory is gone.
    std::vector<ActionTable*>& tables = c.manager.tables;
    tables.erase(std::remove(tables.begin(), tables.end(), c.pluginTable), tables.end());
    c.pluginTable = NULL;
    // the module's shutdown call, when it has one, comes before it is freed
    if (auto shutdown = Export<int (*)()>(c.module, "LibShutdown"))
        shutdown();
    ::FreeLibrary(c.module);
    c.module = NULL;
    // Cleared last, so the plug-in can still deactivate its tables during its shutdown call.
    c.manager.callbacks.clear();
}

HMODULE Host::Module() const { return Core().module; }

ClassDesc2* Host::LibClassDesc(int index) const
{
    auto f = Export<ClassDesc2* (*)(int)>(Core().module, "LibClassDesc");
    return f != NULL ? f(index) : NULL;
}

std::wstring Host::LibDescription() const
{
    auto f = Export<const MCHAR* (*)()>(Core().module, "LibDescription");
    const MCHAR* text = f != NULL ? f() : NULL;
    return text != NULL ? std::wstring(text, text + std::char_traits<MCHAR>::length(text)) : std::wstring();
}

// -1 stands for a missing export, as 0 is a count a module could really give.
int Host::LibNumberClasses() const
{
    auto f = Export<int (*)()>(Core().module, "LibNumberClasses");
    return f != NULL ? f() : -1;
}

ULONG Host::LibVersion() const
{
    auto f = Export<ULONG (*)()>(Core().module, "LibVersion");
    return f != NULL ? f() : 0;
}

// Uses class 0 and takes its object for a UtilityObj without a check, so that class has to be a
// utility.
UtilityObj* Host::Create()
{
    ClassDesc2* desc = LibClassDesc(0);
    return desc != NULL ? static_cast<UtilityObj*>(desc->Create(FALSE)) : NULL;
}

void Host::BeginEditParams(UtilityObj* object)
{
    if (object != NULL)
        object->BeginEditParams(&Core(), NULL);
}

void Host::Notify(int code, void* callParam)
{
    NotifyInfo info = {code, callParam};
    // Works on a copy, because a procedure may register or unregister while it runs and so change
    // the list. An entry removed in the middle of the loop is still called this time.
    const std::vector<Registration> list = Core().registrations;
    for (const Registration& r : list)
        if (r.code == code)
            r.proc(r.param, &info);
}

// Calls the same procedures as Notify, but with the given param in place of the one each was
// registered with, and with no call parameter.
void Host::NotifyWithParam(int code, void* param)
{
    NotifyInfo info = {code, NULL};
    const std::vector<Registration> list = Core().registrations;
    for (const Registration& r : list)
        if (r.code == code)
            r.proc(param, &info);
}

int Host::Registrations(int code) const
{
    int n = 0;
    for (const Registration& r : Core().registrations)
        n += r.code == code;
    return n;
}

// One code for each registration, sorted, with repeats kept: two procedures registered for code 5
// give 5 twice.
std::vector<int> Host::RegisteredCodes() const
{
    std::vector<int> codes;
    for (const Registration& r : Core().registrations)
        codes.push_back(r.code);
    std::sort(codes.begin(), codes.end());
    return codes;
}

void Host::SetVersion(DWORD version) { Core().version = version; }
void Host::SetColour(int id, COLORREF colour) { Core().colours.colours[id] = colour; }

void Host::AddHostAction(ActionTableId table, int id, const std::wstring& name, const std::wstring& category,
                         bool enabled)
{
    FakeManager& m = Core().manager;
    ActionTable* t = m.FindTable(table);
    if (t == NULL) {
        TSTR tableName(Wide(L"Host " + std::to_wstring(table)).c_str());
        m.own.emplace_back(new ActionTable(table, table, tableName));
        t = m.own.back().get();
        // Puts the new host table behind the earlier host tables and before the plug-in's: the
        // first goes in at position 0, the second at 1.
        m.tables.insert(m.tables.begin() + (std::ptrdiff_t)(m.own.size() - 1), t);
        // A new host table uses its own id as its context too, and that context starts active.
        m.contexts[table] = true;
    }
    t->AppendOperation(new FakeItem(t, id, Wide(name), Wide(category), enabled));
}

void Host::SetHostAccelerators(ActionTableId table, const std::vector<ACCEL>& entries)
{
    ActionTable* t = Core().manager.FindTable(table);
    if (t == NULL)
        return;
    // The Windows call takes a pointer to non-const entries, so it gets a copy.
    std::vector<ACCEL> copy = entries;
    t->SetHAccel(::CreateAcceleratorTableW(copy.data(), (int)copy.size()));
}

ActionTable* Host::Table(ActionTableId id) const { return Core().manager.FindTable(id); }
IActionManager* Host::Manager() const { return &Core().manager; }
// Also creates a context that is not known yet; a later registration of that id then gives FALSE.
void Host::SetContextActive(ActionContextId context, bool active) { Core().manager.contexts[context] = active; }
// Sets the state without a log line, unlike the calls a plug-in makes on the manager.
void Host::SetAcceleratorsEnabled(bool on) { Core().manager.accelerators = on; }
bool Host::AcceleratorsEnabled() const { return Core().manager.accelerators; }

void Host::SetActiveView(int type, bool perspective)
{
    fakemax::FakeViewport* view = fakemax::Scene::Get().View(fakemax::Scene::Get().active);
    if (view != nullptr) {
        view->type = type;
        view->perspective = perspective;
    }
}

// Handles messages until done gives true or ms have passed. At the time limit done is asked once
// more and decides the result; without a done the wait simply runs its time and gives true.
bool Host::Pump(DWORD ms, const std::function<bool()>& done)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (done && done())
            return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        if (::GetTickCount() - start >= ms)
            return done ? done() : true;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}

void Host::RunLoop()
{
    MSG msg;
    // WindowProc posts no quit message, so the loop ends by the IsWindow check once the main
    // window is destroyed. A quit message or an error from GetMessage ends it as well.
    while (Core().main != NULL && ::IsWindow(Core().main) && ::GetMessageW(&msg, NULL, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// The path is kept outside the core, so it outlasts Close and Open; an empty one stops the
// writing.
void Host::SetLogFile(const std::wstring& path) { g_logFile = path; }

void Host::Write(const std::string& line) { Record(line); }
std::vector<std::string> Host::Log() const { return Core().log; }
void Host::ClearLog() { Core().log.clear(); }

}  // namespace fakemax
