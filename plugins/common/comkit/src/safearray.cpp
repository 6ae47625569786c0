/*
 * Owns a one-dimensional SAFEARRAY and gives typed access to its elements. Each Get and Put passes
 * through CheckType before the element is copied, so a wrong type gives DISP_E_TYPEMISMATCH
 * instead of misread memory. Indexes are the array's own and start at Lower(), which need not be
 * 0. The wrapper can be empty, as after a failed creation, and the methods then report no elements
 * or E_POINTER.
 */
#include "comkit/safearray.h"

namespace comkit {

SafeArray& SafeArray::operator=(SafeArray&& other) noexcept {
    // Self-assignment must be skipped, since Reset would destroy the array about to be taken over.
    if (this != &other) {
        Reset();
        a_ = other.a_;
        other.a_ = nullptr;
    }
    return *this;
}

void SafeArray::Reset() {
    if (a_) {
        SafeArrayDestroy(a_);
        a_ = nullptr;
    }
}

// The result is empty when SafeArrayCreate fails, so test it before use.
SafeArray SafeArray::Vector(VARTYPE vt, ULONG count, LONG lower) {
    SAFEARRAYBOUND bound = {count, lower};
    return Adopt(SafeArrayCreate(vt, 1, &bound));
}

SafeArray SafeArray::FromDoubles(const double* values, ULONG count) {
    SafeArray a = Vector(VT_R8, count);
    // Testing a covers a failed creation and also ends the loop after Reset: the result holds all
    // the values or is empty.
    for (ULONG i = 0; a && i < count; ++i) {
        if (FAILED(a.Put(static_cast<LONG>(i), values[i]))) a.Reset();
    }
    return a;
}

// Gives 0 for an empty wrapper too, so Count has to tell the two apart.
LONG SafeArray::Lower() const {
    LONG lower = 0;
    if (!a_ || FAILED(SafeArrayGetLBound(a_, 1, &lower))) return 0;
    return lower;
}

LONG SafeArray::Count() const {
    LONG lower = 0, upper = -1;
    if (!a_ || FAILED(SafeArrayGetLBound(a_, 1, &lower)) || FAILED(SafeArrayGetUBound(a_, 1, &upper))) return 0;
    // Both bounds are inclusive: 1 to 3 gives 3 elements, and an array without elements, 0 to -1,
    // gives 0.
    return upper - lower + 1;
}

VARTYPE SafeArray::ElementType() const {
    VARTYPE vt = VT_EMPTY;
    if (a_) SafeArrayGetVartype(a_, &vt);
    return vt;
}

namespace {
// An array made without its element type (no FADF_HAVEVARTYPE) is taken by its element
// size. SafeArrayGetElement and SafeArrayPutElement check the index against the bounds.
HRESULT CheckType(SAFEARRAY* a, VARTYPE expected, ULONG size) {
    VARTYPE vt = VT_EMPTY;
    if (!a) return E_POINTER;
    if (SUCCEEDED(SafeArrayGetVartype(a, &vt)) && vt != VT_EMPTY) return vt == expected ? S_OK : DISP_E_TYPEMISMATCH;
    return a->cbElements == size ? S_OK : DISP_E_TYPEMISMATCH;
}
HRESULT GetAt(SAFEARRAY* a, VARTYPE expected, ULONG size, LONG index, void* value) {
    HRESULT hr = CheckType(a, expected, size);
    return FAILED(hr) ? hr : SafeArrayGetElement(a, &index, value);
}
HRESULT PutAt(SAFEARRAY* a, VARTYPE expected, ULONG size, LONG index, void* value) {
    HRESULT hr = CheckType(a, expected, size);
    return FAILED(hr) ? hr : SafeArrayPutElement(a, &index, value);
}
}  // namespace

HRESULT SafeArray::Get(LONG index, double* value) const { return GetAt(a_, VT_R8, sizeof(double), index, value); }
HRESULT SafeArray::Get(LONG index, LONG* value) const { return GetAt(a_, VT_I4, sizeof(LONG), index, value); }
HRESULT SafeArray::Get(LONG index, ComPtr<IDispatch>* value) const {
    IDispatch* d = nullptr;
    HRESULT hr = GetAt(a_, VT_DISPATCH, sizeof(IDispatch*), index, &d);
    // SafeArrayGetElement has already added a reference for the caller; Adopt takes it over
    // without adding another.
    if (SUCCEEDED(hr)) *value = ComPtr<IDispatch>::Adopt(d);
    return hr;
}
HRESULT SafeArray::Put(LONG index, double value) { return PutAt(a_, VT_R8, sizeof(double), index, &value); }
HRESULT SafeArray::Put(LONG index, LONG value) { return PutAt(a_, VT_I4, sizeof(LONG), index, &value); }
// Strings and interfaces go in as the pointer itself; the array keeps its own copy.
HRESULT SafeArray::Put(LONG index, const wchar_t* value) {
    BSTR s = SysAllocString(value ? value : L"");
    HRESULT hr = PutAt(a_, VT_BSTR, sizeof(BSTR), index, s);
    // Freed whether or not the put worked, since the array holds its own copy.
    SysFreeString(s);
    return hr;
}
HRESULT SafeArray::Put(LONG index, IDispatch* value) { return PutAt(a_, VT_DISPATCH, sizeof(IDispatch*), index, value); }

HRESULT SafeArray::ToDoubles(std::vector<double>* values) const {
    std::vector<double> out;
    LONG lower = Lower(), count = Count();
    for (LONG i = 0; i < count; ++i) {
        double v = 0;
        // With a lower bound of 1 and three elements this reads indexes 1, 2 and 3.
        HRESULT hr = Get(lower + i, &v);
        if (FAILED(hr)) return hr;
        out.push_back(v);
    }
    // An empty wrapper counts 0 elements and skips the loop, so this check tells it from an array
    // of length 0. *values is replaced only on success.
    if (!a_) return E_POINTER;
    *values = std::move(out);
    return S_OK;
}

}  // namespace comkit
