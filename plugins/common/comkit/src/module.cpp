/*
 * Serves a COM module's class objects and decides when it may unload. GetClassObject finds the
 * factory for a CLSID in the caller's table, and that ClassFactory runs its create_ function for
 * each instance. One lock count, g_locks, is shared by LockServer and CanUnloadNow.
 */
#include "comkit/classfactory.h"
#include "comkit/guard.h"

namespace comkit {

namespace {
volatile LONG g_locks = 0;
}

void LockModule() { InterlockedIncrement(&g_locks); }
void UnlockModule() { InterlockedDecrement(&g_locks); }
// Exchanging 0 for 0 changes nothing and reads the count atomically.
LONG ModuleLockCount() { return InterlockedCompareExchange(&g_locks, 0, 0); }

HMODULE ThisModule() {
    HMODULE module = nullptr;
    // Looks the module up by an address inside it, which gives the DLL this code is linked into,
    // not the process's executable. The reference count is unchanged, so the handle must not be
    // freed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

HRESULT STDMETHODCALLTYPE ClassFactory::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // An aggregate hands out only its inner IUnknown.
    if (outer && !IsEqualIID(iid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    return Guard([&] { return create_(outer, iid, out); });
}

// Each TRUE needs a matching FALSE, or CanUnloadNow keeps answering S_FALSE.
HRESULT STDMETHODCALLTYPE ClassFactory::LockServer(BOOL lock) {
    if (lock)
        LockModule();
    else
        UnlockModule();
    return S_OK;
}

HRESULT GetClassObject(const ClassEntry* table, size_t count, REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (size_t i = 0; i < count; ++i) {
        if (IsEqualCLSID(*table[i].clsid, clsid)) return table[i].factory->QueryInterface(iid, out);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CanUnloadNow() { return ModuleLockCount() == 0 ? S_OK : S_FALSE; }

}  // namespace comkit
