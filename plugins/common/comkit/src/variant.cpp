/*
 * Builds VARIANTs from C++ values and reads them back without converting. Each constructor sets
 * the type tag and a value the object owns: strings are copied and interfaces get a reference.
 * ByRef is the exception, storing just a pointer to the caller's variable. The To methods share
 * Read, which accepts the exact type, held directly or by reference, and leaves the output alone
 * on a mismatch.
 */
#include "comkit/variant.h"

namespace comkit {

Variant::Variant(long value) : Variant() {
    V_VT(&v_) = VT_I4;
    V_I4(&v_) = value;
}

Variant::Variant(short value) : Variant() {
    V_VT(&v_) = VT_I2;
    V_I2(&v_) = value;
}

Variant::Variant(double value) : Variant() {
    V_VT(&v_) = VT_R8;
    V_R8(&v_) = value;
}

Variant::Variant(bool value) : Variant() {
    V_VT(&v_) = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, so a bool cannot be stored directly.
    V_BOOL(&v_) = value ? VARIANT_TRUE : VARIANT_FALSE;
}

Variant::Variant(const wchar_t* text) : Variant() {
    V_VT(&v_) = VT_BSTR;
    V_BSTR(&v_) = SysAllocString(text ? text : L"");
}

Variant::Variant(const std::wstring& text) : Variant() {
    V_VT(&v_) = VT_BSTR;
    // The explicit length keeps embedded nulls, which SysAllocString would cut at.
    V_BSTR(&v_) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

Variant::Variant(const Bstr& text) : Variant() {
    V_VT(&v_) = VT_BSTR;
    V_BSTR(&v_) = SysAllocStringLen(text.Text(), text.Length());
}

Variant::Variant(IDispatch* object) : Variant() {
    V_VT(&v_) = VT_DISPATCH;
    V_DISPATCH(&v_) = object;
    if (object) object->AddRef();
}

Variant::Variant(IUnknown* object) : Variant() {
    V_VT(&v_) = VT_UNKNOWN;
    V_UNKNOWN(&v_) = object;
    if (object) object->AddRef();
}

Variant::Variant(const VARIANT& value) : Variant() { VariantCopy(&v_, const_cast<VARIANT*>(&value)); }

// An optional argument left out is passed as this error value; an empty Variant would count as a
// given argument.
Variant Variant::Omitted() {
    Variant r;
    V_VT(&r.v_) = VT_ERROR;
    V_ERROR(&r.v_) = DISP_E_PARAMNOTFOUND;
    return r;
}

// A null array or a failed copy gives an empty Variant, with no error reported.
Variant Variant::ArrayCopy(SAFEARRAY* array) {
    Variant r;
    VARTYPE vt = VT_EMPTY;
    SAFEARRAY* copy = nullptr;
    if (array && SUCCEEDED(SafeArrayGetVartype(array, &vt)) && SUCCEEDED(SafeArrayCopy(array, &copy))) {
        V_VT(&r.v_) = static_cast<VARTYPE>(VT_ARRAY | vt);
        V_ARRAY(&r.v_) = copy;
    }
    return r;
}

Variant Variant::Adopt(VARIANT* value) {
    Variant r;
    r.v_ = *value;
    // The bits were moved, not copied, so the source is emptied to keep its content from being
    // freed twice.
    VariantInit(value);
    return r;
}

// p must outlive the Variant and point to a variable of type vt. For a double the tag is VT_R8 |
// VT_BYREF, 0x4005.
Variant Variant::ByRef(VARTYPE vt, void* p) {
    Variant r;
    V_VT(&r.v_) = static_cast<VARTYPE>(vt | VT_BYREF);
    V_BYREF(&r.v_) = p;
    return r;
}

namespace {
// The value of type vt held directly or by reference; null for any other type.
const void* ValueOf(const VARIANT& v, VARTYPE vt) {
    if (V_VT(&v) == vt) return &V_I4(&v);  // every scalar and pointer sits at the union's start
    if (V_VT(&v) == (vt | VT_BYREF)) return V_BYREF(&v);
    return nullptr;
}
template <class T>
HRESULT Read(const VARIANT& v, VARTYPE vt, T* out) {
    const void* p = ValueOf(v, vt);
    if (!p) return DISP_E_TYPEMISMATCH;
    *out = *static_cast<const T*>(p);
    return S_OK;
}
}  // namespace

HRESULT Variant::ToLong(LONG* value) const { return Read(v_, VT_I4, value); }
HRESULT Variant::ToShort(short* value) const { return Read(v_, VT_I2, value); }
HRESULT Variant::ToDouble(double* value) const { return Read(v_, VT_R8, value); }

HRESULT Variant::ToBool(bool* value) const {
    VARIANT_BOOL b = VARIANT_FALSE;
    HRESULT hr = Read(v_, VT_BOOL, &b);
    // Any nonzero value counts as true, not just VARIANT_TRUE.
    if (SUCCEEDED(hr)) *value = b != VARIANT_FALSE;
    return hr;
}

HRESULT Variant::ToString(std::wstring* value) const {
    BSTR s = nullptr;
    HRESULT hr = Read(v_, VT_BSTR, &s);
    // s still belongs to the VARIANT, so it is copied and not freed. A null BSTR is a valid empty
    // string, and SysStringLen gives 0 for it.
    if (SUCCEEDED(hr)) value->assign(s ? s : L"", SysStringLen(s));
    return hr;
}

HRESULT Variant::ToDispatch(ComPtr<IDispatch>* value) const {
    IDispatch* d = nullptr;
    HRESULT hr = Read(v_, VT_DISPATCH, &d);
    // d is borrowed from the VARIANT, so it is not adopted as in SafeArray::Get.
    if (SUCCEEDED(hr)) *value = ComPtr<IDispatch>(d);
    return hr;
}

}  // namespace comkit
