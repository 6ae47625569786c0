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

// Where the page shows the picture of each direction: left of the mapping control the
// negative translations and Rx, and the positive Ry and Rz; right of it the others, row by
// row from Tx down to Rz, beside the mapping row of that axis.
std::string Picture(const std::string& direction)
{
    const char* left[6] = {"Tx-", "Ty-", "Tz-", "Rx-", "Ry+", "Rz+"};
    const char* right[6] = {"Tx+", "Ty+", "Tz+", "Rx+", "Ry-", "Rz-"};
    for (int row = 0; row < 6; ++row) {
        if (direction == left[row])
            return "highlight left " + std::to_string(row);
        if (direction == right[row])
            return "highlight right " + std::to_string(row);
    }
    return "no such direction " + direction;
}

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
        Picture("Tx+"),    // at length 60
        Picture("Tz-"),    // Tz sent positive (the picture's axis points the other way)
        Picture("Ry-"),
        Picture("Tx+"),    // Tx wins the tie with Rz
        Picture("Tx-"),    // Tx wins the tie too
        "highlight none",  // a zero event
    };
    EXPECT_EQ(expected, Starting(lines, "highlight"));
}

// Every direction of every axis lights the picture the page shows for it, beside that
// axis's mapping row; Tz and Rz reach the page negated.
TEST(KofPage, EachDirectionLightsItsPicture)
{
    struct Case {
        int axis, value;
        const char* direction;
    } cases[] = {
        {0, 100, "Tx+"}, {0, -100, "Tx-"}, {1, 100, "Ty+"}, {1, -100, "Ty-"}, {2, 100, "Tz-"}, {2, -100, "Tz+"},
        {3, 100, "Rx+"}, {3, -100, "Rx-"}, {4, 100, "Ry+"}, {4, -100, "Ry-"}, {5, 100, "Rz-"}, {5, -100, "Rz+"},
    };
    std::string script = "init\npage\n";
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        int axes[6] = {};
        axes[c.axis] = c.value;
        script += "send 2 0 0";
        for (int v : axes)
            script += " " + std::to_string(v);
        script += "\nhighlight\nsend 4 0 0 0 0 0 0 0 0\n";
        expected.push_back(Picture(c.direction));
    }
    HostRun host(L"pagedirections");
    auto lines = host.Run(script);
    ASSERT_TRUE(Has(lines, "page factory=1 again=1 caption=KvoOffice")) << lines.size();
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
