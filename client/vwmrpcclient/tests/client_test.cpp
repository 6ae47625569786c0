// The RPC client's calls when no server listens: each reports the error of the call and
// zeroes its outputs; none raises an exception.
#include <gtest/gtest.h>
#include "vwmrpcclient.h"

TEST(VwmRpcClient, NoServerGivesErrorsAndZeroedOutputs) {
    void* binding = nullptr;
    ASSERT_EQ(VwmRpcBind(L"TarnvikNoSuchEndpoint", &binding), 0u);
    VwmRpcMessageIds ids = {1, 2, 3, 4};
    EXPECT_NE(VwmRpcGetMessageIds(binding, &ids), 0u);
    EXPECT_EQ(ids.motion | ids.press | ids.release | ids.command, 0u);
    HWND window = (HWND)1;
    EXPECT_NE(VwmRpcGetDriverWindow(binding, &window), 0u);
    EXPECT_EQ(window, nullptr);
    int16_t motion[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_NE(VwmRpcGetMotion(binding, motion), 0u);
    for (int16_t m : motion) EXPECT_EQ(m, 0);
    EXPECT_NE(VwmRpcPostToDriver(binding, VWM_CMD_BEEP, 0), 0u);
    VwmRpcUnbind(&binding);
    EXPECT_EQ(VwmRpcGetMotion(nullptr, motion), (unsigned long)RPC_S_INVALID_BINDING);
}
