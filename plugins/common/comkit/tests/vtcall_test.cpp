// Calls by vtable position on the vtable fake.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include "comkit/comptr.h"
#include "comkit/vtcall.h"
#include "vtablefake.h"

namespace {

using comkit::CallSlot;
using comkit::ComPtr;
using comhost::VtableFake;

// Host interfaces known only by IID and positions.
const IID kSiteIid = {0xb4a1fdae, 0x0001, 0x4f8f, {0xbd, 0xf0, 0x6f, 0x34, 0x9d, 0xec, 0x69, 0xb5}};
const IID kRecordIid = {0xa0481ee7, 0x2031, 0x11d3, {0xb7, 0x8d, 0x00, 0x60, 0xb0, 0xf1, 0x59, 0xef}};

// The log is declared before both fakes, which keep its address, so it is built first and
// destroyed last.
class VtableCalls : public ::testing::Test {
protected:
    VtableCalls() {
        // Slot 3 hands out record's interface with a reference added for the caller, who must
        // release it.
        site->On<3>([this](IUnknown** app) {
            *app = record->Interface();
            (*app)->AddRef();
            return S_OK;
        });
        record->On<12>([this](VARIANT_BOOL flag) {
            flags.push_back(flag);
            return S_OK;
        });
        // S_FALSE rather than S_OK, so a test can tell that the handler's own result comes back to
        // the caller.
        record->On<19>([] { return S_FALSE; });
        record->On<7>([](double scale, const wchar_t* text, LONG count, IUnknown* object) { return S_OK; });
    }
    comhost::CallLog log;
    ComPtr<VtableFake> site = comkit::Make<VtableFake>("site", &log, std::vector<IID>{kSiteIid});
    ComPtr<VtableFake> record = comkit::Make<VtableFake>("record", &log, std::vector<IID>{kRecordIid});
    std::vector<VARIANT_BOOL> flags;
};

TEST_F(VtableCalls, TypedSlotsAreCalledAndLoggedByPosition) {
    IUnknown* app = nullptr;
    ASSERT_EQ(S_OK, CallSlot(site->Interface(), kSiteIid, 3, &app));
    ASSERT_NE(nullptr, app);
    // VARIANT_TRUE is -1, which is why the log shows slot12(-1).
    EXPECT_EQ(S_OK, CallSlot(app, kRecordIid, 12, VARIANT_BOOL(VARIANT_TRUE)));
    EXPECT_EQ(S_FALSE, CallSlot(app, kRecordIid, 19));
    EXPECT_EQ(S_OK, CallSlot(app, kRecordIid, 7, 0.5, L"Fit", LONG(3), site->Identity()));
    // Gives back the reference that slot 3 added.
    app->Release();
    EXPECT_EQ(std::vector<VARIANT_BOOL>{VARIANT_TRUE}, flags);
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"site.slot3(out)", "record.slot12(-1)", "record.slot19()",
                                        "record.slot7(0.5, \"Fit\", 3, site)"}),
              log.Lines());
}

TEST_F(VtableCalls, OtherSlotsAnswerNotImplementedAndFailTheTest) {
    HRESULT hr = S_OK;
    // Slot 5 has no handler, so the call itself raises a test failure; the macro absorbs it and
    // requires this text in its message.
    EXPECT_NONFATAL_FAILURE(hr = CallSlot(site->Interface(), kSiteIid, 5), "site.slot5 (not implemented)");
    EXPECT_EQ(E_NOTIMPL, hr);
    EXPECT_EQ(std::vector<std::string>{"site.slot5 (not implemented)"}, log.Lines());
}

TEST_F(VtableCalls, TheInterfaceIsQueriedFirst) {
    // site was made with kSiteIid only, so the query for kRecordIid fails before slot 12 is
    // reached.
    EXPECT_EQ(E_NOINTERFACE, CallSlot(site->Interface(), kRecordIid, 12, VARIANT_BOOL(0)));
    EXPECT_EQ(E_POINTER, CallSlot(nullptr, kRecordIid, 12, VARIANT_BOOL(0)));
    // Neither failed call got as far as a slot, so nothing was logged.
    EXPECT_TRUE(log.Lines().empty());
    // The vtable interface leads back to the fake and holds it while it is held.
    ComPtr<IUnknown> identity;
    ASSERT_EQ(S_OK, record->Interface()->QueryInterface(IID_IUnknown, identity.OutVoid()));
    // COM identity: a query for IUnknown must give the same pointer whichever interface it starts
    // from.
    EXPECT_EQ(record->Identity(), identity.Get());
}

}  // namespace
