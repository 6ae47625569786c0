// Owner of one SAFEARRAY.
//
// Lifecycle: a SafeArray destroys its array (and the strings and references in it) when
// it is destroyed or given another. Ref() hands out the owner's own slot for a by-
// reference argument, whose callee may replace the array (the owner then holds the new
// one); Out() destroys what is held first. Elements are read and written one at a time
// through SafeArrayGetElement and SafeArrayPutElement, with the array's lower bound.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <vector>
#include "comkit/comptr.h"

namespace comkit {

class SafeArray {
public:
    SafeArray() = default;
    SafeArray(const SafeArray&) = delete;
    SafeArray& operator=(const SafeArray&) = delete;
    SafeArray(SafeArray&& other) noexcept : a_(other.a_) { other.a_ = nullptr; }
    SafeArray& operator=(SafeArray&& other) noexcept;
    ~SafeArray() { Reset(); }

    // A one-dimensional array of count elements of type vt; empty when it cannot be made.
    static SafeArray Vector(VARTYPE vt, ULONG count, LONG lower = 0);
    // A one-dimensional VT_R8 array holding the values.
    static SafeArray FromDoubles(const double* values, ULONG count);
    static SafeArray Adopt(SAFEARRAY* a) {
        SafeArray r;
        r.a_ = a;
        return r;
    }

    SAFEARRAY* Get() const { return a_; }
    SAFEARRAY** Ref() { return &a_; }
    SAFEARRAY** Out() {
        Reset();
        return &a_;
    }
    SAFEARRAY* Detach() {
        SAFEARRAY* a = a_;
        a_ = nullptr;
        return a;
    }
    void Reset();
    explicit operator bool() const { return a_ != nullptr; }

    // Of the first dimension; 0 for an empty owner.
    LONG Lower() const;
    LONG Count() const;
    VARTYPE ElementType() const;

    // Element index (counted from the lower bound) of a one-dimensional array.
    HRESULT Get(LONG index, double* value) const;
    HRESULT Get(LONG index, LONG* value) const;
    HRESULT Get(LONG index, ComPtr<IDispatch>* value) const;
    HRESULT Put(LONG index, double value);
    HRESULT Put(LONG index, LONG value);
    HRESULT Put(LONG index, const wchar_t* value);
    HRESULT Put(LONG index, IDispatch* value);

    // Every element of a one-dimensional VT_R8 array, in index order.
    HRESULT ToDoubles(std::vector<double>* values) const;

private:
    SAFEARRAY* a_ = nullptr;
};

}  // namespace comkit
