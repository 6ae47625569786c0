// One host document whose events the add-in follows (assembly documents): the document,
// its events sink and the advise. The sink's first event (the document closes) takes the
// document out of CSEApp's map, which releases this object.
//
// Lifecycle: CSEApp::AddDocument creates it, Attach keeps the document and advises the
// sink on the document's events source (document DISPID 71); destruction unadvises
// before the sink and the document are released. Host user-interface thread only.
#pragma once
#include "comkit/comptr.h"
#include "comkit/eventsink.h"
#include "vlnse.h"

class CSEApp;
class CSEDocument;

class CSEDocumentEvents : public comkit::Sink<ISeHostDocumentEvents> {
public:
    explicit CSEDocumentEvents(CSEDocument* owner)
        : comkit::Sink<ISeHostDocumentEvents>(IID_ISeHostDocumentEvents), owner_(owner) {}
    void Detach() { owner_ = nullptr; }

    HRESULT STDMETHODCALLTYPE OnBeforeClose() override;
    HRESULT STDMETHODCALLTYPE Reserved2() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved3() override { return S_OK; }
    // The placement of the single element reported becomes InPlacePlacement.
    HRESULT STDMETHODCALLTYPE OnPlacementEvent(IDispatch* collection) override;

private:
    CSEDocument* owner_;
};

class CSEDocument : public comkit::Object<IUnknown> {
public:
    explicit CSEDocument(CSEApp* app) : app_(app) {}
    ~CSEDocument() override;

    // Replaces the held document; with advise, Advise.
    HRESULT Attach(IDispatch* document, bool advise);
    HRESULT Advise();
    void Unadvise();

    IDispatch* Document() const { return document_.Get(); }
    CSEApp* App() const { return app_; }
    bool Advised() const { return sink_ && sink_->Advised(); }

private:
    // The document's events source (document DISPID 71).
    HRESULT EventsSource(comkit::ComPtr<IDispatch>* source) const;

    CSEApp* app_;
    comkit::ComPtr<IDispatch> document_;
    comkit::ComPtr<CSEDocumentEvents> sink_;
};
