// The built adapter libraries with the real core in kofhost: in a scratch home with the
// Word and Default adapters, a fake Word in front with the cursor over its document pane
// gets SmallScroll calls under motion and its zoom box written by a Ty push; the Default
// adapter takes a window no other adapter claims, also while a hung Word was asked
// before; with every adapter installed a fake Explorer in front scrolls its file list by
// lines.
#include <gtest/gtest.h>
#include "adaptertest.h"

namespace {

using kofadtest::LinesFrom;
using koftest::Apps;
using koftest::HostRun;

std::wstring Adapter(const wchar_t* name) { return tvt::BinDir() + L"\\Office\\Plugins\\" + name + L".dll"; }

std::string Repeat(const std::string& line, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += line + "sleep 50\n";
    return out;
}

TEST(KofAdaptersInHost, WordScrollsAndZoomsThroughItsAutomation)
{
    Apps apps(
        "window Word OpusApp - 40 40 600 400\n"
        "window Doc _WwG Word 10 10 400 300 style=0x200000\n"
        "window Other KofOther - 40 480 300 200 style=0x200000\n"
        "automation word Word 9.0 100%\n"
        "front Word\n");
    ASSERT_TRUE(apps.Ready());
    ASSERT_TRUE(kofadtest::WaitFront(apps["Word"]));
    HostRun host(L"adapters");
    host.AddAdapter(Adapter(L"Kof_Word"));
    host.AddAdapter(Adapter(L"Kof_Default"));
    auto record = host.Run("init\n" + apps.CursorOn("Doc") + Repeat("send 2 0 0 0 0 350 0 0 0", 10) + "sleep 300\n" +
                           Repeat("send 2 0 0 0 350 0 0 0 0", 10) + "sleep 500\nterm\n");
    std::string all;
    for (const auto& line : record)
        all += line + "\n";
    EXPECT_TRUE(koftest::Has(record, "term -> 1")) << all;
    auto scrolls = LinesFrom(apps, 0, "word.pane.call 0x00000014(");
    EXPECT_FALSE(scrolls.empty()) << "SmallScroll under motion";
    auto zooms = LinesFrom(apps, 0, "word.box.put 0x00000028");
    EXPECT_FALSE(zooms.empty()) << "the zoom box written";
}

// A Word that stops answering while its window is in front, then another application
// in front: the events reach the other application, and the one in the hung Word's
// window did not keep the host.
TEST(KofAdaptersInHost, AHungApplicationDoesNotHoldUpTheOthers)
{
    Apps other(
        "window Other KofOther - 40 480 400 300\n"
        "window List KofList Other 10 10 300 200 style=0x200000\n"
        "range List vert 0 100 10 50\n");
    ASSERT_TRUE(other.Ready());
    Apps word(
        "window Word OpusApp - 40 40 600 400\n"
        "window Doc _WwG Word 10 10 400 300 style=0x200000\n"
        "automation word Word 9.0 100%\n"
        "front Word\n",
        L"kofapps_hung");
    ASSERT_TRUE(word.Ready());
    ASSERT_TRUE(kofadtest::WaitFront(word["Word"]));
    PostMessageW(word["Word"], WM_APP + 2, 0, 0);
    ASSERT_TRUE(kofadtest::Logged(word, "Word hangs"));
    HostRun host(L"hung");
    host.AddAdapter(Adapter(L"Kof_Word"));
    host.AddAdapter(Adapter(L"Kof_Default"));
    // The host goes on when the test has seen the other list turn (the adapter repeats the
    // last motion by itself).
    std::wstring done = L"kof_hung_seen_" + std::to_wstring(GetCurrentProcessId());
    HANDLE seen = CreateEventW(nullptr, TRUE, FALSE, done.c_str());
    std::string front = koftest::Hex((UINT_PTR)other["Other"]);
    tvt::Process process;
    ASSERT_TRUE(host.Start(process, "init\n" + word.CursorOn("Doc") + "send 2 0 0 0 0 0 350 0 0\n" +  // asks the hung Word
                                        "front " + front + "\nwaitfront 10000 " + front + "\n" + other.CursorOn("List") +
                                        "send 2 0 0 0 0 0 350 0 0\n"
                                        "waitevent 30000 " + std::string(done.begin(), done.end()) + "\n"
                                        "send 4 0 0 0 0 0 0 0 0\nterm\n"));
    bool turned = kofadtest::Logged(other, "List wheel -120", 0, 20000);
    SetEvent(seen);
    if (!process.Wait(30000))
        process.Kill();
    CloseHandle(seen);
    auto record = host.Record();
    std::string all;
    for (const auto& line : record)
        all += line + "\n";
    EXPECT_TRUE(turned) << "Rx turns the wheel over the other list\n" << all;
    EXPECT_EQ(3u, koftest::Starting(record, "send -> ").size()) << all;
    EXPECT_TRUE(koftest::Has(record, "term -> 1")) << all;
    EXPECT_TRUE(koftest::Starting(record, "waitfront timed out").empty()) << all;
}

TEST(KofAdaptersInHost, TheDefaultAdapterTakesOtherWindows)
{
    Apps apps(
        "window Other KofOther - 40 40 400 300\n"
        "window List KofList Other 10 10 300 200 style=0x200000\n"
        "range List vert 0 100 10 50\n"
        "front Other\n");
    ASSERT_TRUE(apps.Ready());
    ASSERT_TRUE(kofadtest::WaitFront(apps["Other"]));
    HostRun host(L"default");
    host.AddAdapter(Adapter(L"Kof_Default"));
    host.AddAdapter(Adapter(L"Kof_Word"));
    host.Run("init\n" + apps.CursorOn("List") + Repeat("send 2 0 0 0 0 0 350 0 0", 10) + "sleep 300\nterm\n");
    EXPECT_FALSE(LinesFrom(apps, 0, "List wheel").empty()) << "Rx turns the wheel over the list";
}

TEST(KofAdaptersInHost, AmongAllAdaptersExplorerScrollsItsListByLines)
{
    Apps apps(
        "window Ex ExploreWClass - 40 40 600 400\n"
        "window Tree !SysTreeView32 Ex 10 10 150 300 style=0x200000\n"
        "range Tree vert 0 100 10 0\n"
        "window Files !SysListView32 Ex 170 10 400 300 style=0x200000\n"
        "range Files vert 0 100 10 0\n"
        "front Ex\n");
    ASSERT_TRUE(apps.Ready());
    ASSERT_TRUE(kofadtest::WaitFront(apps["Ex"]));
    HostRun host(L"all");
    for (const wchar_t* name : {L"Kof_Default", L"Kof_Word", L"Kof_Excel", L"Kof_Powerpoint", L"Kof_Project",
                                L"Kof_MSIExplorer", L"kof_explorer", L"Kof_Outlook", L"Kof_OutlookExpress",
                                L"Kof_Photoshop", L"Kof_Illustrator"})
        host.AddAdapter(Adapter(name));
    auto record = host.Run("init\n" + apps.CursorOn("Files") + Repeat("send 2 0 0 0 0 350 0 0 0", 20) + "sleep 300\nterm\n");
    std::string all;
    for (const auto& line : record)
        all += line + "\n";
    for (const auto& line : apps.Log())
        all += "apps: " + line + "\n";
    EXPECT_TRUE(koftest::Has(record, "term -> 1")) << all;
    EXPECT_FALSE(LinesFrom(apps, 0, "Files vscroll").empty()) << "Tz scrolls the list by lines\n" << all;
    EXPECT_TRUE(LinesFrom(apps, 0, "Tree vscroll").empty());
}

}  // namespace
