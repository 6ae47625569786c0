// Owners of BSTR, VARIANT and SAFEARRAY, and a placement of sixteen doubles through a host.
#include <gtest/gtest.h>
#include "comkit/dispatch.h"
#include "comkit/safearray.h"
#include "fakedispatch.h"

namespace {

using comhost::Invocation;
using comhost::Kind;
using comkit::SafeArray;
using comkit::Variant;

// The owning wrappers for BSTR, VARIANT and SAFEARRAY are checked for who frees what, which reads
// they refuse, and how copies behave. The first test sends sixteen doubles to a fake host and
// fetches them back, both times through an array passed by reference. The others take the wrappers
// one at a time. Detach runs through the tests as the step that gives ownership away.
TEST(Values, SixteenDoublesRoundTripThroughAHostByReference) {
    // The occurrence keeps its placement; read (0x18) replaces the caller's array with a
    // new one, write (0x17) copies the caller's elements.
    comhost::CallLog log;
    auto occurrence = comkit::Make<comhost::FakeDispatch>("occurrence", &log);
    std::vector<double> kept;
    occurrence->Add(0x17, Kind::Call, [&](Invocation& c) {
        SafeArray a = SafeArray::Adopt(*V_ARRAYREF(c.args[0]));
        HRESULT hr = a.ToDoubles(&kept);
        // The array still belongs to the caller. Without this the wrapper would destroy it on
        // leaving the scope.
        a.Detach();
        return hr;
    });
    occurrence->Add(0x18, Kind::Call, [&](Invocation& c) {
        SAFEARRAY** slot = V_ARRAYREF(c.args[0]);
        // The old array is freed before the slot is overwritten, and the new one is detached so
        // that it passes to the caller.
        SafeArrayDestroy(*slot);
        *slot = SafeArray::FromDoubles(kept.data(), static_cast<ULONG>(kept.size())).Detach();
        return S_OK;
    });

    double placement[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 12.5, -3.25, 1e-9, 1};
    SafeArray out = SafeArray::FromDoubles(placement, 16);
    comkit::Disp host(occurrence.Get());
    ASSERT_EQ(S_OK, host.Call(0x17, {Variant::ArrayRef(out.Ref(), VT_R8), true}));
    SafeArray in = SafeArray::Vector(VT_R8, 16);
    // The host gets the address of the wrapper's own pointer, so the array it puts there is the
    // one that in owns and reads afterwards.
    ASSERT_EQ(S_OK, host.Call(0x18, {Variant::ArrayRef(in.Ref(), VT_R8)}));
    std::vector<double> back;
    ASSERT_EQ(S_OK, in.ToDoubles(&back));
    // Exact comparison is right here, because the doubles are copied and never go through text.
    EXPECT_EQ(std::vector<double>(placement, placement + 16), back);
    EXPECT_EQ((std::vector<std::string>{"occurrence.call 0x00000017(ref ARRAY R8[16], BOOL true)",
                                        "occurrence.call 0x00000018(ref ARRAY R8[16])"}),
              log.Lines());
}

TEST(Values, ArrayElementsAreCheckedByTypeAndBounds) {
    // Three elements from lower bound 1 have the indexes 1 to 3, so 3 is accepted and 0 is
    // refused.
    SafeArray a = SafeArray::Vector(VT_R8, 3, 1);
    EXPECT_EQ(1, a.Lower());
    EXPECT_EQ(3, a.Count());
    EXPECT_EQ(VT_R8, a.ElementType());
    EXPECT_EQ(S_OK, a.Put(3, 2.5));
    EXPECT_EQ(DISP_E_BADINDEX, a.Put(0, 1.0));
    LONG wrong = 0;
    // Elements are not converted: reading a double into a LONG fails.
    EXPECT_EQ(DISP_E_TYPEMISMATCH, a.Get(1, &wrong));
    double v = 0;
    EXPECT_EQ(S_OK, a.Get(3, &v));
    EXPECT_EQ(2.5, v);
    SafeArray empty;
    // A wrapper without an array answers an error for a read and 0 for the count.
    EXPECT_EQ(E_POINTER, empty.Get(0, &v));
    EXPECT_EQ(0, empty.Count());
}

TEST(Values, VariantsReadOnlyTheirOwnType) {
    LONG l = 0;
    short s = 0;
    bool b = false;
    std::wstring text;
    EXPECT_EQ(S_OK, Variant(5).ToLong(&l));
    EXPECT_EQ(5, l);
    // Even a short that would fit is not widened, and the failed read leaves the earlier 5 in
    // place.
    EXPECT_EQ(DISP_E_TYPEMISMATCH, Variant(short(6)).ToLong(&l));
    EXPECT_EQ(5, l);
    EXPECT_EQ(S_OK, Variant(short(6)).ToShort(&s));
    EXPECT_EQ(S_OK, Variant(true).ToBool(&b));
    EXPECT_TRUE(b);
    EXPECT_EQ(DISP_E_TYPEMISMATCH, Variant(L"1").ToLong(&l));
    // Conversion has to be asked for: ChangeType turns the string into a LONG in place, and only
    // then does ToLong succeed.
    Variant converted(L"42");
    EXPECT_EQ(S_OK, converted.ChangeType(VT_I4));
    EXPECT_EQ(S_OK, converted.ToLong(&l));
    EXPECT_EQ(42, l);
    // A value by reference reads through.
    LONG status = 9;
    EXPECT_EQ(S_OK, Variant::Ref(&status).ToLong(&l));
    EXPECT_EQ(9, l);
    EXPECT_TRUE(Variant::Omitted().IsOmitted());
    // Copies are deep: the copy keeps its string when the original goes.
    Variant copy;
    {
        Variant original(L"kept");
        copy = original;
    }
    EXPECT_EQ(S_OK, copy.ToString(&text));
    EXPECT_EQ(L"kept", text);
}

TEST(Values, BstrOwnsItsString) {
    comkit::Bstr none;
    EXPECT_EQ(L"", none.Str());
    EXPECT_TRUE(none.Empty());
    // The length is given because the text has a null inside; from the bare literal the string
    // would end after the first letter.
    comkit::Bstr text(std::wstring(L"a\0b", 3));
    EXPECT_EQ(3u, text.Length());
    comkit::Bstr copy = text;
    // A copy has its own allocation with equal text, so each owner can free its string.
    EXPECT_NE(text.Get(), copy.Get());
    EXPECT_EQ(text.Str(), copy.Str());
    *copy.Out() = SysAllocString(L"new");
    EXPECT_EQ(L"new", copy.Str());
    // After Detach the wrapper holds null and the caller must free the string.
    BSTR detached = copy.Detach();
    EXPECT_EQ(nullptr, copy.Get());
    SysFreeString(detached);
}

}  // namespace
