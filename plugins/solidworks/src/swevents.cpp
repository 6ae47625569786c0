/*
 * Receives the host's application and document events and turns them into calls on the add-in
 * object. An event enters through OnEvent, which runs the derived class's Handle and packs its
 * value or failure into the result. The application sink makes the document sinks, for documents
 * already open when it connects and for later ones as they are opened or created; a document sink
 * removes itself when its document is destroyed. The sinks share the add-in object through app_,
 * which Drop sets to null, so handlers test it before use.
 */
#include "swevents.h"
#include "comkit/variant.h"
#include "swapp.h"
#include "swhost.h"

namespace vlnsw {

namespace {

// Argument i of an event as a document or a type; null or 0 when it is missing or of
// another kind.
comkit::ComPtr<IDispatch> DocumentArg(VARIANT* arg) {
    comkit::ComPtr<IDispatch> doc;
    if (arg) comkit::Variant(*arg).ToDispatch(&doc);
    return doc;
}

long LongArg(VARIANT* arg) {
    if (!arg) return 0;
    comkit::Variant v(*arg);
    // V_I4 may be read only once the value has become a VT_I4; an argument that will not convert
    // counts as 0, like a missing one.
    if (FAILED(v.ChangeType(VT_I4))) return 0;
    return V_I4(&v.Raw());
}

}  // namespace

// ---------------------------------------------------------------------------------
// The common part

CControlItem::CControlItem(CSwtestApp* app, REFIID events) : comkit::DispatchSink(events), app_(app) {
    if (app_) app_->RegisterSink(this);
}

CControlItem::~CControlItem() {
    // After Drop the pointer is null, so a sink that has already left the list is not unregistered
    // twice.
    if (app_) app_->UnregisterSink(this);
}

HRESULT CControlItem::Connect(IDispatch* source) {
    HRESULT hr = Advise(source);
    // The source is kept only after a successful Advise, so a held source means there is a
    // connection for Disconnect to end.
    if (SUCCEEDED(hr)) source_ = source;
    return hr;
}

HRESULT CControlItem::Disconnect() {
    // S_FALSE tells that nothing was connected. The source is let go even when Unadvise fails, so
    // a second call does nothing.
    HRESULT hr = S_FALSE;
    if (source_) hr = Unadvise(source_.Get());
    source_.Reset();
    return hr;
}

// Disconnect has to come first: Drop gives up the source without unadvising and may release the
// last reference to the sink.
void CControlItem::Delete() {
    Disconnect();
    Drop();
}

void CControlItem::Drop() {
    if (!app_) return;
    // app_ is cleared before anything else, so a repeated Drop returns at the top and the add-in's
    // one reference is released only once.
    CSwtestApp* app = app_;
    app_ = nullptr;
    app->UnregisterSink(this);
    // A source still held belongs to a host that has closed: it is not called again.
    if (source_) source_.Detach();
    // The host may hold its own reference while it calls: the sink lives until then.
    Release();
}

HRESULT CControlItem::OnEvent(DISPID id, DISPPARAMS* params, VARIANT* result) {
    // Keeps the sink alive through a handler that deletes it.
    comkit::ComPtr<IDispatch> self(this);
    long value = 0;
    HRESULT hr = Handle(id, params, &value);
    if (result) {
        // The variant is cleared before its type is overwritten, or whatever it held would leak.
        // On failure the HRESULT itself is delivered as the VT_I4 number.
        VariantClear(result);
        V_VT(result) = VT_I4;
        V_I4(result) = SUCCEEDED(hr) ? value : hr;
    }
    return hr;
}

// ---------------------------------------------------------------------------------
// The application

swAppEvents::swAppEvents(CSwtestApp* app) : CControlItem(app, DIID_DSwApplicationEvents) {}

// Only the application's own connection decides the result; a document whose type cannot be read
// is passed over and the walk goes on.
HRESULT swAppEvents::Connect(IDispatch* source) {
    HRESULT hr = CControlItem::Connect(source);
    if (FAILED(hr)) return hr;
    comkit::ComPtr<IDispatch> doc;
    swhost::App(source).FirstDocument(&doc);
    while (doc) {
        long type = 0;
        if (SUCCEEDED(swhost::Doc(doc.Get()).Type(&type))) AttachDocument(doc.Get(), type);
        // The next document goes into a pointer of its own because the current one must stay valid
        // during the call. A null next ends the loop, a failing call breaks it.
        comkit::ComPtr<IDispatch> next;
        if (FAILED(swhost::Doc(doc.Get()).Next(&next))) break;
        doc = next;
    }
    return hr;
}

// Returns 0 in every case, also for a type without a sink, so callers cannot learn from it whether
// a sink was attached.
long swAppEvents::AttachDocument(IDispatch* document, long type) {
    comkit::ComPtr<IDispatch> doc;
    if (!document || FAILED(document->QueryInterface(IID_IDispatch, doc.OutVoid()))) return 0;
    CControlItem* sink = nullptr;
    switch (type) {
    case SW_DOC_PART: sink = new swPartEvents(app_); break;
    case SW_DOC_ASSEMBLY: sink = new swAssemblyEvents(app_); break;
    case SW_DOC_DRAWING: sink = new swDrawingEvents(app_); break;
    default: return 0;
    }
    // A connected sink needs no pointer here, since it lives on the reference it was made with and
    // is found through the add-in's list. One that failed to connect is taken off the list and
    // released.
    if (FAILED(sink->Connect(doc.Get()))) sink->Drop();
    return 0;
}

HRESULT swAppEvents::Handle(DISPID id, DISPPARAMS* params, long* value) {
    switch (id) {
    case SWAPP_EVENT_DOCUMENT_OPENED: {
        VARIANT* name = ArgAt(params, 0);
        *value = OnDocumentOpened(name && V_VT(name) == VT_BSTR && V_BSTR(name) ? V_BSTR(name) : L"");
        return S_OK;
    }
    case SWAPP_EVENT_DOCUMENT_NEW:
        *value = app_ ? AttachDocument(DocumentArg(ArgAt(params, 0)).Get(), LongArg(ArgAt(params, 1))) : 1;
        return S_OK;
    case SWAPP_EVENT_CLOSING:
        *value = OnApplicationClosing();
        return S_OK;
    case SWAPP_EVENT_ACTIVE_DOC_CHANGED:
        return OnActiveDocumentChanged(value);
    case SWAPP_EVENT_ACTIVE_MODEL_CHANGED:
        *value = OnActiveModelChanged();
        return S_OK;
    // Events not listed leave value alone, so OnEvent answers them with its initial 0.
    default:
        return S_OK;
    }
}

long swAppEvents::OnDocumentOpened(const wchar_t* name) {
    if (!app_ || !app_->Host()) return 1;
    app_->CreateToolbar();
    app_->UpdateDocumentMenus();
    comkit::ComPtr<IDispatch> doc;
    long type = 0;
    // A document that cannot be found by its name gets no sink, yet the event is still answered
    // with 0.
    if (SUCCEEDED(swhost::App(app_->Host()).DocumentByName(name, &doc)) && doc &&
        SUCCEEDED(swhost::Doc(doc.Get()).Type(&type)))
        AttachDocument(doc.Get(), type);
    return 0;
}

long swAppEvents::OnActiveModelChanged() {
    if (!app_ || !app_->Host()) return 1;
    app_->CreateToolbar();
    app_->UpdateDocumentMenus();
    return 0;
}

long swAppEvents::OnApplicationClosing() {
    // This must precede Delete, which clears app_. The reference held in OnEvent keeps the sink
    // valid until the handler has returned.
    if (app_) app_->ForgetHost();
    Delete();
    return 0;
}

HRESULT swAppEvents::OnActiveDocumentChanged(long* value) {
    *value = 1;
    if (!app_ || !app_->DocData() || !app_->Host()) return S_OK;
    CDataSW* data = app_->DocData();
    // Read before Select below switches the current record; afterwards the old type could no
    // longer be compared. The gesture is likewise ended while the old record is still current.
    const DWORD previousType = data->Current().documentType;
    app_->EndGesture();
    swhost::ActiveViewInfo active;
    HRESULT hr = swhost::ReadActiveView(app_->Host(), &active);
    if (FAILED(hr)) return hr;
    // The link window lives in the active view, or on the desktop without one.
    if (CVlnObj* link = app_->Link())
        SetParent(link->GetSafeHwnd(), active.window ? active.window : GetDesktopWindow());
    if (!active.doc) {
        *value = 0;
        return S_OK;
    }
    // A window seen for the first time needs its record before it can be selected. If the
    // selection fails, value keeps its initial 1.
    if (!data->Contains(active.window)) data->Add(active.window, static_cast<DWORD>(active.type));
    if (!data->Select(active.window)) return S_OK;
    data->Purge();
    *value = 0;
    // Configuration, panel and labels are renewed only when the type differs: going from one part
    // to another stops here, from a part to a drawing goes on.
    if (static_cast<DWORD>(active.type) == previousType) return S_OK;
    app_->RefreshConfiguration();
    app_->ReloadMappingPanel();
    app_->SendButtonLabels();
    return S_OK;
}

// ---------------------------------------------------------------------------------
// The documents

HRESULT swDocumentEvents::Handle(DISPID id, DISPPARAMS*, long* value) {
    *value = id == SWDOC_EVENT_DESTROY ? OnDestroy() : 0;
    return S_OK;
}

long swDocumentEvents::OnDestroy() {
    if (!app_) return 1;
    // The add-in is told first, because Delete clears app_.
    app_->OnDocumentClosed();
    Delete();
    return 0;
}

swPartEvents::swPartEvents(CSwtestApp* app) : swDocumentEvents(app, DIID_DSwPartEvents) {}

swDrawingEvents::swDrawingEvents(CSwtestApp* app) : swDocumentEvents(app, DIID_DSwDrawingEvents) {}

swAssemblyEvents::swAssemblyEvents(CSwtestApp* app) : swDocumentEvents(app, DIID_DSwAssemblyEvents) {}

HRESULT swAssemblyEvents::Handle(DISPID id, DISPPARAMS* params, long* value) {
    switch (id) {
    case SWDOC_EVENT_REGENERATE: {
        *value = 0;
        // A regeneration matters only while a part is being moved: it then ends the drag in the
        // active document.
        if (!app_ || !app_->Host() || !app_->IsMovingSubPart()) return S_OK;
        comkit::ComPtr<IDispatch> doc;
        HRESULT hr = swhost::App(app_->Host()).ActiveDoc(&doc);
        if (SUCCEEDED(hr) && doc) app_->EndPartDrag(doc.Get());
        return hr;
    }
    case SWDOC_EVENT_EDIT_COMPONENT_BEGIN:
        *value = OnEditComponent(LongArg(ArgAt(params, 1)));
        return S_OK;
    case SWDOC_EVENT_EDIT_COMPONENT_END:
        *value = OnEditComponent(SW_DOC_ASSEMBLY);
        return S_OK;
    default:
        // Everything else, the destroy event included, goes to the common document handler;
        // without this call the sink would outlive its document.
        return swDocumentEvents::Handle(id, params, value);
    }
}

long swAssemblyEvents::OnEditComponent(long type) {
    if (!app_) return 1;
    // The type is changed first, so that the panel and the labels are renewed with it in place.
    app_->SetCurrentDocType(static_cast<DWORD>(type));
    app_->ReloadMappingPanel();
    app_->SendButtonLabels();
    return 0;
}

}  // namespace vlnsw
