/*
 * Builds the application object, its add-in object and, on request, the environments, documents
 * and windows that the add-in under test talks to. The constructor wires up the fixed part; the
 * Make methods add objects by name, which Find and the accessors look up again. What the add-in
 * registers or sets is recorded in lists for the test to read, and the objects made here write to
 * one common log. The Fire methods send events to the advised sinks, so the add-in has to connect
 * before a test fires one.
 */
#include "fakesolidedge.h"
#include "comkit/safearray.h"
#include "sehost.h"

using comhost::FakeDispatch;
using comhost::Kind;
using comkit::ComPtr;

namespace {

std::string Narrow(const std::wstring& text) { return comkit::Utf8(text); }
// Goes by the BSTR's stored length, so embedded zeros survive; a null BSTR counts as length 0 and
// gives an empty string.
std::wstring Text(BSTR s) { return std::wstring(s ? s : L"", SysStringLen(s)); }

std::vector<std::wstring> Strings(SAFEARRAY** array) {
    std::vector<std::wstring> out;
    if (!array || !*array) return out;
    // These start values make the loop run zero times if the bounds cannot be read. The upper
    // bound is inclusive: three elements from 0 have the bounds 0 and 2.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(*array, 1, &lower);
    SafeArrayGetUBound(*array, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        BSTR s = nullptr;
        SafeArrayGetElement(*array, &i, &s);
        out.push_back(Text(s));
        // SafeArrayGetElement hands out a copy of the string, which has to be freed here.
        SysFreeString(s);
    }
    return out;
}

// Works like Strings: no array gives an empty list, and any lower bound is accepted.
std::vector<LONG> Longs(SAFEARRAY** array) {
    std::vector<LONG> out;
    if (!array || !*array) return out;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(*array, 1, &lower);
    SafeArrayGetUBound(*array, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        LONG v = 0;
        SafeArrayGetElement(*array, &i, &v);
        out.push_back(v);
    }
    return out;
}

}  // namespace

// Release returns the count after its decrement, so the pair leaves the count as it was and
// reports it. The caller must hold a reference, or the object may already be gone.
ULONG RefCount(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

FakeSolidEdge::FakeSolidEdge() {
    app_ = comkit::Make<FakeDispatch>("app", &log_);
    app_->AddEvents(IID_ISeHostApplicationEvents, "ApplicationEvents");
    app_->AddEvents(IID_ISeHostApplicationWindowEvents, "ApplicationWindowEvents");
    // A default that a test can replace; app_ must exist by now, since SetVersion writes to it.
    SetVersion(L"9.00.00.0000");
    app_->Property(sehost::app::kActiveEnvironment, comkit::Variant(L""));
    app_->Property(sehost::app::kActiveDocumentType, comkit::Variant(static_cast<long>(sehost::kNoDocument)));
    app_->Property(sehost::app::kActiveDocument, comkit::Variant(static_cast<IDispatch*>(nullptr)));
    app_->Property(sehost::app::kActiveWindow, comkit::Variant(static_cast<IDispatch*>(nullptr)));
    app_->Property(sehost::app::kMainWindow, comkit::Variant(0L));
    app_->Property(sehost::app::kVisible, comkit::Variant(false));
    app_->Property(sehost::app::kSelectSet, comkit::Variant(static_cast<IDispatch*>(nullptr)));
    // A put passes the new value as the last argument. Each text is kept in order, so a test can
    // check the whole sequence and not just the last one.
    app_->Add(sehost::app::kStatusBar, Kind::Put, [this](comhost::Invocation& call) {
        std::wstring text;
        comkit::Variant(*call.args.back()).ToString(&text);
        statusTexts.push_back(text);
        return S_OK;
    });
    app_->Add(sehost::app::kStartCommand, Kind::Call, comhost::Accept());
    // The collection shares the environments_ list, so environments made later by MakeEnvironment
    // appear in it.
    ComPtr<FakeDispatch> environments = MakeList("envs", environments_, sehost::collection::kItemCount);
    app_->Property(sehost::app::kEnvironments, comkit::Variant(static_cast<IDispatch*>(environments.Get())));

    addInEvents_ = comkit::Make<FakeDispatch>("addinEvents", &log_);
    addInEvents_->AddEvents(IID_ISeHostAddInEvents, "AddInEvents");
    // One object stands for every menu command and bar button the add-in creates, so their
    // property calls and references meet in one place.
    created = comkit::Make<FakeDispatch>("created", &log_);

    addIn_ = comkit::Make<comhost::VtableFake>("addin", &log_, std::vector<IID>{sehost::kAddInObjectIid});
    addIn_->On<sehost::kSlotAddInEvents>(std::function<sehost::SlotAddInEvents>([this](IUnknown** source) {
        *source = addInEvents_->Identity();
        (*source)->AddRef();
        return S_OK;
    }));
    // Keeps each flag in call order, so a test can tell connecting from disconnecting and see
    // repeated calls.
    addIn_->On<sehost::kSlotConnect>(std::function<sehost::SlotConnect>([this](VARIANT_BOOL connect) {
        connectCalls.push_back(connect);
        return S_OK;
    }));
    addIn_->On<sehost::kSlotSetValue>(std::function<sehost::SlotSetValue>([this](LONG value) {
        values.push_back(value);
        return S_OK;
    }));
    addIn_->On<sehost::kSlotAddCommands>(std::function<sehost::SlotAddCommands>(
        [this](HINSTANCE module, BSTR category, BSTR name, LONG b1, LONG b2, LONG b3, LONG b4, LONG count,
               SAFEARRAY** commands, SAFEARRAY** ids) {
            // A prepared failure records nothing: registeredModule and registrations stay as they
            // were.
            if (FAILED(addCommandsResult)) return addCommandsResult;
            registeredModule = module;
            // The strings and ids are copied out, because the arrays belong to the caller and may
            // be destroyed after the call. The count is kept as passed, next to the real contents,
            // so a test can compare them.
            registrations.push_back({Text(category), Text(name), {b1, b2, b3, b4}, count, Strings(commands), Longs(ids)});
            return S_OK;
        }));
    addIn_->On<sehost::kSlotAddMenuCommand>(std::function<sehost::SlotAddMenuCommand>(
        [this](BSTR category, BSTR command, LONG id, IDispatch** out) {
            // Records the call, then returns the common object with a reference for the caller;
            // the bar button below works the same way.
            menuCommands.push_back({Text(category), Text(command), id});
            *out = created.Get();
            (*out)->AddRef();
            return S_OK;
        }));
    addIn_->On<sehost::kSlotAddBarButton>(std::function<sehost::SlotAddBarButton>(
        [this](BSTR category, BSTR name, LONG id, IDispatch** out) {
            barButtons.push_back({Text(category), Text(name), id});
            *out = created.Get();
            (*out)->AddRef();
            return S_OK;
        }));
}

// DestroyWindow works only on the thread that created the window, so the fake has to be destroyed
// there. A handle given to SetMainWindow is not stored in mainWindow_ and stays the caller's to
// destroy.
FakeSolidEdge::~FakeSolidEdge() {
    if (mainWindow_) DestroyWindow(mainWindow_);
}

void FakeSolidEdge::SetVersion(const std::wstring& text) { app_->Property(sehost::app::kVersion, comkit::Variant(text)); }

void FakeSolidEdge::SetActiveEnvironment(const std::wstring& name) {
    app_->Property(sehost::app::kActiveEnvironment, comkit::Variant(name));
}

// Sets the type alone; the active document is a property of its own, set by SetActiveDocument.
void FakeSolidEdge::SetDocumentType(LONG type) {
    app_->Property(sehost::app::kActiveDocumentType, comkit::Variant(static_cast<long>(type)));
}

void FakeSolidEdge::SetActiveDocument(IDispatch* document) {
    app_->Property(sehost::app::kActiveDocument, comkit::Variant(document));
}

void FakeSolidEdge::SetActiveWindow(IDispatch* window) { app_->Property(sehost::app::kActiveWindow, comkit::Variant(window)); }

void FakeSolidEdge::SetMainWindow(HWND window) {
    // Window handles have 32 significant bits even in a 64-bit process, so the value fits a long.
    app_->Property(sehost::app::kMainWindow, comkit::Variant(static_cast<long>(HandleToLong(window))));
}

void FakeSolidEdge::SetVisible(bool visible) { app_->Property(sehost::app::kVisible, comkit::Variant(visible)); }

// The fake keeps a reference in objects_, so the object lives as long as the fake even if the
// caller drops the result. That is why methods here can let their local pointers go.
ComPtr<FakeDispatch> FakeSolidEdge::Make(const std::string& name) {
    ComPtr<FakeDispatch> object = comkit::Make<FakeDispatch>(name, &log_);
    objects_.push_back({name, object});
    return object;
}

// The first match wins: a second object made under the same name is not found here. Null when
// there is none.
FakeDispatch* FakeSolidEdge::Find(const std::string& name) {
    for (Named& n : objects_)
        if (n.name == name) return n.object.Get();
    return nullptr;
}

// Builds the chain from the environment to its command bars, the add-in's bar and that bar's empty
// list of controls. Call it once for each name, since the objects are looked up by name later.
ComPtr<FakeDispatch> FakeSolidEdge::MakeEnvironment(const std::wstring& name) {
    ComPtr<FakeDispatch> env = Make("env." + Narrow(name));
    ComPtr<FakeDispatch> bar = Make("bar." + Narrow(name));
    bar->Property(sehost::env::kBarVisible, comkit::Variant(0L));
    bar->Property(sehost::bar::kName, comkit::Variant(L"Steerline"));
    ComPtr<FakeDispatch> controls = MakeList("controls." + Narrow(name) + ".Steerline", std::make_shared<FakeItems>(),
                                             sehost::collection::kItemCount);
    bar->Property(sehost::bar::kControls, comkit::Variant(static_cast<IDispatch*>(controls.Get())));
    // The same list goes into bars_ and into the collection below, so a change through one shows
    // in the other.
    auto list = std::make_shared<FakeItems>(FakeItems{ComPtr<IDispatch>(bar.Get())});
    bars_[name] = list;
    environments_->push_back(ComPtr<IDispatch>(env.Get()));
    // The command bars by position, and the add-in's bar also by its name.
    ComPtr<FakeDispatch> bars = MakeList("bars." + Narrow(name), list, sehost::collection::kCount,
                                         [bar](comhost::Invocation& call) {
        std::wstring wanted;
        // Any argument that is not the text of the add-in's bar name gives DISP_E_MEMBERNOTFOUND,
        // as for a bar that does not exist.
        if (call.args.size() != 1 || FAILED(comkit::Variant(*call.args[0]).ToString(&wanted)) || wanted != L"Steerline")
            return DISP_E_MEMBERNOTFOUND;
        if (call.result) {
            V_VT(call.result) = VT_DISPATCH;
            V_DISPATCH(call.result) = bar.Get();
            // The reference for the caller's result; the handler's own ComPtr keeps the bar alive
            // besides.
            bar->AddRef();
        }
        return S_OK;
    });
    env->Property(sehost::env::kName, comkit::Variant(name));
    env->Property(sehost::env::kCommandBars, comkit::Variant(static_cast<IDispatch*>(bars.Get())));
    return env;
}

// The environment must have been made under this name before.
FakeDispatch& FakeSolidEdge::Bar(const std::wstring& environment) { return *Find("bar." + Narrow(environment)); }

// The events come from a separate object that the document hands out as its source; FireDocument
// finds it by the "docEvents." prefix. The document does not become active by being made.
ComPtr<FakeDispatch> FakeSolidEdge::MakeDocument(const std::string& name, LONG type, bool inPlace) {
    ComPtr<FakeDispatch> document = Make("doc." + name);
    ComPtr<FakeDispatch> events = Make("docEvents." + name);
    events->AddEvents(IID_ISeHostDocumentEvents, "DocumentEvents");
    document->Property(sehost::document::kType, comkit::Variant(static_cast<long>(type)));
    document->Property(sehost::document::kInPlace, comkit::Variant(inPlace));
    document->Property(sehost::document::kEventsSource, comkit::Variant(static_cast<IDispatch*>(events.Get())));
    return document;
}

FakeDispatch& FakeSolidEdge::DocumentEvents(const std::string& document) { return *Find("docEvents." + document); }

// Makes the window and its view as a pair under one name, which View and ViewObject take later.
// The window is not made active; a test does that with SetActiveWindow.
ComPtr<FakeDispatch> FakeSolidEdge::MakeWindow(const std::string& name, HWND handle, IDispatch* document) {
    ComPtr<FakeDispatch> window = Make("window." + name);
    ComPtr<FakeDispatch> view = Make("view." + name);
    window->Property(sehost::window::kDocument, comkit::Variant(document));
    window->Property(sehost::window::kHandle, comkit::Variant(static_cast<long>(HandleToLong(handle))));
    window->Property(sehost::window::kView, comkit::Variant(static_cast<IDispatch*>(view.Get())));
    auto state = std::make_shared<FakeViewState>();
    // Must be stored before AddView, whose handlers keep a raw pointer and rely on views_ as the
    // owner.
    views_[name] = state;
    AddView(*window.Get(), *view.Get(), state);
    return window;
}

// Returns the first sink's answer. E_UNEXPECTED means no sink is advised, which keeps a missing
// connection from looking like success.
HRESULT FakeSolidEdge::FireApp(const std::function<HRESULT(ISeHostApplicationEvents*)>& call) {
    std::vector<HRESULT> results = app_->FireVtable<ISeHostApplicationEvents>(IID_ISeHostApplicationEvents, call);
    return results.empty() ? E_UNEXPECTED : results.front();
}

HRESULT FakeSolidEdge::WindowMessage(LONG message) {
    std::vector<HRESULT> results = app_->FireVtable<ISeHostApplicationWindowEvents>(
        IID_ISeHostApplicationWindowEvents, [&](ISeHostApplicationWindowEvents* s) { return s->OnWindowMessage(0, message, 0, 0); });
    return results.empty() ? E_UNEXPECTED : results.front();
}

HRESULT FakeSolidEdge::FireAddIn(const std::function<HRESULT(ISeHostAddInEvents*)>& call) {
    std::vector<HRESULT> results = addInEvents_->FireVtable<ISeHostAddInEvents>(IID_ISeHostAddInEvents, call);
    return results.empty() ? E_UNEXPECTED : results.front();
}

// The document must come from MakeDocument, which registers its events object.
HRESULT FakeSolidEdge::FireDocument(const std::string& document, const std::function<HRESULT(ISeHostDocumentEvents*)>& call) {
    std::vector<HRESULT> results = DocumentEvents(document).FireVtable<ISeHostDocumentEvents>(IID_ISeHostDocumentEvents, call);
    return results.empty() ? E_UNEXPECTED : results.front();
}

// The sum over both event interfaces, so one sink on each counts as 2, and 0 means fully
// disconnected.
size_t FakeSolidEdge::AppSinks() const {
    return app_->SinkCount(IID_ISeHostApplicationEvents) + app_->SinkCount(IID_ISeHostApplicationWindowEvents);
}

// Counted apart from AppSinks, because these events come from the add-in's own source object.
size_t FakeSolidEdge::AddInSinks() const { return addInEvents_->SinkCount(IID_ISeHostAddInEvents); }
