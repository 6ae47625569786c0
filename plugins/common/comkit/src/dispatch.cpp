/*
 * Makes late-bound IDispatch calls and reports each failure as an HRESULT plus a ComError. The
 * Disp methods all end in the free Invoke, which lays out the arguments and gathers the error; the
 * typed getters then read the returned Variant without converting it. Disp keeps the outcome of
 * its latest call in error_, and DispOrThrow wraps a Disp and throws that stored error, so it must
 * be read before another call replaces it.
 */
#include "comkit/dispatch.h"
#include <vector>

namespace comkit {

namespace {

// The error a member raised, from its EXCEPINFO (whose strings it frees).
ComError Raised(EXCEPINFO* e) {
    // A server may postpone its strings until asked, so this has to run before any field is read.
    if (e->pfnDeferredFillIn) e->pfnDeferredFillIn(e);
    HRESULT hr = e->scode;
    // A server fills either scode or wCode. A wCode of 5 becomes 0x80040205; with neither set the
    // result is E_FAIL, so the failure is not lost.
    if (!hr) hr = e->wCode ? MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x200 + e->wCode) : E_FAIL;
    ComError error(hr, e->bstrDescription ? e->bstrDescription : L"", e->bstrSource ? e->bstrSource : L"");
    SysFreeString(e->bstrDescription);
    SysFreeString(e->bstrSource);
    SysFreeString(e->bstrHelpFile);
    return error;
}

}  // namespace

HRESULT Invoke(IDispatch* object, DISPID id, WORD kind, Args args, Variant* result, LCID lcid, ComError* error) {
    // Starts as S_OK, so a successful call also clears the error the caller kept from before.
    ComError failure(S_OK);
    HRESULT hr = E_POINTER;
    if (object) {
        // rgvarg holds the arguments last to first; the VARIANTs are shallow copies of
        // the callers', which the callee reads (or writes through, by reference).
        std::vector<VARIANT> reversed(args.size());
        size_t n = args.size();
        for (size_t i = 0; i < n; ++i) reversed[n - 1 - i] = args.begin()[i].Raw();
        DISPID putId = DISPID_PROPERTYPUT;
        DISPPARAMS params = {};
        params.rgvarg = n ? reversed.data() : nullptr;
        params.cArgs = static_cast<UINT>(n);
        // A property put must name its value argument DISPID_PROPERTYPUT. The value is the last
        // argument, so after the reversal it sits at rgvarg[0], where named arguments belong.
        if (kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            params.rgdispidNamedArgs = &putId;
            params.cNamedArgs = 1;
        }
        Variant value;
        // A put returns nothing, so it passes no result slot. Other calls write to a local
        // Variant, which frees the value if the caller wanted none.
        VARIANT* slot = (kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) ? nullptr : value.Get();
        EXCEPINFO excep = {};
        UINT badArg = 0;
        hr = object->Invoke(id, IID_NULL, lcid, kind, &params, slot, &excep, &badArg);
        // The caller sees the member's own code from here on, not DISP_E_EXCEPTION.
        if (hr == DISP_E_EXCEPTION) {
            failure = Raised(&excep);
            hr = failure.Hr();
        } else if (FAILED(hr)) {
            // EXCEPINFO is filled only for DISP_E_EXCEPTION; other failures may have left a
            // description in the thread's error object.
            failure = ComError::FromErrorInfo(hr, object, IID_IDispatch);
        } else if (result) {
            *result = std::move(value);
        }
    } else {
        failure = ComError(hr);
    }
    if (error) *error = failure;
    return hr;
}

HRESULT IdOfName(IDispatch* object, const wchar_t* name, LCID lcid, DISPID* id, ComError* error) {
    HRESULT hr = E_POINTER;
    DISPID found = DISPID_UNKNOWN;
    if (object) {
        LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
        hr = object->GetIDsOfNames(IID_NULL, names, 1, lcid, &found);
    }
    // On failure *id keeps the caller's value, and a null object gives E_POINTER without a lookup.
    if (SUCCEEDED(hr)) *id = found;
    if (error) *error = ComError(SUCCEEDED(hr) ? S_OK : hr);
    return hr;
}

HRESULT Disp::Get(DISPID id, Variant* value, Args index) {
    return Invoke(object_, id, DISPATCH_PROPERTYGET, index, value, lcid_, &error_);
}

HRESULT Disp::Put(DISPID id, const Variant& value) {
    return Invoke(object_, id, DISPATCH_PROPERTYPUT, {value}, nullptr, lcid_, &error_);
}

HRESULT Disp::Call(DISPID id, Args args, Variant* result) {
    return Invoke(object_, id, DISPATCH_METHOD, args, result, lcid_, &error_);
}

// Gets the property as a Variant, then lets read extract a T. The value goes through a local, so
// *value changes only when both steps succeed.
template <class T, class Read>
HRESULT Disp::GetTyped(DISPID id, Args index, T* value, Read read) {
    Variant v;
    HRESULT hr = Get(id, &v, index);
    if (FAILED(hr)) return hr;
    T typed{};
    hr = read(v, &typed);
    if (FAILED(hr)) {
        // The call itself succeeded and left error_ at S_OK, so a type mismatch has to be recorded
        // here for LastError and DispOrThrow.
        error_ = ComError(hr);
        return hr;
    }
    *value = std::move(typed);
    return S_OK;
}

HRESULT Disp::GetLong(DISPID id, LONG* value, Args index) {
    return GetTyped(id, index, value, [](const Variant& v, LONG* out) { return v.ToLong(out); });
}
HRESULT Disp::GetBool(DISPID id, bool* value, Args index) {
    return GetTyped(id, index, value, [](const Variant& v, bool* out) { return v.ToBool(out); });
}
HRESULT Disp::GetDouble(DISPID id, double* value, Args index) {
    return GetTyped(id, index, value, [](const Variant& v, double* out) { return v.ToDouble(out); });
}
HRESULT Disp::GetString(DISPID id, std::wstring* value, Args index) {
    return GetTyped(id, index, value, [](const Variant& v, std::wstring* out) { return v.ToString(out); });
}
HRESULT Disp::GetDispatch(DISPID id, ComPtr<IDispatch>* value, Args index) {
    return GetTyped(id, index, value, [](const Variant& v, ComPtr<IDispatch>* out) { return v.ToDispatch(out); });
}

// Takes two calls on the object, both under lcid_: the name lookup, then the get. If the lookup
// fails, the get is not made.
HRESULT Disp::GetLongByName(const wchar_t* name, LONG* value) {
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = IdOfName(object_, name, lcid_, &id, &error_);
    if (FAILED(hr)) return hr;
    return GetLong(id, value);
}

// Throws the stored error rather than one made from hr, which keeps the description and source.
void DispOrThrow::Check(HRESULT hr) const {
    if (FAILED(hr)) throw disp_.LastError();
}

// Turns an out-parameter call into a return value; Check throws before v can be returned half
// filled.
template <class T, class F>
T DispOrThrow::Value(F call) {
    T v{};
    Check(call(&v));
    return v;
}

Variant DispOrThrow::Get(DISPID id, Args index) {
    return Value<Variant>([&](Variant* v) { return disp_.Get(id, v, index); });
}
void DispOrThrow::Put(DISPID id, const Variant& value) { Check(disp_.Put(id, value)); }
Variant DispOrThrow::Call(DISPID id, Args args) {
    return Value<Variant>([&](Variant* v) { return disp_.Call(id, args, v); });
}
LONG DispOrThrow::GetLong(DISPID id, Args index) {
    return Value<LONG>([&](LONG* v) { return disp_.GetLong(id, v, index); });
}
bool DispOrThrow::GetBool(DISPID id, Args index) {
    return Value<bool>([&](bool* v) { return disp_.GetBool(id, v, index); });
}
double DispOrThrow::GetDouble(DISPID id, Args index) {
    return Value<double>([&](double* v) { return disp_.GetDouble(id, v, index); });
}
std::wstring DispOrThrow::GetString(DISPID id, Args index) {
    return Value<std::wstring>([&](std::wstring* v) { return disp_.GetString(id, v, index); });
}
ComPtr<IDispatch> DispOrThrow::GetDispatch(DISPID id, Args index) {
    return Value<ComPtr<IDispatch>>([&](ComPtr<IDispatch>* v) { return disp_.GetDispatch(id, v, index); });
}
LONG DispOrThrow::GetLongByName(const wchar_t* name) {
    return Value<LONG>([&](LONG* v) { return disp_.GetLongByName(name, v); });
}

}  // namespace comkit
