/*
 * Ties a host document to the add-in through an event sink. Attach stores the document and, if
 * asked, advises the sink on the events source the document hands out. The close event goes
 * through the owner to CSEApp, which is asked to remove the document; placement events go to
 * CapturePlacement. The source is not kept, so Unadvise asks for it again.
 */
#include "sedocument.h"
#include "placements.h"
#include "comkit/dispatch.h"
#include "comkit/guard.h"
#include "seapp.h"
#include "sehost.h"

HRESULT STDMETHODCALLTYPE CSEDocumentEvents::OnBeforeClose() {
    return comkit::Guard([&]() -> HRESULT {
        if (!owner_) return S_OK;
        // The map holds the last reference to the owner: keep it alive for this call.
        comkit::ComPtr<CSEDocument> owner(owner_);
        return owner->App()->RemoveDocument(owner->Document());
    });
}

CSEDocument::~CSEDocument() {
    Unadvise();
    // Covers an Unadvise that could not reach the source: a sink the host still holds then finds
    // no owner.
    if (sink_) sink_->Detach();
}

HRESULT CSEDocument::Attach(IDispatch* document, bool advise) {
    document_ = document;
    return advise ? Advise() : S_OK;
}

HRESULT CSEDocument::EventsSource(comkit::ComPtr<IDispatch>* source) const {
    return comkit::Disp(document_.Get()).GetDispatch(sehost::document::kEventsSource, source);
}

HRESULT CSEDocument::Advise() {
    if (!sink_) sink_ = comkit::Make<CSEDocumentEvents>(this);
    comkit::ComPtr<IDispatch> source;
    HRESULT hr = EventsSource(&source);
    if (FAILED(hr)) return hr;
    return sink_->Advise(source.Get());
}

void CSEDocument::Unadvise() {
    if (!sink_ || !sink_->Advised()) return;
    comkit::ComPtr<IDispatch> source;
    if (SUCCEEDED(EventsSource(&source))) sink_->Unadvise(source.Get());
}

HRESULT STDMETHODCALLTYPE CSEDocumentEvents::OnPlacementEvent(IDispatch* collection) {
    return comkit::Guard([&]() -> HRESULT { return CapturePlacement(collection); });
}
