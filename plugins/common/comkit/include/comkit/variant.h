// Owner of one VARIANT, and the values of late-bound arguments.
//
// Lifecycle: a Variant clears its value (frees a string or an array, releases an
// interface) when it is destroyed or given another; copies are deep (VariantCopy).
// A by-reference Variant (Ref, ArrayRef) points into storage its maker owns and frees
// nothing of it; that storage must outlive the call it is passed to.
//
// The converting constructors make the argument types of host calls: int and long give
// VT_I4, short VT_I2, double VT_R8, bool VT_BOOL, text VT_BSTR, IDispatch* VT_DISPATCH.
// VARIANT_BOOL is a short: pass a C++ bool for a VT_BOOL argument. Omitted() stands for
// an argument left out (VT_ERROR holding DISP_E_PARAMNOTFOUND).
//
// The To... reads are strict: they succeed only for exactly their type (a by-reference
// value of it included) and leave the output alone otherwise (DISP_E_TYPEMISMATCH);
// ChangeType converts.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string>
#include "comkit/bstr.h"
#include "comkit/comptr.h"

namespace comkit {

class Variant {
public:
    Variant() { VariantInit(&v_); }
    Variant(int value) : Variant(static_cast<long>(value)) {}
    Variant(long value);
    Variant(short value);
    Variant(double value);
    Variant(bool value);
    Variant(const wchar_t* text);
    Variant(const std::wstring& text);
    Variant(const Bstr& text);
    Variant(IDispatch* object);
    Variant(IUnknown* object);
    Variant(const VARIANT& value);
    Variant(const Variant& other) : Variant(other.v_) {}
    Variant(Variant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
    ~Variant() { VariantClear(&v_); }
    Variant& operator=(Variant other) noexcept {
        VARIANT t = v_;
        v_ = other.v_;
        other.v_ = t;
        return *this;
    }

    static Variant Omitted();
    // By reference: the callee reads and writes the caller's storage.
    static Variant Ref(LONG* value) { return ByRef(VT_I4, value); }
    static Variant Ref(short* value) { return ByRef(VT_I2, value); }
    static Variant Ref(double* value) { return ByRef(VT_R8, value); }
    static Variant Ref(BSTR* value) { return ByRef(VT_BSTR, value); }
    static Variant Ref(IDispatch** value) { return ByRef(VT_DISPATCH, value); }
    static Variant Ref(VARIANT* value) { return ByRef(VT_VARIANT, value); }
    static Variant BoolRef(VARIANT_BOOL* value) { return ByRef(VT_BOOL, value); }
    // A SAFEARRAY of element type vt by reference (VT_ARRAY | vt | VT_BYREF).
    static Variant ArrayRef(SAFEARRAY** array, VARTYPE vt) { return ByRef(static_cast<VARTYPE>(VT_ARRAY | vt), array); }
    // A copy of the array by value (VT_ARRAY | its element type).
    static Variant ArrayCopy(SAFEARRAY* array);
    // Takes over the value (the source is left VT_EMPTY).
    static Variant Adopt(VARIANT* value);

    VARTYPE Type() const { return V_VT(&v_); }
    bool IsOmitted() const { return Type() == VT_ERROR && V_ERROR(&v_) == DISP_E_PARAMNOTFOUND; }
    const VARIANT& Raw() const { return v_; }
    VARIANT* Get() { return &v_; }
    // Clears the value and hands out the VARIANT for a call that fills it.
    VARIANT* Out() {
        VariantClear(&v_);
        return &v_;
    }
    void Clear() { VariantClear(&v_); }
    HRESULT ChangeType(VARTYPE vt) { return VariantChangeType(&v_, &v_, 0, vt); }

    HRESULT ToLong(LONG* value) const;
    HRESULT ToShort(short* value) const;
    HRESULT ToDouble(double* value) const;
    HRESULT ToBool(bool* value) const;
    HRESULT ToString(std::wstring* value) const;
    HRESULT ToDispatch(ComPtr<IDispatch>* value) const;

private:
    static Variant ByRef(VARTYPE vt, void* p);
    VARIANT v_;
};

}  // namespace comkit
