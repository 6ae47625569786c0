// A client library without the callback registration export: the add-in does without
// the link and still works with the host.
#include "addinfixture.h"

namespace {

using namespace invtest;

using NoCallbackTest = AddInTest;

TEST_F(NoCallbackTest, WithoutRegisterCallbackNoConnectionIsOpened) {
    ASSERT_EQ(S_OK, Activate());
    ASSERT_NE(nullptr, addIn->EventWindow());
    EXPECT_FALSE(addIn->EventWindow()->Connected());
    EXPECT_EQ(1u, ZiCalls("ZiInitialize").size());
    EXPECT_TRUE(ZiCalls("ZiOpen").empty());
    // The device type stays 0: the toolbar is hidden through the add-in record.
    EXPECT_EQ(std::vector<VARIANT_BOOL>{VARIANT_TRUE}, host.recordFlags);
    EXPECT_EQ(S_OK, addIn->ExecuteCommand(KVO_CMD_HELP));
    EXPECT_EQ(1u, ui.Help().size());
    addIn->Deactivate();
    active = false;
    EXPECT_TRUE(ZiCalls("UnregisterCallback").empty());
}

}  // namespace
