/*
 * Answers IDispatch calls from a table keyed by DISPID and kind. Invoke puts the arguments in call
 * order, builds the log line, checks the rules and looks up the member; only then does it log and
 * record the call and run the handler. A refused call is logged as refused, fails the running test
 * and leaves no record. A property's value is shared by its get handler, its put handler and
 * Value, so a put shows in all of them.
 */
#include "fakedispatch.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include "describe.h"
#include "comkit/guard.h"

namespace comhost {

// The handler keeps its own copy of the value, so it can answer repeated calls after the test's
// variable is gone.
Handler Answer(const comkit::Variant& value) {
    return [value](Invocation& call) {
        if (call.result) VariantCopy(call.result, const_cast<VARIANT*>(&value.Raw()));
        return S_OK;
    };
}

Handler Accept() {
    return [](Invocation&) { return S_OK; };
}

Handler Fail(HRESULT hr) {
    return [hr](Invocation&) { return hr; };
}

Handler Raise(HRESULT scode, const std::wstring& description) {
    return [scode, description](Invocation& call) {
        // The record is cleared first so that no field holds stale data. The strings are allocated
        // anew for each call because the caller of Invoke has to free them.
        if (call.excep) {
            *call.excep = EXCEPINFO();
            call.excep->scode = scode;
            call.excep->bstrDescription = SysAllocString(description.c_str());
            call.excep->bstrSource = SysAllocString(L"FakeHost");
        }
        return DISP_E_EXCEPTION;
    };
}

namespace {

std::string Hex(DISPID id) {
    char text[16];
    snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(id));
    return text;
}

const char* KindName(WORD flags) {
    switch (flags) {
    case DISPATCH_PROPERTYGET: return "get";
    case DISPATCH_PROPERTYPUT: return "put";
    case DISPATCH_METHOD: return "call";
    default: return "invoke";
    }
}

std::wstring Upper(const std::wstring& text) {
    std::wstring out = text;
    if (!out.empty()) CharUpperBuffW(&out[0], static_cast<DWORD>(out.size()));
    return out;
}

}  // namespace

FakeDispatch& FakeDispatch::Members(std::initializer_list<Member> rows) {
    for (const Member& m : rows) Add(m.id, m.kind, m.handler);
    return *this;
}

// A second handler for the same DISPID and kind replaces the first. Get and put are separate
// entries, so a member that allows both needs two.
FakeDispatch& FakeDispatch::Add(DISPID id, Kind kind, Handler handler) {
    members_[{id, static_cast<WORD>(kind)}] = std::move(handler);
    return *this;
}

FakeDispatch& FakeDispatch::Property(DISPID id, const comkit::Variant& initial) {
    auto value = std::make_shared<comkit::Variant>(initial);
    properties_[id] = value;
    Add(id, Kind::Get, [value](Invocation& call) {
        if (call.result) VariantCopy(call.result, value->Get());
        return S_OK;
    });
    return Add(id, Kind::Put, [value](Invocation& call) {
        // VariantCopyInd follows a by-reference value, so the property keeps the data and not a
        // pointer into the caller. Invoke refuses a put without arguments, which is why back() is
        // valid here.
        return VariantCopyInd(value->Out(), call.args.back());
    });
}

FakeDispatch& FakeDispatch::Named(const std::wstring& name, DISPID id) {
    // Stored in upper case because GetIDsOfNames converts the names it looks up in the same way.
    names_[Upper(name)] = id;
    return *this;
}

comkit::Variant FakeDispatch::Value(DISPID id) const {
    auto found = properties_.find(id);
    return found == properties_.end() ? comkit::Variant() : *found->second;
}

// The count of 0 announces that there is no type information, so a caller that asks GetTypeInfo
// regardless fails the test.
HRESULT STDMETHODCALLTYPE FakeDispatch::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return Refuse(Name() + ".typeinfo", "asks for type information, which host objects are not asked for", E_NOTIMPL);
}

HRESULT STDMETHODCALLTYPE FakeDispatch::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                                     DISPID* ids) {
    if (!names || !ids) return E_POINTER;
    std::string line = Name() + ".names";
    HRESULT hr = S_OK;
    // A miss does not end the loop: each name gets its id or DISPID_UNKNOWN, and a single miss
    // makes the whole call return DISP_E_UNKNOWNNAME.
    for (UINT i = 0; i < count; ++i) {
        auto found = names_.find(Upper(names[i] ? names[i] : L""));
        ids[i] = found == names_.end() ? DISPID_UNKNOWN : found->second;
        if (found == names_.end()) hr = DISP_E_UNKNOWNNAME;
        line += " " + comkit::Utf8(names[i] ? names[i] : L"", names[i] ? wcslen(names[i]) : 0);
    }
    char locale[16];
    snprintf(locale, sizeof locale, " @0x%lX", static_cast<unsigned long>(lcid));
    line += locale;
    if (!IsEqualIID(iid, IID_NULL)) return Refuse(line, "passes an IID other than IID_NULL", DISP_E_UNKNOWNINTERFACE);
    Log().Add(line + (SUCCEEDED(hr) ? " -> " + Hex(ids[0]) : std::string(" -> unknown")));
    return hr;
}

// ADD_FAILURE marks the test as failed without ending it, so the code under test still receives hr
// and carries on.
HRESULT FakeDispatch::Refuse(const std::string& line, const std::string& why, HRESULT hr) {
    Log().Add(line + " -> refused");
    ADD_FAILURE() << "The code under test " << why << ": " << line;
    return hr;
}

HRESULT STDMETHODCALLTYPE FakeDispatch::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                              VARIANT* result, EXCEPINFO* excep, UINT* badArg) {
    std::string line = Name() + "." + KindName(flags) + " " + Hex(id);
    if (!params) return Refuse(line, "passes no DISPPARAMS", E_POINTER);
    // The arguments in call order: rgvarg holds them last to first.
    Invocation call{static_cast<Kind>(flags), id, lcid, {}, result, excep};
    for (UINT i = params->cArgs; i-- > 0;) call.args.push_back(&params->rgvarg[i]);
    // A put's last argument is the value; the others (and a get's or call's) go in
    // parentheses.
    size_t listed = flags == DISPATCH_PROPERTYPUT && !call.args.empty() ? call.args.size() - 1 : call.args.size();
    std::string text;
    for (size_t i = 0; i < listed; ++i) text += (i ? ", " : "") + Describe(*call.args[i]);
    if (!text.empty()) line += "(" + text + ")";
    if (listed < call.args.size()) line += " = " + Describe(*call.args.back());

    if (!IsEqualIID(iid, IID_NULL)) return Refuse(line, "passes an IID other than IID_NULL", DISP_E_UNKNOWNINTERFACE);
    // The flags are compared whole, so get and method combined (3) is refused as well.
    if (flags != DISPATCH_PROPERTYGET && flags != DISPATCH_PROPERTYPUT && flags != DISPATCH_METHOD)
        return Refuse(line, "invokes with flags other than one of get, put and method", DISP_E_MEMBERNOTFOUND);
    if (flags == DISPATCH_PROPERTYPUT) {
        // The one named argument of a put is its value and sits in rgvarg[0], which makes it the
        // last in call order.
        if (params->cNamedArgs != 1 || !params->rgdispidNamedArgs || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT ||
            params->cArgs < 1)
            return Refuse(line, "puts a property without naming DISPID_PROPERTYPUT", DISP_E_PARAMNOTFOUND);
    } else if (params->cNamedArgs != 0) {
        return Refuse(line, "passes named arguments", DISP_E_PARAMNOTFOUND);
    }
    auto member = members_.find({id, flags});
    if (member == members_.end()) return Refuse(line, "calls a member the fake's table does not hold", DISP_E_MEMBERNOTFOUND);

    // Logging and recording come before the handler, so calls it triggers appear later in the log
    // and the record keeps by-reference arguments as they were before it writes to them.
    Log().Add(line);
    Record record{call.kind, id, lcid, {}};
    for (VARIANT* a : call.args) {
        comkit::Variant value;
        VariantCopyInd(value.Get(), a);
        record.args.push_back(std::move(value));
    }
    records_.push_back(std::move(record));
    if (badArg) *badArg = 0;
    return comkit::Guard([&] { return member->second(call); });
}

}  // namespace comhost
