/*
 * Builds small trees of scripted IDispatch objects that stand in for six desktop applications, and
 * puts each tree's root in COM's running object table so that a client can attach to it.
 * AddAutomation picks the builder from a script line's first word; the builder reads the remaining
 * words as options, makes its objects through Make, links parents to children with Gives, and
 * registers the root last, when its members are in place. State that changes after setup, such as
 * a zoom or the pressed button, sits in shared_ptr values captured by the handlers, since these
 * outlive the builder. The fakes share one call log, which TakeAutomationLog hands out.
 */
#include "kofautomation.h"
#include <objbase.h>
#include <oleauto.h>
#include <memory>
#include <set>
#include "calllog.h"
#include "fakedispatch.h"

namespace kofapps {

namespace {

using comhost::FakeDispatch;
using comhost::Handler;
using comhost::Invocation;
using comhost::Kind;
using comkit::ComPtr;
using comkit::Variant;

// The fakes hold this log's address. It is declared before g_objects so that, at exit, the objects
// are released while the log still exists.
comhost::CallLog g_log;
std::vector<ComPtr<FakeDispatch>> g_objects;  // kept for the life of the process

// The fake applications' classes.
const wchar_t kWord[] = L"{4B0F5A11-0001-4C0E-9A00-00000000D0C0}";
const wchar_t kExcel[] = L"{4B0F5A11-0002-4C0E-9A00-00000000D0C0}";
const wchar_t kPowerPoint[] = L"{4B0F5A11-0003-4C0E-9A00-00000000D0C0}";
const wchar_t kProject[] = L"{4B0F5A11-0004-4C0E-9A00-00000000D0C0}";
const wchar_t kOutlook[] = L"{4B0F5A11-0005-4C0E-9A00-00000000D0C0}";
const wchar_t kIllustrator[] = L"{4B0F5A11-0006-4C0E-9A00-00000000D0C0}";
const HRESULT kEditing = (HRESULT)0x800AC472;

// Writes each CLSID as the default value of its ProgID's CLSID key, where CLSIDFromProgID looks it
// up. RegisterActive uses the same constants; if the two differed, a client would resolve the
// ProgID but find no running object under it. A key that cannot be created is skipped.
void RegisterProgIds()
{
    const wchar_t* table[][2] = {{L"Word.Application", kWord},
                                 {L"Excel.Application", kExcel},
                                 {L"PowerPoint.Application", kPowerPoint},
                                 {L"MSProject.Application", kProject},
                                 {L"Outlook.Application", kOutlook},
                                 {L"Illustrator.Application", kIllustrator}};
    for (auto& row : table) {
        HKEY key;
        std::wstring path = std::wstring(row[0]) + L"\\CLSID";
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
            ERROR_SUCCESS) {
            // The size is in bytes and counts the terminating null: 38 characters plus one, times
            // two, is 78.
            RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(row[1]),
                           (DWORD)((wcslen(row[1]) + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
        }
    }
}

// The name becomes the prefix of the object's log lines. The extra reference in g_objects keeps
// the object alive after the builder's own pointers go out of scope.
ComPtr<FakeDispatch> Make(const std::string& name)
{
    ComPtr<FakeDispatch> fake = comkit::Make<FakeDispatch>(name, &g_log);
    g_objects.push_back(fake);
    return fake;
}

// Registers the object as the running instance of its class, where GetActiveObject finds it. The
// strong registration holds a reference of its own, and the cookie is dropped because the entry is
// not revoked here.
void RegisterActive(IDispatch* object, const wchar_t* clsidText)
{
    CLSID clsid;
    CLSIDFromString(const_cast<LPOLESTR>(clsidText), &clsid);
    DWORD cookie = 0;
    HRESULT hr = RegisterActiveObject(object, clsid, ACTIVEOBJECT_STRONG, &cookie);
    // Only the "server unavailable" error is retried, up to 50 times at 100 ms, so about five
    // seconds at most. Any other failure goes straight to the log.
    for (int tries = 0; hr == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE) && tries < 50; ++tries) {
        Sleep(100);  // the object table's service is still starting
        hr = RegisterActiveObject(object, clsid, ACTIVEOBJECT_STRONG, &cookie);
    }
    // The code is logged as an unsigned decimal number: 0x800706BA appears as 2147944122.
    if (FAILED(hr))
        g_log.Add("register failed " + std::to_string((unsigned long)hr));
}

// Registers the object under a file moniker, so a client reaches it by the file's path instead of
// by class. The conditions run in order and stop at the first failure, so Register is not called
// without both a table and a moniker.
void RegisterFile(IDispatch* object, const std::wstring& file)
{
    ComPtr<IRunningObjectTable> table;
    ComPtr<IMoniker> moniker;
    DWORD cookie = 0;
    if (FAILED(GetRunningObjectTable(0, table.Out())) || FAILED(CreateFileMoniker(file.c_str(), moniker.Out())) ||
        FAILED(table->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, object, moniker.Get(), &cookie)))
        g_log.Add("register file failed");
}

// Makes a handler that answers with one fixed object, so the child must exist before its parent's
// member is added.
Handler Gives(const ComPtr<FakeDispatch>& object)
{
    return comhost::Answer(Variant(static_cast<IDispatch*>(object.Get())));
}

// Word 1, the window id, is not used. "word w1 10.0 75%" gives Version "10.0" and box text "75%";
// missing words fall back to "9.0" and "100%". FindControl returns the same box whatever its
// arguments are.
void AddWord(const std::vector<std::wstring>& a, const std::map<std::wstring, HWND>&)
{
    ComPtr<FakeDispatch> app = Make("word.app"), window = Make("word.window"), pane = Make("word.pane"),
                         bars = Make("word.bars"), box = Make("word.box");
    std::wstring version = a.size() > 2 ? a[2] : L"9.0", text = a.size() > 3 ? a[3] : L"100%";
    app->Named(L"Version", 1).Named(L"ActiveWindow", 2).Named(L"CommandBars", 3);
    app->Add(1, Kind::Get, comhost::Answer(Variant(version))).Add(2, Kind::Get, Gives(window)).Add(3, Kind::Get, Gives(bars));
    window->Named(L"ActivePane", 10).Add(10, Kind::Get, Gives(pane));
    pane->Named(L"SmallScroll", 20).Add(20, Kind::Call, comhost::Accept());
    bars->Named(L"FindControl", 30).Add(30, Kind::Call, Gives(box));
    box->Named(L"Text", 40).Property(40, Variant(text));
    RegisterActive(app.Get(), kWord);
}

void AddExcel(const std::vector<std::wstring>& a, const std::map<std::wstring, HWND>& windows)
{
    if (a.size() < 4)
        return;
    std::string name(a[1].begin(), a[1].end());
    // An id that is not in the map leaves the handle null, which gives an Hwnd of 0 and an empty
    // caption.
    auto found = windows.find(a[2]);
    HWND main = found != windows.end() ? found->second : nullptr;
    bool active = a[3] == L"active";
    std::wstring file = !active && a.size() > 4 ? a[4] : L"";
    // One counter shared by the wrapped handlers, so a refused Zoom read and a refused LargeScroll
    // draw on the same number.
    auto edits = std::make_shared<int>(0);
    int zoom = 100;
    bool noHwnd = false;
    // Options start after the mode word, or after the file name in workbook mode. In "excel x w1
    // workbook b.xls edits 2" the loop starts at index 5, and ++i consumes the 2 so that it is not
    // read as an option.
    for (size_t i = active ? 4 : 5; i < a.size(); ++i) {
        if (a[i] == L"edits" && i + 1 < a.size())
            *edits = _wtoi(a[++i].c_str());
        else if (a[i] == L"zoom" && i + 1 < a.size())
            zoom = _wtoi(a[++i].c_str());
        else if (a[i] == L"nohwnd")
            noHwnd = true;
    }
    ComPtr<FakeDispatch> app = Make(name + ".app"), window = Make(name + ".window"), pane = Make(name + ".pane");
    wchar_t title[256] = L"";
    // The title is read once, here; Caption does not follow later changes to the window's text.
    GetWindowTextW(main, title, 256);
    app->Named(L"ActiveWindow", 1).Named(L"Hwnd", 2).Named(L"Caption", 3).Named(L"ScreenUpdating", 4);
    app->Add(1, Kind::Get, Gives(window))
        .Add(2, Kind::Get, noHwnd ? comhost::Raise(DISP_E_MEMBERNOTFOUND, L"no Hwnd") : comhost::Answer(Variant((long)(UINT_PTR)main)))
        .Add(3, Kind::Get, comhost::Answer(Variant(std::wstring(title))))
        .Add(4, Kind::Put, comhost::Accept());
    // While a cell is edited, Excel refuses the window's calls.
    auto editing = [edits](Handler then) -> Handler {
        // Wraps a handler so that it is not reached while the count is above zero; each refusal
        // uses up one. With edits 2, two wrapped calls fail and the third goes through.
        return [edits, then](Invocation& call) {
            if (*edits > 0) {
                --*edits;
                return comhost::Raise(kEditing, L"Excel is editing a cell")(call);
            }
            return then(call);
        };
    };
    auto value = std::make_shared<Variant>(Variant((long)zoom));
    window->Add(0x297, Kind::Get, editing([value](Invocation& call) {
        if (call.result)
            VariantCopy(call.result, value->Get());
        return S_OK;
    }));
    // The new value is the last argument. VariantCopyInd follows a by-reference argument, so the
    // stored copy does not point into the caller's memory. The type is not checked: what is put is
    // what Zoom reads back.
    window->Add(0x297, Kind::Put, [value](Invocation& call) { return VariantCopyInd(value->Out(), call.args.back()); });
    window->Add(0x282, Kind::Get, Gives(pane)).Add(0x223, Kind::Call, editing(comhost::Accept()));
    pane->Add(0x224, Kind::Call, comhost::Accept());
    if (active) {
        RegisterActive(app.Get(), kExcel);
    } else {
        // In this mode the application is not registered itself; a client finds the book by its
        // file and goes on through Application.
        ComPtr<FakeDispatch> book = Make(name + ".book");
        book->Named(L"Application", 1).Add(1, Kind::Get, Gives(app));
        RegisterFile(book.Get(), file);
    }
}

void AddPowerPoint(const std::vector<std::wstring>& a)
{
    ComPtr<FakeDispatch> app = Make("pp.app"), window = Make("pp.window"), view = Make("pp.view");
    auto value = std::make_shared<Variant>(Variant((long)(a.size() > 1 ? _wtoi(a[1].c_str()) : 100)));
    std::set<long> refused;
    // Each "refuse" takes the next word, so "powerpoint 80 refuse 89 refuse 90" starts at 80 and
    // rejects 89 and 90.
    for (size_t i = 2; i + 1 < a.size(); ++i)
        if (a[i] == L"refuse")
            refused.insert(_wtol(a[++i].c_str()));
    app->Named(L"ActiveWindow", 1).Add(1, Kind::Get, Gives(window));
    window->Named(L"View", 2).Add(2, Kind::Get, Gives(view));
    view->Named(L"Zoom", 3);
    view->Add(3, Kind::Get, [value](Invocation& call) {
        if (call.result)
            VariantCopy(call.result, value->Get());
        return S_OK;
    });
    view->Add(3, Kind::Put, [value, refused](Invocation& call) {
        // Converts a copy to a long before testing it. A value that does not convert, or is in the
        // refused set, raises an error and leaves the old zoom in place; an accepted one is stored
        // in its converted form.
        Variant wanted(*call.args.back());
        LONG zoom = 0;
        if (FAILED(wanted.ChangeType(VT_I4)) || FAILED(wanted.ToLong(&zoom)) || refused.count(zoom))
            return comhost::Raise(E_INVALIDARG, L"The view does not take this zoom")(call);
        *value = wanted;
        return S_OK;
    });
    RegisterActive(app.Get(), kPowerPoint);
}

// The members are added by DISPID alone, with no names. With no307, member 307 fails as not found
// while 308 still answers true.
void AddProject(const std::vector<std::wstring>& a)
{
    bool no307 = a.size() > 1 && a[1] == L"no307";
    ComPtr<FakeDispatch> app = Make("project.app"), object = Make("project.object");
    object->Add(13, Kind::Call, comhost::Accept());
    app->Add(5002, Kind::Get, Gives(object))
        .Add(2035, Kind::Call, comhost::Answer(Variant(true)))
        .Add(2036, Kind::Call, comhost::Answer(Variant(true)))
        .Add(307, Kind::Call, no307 ? comhost::Fail(DISP_E_MEMBERNOTFOUND) : comhost::Answer(Variant(true)))
        .Add(308, Kind::Call, comhost::Answer(Variant(true)));
    RegisterActive(app.Get(), kProject);
}

// Command bars whose FindControl(Type, Id, Tag, Visible) gives one button object per id,
// named "<prefix>.<id>", with Execute and State; State is -1 for the pressed id, and
// Execute presses its button (as the view buttons of Outlook's calendar do).
ComPtr<FakeDispatch> CommandBars(const std::string& prefix, std::shared_ptr<long> pressed)
{
    // The bars object gets a plural name: prefix "ol.view" logs as "ol.views", its button 5 as
    // "ol.view.5".
    ComPtr<FakeDispatch> bars = Make(prefix + "s");
    auto buttons = std::make_shared<std::map<long, ComPtr<FakeDispatch>>>();
    bars->Named(L"FindControl", 1).Add(1, Kind::Call, [prefix, pressed, buttons](Invocation& call) {
        // Id is the second argument. If it is absent, the empty variant converts to 0 and button 0
        // is found; a value that cannot be converted gives a type mismatch.
        Variant id(call.args.size() > 1 ? *call.args[1] : Variant());
        LONG value = 0;
        if (FAILED(id.ChangeType(VT_I4)) || FAILED(id.ToLong(&value)))
            return DISP_E_TYPEMISMATCH;
        // The lookup inserts an empty slot for a new id, which is then filled once. Later calls
        // with that id return the same object.
        ComPtr<FakeDispatch>& button = (*buttons)[value];
        if (!button) {
            button = Make(prefix + "." + std::to_string(value));
            button->Named(L"Execute", 1).Named(L"State", 2);
            button->Add(1, Kind::Call, [pressed, value](Invocation&) {
                *pressed = value;
                return S_OK;
            });
            // State is worked out on each read from the shared pressed id, so pressing one button
            // releases the other: with 5 pressed, Execute on 7 makes 5 read 0 and 7 read -1.
            button->Add(2, Kind::Get, [pressed, value](Invocation& c) {
                if (c.result)
                    VariantCopy(c.result, Variant(*pressed == value ? -1L : 0L).Get());
                return S_OK;
            });
            // Only -1 presses the button. Other values are accepted without effect, so a button is
            // released only by pressing another.
            button->Add(2, Kind::Put, [pressed, value](Invocation& c) {
                Variant state(*c.args.back());
                LONG v = 0;
                if (SUCCEEDED(state.ChangeType(VT_I4)) && SUCCEEDED(state.ToLong(&v)) && v == -1)
                    *pressed = value;
                return S_OK;
            });
        }
        return Gives(button)(call);
    });
    return bars;
}

void AddOutlook(const std::vector<std::wstring>& a)
{
    bool inspector = false;
    long viewType = 0;
    auto pressed = std::make_shared<long>(0);
    for (size_t i = 1; i < a.size(); ++i) {
        if (a[i] == L"inspector")
            inspector = true;
        else if (a[i] == L"view" && i + 1 < a.size())
            viewType = _wtol(a[++i].c_str());
        else if (a[i] == L"pressed" && i + 1 < a.size())
            *pressed = _wtol(a[++i].c_str());
    }
    ComPtr<FakeDispatch> app = Make("ol.app"), explorer = Make("ol.explorer"), folder = Make("ol.folder"),
                         view = Make("ol.view");
    app->Named(L"ActiveExplorer", 1).Named(L"ActiveInspector", 2);
    app->Add(1, Kind::Get, Gives(explorer));
    // The inspector's bars get their own pressed id, so pressing a button there leaves the
    // explorer's state alone. Without an inspector the property succeeds with a null object and
    // does not raise an error.
    if (inspector) {
        ComPtr<FakeDispatch> window = Make("ol.inspector");
        window->Named(L"CommandBars", 1).Add(1, Kind::Get, Gives(CommandBars("ol.item", std::make_shared<long>(0))));
        app->Add(2, Kind::Get, Gives(window));
    } else {
        app->Add(2, Kind::Get, comhost::Answer(Variant(static_cast<IDispatch*>(nullptr))));
    }
    explorer->Named(L"CommandBars", 1).Named(L"CurrentFolder", 2);
    explorer->Add(1, Kind::Get, Gives(CommandBars("ol.view", pressed))).Add(2, Kind::Get, Gives(folder));
    folder->Named(L"CurrentView", 1).Add(1, Kind::Get, Gives(view));
    view->Named(L"ViewType", 1).Property(1, Variant(viewType));
    RegisterActive(app.Get(), kOutlook);
}

// A VARIANT holding a one-dimensional array of VARIANTs with the numbers.
Variant NumberArray(const std::vector<double>& numbers)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, (ULONG)numbers.size());
    // SafeArrayPutElement stores a copy, so the element may go out of scope on each pass.
    for (LONG i = 0; i < (LONG)numbers.size(); ++i) {
        Variant element(numbers[i]);
        SafeArrayPutElement(array, &i, element.Get());
    }
    Variant value = Variant::ArrayCopy(array);
    SafeArrayDestroy(array);
    return value;
}

void AddIllustrator(const std::vector<std::wstring>& a)
{
    float zoom = 1.0f;
    std::vector<double> center = {0, 0};
    bool document = true;
    // Options apply from left to right: "center 3 4 badcenter" leaves the single element 3, while
    // a later "center" restores two. An option whose values are missing is ignored.
    for (size_t i = 1; i < a.size(); ++i) {
        if (a[i] == L"zoom" && i + 1 < a.size())
            zoom = (float)_wtof(a[++i].c_str());
        else if (a[i] == L"center" && i + 2 < a.size()) {
            center = {_wtof(a[i + 1].c_str()), _wtof(a[i + 2].c_str())};
            i += 2;
        } else if (a[i] == L"nodoc")
            document = false;
        else if (a[i] == L"badcenter")
            center = {center[0]};  // one element only
    }
    ComPtr<FakeDispatch> app = Make("ai.app"), doc = Make("ai.doc"), view = Make("ai.view");
    app->Add(0x61694144, Kind::Get,
             document ? Gives(doc) : comhost::Raise(E_FAIL, L"There is no document"));
    doc->Add(0x61694356, Kind::Get, Gives(view));
    // The variant is filled by hand so that Zoom has exactly the type VT_R4.
    Variant z;
    V_VT(z.Out()) = VT_R4;
    V_R4(z.Get()) = zoom;
    view->Property(0x61695A4D, z).Property(0x61694354, NumberArray(center));
    RegisterActive(app.Get(), kIllustrator);
}

}  // namespace

// Returns true for a known first word, even if the builder found too few words to make anything.
// "progids" has no builder, as the setup below has already done its work.
bool AddAutomation(const std::vector<std::wstring>& a, const std::map<std::wstring, HWND>& windows)
{
    if (a.empty())
        return false;
    // Runs once, on the first non-empty line, before any object is registered. The apartment
    // belongs to the calling thread, so later calls must come from that same thread, and it has to
    // dispatch messages for other processes' calls to be served.
    static bool started = false;
    if (!started) {
        started = true;
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        RegisterProgIds();
    }
    if (a[0] == L"word")
        AddWord(a, windows);
    else if (a[0] == L"excel")
        AddExcel(a, windows);
    else if (a[0] == L"powerpoint")
        AddPowerPoint(a);
    else if (a[0] == L"project")
        AddProject(a);
    else if (a[0] == L"outlook")
        AddOutlook(a);
    else if (a[0] == L"illustrator")
        AddIllustrator(a);
    else
        return a[0] == L"progids";
    return true;
}

std::vector<std::string> TakeAutomationLog() { return g_log.Take(); }

}  // namespace kofapps
