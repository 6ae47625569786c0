// The link with a client library that has no callback registration: no connection.
#include "fakezi.h"
#include "fwtest.h"
#include "hostwindow.h"
#include "kvoframework/kvodeviceinterface.h"
#include "kvozidevice.h"
#include "testcontroller.h"

namespace {

TEST(ZiLinkWithoutCallback, NoConnectionIsOpened)
{
    FakeZiControl fake;
    ASSERT_TRUE(fake.Bind());
    fake.Script("");
    // From here the log holds only what opening the link causes.
    fake.ClearLog();
    HostWindow host;
    RecordingController controller;
    // Open itself succeeds; the missing connection shows only in the log and in the refused
    // setting below.
    ASSERT_TRUE(CKvoDeviceInterface::Open<CKvoDevice>(::GetModuleHandleW(NULL), host.hwnd, NULL));
    ASSERT_TRUE(CKvoDeviceInterface::SetController(&controller));
    // Leaves time for any delayed attempt to connect to reach the log.
    fwtest::PumpFor(500);
    EXPECT_EQ("ZiInitialize\nZiSetUiMode 0 0\n", fake.Log());
    EXPECT_FALSE(CKvoDeviceInterface::SetDominant(true));
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_TRUE(CKvoDeviceInterface::Close());
    // Close adds no call, as there is no connection to end.
    EXPECT_EQ("ZiInitialize\nZiSetUiMode 0 0\n", fake.Log());
}

}  // namespace
