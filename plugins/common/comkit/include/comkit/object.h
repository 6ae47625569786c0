// COM objects of a module and the module's lock count.
//
// Lifecycle: every object derived from Object counts in the module lock count from its
// construction to its destruction, and so does every IClassFactory::LockServer(TRUE)
// until its matching LockServer(FALSE). DllCanUnloadNow answers from that count
// (classfactory.h). An object starts with reference count 1, the creator's reference
// (comkit::Make hands it to a ComPtr); the last Release deletes it. Reference counts
// are interlocked; everything else about an object is its apartment's business.
#pragma once
#include <windows.h>
#include <unknwn.h>

namespace comkit {

// The lock count of the module this library is linked into.
void LockModule();
void UnlockModule();
LONG ModuleLockCount();
// The module this library is linked into (the DLL, or the program).
HMODULE ThisModule();

// IUnknown for a class implementing the interfaces Itfs. QueryInterface answers
// IUnknown and each listed interface by its IID; a class answers further IIDs (a base
// interface, an event interface known only at run time) through QueryOther.
template <class... Itfs>
class Object : public Itfs... {
public:
    Object() { LockModule(); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { UnlockModule(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = Identity();
        } else if (!Find<Itfs...>(iid, out)) {
            HRESULT hr = QueryOther(iid, out);
            if (FAILED(hr) || !*out) {
                *out = nullptr;
                return E_NOINTERFACE;
            }
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG left = InterlockedDecrement(&refs_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // The object's IUnknown (that of its first interface).
    IUnknown* Identity() { return static_cast<First<Itfs...>*>(this); }

protected:
    // Further interfaces: set *out to the interface pointer (no AddRef) and answer S_OK.
    virtual HRESULT QueryOther(REFIID iid, void** out) { return E_NOINTERFACE; }

private:
    template <class I, class...>
    struct FirstOf { using type = I; };
    template <class... L>
    using First = typename FirstOf<L...>::type;

    template <class I, class... Rest>
    bool Find(REFIID iid, void** out) {
        if (IsEqualIID(iid, __uuidof(I))) {
            *out = static_cast<I*>(this);
            return true;
        }
        if constexpr (sizeof...(Rest) > 0) return Find<Rest...>(iid, out);
        return false;
    }

    volatile LONG refs_ = 1;
};

}  // namespace comkit
