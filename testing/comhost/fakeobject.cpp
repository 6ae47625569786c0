/*
 * Gives fakes an identity that can be queried through COM, and connection points that hold the
 * sinks advised on them. An interface id of their own lets Of tell a fake from other objects.
 * Advise and Unadvise maintain a point's table of sinks by cookie and report to the owner's log,
 * and FireDispatch calls the sinks of one event interface.
 */
#include "fakeobject.h"
#include <olectl.h>

namespace comhost {

// {6C0B6A41-3E55-4F7B-9A0C-5D2F1E8B7C11}
const IID FakeObject::kIid = {0x6c0b6a41, 0x3e55, 0x4f7b, {0x9a, 0x0c, 0x5d, 0x2f, 0x1e, 0x8b, 0x7c, 0x11}};

FakeObject::FakeObject(std::string name, CallLog* log) : name_(std::move(name)), log_(log) {}

FakeObject::~FakeObject() = default;

// The result carries no reference of its own, so it is valid only as long as the caller keeps
// object alive.
FakeObject* FakeObject::Of(IUnknown* object) {
    void* fake = nullptr;
    if (!object || FAILED(object->QueryInterface(kIid, &fake)) || !fake) return nullptr;
    // The fake answered with itself and counted a reference for it.
    FakeObject* result = static_cast<FakeObject*>(fake);
    result->Unknown()->Release();
    return result;
}

void FakeObject::AddEvents(REFIID events, const std::string& name) {
    points_.push_back(comkit::Make<FakePoint>(this, events, name));
}

HRESULT FakeObject::FindPoint(REFIID events, IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = nullptr;
    for (const comkit::ComPtr<FakePoint>& p : points_) {
        if (IsEqualIID(p->Events(), events)) {
            *point = p.Get();
            p->AddRef();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

// An event interface that was not added gives an empty list, just like one without sinks.
std::vector<comkit::ComPtr<IUnknown>> FakeObject::Sinks(REFIID events) const {
    for (const comkit::ComPtr<FakePoint>& p : points_) {
        if (IsEqualIID(p->Events(), events)) return p->Sinks();
    }
    return {};
}

size_t FakeObject::SinkCount(REFIID events) const { return Sinks(events).size(); }

std::vector<HRESULT> FakeObject::FireDispatch(REFIID events, DISPID id, comkit::Args args) {
    std::vector<HRESULT> results;
    // The loop runs over a copy that holds references, so a sink may unadvise during its call
    // without upsetting the loop. A sink removed that way is still called in this round.
    for (const comkit::ComPtr<IUnknown>& sink : Sinks(events)) {
        comkit::ComPtr<IDispatch> d;
        HRESULT hr = sink.As(IID_IDispatch, &d);
        // Each sink yields one result; a sink without IDispatch contributes its QueryInterface
        // error.
        results.push_back(SUCCEEDED(hr) ? comkit::Invoke(d.Get(), id, DISPATCH_METHOD, args, nullptr) : hr);
    }
    return results;
}

HRESULT STDMETHODCALLTYPE FakePoint::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = events_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakePoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
    if (!out) return E_POINTER;
    return owner_->Unknown()->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(out));
}

HRESULT STDMETHODCALLTYPE FakePoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    comkit::ComPtr<IUnknown> events;
    // The sink must answer for the event interface itself, and the pointer it returns is the one
    // kept.
    if (!sink || FAILED(sink->QueryInterface(events_, events.OutVoid()))) {
        owner_->Log().Add(owner_->Name() + ".advise " + name_ + " -> cannot connect");
        return CONNECT_E_CANNOTCONNECT;
    }
    *cookie = owner_->nextCookie_++;
    // The counter belongs to the owner, so its points do not hand out the same cookie and one
    // passed to the wrong point is not found there.
    sinks_[*cookie] = events;
    owner_->Log().Add(owner_->Name() + ".advise " + name_ + " -> " + std::to_string(*cookie));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakePoint::Unadvise(DWORD cookie) {
    // Logged before the lookup, so an attempt with an unknown cookie shows too.
    owner_->Log().Add(owner_->Name() + ".unadvise " + name_ + " " + std::to_string(cookie));
    // The sink is released after it left the table: its destructor may call back.
    auto found = sinks_.find(cookie);
    if (found == sinks_.end()) return CONNECT_E_NOCONNECTION;
    comkit::ComPtr<IUnknown> sink = found->second;
    sinks_.erase(found);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakePoint::EnumConnections(IEnumConnections** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

std::vector<comkit::ComPtr<IUnknown>> FakePoint::Sinks() const {
    std::vector<comkit::ComPtr<IUnknown>> out;
    for (const auto& s : sinks_) out.push_back(s.second);
    return out;
}

}  // namespace comhost
