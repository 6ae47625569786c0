// Event sinks: objects a host calls back through a connection point.
//
// Lifecycle: the owner creates a sink (reference count 1), Advises it on a source (the
// source's connection point for the sink's event interface takes a reference and hands
// back a cookie), and Unadvises it from the same source before it releases both; the
// cookie reads as the "not advised" value (given at construction, 0 by default) before
// the first advise and after an unadvise. The sink keeps no reference to the source:
// Unadvise finds the connection point again. Host calls arrive on the owner's thread.
//
// DispatchSink serves a dispatch event interface: the host's Invoke goes to OnEvent,
// under the entry-point guard. Sink<Itf> serves a vtable event interface Itf, whose
// methods the derived class implements (each one running its body under Guard).
#pragma once
#include <windows.h>
#include <ocidl.h>
#include "comkit/object.h"

namespace comkit {

// One sink's advise on one source for one event interface.
class SinkConnection {
public:
    explicit SinkConnection(REFIID events, DWORD notAdvised = 0) : events_(events), notAdvised_(notAdvised), cookie_(notAdvised) {}

    // FindConnectionPoint on the source's IConnectionPointContainer, then Advise. A
    // second advise before an unadvise fails with CONNECT_E_ADVISELIMIT.
    HRESULT Advise(IUnknown* source, IUnknown* sink);
    // Unadvise with the cookie; the cookie is "not advised" afterwards whatever the
    // source answered. S_FALSE when nothing was advised.
    HRESULT Unadvise(IUnknown* source);

    DWORD Cookie() const { return cookie_; }
    bool Advised() const { return cookie_ != notAdvised_; }
    const IID& Events() const { return events_; }

private:
    IID events_;
    DWORD notAdvised_;
    DWORD cookie_;
};

template <class... Itfs>
class Sink : public Object<Itfs...> {
public:
    explicit Sink(REFIID events, DWORD notAdvised = 0) : connection_(events, notAdvised) {}
    HRESULT Advise(IUnknown* source) { return connection_.Advise(source, this->Identity()); }
    HRESULT Unadvise(IUnknown* source) { return connection_.Unadvise(source); }
    DWORD Cookie() const { return connection_.Cookie(); }
    bool Advised() const { return connection_.Advised(); }
    const IID& Events() const { return connection_.Events(); }

private:
    SinkConnection connection_;
};

class DispatchSink : public Sink<IDispatch> {
public:
    explicit DispatchSink(REFIID events, DWORD notAdvised = 0) : Sink<IDispatch>(events, notAdvised) {}

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) override;

protected:
    // One event; result may be null. Exceptions become the HRESULT Invoke answers.
    virtual HRESULT OnEvent(DISPID id, DISPPARAMS* params, VARIANT* result) = 0;
    // Argument i of an event in call order (rgvarg holds them last to first); null
    // past the end.
    static VARIANT* ArgAt(DISPPARAMS* params, UINT i);
    // The event interface is answered with this IDispatch.
    HRESULT QueryOther(REFIID iid, void** out) override;
};

}  // namespace comkit
