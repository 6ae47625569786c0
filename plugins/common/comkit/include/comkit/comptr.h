// Owner of one reference to a COM interface.
//
// Lifecycle: a ComPtr holds at most one reference and releases it when it is destroyed,
// reset or given another pointer. Constructing from a raw pointer takes a new reference
// (AddRef); Adopt takes over one the caller already holds. Out() releases what is held
// and hands out the slot for a call that returns a new reference. Not thread-safe: one
// owner, one thread.
#pragma once
#include <windows.h>
#include <unknwn.h>
#include <cstddef>
#include <utility>

namespace comkit {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(T* p) : p_(p) { if (p_) p_->AddRef(); }
    ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other) {
        if (this != &other) ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }

    // Takes over a reference the caller holds.
    static ComPtr Adopt(T* p) {
        ComPtr r;
        r.p_ = p;
        return r;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // The slot for a call that returns a new reference; what was held is released first.
    T** Out() {
        Reset();
        return &p_;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    // Hands the reference to the caller.
    T* Detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    void Reset() {
        if (p_) {
            T* p = p_;
            p_ = nullptr;
            p->Release();
        }
    }
    void Swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

    // The object's interface iid, or a failure leaving *out empty.
    template <class U>
    HRESULT As(REFIID iid, ComPtr<U>* out) const {
        if (!p_) {
            out->Reset();
            return E_POINTER;
        }
        return p_->QueryInterface(iid, out->OutVoid());
    }
    template <class U>
    HRESULT As(ComPtr<U>* out) const {
        return As(__uuidof(U), out);
    }

private:
    T* p_ = nullptr;
};

// A new object of class T (whose reference count starts at 1) owned by a ComPtr.
template <class T, class... A>
ComPtr<T> Make(A&&... args) {
    return ComPtr<T>::Adopt(new T(std::forward<A>(args)...));
}

}  // namespace comkit
