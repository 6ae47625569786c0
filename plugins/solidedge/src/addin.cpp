/*
 * Implements the COM object through which the host connects the add-in, hands it each environment
 * and disconnects it. Connecting creates the CSEApp that is attached to the application and the
 * add-in instance; each environment then gets the command-bar and menu commands, and disconnecting
 * detaches and drops the CSEApp. The helpers throw on failure, and Guard encloses the host's calls
 * so that their errors end there. Identity and lifetime lie in the Inner object, which lets
 * another object aggregate this one.
 */
#include "addin.h"
#include <new>
#include <string>
#include "comkit/bstr.h"
#include "comkit/dispatch.h"
#include "comkit/guard.h"
#include "comkit/object.h"
#include "comkit/safearray.h"
#include "processwide.h"
#include "resource.h"
#include "seapp.h"
#include "sehost.h"

namespace {

// Holds no reference. It is set on connect and cleared on disconnect or destruction, in both cases
// just when it still points to the object concerned.
CSEAddin* g_connected = nullptr;

// The bar commands have the ids 0 to 7 and the menu commands go on at 8, so raising this count
// means moving the menu ids.
const LONG kBarCommands = 8;
const LONG kHostValue = 61;

// The menu commands (ids 8 to 12): the command's name, then its three texts.
struct MenuCommand {
    LONG id;
    const wchar_t* text;
};
const MenuCommand kMenuCommands[] = {
    {8, L"NextConfiguration\n\\Next Configuration\nLoad next button mapping configuration\nNext Configuration"},
    {9, L"PreviousConfiguration\nPrevious Configuration\nLoad previous button mapping configuration\nPrevious Configuration"},
    {10, L"ImportSettings\n\\Import...\nImport the add-in settings from a file\nImport Settings"},
    {11, L"ExportSettings\nExport...\nExport the add-in settings to a file\nExport Settings"},
    {12, L"Properties\n\\Properties...\nDisplay the Marovin Add-in Properties\nSteerline Properties"},
};

// The command-bar pictures by host generation.
const LONG kBitmaps[4] = {IDB_BAR_SMALL, IDB_BAR_SMALL_MONO, IDB_BAR_LARGE, IDB_BAR_LARGE_MONO};
const LONG kOldBitmaps[4] = {IDB_OLD_BAR_SMALL, IDB_OLD_BAR_SMALL_MONO, IDB_OLD_BAR_LARGE, IDB_OLD_BAR_LARGE_MONO};

// The host hands over a reference with each created control, and the add-in keeps none. After a
// call that created nothing the pointer is still null.
void ReleaseCreated(IDispatch* created) {
    if (created) created->Release();
}

}  // namespace

CSEAddin* ConnectedAddIn() { return g_connected; }

// Without an outer object, outer_ points to the object's own inner_, so the same delegation serves
// both cases. The module lock lasts until the destructor.
CSEAddin::CSEAddin(IUnknown* outer) : outer_(outer ? outer : &inner_) {
    inner_.self = this;
    comkit::LockModule();
}

CSEAddin::~CSEAddin() {
    if (g_connected == this) g_connected = nullptr;
    comkit::UnlockModule();
}

HRESULT CSEAddin::Create(IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // COM rule: an aggregating object must ask for IUnknown at creation, because that is the
    // pointer it controls the inner object's lifetime with.
    if (outer && !IsEqualIID(iid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    CSEAddin* object = new (std::nothrow) CSEAddin(outer);
    if (!object) return E_OUTOFMEMORY;
    HRESULT hr = object->inner_.QueryInterface(iid, out);
    // Gives up the creator's own reference. After a successful QueryInterface the caller's
    // reference remains; after a failed one this deletes the object.
    object->inner_.Release();
    return hr;
}

HRESULT STDMETHODCALLTYPE CSEAddin::Inner::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(iid, IID_IUnknown)) *out = static_cast<IUnknown*>(this);
    else if (IsEqualIID(iid, IID_ISeHostAddIn)) *out = static_cast<ISeHostAddIn*>(self);
    else if (IsEqualIID(iid, IID_ISupportErrorInfo)) *out = static_cast<ISupportErrorInfo*>(self);
    else return E_NOINTERFACE;
    // Counted through the pointer handed out: under aggregation, interfaces other than the inner
    // IUnknown have to count on the outer object.
    static_cast<IUnknown*>(*out)->AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE CSEAddin::Inner::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&self->refs_)); }

ULONG STDMETHODCALLTYPE CSEAddin::Inner::Release() {
    LONG left = InterlockedDecrement(&self->refs_);
    // Inner is part of the object deleted here, so the result comes from the local copy and no
    // member is touched afterwards.
    if (left == 0) delete self;
    return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE CSEAddin::InterfaceSupportsErrorInfo(REFIID iid) {
    return IsEqualIID(iid, sehost::kAddInObjectIid) ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CSEAddin::OnHostConnect(IDispatch* application, LONG, IUnknown* addInInstance) {
    return comkit::Guard([&]() -> HRESULT {
        SetResourceInstance(comkit::ThisModule());
        g_connected = this;
        // A second connect without a disconnect in between lets go of the earlier application
        // object first.
        if (app_) {
            app_->DetachSinks();
            app_.Reset();
        }
        app_ = comkit::ComPtr<CSEApp>::Adopt(new (std::nothrow) CSEApp());
        if (!app_) return E_OUTOFMEMORY;
        app_->AttachApplication(application, true);
        HRESULT hr = app_->AttachInstance(addInInstance, true);
        // Sent after a successful attach alone; its own result does not change the answer to the
        // host.
        if (SUCCEEDED(hr)) sehost::SetValue(HostAddIn(), kHostValue);
        return hr;
    });
}

HRESULT STDMETHODCALLTYPE CSEAddin::OnEnvironmentConnect(BSTR environmentCategory, IDispatch* environment,
                                                         VARIANT_BOOL firstTime) {
    return comkit::Guard([&] { AddEnvironmentCommands(environmentCategory, environment, firstTime == VARIANT_TRUE); });
}

// The commands are registered first, and a failure up to there throws and adds nothing more. The
// results of adding single buttons and menu entries are ignored, so one refusal does not stop the
// others.
void CSEAddin::AddEnvironmentCommands(BSTR category, IDispatch* environment, bool firstTime) {
    std::wstring name;
    LoadResourceString(IDS_CATEGORY_NAME, &name);
    comkit::Bstr categoryName(name);
    comkit::SafeArray commands = comkit::SafeArray::Vector(VT_BSTR, kBarCommands);
    comkit::SafeArray ids = comkit::SafeArray::Vector(VT_I4, kBarCommands);
    if (!commands || !ids) throw std::bad_alloc();
    for (LONG i = 0; i < kBarCommands; ++i) {
        std::wstring text;
        // The string resources must be numbered consecutively in command order: command 3 takes
        // its text from IDS_COMMAND_FIRST + 3.
        LoadResourceString(IDS_COMMAND_FIRST + static_cast<UINT>(i), &text);
        comkit::ThrowIfFailed(commands.Put(i, text.c_str()));
        comkit::ThrowIfFailed(ids.Put(i, i));
    }

    IUnknown* addIn = HostAddIn();
    const double version = app_ ? app_->hostVersion : 0;
    // Without an application object the version counts as 0, which selects the old pictures, as
    // any version below 12 does.
    comkit::ThrowIfFailed(sehost::AddCommands(addIn, ResourceInstance(), category, categoryName.Get(),
                                              version >= 12 ? kBitmaps : kOldBitmaps, kBarCommands, commands.Ref(),
                                              ids.Ref()));
    // Buttons and the bar's visibility are set up on the first connection of an environment; the
    // commands and menu entries are added on every one.
    if (firstTime) {
        for (LONG i = 0; i < kBarCommands; ++i) {
            IDispatch* button = nullptr;
            sehost::AddBarButton(addIn, category, categoryName.Get(), i, &button);
            ReleaseCreated(button);
        }
        comkit::ComPtr<IDispatch> env;
        if (environment) environment->QueryInterface(IID_IDispatch, env.OutVoid());
        if (env) {
            // The add-in's bar is shown in the environment the user is in.
            std::wstring active;
            comkit::Disp(HostApplication()).GetString(sehost::app::kActiveEnvironment, &active);
            if (active == comkit::DispOrThrow(env.Get()).GetString(sehost::env::kName)) {
                comkit::ComPtr<IDispatch> bars = comkit::DispOrThrow(env.Get()).GetDispatch(sehost::env::kCommandBars);
                comkit::ComPtr<IDispatch> bar;
                comkit::ThrowIfFailed(
                    comkit::DispOrThrow(bars.Get()).Call(sehost::env::kBarsItem, {categoryName}).ToDispatch(&bar));
                comkit::DispOrThrow(bar.Get()).Put(sehost::env::kBarVisible, 1);
            }
        }
    }
    for (const MenuCommand& m : kMenuCommands) {
        IDispatch* created = nullptr;
        comkit::Bstr text(m.text);
        sehost::AddMenuCommand(addIn, category, text.Get(), m.id, &created);
        ReleaseCreated(created);
    }
}

HRESULT STDMETHODCALLTYPE CSEAddin::OnHostDisconnect(LONG) {
    return comkit::Guard([&]() -> HRESULT {
        if (app_) {
            app_->DetachSinks();
            app_.Reset();
        }
        // Another instance may have connected since, and its pointer must stay.
        if (g_connected == this) g_connected = nullptr;
        return S_OK;
    });
}
