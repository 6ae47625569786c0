// The axis-mapping page in kofhost: the host makes a window from the core's template 176
// and calls the factory from the proxy's information record; motion sent through
// OvPxySendEvent lights the dominant direction and moves the cap preview, and a
// configuration change reloads the page.
#include <gtest/gtest.h>
#include "kofrun.h"

using koftest::Has;
using koftest::HostRun;
using koftest::IndexOf;
using koftest::Starting;

namespace {

TEST(KofPage, FactoryAttachesThePageAndMotionReachesIt)
{
    HostRun host(L"page");
    // Values pass unscaled (device type 0); the page gets Tz and Rz negated.
    auto lines = host.Run(
        "init\npage\nhighlight\ncells\ntree\n"
        "send 2 0 0 59 0 0 0 0 0\nhighlight\n"
        "send 2 0 0 60 0 0 0 0 0\nhighlight\n"
        "send 2 0 0 0 0 100 0 0 0\nhighlight\n"
        "send 2 0 0 0 0 0 0 -70 0\nhighlight\n"
        "send 2 0 0 50 0 0 0 0 -50\nhighlight\n"
        "send 2 0 0 -50 0 0 0 0 50\nhighlight\n"
        "send 4 0 0 0 0 0 0 0 0\nhighlight\n");
    ASSERT_TRUE(Has(lines, "page factory=1 again=1 caption=KvoOffice")) << lines.size();
    // No adapter is configured (the host's store holds nothing): both controls stay empty.
    EXPECT_TRUE(Has(lines, "tree items=0"));
    for (int row = 0; row < 6; ++row)
        EXPECT_TRUE(Has(lines, "row " + std::to_string(row) + " [] []")) << row;
    std::vector<std::string> expected = {
        "highlight none",  // opened
        "highlight none",  // length 59
        "highlight 6",     // Tx+ at length 60
        "highlight 2",     // Tz sent positive: the page's Tz- (the picture's axis points the other way)
        "highlight 4",     // Ry-
        "highlight 6",     // Tx wins the tie with Rz
        "highlight 0",     // Tx- wins the tie too
        "highlight none",  // a zero event
    };
    EXPECT_EQ(expected, Starting(lines, "highlight"));
}

TEST(KofPage, PreviewFollowsTheMotionAndAConfigurationChangeReloads)
{
    HostRun host(L"pagemove");
    auto lines = host.Run(
        "init\npage\nsend 4 0 0 0 0 0 0 0 0\nshadow\nsend 2 0 0 1000 0 0 0 0 0\nshadow\n"
        "treeadd host-item\ntree\nmsg WM_KVO_CONFIGCHANGED 0 0\ntree\nunpage\nsend 2 0 0 60 0 0 0 0 0\n");
    auto shadows = Starting(lines, "shadow ");
    ASSERT_EQ(2u, shadows.size());
    int l0, t0, r0, b0, l1, t1, r1, b1;
    ASSERT_EQ(4, sscanf(shadows[0].c_str(), "shadow %d %d %d %d", &l0, &t0, &r0, &b0)) << shadows[0];
    ASSERT_EQ(4, sscanf(shadows[1].c_str(), "shadow %d %d %d %d", &l1, &t1, &r1, &b1)) << shadows[1];
    // Tx 1000 moves the cap and its shadow 50 model units to the right.
    EXPECT_GT(l1, l0 + 20);
    EXPECT_EQ(r0 - l0, r1 - l1);
    EXPECT_EQ(t0, t1);
    int added = IndexOf(lines, "tree items=1");
    ASSERT_GE(added, 0);
    EXPECT_EQ(added + 1, IndexOf(lines, "tree 0 host-item image=0"));
    EXPECT_GT(IndexOf(lines, "tree items=0", added), added);
    EXPECT_TRUE(Has(lines, "end"));
}

}  // namespace
