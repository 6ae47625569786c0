// The fake automation object holds the code under test to IDispatch's rules.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include "comkit/dispatch.h"
#include "describe.h"
#include "fakedispatch.h"

namespace {

using comhost::FakeDispatch;
using comhost::Kind;

// The host has one readable member, 0x10, which answers 3, and one that can only be put, 0x11.
class Fake : public ::testing::Test {
protected:
    Fake() { host->Members({{0x10, Kind::Get, comhost::Answer(3)}, {0x11, Kind::Put, comhost::Accept()}}); }
    // Invoke as a careless caller would.
    HRESULT RawInvoke(DISPID id, REFIID iid, WORD flags, VARIANT* args, UINT count, DISPID* named, UINT namedCount) {
        // The fields go in the order arguments, named DISPIDs, argument count, named count, which
        // differs from this method's parameters.
        DISPPARAMS params = {args, named, count, namedCount};
        VARIANT result;
        VariantInit(&result);
        HRESULT hr = host->Invoke(id, iid, 0, flags, &params, &result, nullptr, nullptr);
        VariantClear(&result);
        return hr;
    }
    // Declared before host, so it is destroyed after the fake that writes to it.
    comhost::CallLog log;
    comkit::ComPtr<FakeDispatch> host = comkit::Make<FakeDispatch>("host", &log);
};

TEST_F(Fake, AMisreadTableFailsTheTest) {
    LONG v = 0;
    HRESULT hr = S_OK;
    // The macro passes only when the statement raises exactly one non-fatal failure containing the
    // text. Assigning hr inside it lets the next line check what the caller got back.
    EXPECT_NONFATAL_FAILURE(hr = comkit::Disp(host.Get()).GetLong(0x12, &v), "host.get 0x00000012");
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, hr);
    // The DISPID is there, but as a put only.
    EXPECT_NONFATAL_FAILURE(hr = comkit::Disp(host.Get()).GetLong(0x11, &v), "does not hold");
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, hr);
    // Refused calls are logged too, in call order, and both read as a get because that is what was
    // asked.
    EXPECT_EQ((std::vector<std::string>{"host.get 0x00000012 -> refused", "host.get 0x00000011 -> refused"}), log.Lines());
}

TEST_F(Fake, CallsThatBreakTheRulesFailTheTest) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_I4;
    HRESULT hr = S_OK;
    // A put must name its new value DISPID_PROPERTYPUT; here one value is passed with no named
    // argument.
    EXPECT_NONFATAL_FAILURE(hr = RawInvoke(0x11, IID_NULL, DISPATCH_PROPERTYPUT, &value, 1, nullptr, 0), "DISPID_PROPERTYPUT");
    EXPECT_EQ(DISP_E_PARAMNOTFOUND, hr);
    // Invoke's IID parameter is reserved and must be IID_NULL, so even IID_IDispatch is refused.
    EXPECT_NONFATAL_FAILURE(hr = RawInvoke(0x10, IID_IDispatch, DISPATCH_PROPERTYGET, nullptr, 0, nullptr, 0), "IID_NULL");
    EXPECT_EQ(DISP_E_UNKNOWNINTERFACE, hr);
    // The DISPID and IID are valid here, which leaves the combined flags as the cause of the
    // failure.
    EXPECT_NONFATAL_FAILURE(hr = RawInvoke(0x10, IID_NULL, DISPATCH_PROPERTYGET | DISPATCH_METHOD, nullptr, 0, nullptr, 0),
                            "flags");
    // One argument with one name makes the value a named argument, which the fake refuses on a
    // get.
    DISPID named = 1;
    EXPECT_NONFATAL_FAILURE(hr = RawInvoke(0x10, IID_NULL, DISPATCH_PROPERTYGET, &value, 1, &named, 1), "named");
    // The rules kept, the same members answer.
    EXPECT_EQ(S_OK, RawInvoke(0x10, IID_NULL, DISPATCH_PROPERTYGET, nullptr, 0, nullptr, 0));
}

TEST_F(Fake, UnknownNamesAreNoFailure) {
    LONG v = 1;
    // The call is not wrapped in a failure macro, so a failure raised by the fake would fail this
    // test. The 0x800 given to Disp comes back after the @ in the log line.
    EXPECT_EQ(DISP_E_UNKNOWNNAME, comkit::Disp(host.Get(), 0x800).GetLongByName(L"Type", &v));
    EXPECT_EQ(std::vector<std::string>{"host.names Type @0x800 -> unknown"}, log.Lines());
}

TEST(Describe, ArgumentsReadAsTheirTypeAndValue) {
    comhost::CallLog log;
    auto named = comkit::Make<FakeDispatch>("app", &log);
    double d = 2.5;
    struct Case {
        comkit::Variant value;
        const char* text;
    };
    // The type is part of the text, so an int reads as I4 and a short as I2. 2.5 and 0.125 are
    // exact in binary and print without rounding digits.
    const Case cases[] = {
        {comkit::Variant(), "EMPTY"},
        {comkit::Variant(-4), "I4 -4"},
        {comkit::Variant(short(7)), "I2 7"},
        {comkit::Variant(0.125), "R8 0.125"},
        {comkit::Variant(false), "BOOL false"},
        {comkit::Variant(L"Fit"), "BSTR \"Fit\""},
        {comkit::Variant(static_cast<IDispatch*>(named.Get())), "DISPATCH app"},
        {comkit::Variant(static_cast<IDispatch*>(nullptr)), "DISPATCH null"},
        {comkit::Variant::Omitted(), "missing"},
        {comkit::Variant::Ref(&d), "ref R8 2.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, comhost::Describe(c.value.Raw()));
    EXPECT_EQ("\"Fit\"", comhost::DescribeArg(L"Fit"));
    // The slot holds null, yet its address reads as out; null is the text for an interface pointer
    // that is itself null.
    IUnknown* slot = nullptr;
    EXPECT_EQ("out", comhost::DescribeArg(&slot));
    EXPECT_EQ("app", comhost::DescribeArg(static_cast<IDispatch*>(named.Get())));
    EXPECT_EQ("null", comhost::DescribeArg(static_cast<IUnknown*>(nullptr)));
}

}  // namespace
