// The late-bound call helpers against the fake automation object, one table of cases.
#include <gtest/gtest.h>
#include <functional>
#include "comkit/dispatch.h"
#include "comkit/safearray.h"
#include "describe.h"
#include "fakedispatch.h"

namespace {

using comhost::Accept;
using comhost::Answer;
using comhost::FakeDispatch;
using comhost::Invocation;
using comhost::Kind;
using comkit::ComPtr;
using comkit::Disp;
using comkit::DispOrThrow;
using comkit::Variant;

// Prints the code in the same form as ComError's message, so expected results can be compared as
// plain text.
std::string Hr(HRESULT hr) {
    char text[16];
    snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// The objects of one case: the object called and a second one its members answer.
struct Objects {
    // Declared first because both fakes take its address: members are destroyed in reverse order,
    // so the log outlives them.
    comhost::CallLog log;
    ComPtr<FakeDispatch> host = comkit::Make<FakeDispatch>("host", &log);
    ComPtr<FakeDispatch> other = comkit::Make<FakeDispatch>("other", &log);
};

// One row of the table. The test runs table first, then call, and compares the text that call
// returns with result and the recorded calls with log.
struct CallCase {
    const char* what;
    std::function<void(Objects&)> table;              // the members the case needs
    std::function<std::string(Objects&)> call;         // the helper call and what it gave
    std::vector<std::string> log;                      // the calls the fake saw
    std::string result;
};

const std::vector<CallCase>& Cases() {
    static const std::vector<CallCase> cases = {
        {"a 32-bit get",
         [](Objects& o) { o.host->Add(0x3000130, Kind::Get, Answer(0x407)); },
         [](Objects& o) {
             // The answer 0x407 is 1031 in decimal, as the expected text has it.
             LONG v = 0;
             HRESULT hr = Disp(o.host.Get()).GetLong(0x3000130, &v);
             return Hr(hr) + " " + std::to_string(v);
         },
         {"host.get 0x03000130"}, "0x00000000 1031"},
        {"a string get",
         [](Objects& o) { o.host->Add(0x3009A0F, Kind::Get, Answer(L"{7FA4BFDB-BAAD-443c-BE9A-FC23AE522044}")); },
         [](Objects& o) {
             // The string must come back unchanged, including its mixed upper and lower case.
             std::wstring v;
             HRESULT hr = Disp(o.host.Get()).GetString(0x3009A0F, &v);
             return Hr(hr) + " " + comkit::Utf8(v);
         },
         {"host.get 0x03009A0F"}, "0x00000000 {7FA4BFDB-BAAD-443c-BE9A-FC23AE522044}"},
        {"an object get",
         [](Objects& o) { o.host->Add(0x3000103, Kind::Get, Answer(static_cast<IDispatch*>(o.other.Get()))); },
         [](Objects& o) {
             // FakeName tells which object came back: it has to be the second fake, not the one
             // called.
             ComPtr<IDispatch> v;
             HRESULT hr = Disp(o.host.Get()).GetDispatch(0x3000103, &v);
             return Hr(hr) + " " + comhost::FakeName(v.Get());
         },
         {"host.get 0x03000103"}, "0x00000000 other"},
        {"an item by name, through the default member",
         [](Objects& o) { o.host->Add(0, Kind::Get, Answer(static_cast<IDispatch*>(o.other.Get()))); },
         [](Objects& o) {
             // DISPID 0 is the default member. The braces pass a string as the index argument, and
             // the log must show it arriving with the get.
             ComPtr<IDispatch> v;
             HRESULT hr = Disp(o.host.Get()).GetDispatch(0, &v, {L"{86E06C01-A167-4c9c-A481-D5E414553374}"});
             return Hr(hr) + " " + comhost::FakeName(v.Get());
         },
         {"host.get 0x00000000(BSTR \"{86E06C01-A167-4c9c-A481-D5E414553374}\")"}, "0x00000000 other"},
        {"a put names DISPID_PROPERTYPUT",
         [](Objects& o) { o.host->Property(0x300820B, true); },
         [](Objects& o) {
             // The property starts as true, so reading false back from the fake shows that the put
             // took effect and not merely that it returned S_OK.
             HRESULT hr = Disp(o.host.Get()).Put(0x300820B, false);
             return Hr(hr) + " " + comhost::Describe(o.host->Value(0x300820B).Raw());
         },
         {"host.put 0x0300820B = BOOL false"}, "0x00000000 BOOL false"},
        {"a method of nine mixed arguments, in order",
         [](Objects& o) { o.host->Add(0x3009B02, Kind::Call, Answer(static_cast<IDispatch*>(o.other.Get()))); },
         [](Objects& o) {
             // Nine arguments of different types make a wrong order visible: the log must list
             // them as written here although Invoke hands them over last to first. The empty
             // Variant must arrive as EMPTY, not as a missing argument, and 0xA801 shows as 43009.
             ComPtr<IDispatch> picture = static_cast<IDispatch*>(o.other.Get());
             Variant result;
             HRESULT hr = Disp(o.host.Get()).Call(
                 0x3009B02,
                 {L"Kvo Help", L"{3421AEB5-C0AD-4db6-B517-F0D352D1FC58}", 2, Variant(L"{B4A1FDAE}"),
                  L"Help for the add-in", L"Open the help", picture.Get(), Variant(), 0xA801},
                 &result);
             return Hr(hr) + " " + comhost::Describe(result.Raw());
         },
         {"host.call 0x03009B02(BSTR \"Kvo Help\", BSTR \"{3421AEB5-C0AD-4db6-B517-F0D352D1FC58}\", I4 2, "
          "BSTR \"{B4A1FDAE}\", BSTR \"Help for the add-in\", BSTR \"Open the help\", DISPATCH other, EMPTY, I4 43009)"},
         "0x00000000 DISPATCH other"},
        {"doubles by reference come back written",
         [](Objects& o) {
             o.host->Add(0x40, Kind::Call, [](Invocation& c) {
                 *V_R8REF(c.args[0]) = 1.5;
                 *V_R8REF(c.args[1]) = -2.25;
                 // The handler writes through the pointers it received; c.args is in written
                 // order, so args[0] is x and args[1] is y.
                 return S_OK;
             });
         },
         [](Objects& o) {
             // The starting values 7 and 8 appear in the log, which records the arguments as they
             // were before the handler wrote 1.5 and -2.25.
             double x = 7, y = 8;
             HRESULT hr = Disp(o.host.Get()).Call(0x40, {Variant::Ref(&x), Variant::Ref(&y)});
             return Hr(hr) + " " + comhost::DescribeNumber(x) + " " + comhost::DescribeNumber(y);
         },
         {"host.call 0x00000040(ref R8 7, ref R8 8)"}, "0x00000000 1.5 -2.25"},
        {"the interference check: fifteen arguments, omitted ones as DISP_E_PARAMNOTFOUND",
         [](Objects& o) {
             o.host->Add(0x6003, Kind::Call, [](Invocation& c) {
                 *V_I4REF(c.args[2]) = 1;   // status: no interference
                 // args[2] is the third argument, the caller's status variable, so the 1 must show
                 // up there after the call.
                 return S_OK;
             });
         },
         [](Objects& o) {
             // Both arrays hold one object slot. They are passed by reference, so this function
             // still owns them after the call.
             comkit::SafeArray parts = comkit::SafeArray::Vector(VT_DISPATCH, 1);
             parts.Put(0, static_cast<IDispatch*>(o.other.Get()));
             comkit::SafeArray colliders = comkit::SafeArray::Vector(VT_DISPATCH, 1);
             VARIANT found;
             VariantInit(&found);
             V_VT(&found) = VT_ARRAY | VT_DISPATCH;
             // Detach hands the array over to found, which leaves VariantClear below as the one
             // place that frees it.
             V_ARRAY(&found) = colliders.Detach();
             VARIANT count;
             VariantInit(&count);
             V_VT(&count) = VT_I4;
             LONG status = 0;
             // One omitted value can be reused for every skipped position, since Invoke copies the
             // VARIANTs.
             const Variant missing = Variant::Omitted();
             // All fifteen positions are given, because late-bound arguments here are matched by
             // position alone. short(0) makes the seventh argument an I2, where a plain integer
             // such as 3 arrives as I4.
             HRESULT hr = Disp(o.host.Get()).Call(
                 0x6003, {1, Variant::ArrayRef(parts.Ref(), VT_DISPATCH), Variant::Ref(&status), 3, missing, missing,
                          short(0), missing, missing, Variant::Ref(&count), missing, Variant::Ref(&found), missing,
                          missing, missing});
             VariantClear(&found);
             return Hr(hr) + " status " + std::to_string(status);
         },
         {"host.call 0x00006003(I4 1, ref ARRAY DISPATCH[1], ref I4 0, I4 3, missing, missing, I2 0, missing, "
          "missing, ref I4 0, missing, ref ARRAY DISPATCH[1], missing, missing, missing)"},
         "0x00000000 status 1"},
        {"\"Type\" by name under locale 0x800",
         [](Objects& o) {
             o.host->Named(L"Type", 0x7001).Add(0x7001, Kind::Get, Answer(-1879909117L));
         },
         [](Objects& o) {
             // The locale is checked twice: the log shows 0x800 on the name lookup, and the last
             // record's lcid, printed as 2048, shows it on the get that follows.
             LONG v = 0;
             HRESULT hr = Disp(o.host.Get(), 0x800).GetLongByName(L"Type", &v);
             return Hr(hr) + " " + std::to_string(v) + " @" + std::to_string(o.host->Records().back().lcid);
         },
         {"host.names Type @0x800 -> 0x00007001", "host.get 0x00007001"}, "0x00000000 -1879909117 @2048"},
        {"\"Type\" by name under locale 1024",
         [](Objects& o) { o.host->Named(L"type", 0x7001).Add(0x7001, Kind::Get, Answer(1298446368L)); },
         [](Objects& o) {
             // The fake knows the member as "type" while the call asks for "Type", so the lookup
             // has to ignore case. Locale 1024 appears as 0x400 in the log.
             LONG v = 0;
             HRESULT hr = Disp(o.host.Get(), 1024).GetLongByName(L"Type", &v);
             return Hr(hr) + " " + std::to_string(v) + " @" + std::to_string(o.host->Records().back().lcid);
         },
         {"host.names Type @0x400 -> 0x00007001", "host.get 0x00007001"}, "0x00000000 1298446368 @1024"},
        {"an object without \"Type\" leaves the value",
         [](Objects&) {},
         [](Objects& o) {
             // The 5 must survive: a failed lookup gives DISP_E_UNKNOWNNAME, 0x80020006, and the
             // log shows that no get followed it.
             LONG v = 5;
             HRESULT hr = Disp(o.host.Get(), 0x800).GetLongByName(L"Type", &v);
             return Hr(hr) + " " + std::to_string(v);
         },
         {"host.names Type @0x800 -> unknown"}, "0x80020006 5"},
        {"a value of another type is no 32-bit integer",
         [](Objects& o) { o.host->Add(0x19, Kind::Get, Answer(short(2))); },
         [](Objects& o) {
             // The member answers an I2 holding 2. It would fit a LONG, but the read does not
             // convert, so the result is DISP_E_TYPEMISMATCH, 0x80020005, and v stays 5. The log
             // still has the get, because the type is checked after the call.
             LONG v = 5;
             HRESULT hr = Disp(o.host.Get()).GetLong(0x19, &v);
             return Hr(hr) + " " + std::to_string(v);
         },
         {"host.get 0x00000019"}, "0x80020005 5"},
        {"a failing member gives its HRESULT and leaves the value",
         [](Objects& o) { o.host->Add(0x3003707, Kind::Get, comhost::Fail(E_FAIL)); },
         [](Objects& o) {
             LONG v = 0;
             // The Disp needs a name here, since LastError is read from it after the call. With no
             // description the message is the code alone.
             Disp d(o.host.Get());
             HRESULT hr = d.GetLong(0x3003707, &v);
             return Hr(hr) + " " + std::to_string(v) + " " + d.LastError().what();
         },
         {"host.get 0x03003707"}, "0x80004005 0 0x80004005"},
        {"a member that raises gives the error it raised",
         [](Objects& o) { o.host->Add(0x17, Kind::Call, comhost::Raise(0x80040231, L"Part is grounded")); },
         [](Objects& o) {
             Disp d(o.host.Get());
             // The result is the code the member raised, 0x80040231, in place of DISP_E_EXCEPTION.
             // Description and source have to come through from the EXCEPINFO.
             HRESULT hr = d.Call(0x17, {Variant::Omitted(), true});
             return Hr(hr) + " " + d.LastError().what() + " " + comkit::Utf8(d.LastError().Source());
         },
         {"host.call 0x00000017(missing, BOOL true)"}, "0x80040231 0x80040231: Part is grounded FakeHost"},
        {"the raising form throws the COM error",
         [](Objects& o) { o.host->Add(0x2E, Kind::Put, comhost::Raise(0x80040232, L"No status bar")); },
         [](Objects& o) {
             try {
                 // The statement is expected to throw; reaching the return below would give "no
                 // error" and fail the comparison. The log shows the put did reach the object
                 // first.
                 DispOrThrow(o.host.Get()).Put(0x2E, L"No collision.");
                 return std::string("no error");
             } catch (const comkit::ComError& e) {
                 return std::string("ComError ") + e.what();
             }
         },
         {"host.put 0x0000002E = BSTR \"No collision.\""}, "ComError 0x80040232: No status bar"},
        {"the raising form answers typed values",
         [](Objects& o) { o.host->Add(3, Kind::Get, Answer(2)).Add(5, Kind::Get, Answer(L"Block")); },
         [](Objects& o) {
             DispOrThrow d(o.host.Get());
             // Kept in a local so that the two gets run in the order the log expects; inside one
             // expression their order would not be fixed.
             LONG count = d.GetLong(3);
             return std::to_string(count) + " " + comkit::Utf8(d.GetString(5));
         },
         {"host.get 0x00000003", "host.get 0x00000005"}, "2 Block"},
        {"a missing object fails without a call",
         [](Objects&) {},
         [](Objects&) {
             LONG v = 9;
             // A null object gives E_POINTER, 0x80004003, before any call is made, so the log
             // stays empty and v keeps its 9.
             return Hr(Disp(nullptr).GetLong(3, &v)) + " " + std::to_string(v);
         },
         {}, "0x80004003 9"},
    };
    return cases;
}

TEST(CallHelpers, AgainstTheFakeAutomationObject) {
    for (const CallCase& c : Cases()) {
        // Names the case in any failure message, since all the cases run in one test.
        SCOPED_TRACE(c.what);
        // New objects for each case, so members and log lines of one case cannot reach the next.
        Objects o;
        c.table(o);
        // The call is made while this line is evaluated, so the log comparison has to come after
        // it. EXPECT rather than ASSERT lets the remaining checks and cases run after a mismatch.
        EXPECT_EQ(c.result, c.call(o));
        EXPECT_EQ(c.log, o.log.Lines());
    }
}

}  // namespace
