/*
 * Joins the add-in object to the host, takes that joining apart again, and keeps the map of
 * documents whose events are followed. AttachApplication has to run before AttachInstance, because
 * the version check reads its text from the application object stored by the first. DetachSinks
 * ends the driver link, the mapping dialog and the event sinks, while the banner, the commands and
 * the document map stay until the destructor. The remaining methods translate host texts into
 * numbers, track the menu loop, or pass requests to the driver link when there is one.
 */
#include "seapp.h"
#include <stdlib.h>
#include <wchar.h>
#include "comkit/comerror.h"
#include "comkit/dispatch.h"
#include "dlginit.h"
#include "mapping.h"
#include "processwide.h"
#include "seappevents.h"
#include "sedocument.h"
#include "sehost.h"
#include "uiseams/uiseams.h"
#include "vlnobj.h"

namespace {

const double kOldestHost = 9.0;
const wchar_t kTooOld[] = L"This Marovin add-in is for Solid Edge V9 or higher. Now exiting...";
const wchar_t kCaption[] = L"Steerline";

// The object's identity, by which the document map knows a document.
comkit::ComPtr<IUnknown> DocumentKey(IUnknown* object) {
    // COM answers a query for IUnknown with the same pointer for the same object, whichever
    // interface was used to ask, so two interface pointers to one document give one key. A null
    // object gives a null key.
    comkit::ComPtr<IUnknown> identity;
    if (object) object->QueryInterface(IID_IUnknown, identity.OutVoid());
    return identity;
}

}  // namespace

// Defined here and not in the header because the unique_ptr members need the complete types, which
// the header only forward-declares.
CSEApp::CSEApp() = default;

CSEApp::~CSEApp() {
    banner_.reset();
    // An open dialog goes through its OK path, which saves, so this has to come before the
    // commands and the link are released.
    if (mapping_) CloseMapping();
    DeleteMapping();
    commands_.reset();
    link_.reset();
    documents_.clear();
    if (appEvents_) appEvents_->Detach();
    if (windowEvents_) windowEvents_->Detach();
    if (instanceEvents_) instanceEvents_->Detach();
}

// ---------------------------------------------------------------------------------
// Connection

HRESULT CSEApp::AttachApplication(IUnknown* application, bool advise) {
    comkit::ComPtr<IDispatch> dispatch;
    if (application) application->QueryInterface(IID_IDispatch, dispatch.OutVoid());
    SetHostApplication(dispatch.Get());
    if (!advise) return S_OK;
    appEvents_ = comkit::Make<CSEAppEvents>(this);
    appEvents_->Advise(dispatch.Get());
    windowEvents_ = comkit::Make<CSEAppWindowEvents>(this);
    return windowEvents_->Advise(dispatch.Get());
}

HRESULT CSEApp::AttachInstance(IUnknown* instance, bool advise) {
    comkit::ComPtr<IUnknown> addIn;
    if (instance) {
        HRESULT hr = instance->QueryInterface(sehost::kAddInObjectIid, addIn.OutVoid());
        // An object without this interface is tolerated and leaves addIn null; other failures are
        // raised.
        if (FAILED(hr) && hr != E_NOINTERFACE) throw comkit::ComError(hr);
    }
    SetHostAddIn(addIn.Get());
    HRESULT result = S_OK;
    if (advise) {
        instanceEvents_ = comkit::Make<CSEInstanceEvents>(this);
        comkit::ComPtr<IUnknown> source;
        comkit::ThrowIfFailed(sehost::AddInEvents(addIn.Get(), source.Out()));
        // Kept because DetachSinks has to unadvise on the same object that was advised.
        instanceEventsSource_ = source;
        result = instanceEvents_->Advise(source.Get());
    }
    hostVersion = GetHostVersion();
    if (hostVersion < kOldestHost) {
        // The message box dispatches messages, so DetachSinks may run and the caller's reference
        // may go before it returns. The extra reference keeps detached_ readable afterwards.
        const comkit::ComPtr<CSEApp> hold(this);
        uiseams::Ui().MessageBoxW(HostOwnerWindow(), kTooOld, kCaption, MB_OK | MB_ICONEXCLAMATION);
        if (!detached_) sehost::Connect(HostAddIn(), VARIANT_FALSE);
        return E_FAIL;
    }
    return result;
}

HRESULT CSEApp::DetachSinks() {
    // Set before anything is torn down, so code that runs during the steps below already sees the
    // disconnection.
    detached_ = true;
    link_.reset();
    HRESULT result = S_OK;
    IDispatch* application = HostApplication();
    if (appEvents_) {
        if (appEvents_->Advised()) result = appEvents_->Unadvise(application);
        appEvents_->Detach();
        appEvents_.Reset();
    }
    if (windowEvents_) {
        if (windowEvents_->Advised()) result = windowEvents_->Unadvise(application);
        windowEvents_->Detach();
        windowEvents_.Reset();
    }
    if (instanceEvents_) {
        if (instanceEvents_->Advised()) result = instanceEvents_->Unadvise(instanceEventsSource_.Get());
        instanceEvents_->Detach();
        instanceEvents_.Reset();
    }
    // Released only now, since the unadvise above still needs it.
    instanceEventsSource_.Reset();
    DeleteMapping();
    return result;
}

// ---------------------------------------------------------------------------------
// Host queries

double CSEApp::GetHostVersion() {
    std::wstring text;
    if (FAILED(comkit::Disp(HostApplication()).GetString(sehost::app::kVersion, &text))) return 0;
    size_t first = text.find(L'.');
    size_t second = first == std::wstring::npos ? first : text.find(L'.', first + 1);
    std::wstring kept = second == std::wstring::npos ? std::wstring() : text.substr(0, second);
    return wcstod(kept.c_str(), nullptr);
}

int CSEApp::EnvironmentCode(const std::wstring& name) {
    // The position in this table plus one is the code: Assembly is 1, Part 2, Harness 22.
    // Inserting or reordering names changes the codes; case is ignored in the comparison.
    static const wchar_t* const kNames[] = {
        L"Assembly",       L"Part",           L"Profile",         L"SheetMetal",  L"Detail",     L"Weldment",
        L"Tubing",         L"Motion",         L"FeatureRecognition", L"Explode",  L"Simplify",   L"Studio",
        L"Layout",         L"LayoutInPart",   L"ProfileHole",     L"ProfilePattern", L"ProfileRevolved",
        L"Application",    L"DrawingViewEdit", L"Frame",          L"TwoDModel",   L"Harness",
    };
    for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i)
        if (_wcsicmp(name.c_str(), kNames[i]) == 0) return static_cast<int>(i + 1);
    return 0;
}

// ---------------------------------------------------------------------------------
// Documents

HRESULT CSEApp::AddDocument(IDispatch* document, bool advise, CSEDocument** out) {
    if (out) *out = nullptr;
    comkit::ComPtr<IUnknown> key = DocumentKey(document);
    // The cast only fits the map's key type; the pointer is compared and not called through.
    auto found = documents_.find(reinterpret_cast<IDispatch*>(key.Get()));
    comkit::ComPtr<CSEDocument> entry;
    HRESULT hr = S_OK;
    if (found != documents_.end()) {
        // A document already in the map keeps its entry as it is, and advise has no effect on it.
        entry = found->second;
    } else {
        entry = comkit::Make<CSEDocument>(this);
        hr = entry->Attach(document, advise);
        documents_[reinterpret_cast<IDispatch*>(key.Get())] = entry;
    }
    // Hands this reference to the caller, who must release it; the map holds its own.
    if (out) *out = entry.Detach();
    return hr;
}

HRESULT CSEApp::RemoveDocument(IDispatch* document) {
    comkit::ComPtr<IUnknown> key = DocumentKey(document);
    auto found = documents_.find(reinterpret_cast<IDispatch*>(key.Get()));
    if (found == documents_.end()) return E_INVALIDARG;
    // Keeps the entry alive across the erase, so if this is the last reference it is destroyed
    // after the map has been updated.
    comkit::ComPtr<CSEDocument> entry = found->second;
    documents_.erase(found);
    return S_OK;
}

// ---------------------------------------------------------------------------------
// Main window messages and commands

HRESULT CSEApp::OnMenuLoop(LONG, LONG message, LONG_PTR, LONG_PTR) {
    // Other messages leave the flag unchanged.
    if (message == WM_ENTERMENULOOP) InMenuLoop = 1;
    else if (message == WM_EXITMENULOOP) InMenuLoop = 0;
    return S_OK;
}


// ---------------------------------------------------------------------------------
// Requests to the driver link

int CSEApp::SendButtonAssignment(int button, int function) {
    if (!link_) return 0;
    link_->SetButtonAssignment(button, function);
    return 1;
}

int CSEApp::SendInfoLine(const std::wstring& text) {
    if (!link_) return 0;
    link_->SetInfoLine(text);
    return 1;
}

int CSEApp::SendButtonName(int button, const std::wstring& text) {
    if (!link_) return 0;
    link_->SetButtonName(button, text);
    return 1;
}

double CSEApp::GetScaleOverall() const { return link_ ? static_cast<double>(link_->GetScaleOverall()) : 0.0; }

// Takes the bit pattern of a float, not a converted number: a scale of 1.0 is passed as
// 0x3F800000.
int CSEApp::SendScaleOverall(DWORD floatBits) {
    if (!link_) return 0;
    link_->SetScaleOverall(floatBits);
    return 1;
}
