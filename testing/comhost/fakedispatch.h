// A fake host automation object: IDispatch driven by a table of members.
//
// Lifecycle: the test makes the fake (comkit::Make), fills its table (Member rows, or
// Property for a value that puts change and gets read) and its names (Named), hands it to the
// code under test, and afterwards reads the call log and the records.
//
// Invoke checks what IDispatch requires and logs each call decoded, in call order:
//     app.get 0x03000130
//     defs.call 0x03009B02(BSTR "Kvo", BSTR "{7FA4...}", I4 2, ...)
//     tb.put 0x0300820B = BOOL false
// A get or call with arguments logs them in parentheses; a put logs its value. A call
// that breaks the rules (an IID other than IID_NULL, a put that does not name
// DISPID_PROPERTYPUT, named arguments elsewhere, a flag combination other than one of
// get, put and method) and a member the table does not hold (DISPID and kind) answer
// DISP_E_UNKNOWNINTERFACE, DISP_E_PARAMNOTFOUND or DISP_E_MEMBERNOTFOUND and fail the
// running test, so a misread table shows. GetIDsOfNames answers the table's names
// (without regard to case) and DISP_E_UNKNOWNNAME for others, which is no failure:
// objects without a member of that name are normal.
#pragma once
#include "fakeobject.h"

namespace comhost {

enum class Kind : WORD {
    Get = DISPATCH_PROPERTYGET,
    Put = DISPATCH_PROPERTYPUT,
    Call = DISPATCH_METHOD,
};

// One call as the member's handler sees it: the arguments in call order (pointing into
// the caller's DISPPARAMS, so by-reference values can be written), the result (null
// when the caller wants none) and the exception record.
struct Invocation {
    Kind kind;
    DISPID id;
    LCID lcid;
    std::vector<VARIANT*> args;
    VARIANT* result;
    EXCEPINFO* excep;
};
typedef std::function<HRESULT(Invocation& call)> Handler;

struct Member {
    DISPID id;
    Kind kind;
    Handler handler;
};

// What the test keeps of each call: its kind, DISPID, locale and arguments in call
// order (by-reference values read as they were when the call came).
struct Record {
    Kind kind;
    DISPID id;
    LCID lcid;
    std::vector<comkit::Variant> args;
};

// Handlers: answer a value (S_OK); accept (S_OK, nothing returned); fail with hr;
// raise the error a host raises (DISP_E_EXCEPTION with scode and description).
Handler Answer(const comkit::Variant& value);
Handler Accept();
Handler Fail(HRESULT hr);
Handler Raise(HRESULT scode, const std::wstring& description);

class FakeDispatch : public Fake<IDispatch> {
public:
    FakeDispatch(std::string name, CallLog* log) : Fake<IDispatch>(std::move(name), log) {}

    FakeDispatch& Members(std::initializer_list<Member> rows);
    FakeDispatch& Add(DISPID id, Kind kind, Handler handler);
    // A property: its get answers the value, its put replaces it.
    FakeDispatch& Property(DISPID id, const comkit::Variant& initial);
    FakeDispatch& Named(const std::wstring& name, DISPID id);
    // The property's value now.
    comkit::Variant Value(DISPID id) const;

    const std::vector<Record>& Records() const { return records_; }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* excep, UINT* badArg) override;

private:
    HRESULT Refuse(const std::string& line, const std::string& why, HRESULT hr);

    std::map<std::pair<DISPID, WORD>, Handler> members_;
    std::map<std::wstring, DISPID> names_;  // upper-case names
    std::map<DISPID, std::shared_ptr<comkit::Variant>> properties_;
    std::vector<Record> records_;
};

}  // namespace comhost
