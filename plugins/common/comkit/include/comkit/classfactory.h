// Class objects of an in-process server and its DllGetClassObject / DllCanUnloadNow.
//
// Lifecycle: a module defines one static ClassFactory per creatable class and a table
// of ClassEntry rows; its exported DllGetClassObject calls GetClassObject with the
// table and its DllCanUnloadNow calls CanUnloadNow. The factories live as long as the
// module and are not counted in the module lock count (a client keeps the module with
// LockServer); each object they create is counted while it lives (object.h). Any
// thread; the factories hold no state but the creation function.
#pragma once
#include <windows.h>
#include <unknwn.h>
#include <cstddef>
#include <new>
#include "comkit/comptr.h"
#include "comkit/object.h"

namespace comkit {

// Creates one object and answers its interface iid. outer is the controlling unknown
// of an aggregate (null for a plain instance); a class that cannot be aggregated
// answers CLASS_E_NOAGGREGATION for a non-null one.
typedef HRESULT (*CreateFunction)(IUnknown* outer, REFIID iid, void** out);

class ClassFactory final : public IClassFactory {
public:
    explicit ClassFactory(CreateFunction create) : create_(create) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    CreateFunction create_;
};

struct ClassEntry {
    const CLSID* clsid;
    ClassFactory* factory;
};

// DllGetClassObject over a table: E_POINTER for a null out pointer,
// CLASS_E_CLASSNOTAVAILABLE for a class the table does not hold.
HRESULT GetClassObject(const ClassEntry* table, size_t count, REFCLSID clsid, REFIID iid, void** out);
template <size_t N>
HRESULT GetClassObject(const ClassEntry (&table)[N], REFCLSID clsid, REFIID iid, void** out) {
    return GetClassObject(table, N, clsid, iid, out);
}

// DllCanUnloadNow: S_OK when the module lock count is 0, else S_FALSE.
HRESULT CanUnloadNow();

// The CreateFunction of a class T that is default-constructible, not aggregatable and
// answers iid through QueryInterface.
template <class T>
HRESULT Create(IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    T* object = new (std::nothrow) T();
    if (!object) return E_OUTOFMEMORY;
    HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

}  // namespace comkit
