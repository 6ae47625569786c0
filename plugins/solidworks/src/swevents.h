// The host event sinks: one on the application (swAppEvents) and one per open document
// of the types part, assembly and drawing. They keep the add-in in step with the host's
// documents: the per-view records, the configuration and labels sent to the driver, the
// per-type menus, the toolbar, the link window's parent, the end of a gesture when the
// active document changes.
//
// Lifecycle: a sink is made with one reference, the add-in object's (it joins the
// object's sink list), and Connect advises it on its source, which it keeps. Delete
// unadvises it, leaves the list and drops that reference: a document sink does so when
// its document closes, the application sink when the application closes, the add-in
// object for every sink still alive when it terminates (Drop instead of Delete once the
// host has closed: nothing more is asked of the host). The host calls the sinks on its
// user-interface thread; every handler runs under the entry-point guard and answers its
// value as the event's result (VT_I4).
#pragma once
#include <windows.h>
#include "comkit/comptr.h"
#include "comkit/eventsink.h"

namespace vlnsw {

class CSwtestApp;

class CControlItem : public comkit::DispatchSink {
public:
    CControlItem(CSwtestApp* app, REFIID events);
    ~CControlItem() override;

    virtual HRESULT Connect(IDispatch* source);
    virtual HRESULT Disconnect();
    // Unadvise, leave the add-in's list, drop the add-in's reference.
    void Delete();
    // Leave the add-in's list and drop its reference without asking the host anything.
    void Drop();

protected:
    // One event: S_OK with the handler's value, or the failure a host call gave.
    virtual HRESULT Handle(DISPID id, DISPPARAMS* params, long* value) = 0;
    HRESULT OnEvent(DISPID id, DISPPARAMS* params, VARIANT* result) override;

    CSwtestApp* app_;
    comkit::ComPtr<IDispatch> source_;
};

class swAppEvents : public CControlItem {
public:
    explicit swAppEvents(CSwtestApp* app);
    // Advises on the application, then attaches a sink to every open document.
    HRESULT Connect(IDispatch* source) override;
    long AttachDocument(IDispatch* document, long type);

protected:
    HRESULT Handle(DISPID id, DISPPARAMS* params, long* value) override;

private:
    long OnDocumentOpened(const wchar_t* name);
    long OnActiveModelChanged();
    long OnApplicationClosing();
    HRESULT OnActiveDocumentChanged(long* value);
};

// The sink of one document; the events interface and what it answers depend on the
// document type.
class swDocumentEvents : public CControlItem {
public:
    swDocumentEvents(CSwtestApp* app, REFIID events) : CControlItem(app, events) {}

protected:
    HRESULT Handle(DISPID id, DISPPARAMS* params, long* value) override;
    // The document closes: the add-in hears it, the sink goes.
    long OnDestroy();
};

class swPartEvents : public swDocumentEvents {
public:
    explicit swPartEvents(CSwtestApp* app);
};

class swDrawingEvents : public swDocumentEvents {
public:
    explicit swDrawingEvents(CSwtestApp* app);
};

class swAssemblyEvents : public swDocumentEvents {
public:
    explicit swAssemblyEvents(CSwtestApp* app);

protected:
    HRESULT Handle(DISPID id, DISPPARAMS* params, long* value) override;

private:
    long OnEditComponent(long type);
};

}  // namespace vlnsw
