/*
 * Stands in for the host in add-in tests by wiring scripted automation objects to containers that
 * a test fills and reads. The constructor makes the objects and links them as properties, so a
 * client that starts at the site reaches the application and from there the commands, toolbars,
 * documents and event sources. Handlers set up there capture the fake itself or a pointer to one
 * of its containers and look inside at call time, so later additions are seen at once, and the
 * fake must outlive its clients. The event methods fire at the connected sinks and report the
 * first sink's result, or E_UNEXPECTED when nobody is connected.
 */
#include "fakeinventor.h"
#include "invhost.h"
#include <functional>

using comhost::FakeDispatch;
using comhost::Invocation;
using comhost::Kind;
using comkit::ComPtr;
using comkit::Variant;

namespace {

const DISPID kTypeId = FakeInventor::kTypeId;

// Declared ahead because the Item handler in ServeList calls it before its definition further
// down.
HRESULT Return(Invocation& call, IDispatch* object);

// Count and Item by 1-based index of a list the fake keeps; Item by a text goes to byName.
void ServeList(FakeDispatch& collection, DISPID countId, const std::vector<ComPtr<IDispatch>>* items,
               std::function<IDispatch*(const std::wstring&)> byName = nullptr) {
    // The handlers keep the bare pointer to the list, not a copy, so entries pushed later are
    // served too. The vector must stay at its address for as long as the collection can be called.
    collection.Add(countId, Kind::Get, [items](Invocation& call) {
        // A caller that wants no result passes none; the call still succeeds then.
        if (call.result) {
            VariantInit(call.result);
            V_VT(call.result) = VT_I4;
            V_I4(call.result) = static_cast<LONG>(items->size());
        }
        return S_OK;
    });
    // byName is copied into the handler because the parameter is gone once ServeList returns.
    collection.Add(invhost::kItem, Kind::Get, [items, byName](Invocation& call) {
        if (call.args.empty()) return E_INVALIDARG;
        // Only a plain VT_BSTR counts as a name. Any other type, a BSTR by reference included,
        // takes the number path below.
        if (V_VT(call.args[0]) == VT_BSTR) {
            // A collection served without byName refuses every text, just as an unknown name is
            // refused.
            IDispatch* found = byName ? byName(V_BSTR(call.args[0])) : nullptr;
            return found ? Return(call, found) : E_INVALIDARG;
        }
        // Starts at 0, which is out of range, so an argument that yields no number is refused by
        // the check below.
        LONG index = 0;
        Variant(*call.args[0]).ToLong(&index);
        // With three items, 1 to 3 are accepted and 3 reads element 2 of the vector; 0 and 4 give
        // E_INVALIDARG.
        if (index < 1 || index > static_cast<LONG>(items->size())) return E_INVALIDARG;
        return Return(call, (*items)[static_cast<size_t>(index - 1)].Get());
    });
}

// A fake automation object that also answers host interfaces with its IDispatch.
class FakeAs : public FakeDispatch {
public:
    FakeAs(std::string name, comhost::CallLog* log, std::vector<IID> iids) : FakeDispatch(std::move(name), log), iids_(std::move(iids)) {}

protected:
    // Listed interfaces are answered with the plain IDispatch pointer, so a client may call
    // nothing on them beyond the IUnknown and IDispatch methods; the vtable has no further slots.
    // Ids not in the list go on to the base class.
    HRESULT QueryOther(REFIID iid, void** out) override {
        for (const IID& i : iids_)
            if (IsEqualIID(i, iid)) {
                *out = static_cast<IDispatch*>(this);
                return S_OK;
            }
        return FakeDispatch::QueryOther(iid, out);
    }

private:
    std::vector<IID> iids_;
};

std::string Narrow(const std::wstring& text) { return comkit::Utf8(text); }

// The argument as text, or an empty text when the call has fewer arguments, so handlers need no
// count check of their own.
std::wstring StringArg(Invocation& call, size_t i) {
    std::wstring text;
    if (i < call.args.size()) Variant(*call.args[i]).ToString(&text);
    return text;
}

// Hands an object out as the call's result. A null object is allowed and gives a VT_DISPATCH
// holding null, with S_OK.
HRESULT Return(Invocation& call, IDispatch* object) {
    if (call.result) {
        VariantInit(call.result);
        V_VT(call.result) = VT_DISPATCH;
        V_DISPATCH(call.result) = object;
        // The receiver releases the result when it clears the variant, so it needs a reference of
        // its own; without it the fake's object would be freed too early.
        if (object) object->AddRef();
    }
    return S_OK;
}

}  // namespace

FakeInventor::FakeInventor() {
    // Made as a FakeAs because clients also ask the application object for its host interface,
    // which a plain FakeDispatch is not told about.
    app_ = ComPtr<FakeDispatch>::Adopt(new FakeAs("app", &log_, {invhost::kApplicationIid}));
    version_ = comkit::Make<FakeDispatch>("version", &log_);
    version_->Property(invhost::kVersionNumber, Variant(100266199L));
    commands_ = comkit::Make<FakeDispatch>("commands", &log_);
    definitions_ = comkit::Make<FakeDispatch>("defs", &log_);
    ui_ = comkit::Make<FakeDispatch>("ui", &log_);
    toolbars_ = comkit::Make<FakeDispatch>("toolbars", &log_);
    environments_ = comkit::Make<FakeDispatch>("environments", &log_);
    appEvents_ = comkit::Make<FakeDispatch>("appEvents", &log_);
    // Names the event interface this source offers; Ready, AppPoll and AppEvent fire on the same
    // id, and AppSinks counts the sinks connected to it.
    appEvents_->AddEvents(invhost::kApplicationEventsIid, "ApplicationEvents");
    uiEvents_ = comkit::Make<FakeDispatch>("uiEvents", &log_);
    uiEvents_->AddEvents(invhost::kUserInterfaceEventsIid, "UserInterfaceEvents");
    camera_ = comkit::Make<FakeDispatch>("camera", &log_);
    // Kept as a stored value so that CameraOrientation can read back what a client wrote.
    camera_->Property(invhost::camera::kOrientation, Variant(0L));
    // Applying moves nothing: it counts the call and notes the calling thread, so a test can tell
    // that the work arrived on the thread it expects.
    camera_->Add(invhost::camera::kApply, Kind::Call, [this](Invocation&) {
        ++cameraApplied_;
        cameraThreads_.push_back(GetCurrentThreadId());
        return S_OK;
    });
    view_ = comkit::Make<FakeDispatch>("view", &log_);
    view_->Property(invhost::view::kCamera, Variant(static_cast<IDispatch*>(camera_.Get())));
    documents_ = comkit::Make<FakeDispatch>("documents", &log_);
    // Opening only records the name and the thread. The list behind Count and Item of the
    // documents is filled by AddDocument alone, so an opened document does not turn up in it.
    documents_->Add(invhost::docs::kOpen, Kind::Call, [this](Invocation& call) {
        opened_.push_back(StringArg(call, 0));
        openedThreads_.push_back(GetCurrentThreadId());
        return S_OK;
    });

    app_->Property(invhost::app::kDocuments, Variant(static_cast<IDispatch*>(documents_.Get())));
    app_->Property(invhost::app::kActiveView, Variant(static_cast<IDispatch*>(view_.Get())));
    app_->Property(invhost::app::kEvents, Variant(static_cast<IDispatch*>(appEvents_.Get())));
    app_->Property(invhost::app::kMainWindow, Variant(0L));
    app_->Property(invhost::app::kCommandManager, Variant(static_cast<IDispatch*>(commands_.Get())));
    app_->Property(invhost::app::kLanguage, Variant(0x0409L));
    app_->Property(invhost::app::kSoftwareVersion, Variant(static_cast<IDispatch*>(version_.Get())));
    app_->Property(invhost::app::kUserInterface, Variant(static_cast<IDispatch*>(ui_.Get())));
    app_->Property(invhost::app::kReady, Variant(true));

    commands_->Property(invhost::cmd::kDefinitions, Variant(static_cast<IDispatch*>(definitions_.Get())));
    // The display name comes first and the internal name second. A definition made this way starts
    // disabled, and only this path adds to definitionOrder_; definitions from AddHostDefinition
    // are left out of that order.
    definitions_->Add(invhost::defs::kAddButton, Kind::Call, [this](Invocation& call) {
        ComPtr<FakeDispatch> def = MakeDefinition(StringArg(call, 0), StringArg(call, 1), false);
        definitionOrder_.push_back(StringArg(call, 1));
        return Return(call, def.Get());
    });
    // Index access goes through allDefinitions_ and name access through the map, so MakeDefinition
    // has to fill both.
    ServeList(*definitions_.Get(), invhost::kCount, &allDefinitions_, [this](const std::wstring& name) -> IDispatch* {
        auto found = definitionsByName_.find(name);
        return found == definitionsByName_.end() ? nullptr : found->second.Get();
    });
    categoryCollection_ = comkit::Make<FakeDispatch>("categories", &log_);
    // categories_ holds bare IDispatch pointers, so a lookup by name asks each category for its
    // internal name in turn. With two categories of the same name the first one added is found.
    ServeList(*categoryCollection_.Get(), invhost::kCount, &categories_, [this](const std::wstring& name) -> IDispatch* {
        for (const ComPtr<IDispatch>& c : categories_) {
            std::wstring internal;
            comkit::Disp(c.Get()).GetString(invhost::category::kInternalName, &internal);
            if (internal == name) return c.Get();
        }
        return nullptr;
    });
    commands_->Property(invhost::cmd::kCategories, Variant(static_cast<IDispatch*>(categoryCollection_.Get())));
    addInCollection_ = comkit::Make<FakeDispatch>("addins", &log_);
    // No name lookup is given here, so add-ins can be reached by index only.
    ServeList(*addInCollection_.Get(), invhost::kCount, &addIns_);
    app_->Property(invhost::app::kAddIns, Variant(static_cast<IDispatch*>(addInCollection_.Get())));
    ServeList(*documents_.Get(), invhost::kCount, &documentList_);

    ui_->Property(invhost::ui::kEvents, Variant(static_cast<IDispatch*>(uiEvents_.Get())));
    ui_->Property(invhost::ui::kToolbars, Variant(static_cast<IDispatch*>(toolbars_.Get())));
    // A null object stands for no active environment until SetCurrentEnvironment puts one there.
    ui_->Property(invhost::ui::kActiveEnvironment, Variant(static_cast<IDispatch*>(nullptr)));
    ui_->Property(invhost::ui::kEnvironments, Variant(static_cast<IDispatch*>(environments_.Get())));
    // Takes the internal name from the second argument and ignores the others. A toolbar made here
    // can be found by Toolbar() and by the Item handler below at once.
    toolbars_->Add(invhost::bars::kAdd, Kind::Call, [this](Invocation& call) {
        ComPtr<FakeDispatch> bar = MakeToolbar(StringArg(call, 1));
        return Return(call, bar.Get());
    });
    // Toolbars are found by name only, as toolbarsByName_ keeps no creation order that an index
    // could follow.
    toolbars_->Add(invhost::kItem, Kind::Get, [this](Invocation& call) {
        auto found = toolbarsByName_.find(StringArg(call, 0));
        if (found == toolbarsByName_.end()) return E_INVALIDARG;
        return Return(call, found->second.Get());
    });
    environments_->Add(invhost::kItem, Kind::Get, [this](Invocation& call) {
        auto found = environmentsByName_.find(StringArg(call, 0));
        if (found == environmentsByName_.end()) return E_INVALIDARG;
        return Return(call, found->second.Get());
    });

    site_ = comkit::Make<comhost::VtableFake>("site", &log_, std::vector<IID>{});
    record_ = comkit::Make<comhost::VtableFake>("record", &log_, std::vector<IID>{invhost::kAddInRecordIid});
    // The callers of the site and the record go by vtable position, so each handler's signature
    // has to match what is called at that position. The result is read at call time, which lets a
    // test change siteApplicationResult after construction; on a failure the out pointer is left
    // untouched.
    site_->On<invhost::kSiteApplication>([this](IUnknown** application) -> HRESULT {
        if (FAILED(siteApplicationResult)) return siteApplicationResult;
        *application = app_->Identity();
        (*application)->AddRef();
        return S_OK;
    });
    // The record is passed with an added reference, which the caller has to release, as for the
    // application above.
    site_->On<invhost::kSiteAddIn>([this](IUnknown** record) -> HRESULT {
        *record = record_->Interface();
        (*record)->AddRef();
        return S_OK;
    });
    // Flags are kept in call order with their raw VARIANT_BOOL values, where true is -1 and not 1.
    record_->On<invhost::kRecordFlag>([this](VARIANT_BOOL flag) -> HRESULT {
        recordFlags.push_back(flag);
        return S_OK;
    });
    record_->On<invhost::kRecordNoArgument>([this]() -> HRESULT {
        ++recordNoArgument;
        return S_OK;
    });
}

// Members are destroyed in reverse order of declaration, so log_, the first of the private ones,
// outlives the members whose objects hold its address. Moving it down in the class would break
// that.
FakeInventor::~FakeInventor() = default;

// The setters write the same property ids the constructor filled, and none of them fires an event.
void FakeInventor::SetVersion(LONG version) { version_->Property(invhost::kVersionNumber, Variant(static_cast<long>(version))); }
void FakeInventor::SetLanguage(LONG language) { app_->Property(invhost::app::kLanguage, Variant(static_cast<long>(language))); }
// Changes the flag only; a test that also wants the ready event calls Ready().
void FakeInventor::SetReady(bool ready) { app_->Property(invhost::app::kReady, Variant(ready)); }
void FakeInventor::SetMainWindow(LONG window) { app_->Property(invhost::app::kMainWindow, Variant(static_cast<long>(window))); }

// Used both for buttons created by a client and for definitions the host already has. A second
// definition with the same internal name replaces the first in the name map, while allDefinitions_
// keeps both: two calls with one name give a Count of 2, and the name leads to the newer one.
ComPtr<FakeDispatch> FakeInventor::MakeDefinition(const std::wstring& display, const std::wstring& internal, bool enabled) {
    // Answers three interface ids with the same object, so it does not matter which of them a
    // client asks for.
    ComPtr<FakeDispatch> def = ComPtr<FakeDispatch>::Adopt(new FakeAs(
        "def." + Narrow(internal), &log_, {invhost::kDefinitionAIid, invhost::kDefinitionBIid, invhost::kDefinitionCIid}));
    // Ties the name "Type" to the fake's own DISPID; the property in the next step supplies the
    // value under that id.
    def->Named(L"Type", kTypeId);
    def->Property(kTypeId, Variant(static_cast<long>(invhost::kTypeDefinitionC)));
    def->AddEvents(invhost::kButtonEventsIid, "ButtonDefinitionEvents");
    def->Property(invhost::def::kEnabled, Variant(enabled));
    def->Property(invhost::def::kInternalName, Variant(internal));
    def->Property(invhost::def::kDisplayName, Variant(display));
    // Running a definition's command: its clients get their execute event, as for a click.
    FakeDispatch* self = def.Get();
    // The handler captures a bare pointer, since a counted one would make the definition hold
    // itself and never be freed. The local reference keeps it alive while its clients run, even if
    // one of them lets go of it. The enabled state is not looked at, and the clients' results are
    // dropped.
    def->Add(invhost::def::kExecute, Kind::Call, [self](Invocation&) {
        ComPtr<FakeDispatch> keep(self);
        self->FireDispatch(invhost::kButtonEventsIid, invhost::kOnExecute, {Variant(0L)});
        return S_OK;
    });
    definitionsByName_[internal] = def;
    allDefinitions_.push_back(def.Get());
    return def;
}

// The reference stays valid after the temporary pointer is gone because the definition's
// containers hold it.
comhost::FakeDispatch& FakeInventor::AddHostDefinition(const std::wstring& internalName, const std::wstring& displayName,
                                                       bool enabled) {
    return *MakeDefinition(displayName, internalName, enabled).Get();
}

std::vector<comhost::Record> FakeInventor::DefinitionRecords() const {
    std::vector<comhost::Record> out;
    // The collection also records reads such as Count and Item, so only the creation calls are
    // picked out, in the order they came.
    for (const comhost::Record& r : definitions_->Records())
        if (r.id == invhost::defs::kAddButton) out.push_back(r);
    return out;
}

comhost::FakeDispatch* FakeInventor::Definition(const std::wstring& internalName) {
    auto found = definitionsByName_.find(internalName);
    return found == definitionsByName_.end() ? nullptr : found->second.Get();
}

// Makes the toolbar and its controls collection together. Calling it again for a name replaces the
// toolbar object, but the lists kept under that name stay, so the new toolbar shows the old
// controls.
ComPtr<FakeDispatch> FakeInventor::MakeToolbar(const std::wstring& internalName) {
    ComPtr<FakeDispatch> bar = ComPtr<FakeDispatch>::Adopt(new FakeAs("bar." + Narrow(internalName), &log_, {invhost::kToolbarIid}));
    ComPtr<FakeDispatch> controls = comkit::Make<FakeDispatch>("controls." + Narrow(internalName), &log_);
    // The name is captured by value because the parameter is a reference that may not live as long
    // as the handler.
    controls->Add(invhost::kAddControl, Kind::Call, [this, internalName](Invocation& call) {
        ComPtr<IDispatch> def;
        if (!call.args.empty()) Variant(*call.args[0]).ToDispatch(&def);
        std::wstring name;
        comkit::Disp(def.Get()).GetString(invhost::def::kInternalName, &name);
        // controls_ notes only what a client added through this call, while toolbarControls_ also
        // holds what a test put there with AddToolbarControl. Controls() reads the first, the
        // collection serves the second.
        controls_[internalName].push_back(name);
        AddToolbarControl(internalName, name);
        // Success with a null object: the caller gets no control back, though the new one is in
        // the list.
        return Return(call, nullptr);
    });
    // The subscript creates an empty list when there is none. A std::map does not move its
    // elements when others are added, so the address given to ServeList stays good.
    ServeList(*controls.Get(), invhost::kCount, &toolbarControls_[internalName]);
    bar->Property(invhost::bar::kControls, Variant(static_cast<IDispatch*>(controls.Get())));
    bar->Property(invhost::bar::kInternalName, Variant(internalName));
    bar->Property(invhost::bar::kVisible, Variant(true));
    bar->Named(L"Type", kTypeId);
    bar->Property(kTypeId, Variant(static_cast<long>(invhost::bar::kType)));
    toolbarsByName_[internalName] = bar;
    return bar;
}

void FakeInventor::AddToolbar(const std::wstring& internalName) { MakeToolbar(internalName); }

// The toolbar is made first when it is missing. An unknown definition is no error: the control is
// added all the same, with a null object as its definition, which lets a test show a client such a
// control.
void FakeInventor::AddToolbarControl(const std::wstring& toolbar, const std::wstring& definition) {
    if (!Toolbar(toolbar)) MakeToolbar(toolbar);
    ComPtr<FakeDispatch> control = comkit::Make<FakeDispatch>("control." + Narrow(definition), &log_);
    control->Property(invhost::kControlDefinition, Variant(static_cast<IDispatch*>(Definition(definition))));
    toolbarControls_[toolbar].push_back(control.Get());
}

comhost::FakeDispatch& FakeInventor::AddCategory(const std::wstring& internalName, const std::wstring& displayName) {
    ComPtr<FakeDispatch> category = comkit::Make<FakeDispatch>("category." + Narrow(internalName), &log_);
    category->Property(invhost::category::kInternalName, Variant(internalName));
    category->Property(invhost::category::kDisplayName, Variant(displayName));
    // AddCategoryMember uses the same map entry, so members may be added before or after the
    // category itself. The pointer stays valid as the map grows.
    std::vector<ComPtr<IDispatch>>* members = &categoryMembers_[internalName];
    ServeList(*category.Get(), invhost::category::kCount, members);
    categories_.push_back(category.Get());
    return *category.Get();
}

void FakeInventor::AddCategoryMember(const std::wstring& category, IDispatch* member) {
    categoryMembers_[category].push_back(member);
}

void FakeInventor::AddAddIn(const std::wstring& classId, bool activated) {
    ComPtr<FakeDispatch> addIn = comkit::Make<FakeDispatch>("addin." + Narrow(classId), &log_);
    addIn->Property(invhost::addin::kClassId, Variant(classId));
    addIn->Property(invhost::addin::kActivated, Variant(activated));
    addIns_.push_back(addIn.Get());
}

// Every document logs under the same name, so log lines alone do not tell two of them apart; the
// full file name does.
void FakeInventor::AddDocument(const std::wstring& fullName) {
    ComPtr<FakeDispatch> document = comkit::Make<FakeDispatch>("document", &log_);
    document->Property(invhost::document::kFullFileName, Variant(fullName));
    documentList_.push_back(document.Get());
}

comhost::FakeDispatch* FakeInventor::Toolbar(const std::wstring& internalName) {
    auto found = toolbarsByName_.find(internalName);
    return found == toolbarsByName_.end() ? nullptr : found->second.Get();
}

// Looks up with find, since a subscript would add an entry and is not possible in a const method.
// A toolbar without added controls and an unknown one both give an empty list.
std::vector<std::wstring> FakeInventor::Controls(const std::wstring& toolbar) const {
    auto found = controls_.find(toolbar);
    return found == controls_.end() ? std::vector<std::wstring>() : found->second;
}

// Adding an environment again under the same name makes a new object but appends to the toolbar
// list already kept for that name.
comhost::FakeDispatch& FakeInventor::AddEnvironment(const std::wstring& internalName, const std::wstring& displayName,
                                                    const std::vector<std::wstring>& toolbars) {
    ComPtr<FakeDispatch> env = comkit::Make<FakeDispatch>("env." + Narrow(internalName), &log_);
    env->Property(invhost::env::kInternalName, Variant(internalName));
    env->Property(invhost::env::kDisplayName, Variant(displayName));
    ComPtr<FakeDispatch> list = comkit::Make<FakeDispatch>("envbars." + Narrow(internalName), &log_);
    for (const std::wstring& t : toolbars) {
        // A toolbar not known yet is made here, so the list never gets a null entry from this
        // loop.
        if (!Toolbar(t)) MakeToolbar(t);
        environmentToolbars_[internalName].push_back(Toolbar(t));
    }
    // Count and Item look the list up by name at each call, so toolbars added by a client show up
    // in the next count.
    list->Add(invhost::kCount, Kind::Get, [this, internalName](Invocation& call) {
        if (call.result) {
            VariantInit(call.result);
            V_VT(call.result) = VT_I4;
            V_I4(call.result) = static_cast<LONG>(environmentToolbars_[internalName].size());
        }
        return S_OK;
    });
    // Index access only. A missing argument leaves the index at 0 and is refused.
    list->Add(invhost::kItem, Kind::Get, [this, internalName](Invocation& call) {
        LONG index = 0;
        if (!call.args.empty()) Variant(*call.args[0]).ToLong(&index);
        auto& bars = environmentToolbars_[internalName];
        if (index < 1 || index > static_cast<LONG>(bars.size())) return E_INVALIDARG;
        return Return(call, bars[static_cast<size_t>(index - 1)].Get());
    });
    list->Add(invhost::kAddToolbar, Kind::Call, [this, internalName](Invocation& call) {
        ComPtr<IDispatch> bar;
        if (!call.args.empty()) Variant(*call.args[0]).ToDispatch(&bar);
        std::wstring name;
        comkit::Disp(bar.Get()).GetString(invhost::bar::kInternalName, &name);
        // The name goes into a separate record for AddedToolbars(), so toolbars named at creation
        // are not mistaken for added ones; the object itself joins the served list.
        addedToolbars_[internalName].push_back(name);
        environmentToolbars_[internalName].push_back(bar);
        return S_OK;
    });
    env->Property(invhost::env::kToolbars, Variant(static_cast<IDispatch*>(list.Get())));
    environmentsByName_[internalName] = env;
    return *env.Get();
}

// An unknown name sets a null object, which leaves no environment active. No event is fired; that
// takes a separate EnvironmentEvent.
void FakeInventor::SetCurrentEnvironment(const std::wstring& internalName) {
    auto found = environmentsByName_.find(internalName);
    ui_->Property(invhost::ui::kActiveEnvironment,
             Variant(static_cast<IDispatch*>(found == environmentsByName_.end() ? nullptr : found->second.Get())));
}

std::vector<std::wstring> FakeInventor::AddedToolbars(const std::wstring& environment) const {
    auto found = addedToolbars_.find(environment);
    return found == addedToolbars_.end() ? std::vector<std::wstring>() : found->second;
}

LONG FakeInventor::CameraOrientation() const {
    LONG value = 0;
    camera_->Value(invhost::camera::kOrientation).ToLong(&value);
    return value;
}

// The sinks write the handling code into a local through the reference, so it can be read once
// FireDispatch has returned their results. With several sinks only the first result is reported,
// but each had the chance to write the code.
FakeInventor::Fired FakeInventor::Ready(LONG timing) {
    LONG code = 0;
    std::vector<HRESULT> results = appEvents_->FireDispatch(
        invhost::kApplicationEventsIid, invhost::appevents::kReady, {Variant(static_cast<long>(timing)), Variant(), Variant::Ref(&code)});
    return {results.empty() ? E_UNEXPECTED : results[0], code};
}

// The two argument lists differ in length: kPollA has four arguments and any other id five. In
// both the timing is second and the handling code last.
FakeInventor::Fired FakeInventor::AppPoll(DISPID id, LONG timing) {
    LONG code = 0;
    std::vector<HRESULT> results;
    if (id == invhost::appevents::kPollA)
        results = appEvents_->FireDispatch(invhost::kApplicationEventsIid, id,
                                           {Variant(), Variant(static_cast<long>(timing)), Variant(), Variant::Ref(&code)});
    else
        results = appEvents_->FireDispatch(invhost::kApplicationEventsIid, id,
                                           {Variant(), Variant(static_cast<long>(timing)), Variant(), Variant(), Variant::Ref(&code)});
    return {results.empty() ? E_UNEXPECTED : results[0], code};
}

// Without withOut the last argument is an empty variant, so no sink can reach the code and it
// comes back as 0.
FakeInventor::Fired FakeInventor::AppEvent(DISPID id, bool withOut) {
    LONG code = 0;
    std::vector<HRESULT> results = appEvents_->FireDispatch(
        invhost::kApplicationEventsIid, id, {Variant(), Variant(), withOut ? Variant::Ref(&code) : Variant()});
    return {results.empty() ? E_UNEXPECTED : results[0], code};
}

HRESULT FakeInventor::UnhandledUiEvent() {
    std::vector<HRESULT> results =
        uiEvents_->FireDispatch(invhost::kUserInterfaceEventsIid, invhost::uievents::kUnhandled, {Variant(), Variant(), Variant()});
    return results.empty() ? E_UNEXPECTED : results[0];
}

// The caller passes the address of the same variable that args refers to; it is read only after
// the sinks have run.
FakeInventor::Fired FakeInventor::FireUi(DISPID id, comkit::Args args, LONG* code) {
    std::vector<HRESULT> results = uiEvents_->FireDispatch(invhost::kUserInterfaceEventsIid, id, args);
    return {results.empty() ? E_UNEXPECTED : results[0], *code};
}

// An environment name that is not known sends a null object and still fires the event.
FakeInventor::Fired FakeInventor::EnvironmentEvent(const std::wstring& environment, LONG kind, LONG timing) {
    LONG code = 0;
    auto found = environmentsByName_.find(environment);
    IDispatch* env = found == environmentsByName_.end() ? nullptr : found->second.Get();
    return FireUi(invhost::uievents::kEnvironment,
                  {Variant(env), Variant(static_cast<long>(kind)), Variant(static_cast<long>(timing)), Variant(), Variant::Ref(&code)},
                  &code);
}

FakeInventor::Fired FakeInventor::EnvironmentEventWithoutObject(LONG timing) {
    LONG code = 0;
    return FireUi(invhost::uievents::kEnvironment,
                  {Variant(static_cast<IDispatch*>(nullptr)), Variant(static_cast<long>(invhost::uievents::kKindA)),
                   Variant(static_cast<long>(timing)), Variant(), Variant::Ref(&code)},
                  &code);
}

// Missing toolbars are made first, so each name given has an object in the collection and Count
// equals the number of names.
HRESULT FakeInventor::ToolbarsReady(const std::vector<std::wstring>& toolbars) {
    ComPtr<FakeDispatch> collection = comkit::Make<FakeDispatch>("objects", &log_);
    std::vector<ComPtr<IDispatch>> items;
    for (const std::wstring& t : toolbars) {
        if (!Toolbar(t)) MakeToolbar(t);
        items.push_back(Toolbar(t));
    }
    collection->Property(invhost::kCount, Variant(static_cast<long>(items.size())));
    // The items are captured by value, because the vector is local and a sink may keep the
    // collection after this method has returned.
    collection->Add(invhost::kItem, Kind::Get, [items](Invocation& call) {
        LONG index = 0;
        if (!call.args.empty()) Variant(*call.args[0]).ToLong(&index);
        if (index < 1 || index > static_cast<LONG>(items.size())) return E_INVALIDARG;
        return Return(call, items[static_cast<size_t>(index - 1)].Get());
    });
    std::vector<HRESULT> results = uiEvents_->FireDispatch(invhost::kUserInterfaceEventsIid, invhost::uievents::kToolbarsReady,
                                                           {Variant(static_cast<IDispatch*>(collection.Get())), Variant()});
    return results.empty() ? E_UNEXPECTED : results[0];
}

// Fires the event directly, without going through the definition's execute call, so the sink's own
// result comes back. E_INVALIDARG means there is no such definition, E_UNEXPECTED that nobody
// listens to it. A disabled definition fires as well.
HRESULT FakeInventor::Click(const std::wstring& internalName) {
    FakeDispatch* def = Definition(internalName);
    if (!def) return E_INVALIDARG;
    std::vector<HRESULT> results = def->FireDispatch(invhost::kButtonEventsIid, invhost::kOnExecute, {Variant(0L)});
    return results.empty() ? E_UNEXPECTED : results[0];
}

size_t FakeInventor::AppSinks() const { return appEvents_->SinkCount(invhost::kApplicationEventsIid); }
size_t FakeInventor::UserInterfaceSinks() const { return uiEvents_->SinkCount(invhost::kUserInterfaceEventsIid); }
// An unknown definition counts as 0, the same as one without sinks.
size_t FakeInventor::ButtonSinks(const std::wstring& internalName) {
    FakeDispatch* def = Definition(internalName);
    return def ? def->SinkCount(invhost::kButtonEventsIid) : 0;
}
