// Calls of host methods by their position in an interface's vtable.
//
// Where a host interface is known only by its IID and the positions of the methods used
// (IUnknown's QueryInterface, AddRef and Release are positions 0 to 2), the call names
// the argument types at the call site:
//
//     IUnknown* app = nullptr;
//     HRESULT hr = comkit::CallSlot(site, IID_HostSite, 3, &app);
//
// The object is queried for the IID, the method at the position is called with the
// interface pointer as its this pointer (__stdcall in the 32-bit build), and the
// interface is released again. A null object gives E_POINTER; a failed query its result.
// The argument types must match the host's declaration exactly: nothing checks them.
#pragma once
#include <windows.h>
#include <unknwn.h>

namespace comkit {

// On an interface pointer already of the right interface.
template <class... A>
HRESULT CallSlotOn(void* itf, unsigned slot, A... args) {
    if (!itf) return E_POINTER;
    typedef HRESULT(STDMETHODCALLTYPE * Method)(void*, A...);
    Method method = reinterpret_cast<Method>((*static_cast<void***>(itf))[slot]);
    return method(itf, args...);
}

template <class... A>
HRESULT CallSlot(IUnknown* object, REFIID iid, unsigned slot, A... args) {
    if (!object) return E_POINTER;
    void* itf = nullptr;
    HRESULT hr = object->QueryInterface(iid, &itf);
    if (FAILED(hr)) return hr;
    if (!itf) return E_NOINTERFACE;
    hr = CallSlotOn(itf, slot, args...);
    static_cast<IUnknown*>(itf)->Release();
    return hr;
}

}  // namespace comkit
