// Late-bound calls on host objects through IDispatch::Invoke, by DISPID.
//
// Arguments are written in call order; the call hands them to Invoke in reverse order
// in rgvarg, as IDispatch wants. A property put names DISPID_PROPERTYPUT as its one
// named argument. An omitted argument is Variant::Omitted(). By-reference arguments
// (Variant::Ref, ArrayRef) get what the callee writes.
//
// A member that raised (DISP_E_EXCEPTION) fails with the error it raised: its EXCEPINFO
// scode, with the description and source it gave. Any other failure is Invoke's result,
// with the error information the object left when it supports it (ISupportErrorInfo).
// A null object fails with E_POINTER and calls nothing.
//
// Disp answers HRESULTs and leaves every output unchanged on failure (the host's value
// stays at the caller's initial value); its LastError holds the last failure's detail.
// DispOrThrow makes the same calls and raises every failure as a ComError.
//
// All calls on the thread (apartment) of the object; a Disp is a short-lived view of
// one object and holds no reference of its own.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <initializer_list>
#include <string>
#include "comkit/comerror.h"
#include "comkit/comptr.h"
#include "comkit/variant.h"

namespace comkit {

typedef std::initializer_list<Variant> Args;

// kind: DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT or DISPATCH_METHOD. result may be
// null; error, when given, receives the failure.
HRESULT Invoke(IDispatch* object, DISPID id, WORD kind, Args args, Variant* result,
               LCID lcid = LOCALE_USER_DEFAULT, ComError* error = nullptr);
// The DISPID of one member name (GetIDsOfNames with IID_NULL).
HRESULT IdOfName(IDispatch* object, const wchar_t* name, LCID lcid, DISPID* id, ComError* error = nullptr);

class Disp {
public:
    // lcid goes to every GetIDsOfNames and Invoke of this view.
    explicit Disp(IDispatch* object, LCID lcid = LOCALE_USER_DEFAULT) : object_(object), lcid_(lcid), error_(S_OK) {}

    // index: the arguments of an indexed property (Item of a collection).
    HRESULT Get(DISPID id, Variant* value, Args index = {});
    HRESULT Put(DISPID id, const Variant& value);
    HRESULT Call(DISPID id, Args args = {}, Variant* result = nullptr);

    // Typed property gets: the value must come back as exactly that type (VT_I4,
    // VT_BOOL, VT_R8, VT_BSTR, VT_DISPATCH), else DISP_E_TYPEMISMATCH.
    HRESULT GetLong(DISPID id, LONG* value, Args index = {});
    HRESULT GetBool(DISPID id, bool* value, Args index = {});
    HRESULT GetDouble(DISPID id, double* value, Args index = {});
    HRESULT GetString(DISPID id, std::wstring* value, Args index = {});
    HRESULT GetDispatch(DISPID id, ComPtr<IDispatch>* value, Args index = {});
    // A VT_I4 property found by name: GetIDsOfNames, then the get, both under this
    // view's locale.
    HRESULT GetLongByName(const wchar_t* name, LONG* value);

    IDispatch* Object() const { return object_; }
    const ComError& LastError() const { return error_; }

private:
    template <class T, class Read>
    HRESULT GetTyped(DISPID id, Args index, T* value, Read read);

    IDispatch* object_;
    LCID lcid_;
    ComError error_;
};

class DispOrThrow {
public:
    explicit DispOrThrow(IDispatch* object, LCID lcid = LOCALE_USER_DEFAULT) : disp_(object, lcid) {}

    Variant Get(DISPID id, Args index = {});
    void Put(DISPID id, const Variant& value);
    Variant Call(DISPID id, Args args = {});
    LONG GetLong(DISPID id, Args index = {});
    bool GetBool(DISPID id, Args index = {});
    double GetDouble(DISPID id, Args index = {});
    std::wstring GetString(DISPID id, Args index = {});
    ComPtr<IDispatch> GetDispatch(DISPID id, Args index = {});
    LONG GetLongByName(const wchar_t* name);

private:
    void Check(HRESULT hr) const;
    template <class T, class F>
    T Value(F call);
    Disp disp_;
};

}  // namespace comkit
