/*
 * Turns host events into calls on the add-in object. OnEvent picks the event by its id; the event
 * classes read its arguments through HandlingCodeOf and LongOf and leave the real work to the
 * owner. Where an event is answered with a handling code, the code is written before timing or
 * kind is tested, so events that lead to no action are answered too. A missing code argument ends
 * such an event with E_POINTER before the owner is called.
 */
#include "sinks.h"
#include "comkit/dispatch.h"
#include "inventor.h"
#include "invhost.h"

// Returns the address of the host's own storage, so that writing through it answers the event. It
// accepts a reference to a LONG, or a reference to a VARIANT that already holds a VT_I4. A VT_I4
// passed by value gives null, because nothing written there would reach the host.
LONG* HandlingCodeOf(VARIANT* argument) {
    if (!argument) return nullptr;
    if (V_VT(argument) == (VT_BYREF | VT_I4)) return V_I4REF(argument);
    if (V_VT(argument) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(argument) &&
        V_VT(V_VARIANTREF(argument)) == VT_I4)
        return &V_I4(V_VARIANTREF(argument));
    return nullptr;
}

LONG LongOf(VARIANT* argument) {
    if (!argument) return 0;
    comkit::Variant value(*argument);
    // VariantCopyInd follows the reference, so the conversion below works on a copy and the host's
    // variable stays as it was. A value that cannot be converted ends as 0, just like a missing
    // one, so callers cannot tell the two from a real 0.
    if (value.Type() & VT_BYREF) {
        VARIANT copy;
        VariantInit(&copy);
        if (FAILED(VariantCopyInd(&copy, argument))) return 0;
        value = comkit::Variant::Adopt(&copy);
    }
    if (FAILED(value.ChangeType(VT_I4))) return 0;
    return V_I4(value.Get());
}

namespace {

void SetHandlingCode(LONG* code) { *code = invhost::kHandlingCode; }

}  // namespace

// --- button definitions

CKvoButtonSink::CKvoButtonSink(LONG id, CKvoInventor* owner)
    : comkit::DispatchSink(invhost::kButtonEventsIid, kNotAdvised), m_id(id), m_owner(owner) {}

HRESULT CKvoButtonSink::OnEvent(DISPID id, DISPPARAMS*, VARIANT*) {
    // The command's result is dropped; the host gets S_OK whether or not the command succeeded.
    if (id == invhost::kOnExecute && m_owner) m_owner->ExecuteCommand(m_id);
    return S_OK;
}

// --- owner of the event classes

COwnedEvents::COwnedEvents(REFIID events, REFIID own) : comkit::DispatchSink(events, kNotAdvised), m_own(own) {}

void COwnedEvents::SetOwner(CKvoInventor* owner) {
    m_owner = owner;
    // This counted reference keeps the object behind the plain m_owner alive. On SetOwner(nullptr)
    // m_owner is cleared first, so it is already null if this release destroys the add-in object.
    m_ownerRef = owner ? owner->Identity() : nullptr;
}

CKvoInventor* COwnedEvents::Owner() const { return m_owner; }

HRESULT COwnedEvents::QueryOther(REFIID iid, void** out) {
    // The class's own interface id is answered with the same dispatch pointer; other ids go on to
    // the base class.
    if (IsEqualIID(iid, m_own)) {
        *out = static_cast<IDispatch*>(this);
        return S_OK;
    }
    return comkit::DispatchSink::QueryOther(iid, out);
}

// --- user-interface events

CUserEvents::CUserEvents() : COwnedEvents(invhost::kUserInterfaceEventsIid, IID_IUserEvents) {}

HRESULT CUserEvents::OnEvent(DISPID id, DISPPARAMS* params, VARIANT*) {
    switch (id) {
    case invhost::uievents::kUnhandled:
        return E_NOTIMPL;
    case invhost::uievents::kToolbarsReady:
        return OnToolbars(params);
    case invhost::uievents::kEnvironment:
        return OnEnvironment(params);
    default:
        return S_OK;
    }
}

HRESULT CUserEvents::OnEnvironment(DISPPARAMS* params) {
    LONG* code = HandlingCodeOf(ArgAt(params, 4));
    VARIANT* object = ArgAt(params, 0);
    comkit::ComPtr<IDispatch> environment;
    if (object) comkit::Variant(*object).ToDispatch(&environment);
    if (!code || !environment) return E_POINTER;
    // Comes before the kind is tested, so environments of other kinds get their handling code as
    // well.
    SetHandlingCode(code);
    const LONG kind = LongOf(ArgAt(params, 1));
    if (kind != invhost::uievents::kKindA && kind != invhost::uievents::kKindB) return S_OK;
    CKvoInventor* owner = Owner();
    const LONG timing = LongOf(ArgAt(params, 2));
    comkit::Disp env(environment.Get());
    if (timing == invhost::kBefore) {
        comkit::ComPtr<IDispatch> toolbars;
        env.GetDispatch(invhost::env::kToolbars, &toolbars);
        if (!toolbars) return S_OK;
        comkit::Disp list(toolbars.Get());
        LONG count = 0;
        list.GetLong(invhost::kCount, &count);
        // Host collections count from 1. Finding the add-in's toolbar ends the handler, so an
        // environment that already lists it does not get it a second time.
        for (LONG i = 1; i <= count; ++i) {
            comkit::ComPtr<IDispatch> toolbar;
            list.GetDispatch(invhost::kItem, &toolbar, {comkit::Variant(static_cast<long>(i))});
            std::wstring name;
            comkit::Disp(toolbar.Get()).GetString(invhost::bar::kInternalName, &name);
            if (name == CKvoInventor::kToolbarName) return S_OK;
        }
        // Reached only when no toolbar in the list had the add-in's name.
        if (owner && owner->Toolbar()) list.Call(invhost::kAddToolbar, {comkit::Variant(owner->Toolbar())});
    } else if (timing == invhost::kAfter) {
        std::wstring internal, display;
        env.GetString(invhost::env::kInternalName, &internal);
        env.GetString(invhost::env::kDisplayName, &display);
        if (owner) owner->OnEnvironmentChanged(internal, display);
    }
    return S_OK;
}

HRESULT CUserEvents::OnToolbars(DISPPARAMS* params) {
    VARIANT* argument = ArgAt(params, 0);
    comkit::ComPtr<IDispatch> collection;
    if (argument) comkit::Variant(*argument).ToDispatch(&collection);
    CKvoInventor* owner = Owner();
    comkit::Disp list(collection.Get());
    LONG count = 0;
    list.GetLong(invhost::kCount, &count);
    for (LONG i = 1; i <= count; ++i) {
        comkit::ComPtr<IDispatch> item;
        list.GetDispatch(invhost::kItem, &item, {comkit::Variant(static_cast<long>(i))});
        LONG type = 0;
        comkit::Disp(item.Get()).GetLongByName(L"Type", &type);
        // Only items of the toolbar type are asked for the toolbar interface; one that refuses it
        // is skipped and the walk goes on.
        if (type != invhost::bar::kType) continue;
        comkit::ComPtr<IDispatch> toolbar;
        if (!item || FAILED(item->QueryInterface(invhost::kToolbarIid, toolbar.OutVoid())) || !toolbar) continue;
        std::wstring name;
        comkit::Disp(toolbar.Get()).GetString(invhost::bar::kInternalName, &name);
        if (name == CKvoInventor::kToolbarName && owner) owner->AddOwnControls(toolbar.Get());
    }
    return S_OK;
}

// --- application events

CAppEvents::CAppEvents() : COwnedEvents(invhost::kApplicationEventsIid, IID_IAppEvents) {}

HRESULT CAppEvents::OnEvent(DISPID id, DISPPARAMS* params, VARIANT*) {
    CKvoInventor* owner = Owner();
    switch (id) {
    case invhost::appevents::kReady: {
        LONG* code = HandlingCodeOf(ArgAt(params, 2));
        if (!code) return E_POINTER;
        SetHandlingCode(code);
        // Both phases get the handling code, but only the one after the change starts the deferred
        // initialisation.
        if (LongOf(ArgAt(params, 0)) == invhost::kAfter && owner) owner->InitializeDeferred();
        return S_OK;
    }
    case invhost::appevents::kPollA:
    case invhost::appevents::kPollB: {
        // The second poll event carries its handling code one place later, at 4 instead of 3. The
        // argument only has to be present: nothing is written to it.
        const UINT last = id == invhost::appevents::kPollA ? 3 : 4;
        if (!HandlingCodeOf(ArgAt(params, last))) return E_POINTER;
        if (LongOf(ArgAt(params, 1)) != invhost::kAfter) return S_OK;
        if (!owner) return E_FAIL;
        // Only hosts below kNewerHosts are polled for their environment here.
        if (owner->HostVersion() < invhost::kNewerHosts) owner->ReadCurrentEnvironment();
        return S_OK;
    }
    case 0x3000610: case 0x3000611: case 0x3000612: case 0x3000613: case 0x3000614:
    case 0x3000615: case 0x300061A: case 0x300061C: case 0x300061D: {
        // The test for 0 must come first: cArgs is unsigned, so 0 - 1 would wrap to 4294967295.
        // With 3 arguments the code is looked for at index 2.
        if (!params->cArgs || !HandlingCodeOf(ArgAt(params, params->cArgs - 1))) return E_POINTER;
        return E_NOTIMPL;
    }
    default:
        return S_OK;
    }
}
