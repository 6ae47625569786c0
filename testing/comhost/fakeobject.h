// The common part of the fake host objects: a name for the call log, and connection
// points that fire into the sinks the code under test advises.
//
// Lifecycle: a test makes a fake with comkit::Make (reference count 1, the test's) and
// hands it to the code under test as the host would; it lives while anyone holds it.
// AddEvents makes the fake a source of an event interface: IConnectionPointContainer
// finds the point, whose Advise queries the sink for that interface (as a host does),
// keeps it and answers a cookie (counted from 1 per fake); Unadvise with a cookie it did
// not give fails with CONNECT_E_NOCONNECTION. The test fires events into every advised
// sink, dispatch sinks by DISPID, vtable sinks through a call on their interface, and
// gets each sink's result. Everything on the test's thread.
#pragma once
#include <windows.h>
#include <ocidl.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "calllog.h"
#include "comkit/comptr.h"
#include "comkit/dispatch.h"
#include "comkit/object.h"

namespace comhost {

class FakePoint;

class FakeObject {
public:
    FakeObject(std::string name, CallLog* log);
    virtual ~FakeObject();

    const std::string& Name() const { return name_; }
    CallLog& Log() { return *log_; }

    // The object becomes a source of the event interface (name for the log).
    void AddEvents(REFIID events, const std::string& name);
    size_t SinkCount(REFIID events) const;
    // Invoke (method) of the event on every advised sink; one result per sink.
    std::vector<HRESULT> FireDispatch(REFIID events, DISPID id, comkit::Args args = {});
    // call on every advised sink's events interface Itf; one result per sink.
    template <class Itf>
    std::vector<HRESULT> FireVtable(REFIID events, const std::function<HRESULT(Itf*)>& call) {
        std::vector<HRESULT> results;
        for (const comkit::ComPtr<IUnknown>& sink : Sinks(events)) results.push_back(call(reinterpret_cast<Itf*>(sink.Get())));
        return results;
    }

    // The fake behind an interface pointer of any fake; null for another object.
    static FakeObject* Of(IUnknown* object);
    // The private IID every fake answers with its FakeObject.
    static const IID kIid;

protected:
    // IConnectionPointContainer, for the COM class of the fake.
    HRESULT FindPoint(REFIID events, IConnectionPoint** point);
    // The fake's IUnknown (its COM identity).
    virtual IUnknown* Unknown() = 0;
    friend class FakePoint;

private:
    // The sinks of one event interface, as advised (each queried for the interface).
    std::vector<comkit::ComPtr<IUnknown>> Sinks(REFIID events) const;

    std::string name_;
    CallLog* log_;
    DWORD nextCookie_ = 1;
    std::vector<comkit::ComPtr<FakePoint>> points_;
};

// The COM class of a fake implementing Itfs and IConnectionPointContainer.
template <class... Itfs>
class Fake : public comkit::Object<Itfs..., IConnectionPointContainer>, public FakeObject {
public:
    Fake(std::string name, CallLog* log) : FakeObject(std::move(name), log) {}

    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID events, IConnectionPoint** point) override {
        return FindPoint(events, point);
    }

protected:
    IUnknown* Unknown() override { return this->Identity(); }
    HRESULT QueryOther(REFIID iid, void** out) override {
        if (!IsEqualIID(iid, kIid)) return E_NOINTERFACE;
        *out = static_cast<FakeObject*>(this);
        return S_OK;
    }
};

// One connection point of a fake.
class FakePoint : public comkit::Object<IConnectionPoint> {
public:
    FakePoint(FakeObject* owner, REFIID events, std::string name) : owner_(owner), events_(events), name_(std::move(name)) {}

    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** out) override;

    const IID& Events() const { return events_; }
    std::vector<comkit::ComPtr<IUnknown>> Sinks() const;

private:
    FakeObject* owner_;  // owns the point
    IID events_;
    std::string name_;
    std::map<DWORD, comkit::ComPtr<IUnknown>> sinks_;
};

}  // namespace comhost
