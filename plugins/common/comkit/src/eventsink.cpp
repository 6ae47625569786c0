/*
 * Connects event sinks to COM sources and delivers the events. SinkConnection finds the source's
 * connection point for events_ and holds the cookie between Advise and Unadvise, one connection at
 * a time. DispatchSink is the receiving side: its Invoke passes each event to OnEvent, and
 * handlers fetch arguments in written order through ArgAt.
 */
#include "comkit/eventsink.h"
#include <olectl.h>
#include "comkit/comptr.h"
#include "comkit/guard.h"

namespace comkit {

namespace {
HRESULT FindPoint(IUnknown* source, REFIID events, ComPtr<IConnectionPoint>* point) {
    if (!source) return E_POINTER;
    ComPtr<IConnectionPointContainer> container;
    HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, container.OutVoid());
    if (FAILED(hr)) return hr;
    return container->FindConnectionPoint(events, point->Out());
}
}  // namespace

HRESULT SinkConnection::Advise(IUnknown* source, IUnknown* sink) {
    if (Advised()) return CONNECT_E_ADVISELIMIT;
    ComPtr<IConnectionPoint> point;
    HRESULT hr = FindPoint(source, events_, &point);
    if (FAILED(hr)) return hr;
    // The cookie goes to a local first, so a failed Advise leaves this object unadvised.
    DWORD cookie = notAdvised_;
    hr = point->Advise(sink, &cookie);
    if (SUCCEEDED(hr)) cookie_ = cookie;
    return hr;
}

HRESULT SinkConnection::Unadvise(IUnknown* source) {
    if (!Advised()) return S_FALSE;
    DWORD cookie = cookie_;
    // Cleared before the calls that can fail: even after an error the connection counts as gone,
    // and a second Unadvise gives S_FALSE.
    cookie_ = notAdvised_;
    ComPtr<IConnectionPoint> point;
    HRESULT hr = FindPoint(source, events_, &point);
    if (FAILED(hr)) return hr;
    return point->Unadvise(cookie);
}

HRESULT STDMETHODCALLTYPE DispatchSink::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DispatchSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE DispatchSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE DispatchSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                               EXCEPINFO*, UINT*) {
    // Handlers get a non-null params even if the source passes none; cArgs is then 0.
    DISPPARAMS none = {};
    return Guard([&] { return OnEvent(id, params ? params : &none, result); });
}

VARIANT* DispatchSink::ArgAt(DISPPARAMS* params, UINT i) {
    if (!params || i >= params->cArgs) return nullptr;
    // rgvarg runs last to first: with three arguments, i = 0 reads rgvarg[2].
    return &params->rgvarg[params->cArgs - 1 - i];
}

HRESULT DispatchSink::QueryOther(REFIID iid, void** out) {
    // Sources ask the sink for the event interface's own IID; as a dispinterface it is answered
    // with the IDispatch pointer.
    if (!IsEqualIID(iid, Events())) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    return S_OK;
}

}  // namespace comkit
