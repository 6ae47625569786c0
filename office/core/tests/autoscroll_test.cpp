// Autoscroll and middle-button panning against windows of kofapps in front, with the
// seams standing in for the system's input (InputForwarder): a middle click reaches the
// window as the system would deliver it, kofapps takes the capture and shows its marker.
// The attachment, capture, messages and windows are real.
#include <gtest/gtest.h>
#include "basetest.h"
#include "kofrun.h"

namespace {

using koftest::Apps;
using koftest::Has;
using koftest::TestPlugin;
typedef void (CKof_Plugin::*Member)(const CKof_Event&);

const char kWindows[] =
    "window Frame KofFrame - 0 0 1020 760\n"
    "window Word _WwG Frame 10 10 240 250 autoscroll=click\n"
    "window Wide KofView Frame 260 10 360 250 autoscroll=click\n"
    "window Narrow KofView Frame 630 10 120 250 autoscroll=click\n"
    "window RichW RichEditW Frame 760 10 240 250 autoscroll=click\n"
    "window Tall KofView Frame 10 270 360 420 autoscroll=held\n"
    "window Rich20 RichEdit20W Frame 380 270 240 200 autoscroll=held\n"
    "window RichC RichEdit20W Frame 380 480 240 200 autoscroll=click\n"
    "window Stuck KofStuck Frame 630 270 170 200 autoscroll=stuck\n"
    "window Mute KofMute Frame 630 480 170 200 style=0x300000\n"
    "window Browser Internet+Explorer_Server Frame 810 270 200 200 autoscroll=click\n"
    "window Small KofSmall Frame 810 480 20 20\n"
    "front Frame\n";

RECT ClientOnScreen(HWND window)
{
    RECT r = {};
    GetClientRect(window, &r);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

CKof_Event Motion(int a0, int a1 = 0) { return CKof_Event(a0, a1, 0, 0, 0, 0, -1, 0); }

std::string Xy(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// The point in the window's client coordinates, as kofapps logs it.
std::string ClientXy(HWND window, POINT p)
{
    ScreenToClient(window, &p);
    return Xy(p);
}

bool Equal(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

class KofAutoscroll : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(apps.Ready());
        recorder.cursor = POINT{900, 700};  // where the user left it
    }
    void Drive(Member member, const std::string& id, const CKof_Event& e)
    {
        plugin.setPanFocus(CKofWindow(apps[id]));
        (plugin.*member)(e);
    }
    Apps apps{kWindows};
    koftest::InputForwarder recorder;
    TestPlugin plugin;
};

TEST_F(KofAutoscroll, TheOriginDependsOnTheVariantAndTheWindowsClass)
{
    struct Case {
        const char* what;
        Member member;
        const char* id;
        // The expected origin from the client rectangle r and its centre c.
        POINT (*origin)(const RECT& r, POINT c);
    } cases[] = {
        {"autoScroll, a document window", &CKof_Plugin::autoScroll, "Word",
         [](const RECT& r, POINT c) { return POINT{r.right - 10, c.y}; }},
        {"autoScroll, 200 below the top is below the middle", &CKof_Plugin::autoScroll, "Wide",
         [](const RECT& r, POINT c) { return POINT{r.right - 100, c.y}; }},
        {"autoScroll, 100 left of the edge is left of the centre", &CKof_Plugin::autoScroll, "Narrow",
         [](const RECT& r, POINT c) { return POINT{c.x, c.y}; }},
        {"autoScroll, its edit class", &CKof_Plugin::autoScroll, "RichW",
         [](const RECT& r, POINT c) { return POINT{r.right - 10, c.y}; }},
        {"autoScroll, the other edit class", &CKof_Plugin::autoScroll, "RichC",
         [](const RECT& r, POINT c) { return POINT{r.right - 100, c.y}; }},
        {"mbuttonPan, a tall window", &CKof_Plugin::mbuttonPan, "Tall",
         [](const RECT& r, POINT c) { return POINT{r.right - 100, r.top + 200}; }},
        {"mbuttonPan, its edit class", &CKof_Plugin::mbuttonPan, "Rich20",
         [](const RECT& r, POINT c) { return POINT{r.right - 10, c.y}; }},
        {"autoScrollLeftRight", &CKof_Plugin::autoScrollLeftRight, "Word",
         [](const RECT& r, POINT c) { return POINT{c.x, r.bottom - 10}; }},
        {"autoScrollUpDown", &CKof_Plugin::autoScrollUpDown, "Word",
         [](const RECT& r, POINT c) { return POINT{r.right - 10, c.y}; }},
        {"mbuttonLeftRight", &CKof_Plugin::mbuttonLeftRight, "Tall",
         [](const RECT& r, POINT c) { return POINT{c.x, r.bottom - 10}; }},
        {"mbuttonUpDown", &CKof_Plugin::mbuttonUpDown, "Tall",
         [](const RECT& r, POINT c) { return POINT{r.right - 10, c.y}; }},
    };
    for (const Case& c : cases) {
        RECT r = ClientOnScreen(apps[c.id]);
        POINT expected = c.origin(r, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        Drive(c.member, c.id, Motion(1, 1));  // inside the dead band: the start alone
        EXPECT_TRUE(Equal(expected, plugin.Origin())) << c.what << ": " << Xy(expected) << " != " << Xy(plugin.Origin());
        EXPECT_EQ(apps[c.id], plugin.Attached()) << c.what;
        (plugin.*c.member)(CKof_Event());
        EXPECT_EQ(nullptr, plugin.Attached()) << c.what;
    }
}

TEST_F(KofAutoscroll, AClickModeMovesTheCursorWithinTheWindowAndPutsItBack)
{
    HWND word = apps["Word"];
    RECT r = ClientOnScreen(word);
    POINT origin = {r.right - 10, (r.top + r.bottom) / 2};
    Drive(&CKof_Plugin::autoScroll, "Word", Motion(100));
    // Started: the cursor at the origin, the application told, a middle click, the
    // marker kept out of sight, the cursor hidden once.
    auto log = apps.WaitLog("origin hidden");
    EXPECT_TRUE(Has(log, "Word mousemove " + ClientXy(word, origin)));
    EXPECT_TRUE(Has(log, "Word mbuttondown " + ClientXy(word, origin)));
    EXPECT_TRUE(Has(log, "Word capture"));
    EXPECT_TRUE(Has(log, "origin hidden"));
    EXPECT_EQ(1, plugin.CursorHides());
    EXPECT_EQ(-1, recorder.cursorCount);
    ASSERT_EQ(1u, recorder.Inputs().size());
    ASSERT_EQ(2u, recorder.Inputs()[0].inputs.size());
    EXPECT_EQ(DWORD(MOUSEEVENTF_MIDDLEDOWN), recorder.Inputs()[0].inputs[0].mi.dwFlags);
    EXPECT_EQ(DWORD(MOUSEEVENTF_MIDDLEUP), recorder.Inputs()[0].inputs[1].mi.dwFlags);
    // The dead band took 2 of the 100; the cursor stops at the right edge.
    POINT edge = {r.right, origin.y};
    EXPECT_TRUE(Equal(edge, recorder.cursor)) << Xy(recorder.cursor);
    EXPECT_TRUE(Has(apps.WaitLog("Word mousemove " + ClientXy(word, edge)), "Word mousemove " + ClientXy(word, edge)));

    // Far up and left: clamped to the corner.
    plugin.autoScroll(Motion(-5000, -5000));
    EXPECT_TRUE(Equal(POINT{r.left, r.top}, recorder.cursor)) << Xy(recorder.cursor);
    // A move inside the dead band moves nothing.
    size_t moves = recorder.Log().Lines().size();
    plugin.autoScroll(Motion(-4999, -4999));
    for (size_t i = moves; i < recorder.Log().Lines().size(); ++i)
        EXPECT_EQ(std::string::npos, recorder.Log().Lines()[i].find("SetCursorPos"));

    // At rest: a left click beside the origin ends it, the cursor returns to where the
    // user left it by one absolute move, shows again, and the worker lets go.
    plugin.autoScroll(CKof_Event());
    EXPECT_TRUE(Has(apps.WaitLog("Word release"), "Word release"));
    const auto& calls = recorder.Inputs();
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ(DWORD(MOUSEEVENTF_LEFTDOWN), calls[1].inputs[0].mi.dwFlags);
    EXPECT_EQ(DWORD(MOUSEEVENTF_LEFTUP), calls[2].inputs[0].mi.dwFlags);
    const MOUSEINPUT& back = calls[3].inputs[0].mi;
    EXPECT_EQ(DWORD(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE), back.dwFlags);
    EXPECT_EQ(900 * 65536 / GetSystemMetrics(SM_CXSCREEN), back.dx);
    EXPECT_EQ(700 * 65536 / GetSystemMetrics(SM_CYSCREEN), back.dy);
    EXPECT_TRUE(Has(apps.Log(), "Word lbuttondown " + ClientXy(word, POINT{origin.x - 4, origin.y - 4})));
    EXPECT_EQ(0, recorder.cursorCount);
    EXPECT_EQ(0, plugin.CursorHides());
    EXPECT_EQ(nullptr, plugin.Attached());
}

TEST_F(KofAutoscroll, WithoutACaptureWithinASecondTheEventEnds)
{
    Drive(&CKof_Plugin::autoScroll, "Mute", Motion(100));
    EXPECT_EQ(apps["Mute"], plugin.Attached());  // the next motion event tries again
    EXPECT_EQ(1u, recorder.Inputs().size());      // the click, and nothing after it
    RECT r = ClientOnScreen(apps["Mute"]);
    EXPECT_TRUE(Equal(POINT{r.right - 100 < (r.left + r.right) / 2 ? (r.left + r.right) / 2 : r.right - 100,
                            (r.top + r.bottom) / 2},
                      recorder.cursor));
    plugin.autoScroll(CKof_Event());
    EXPECT_EQ(nullptr, plugin.Attached());
    EXPECT_EQ(0, recorder.cursorCount);  // shown again on detaching
    EXPECT_EQ(1u, recorder.Inputs().size());
}

TEST_F(KofAutoscroll, AnOpenMenuTurnsEveryModeIntoLineScrolling)
{
    PostMessageW(apps["Frame"], WM_APP, 0, 0);
    ASSERT_TRUE(Has(apps.WaitLog("Frame menu open"), "Frame menu open"));
    struct Case {
        Member member;
        const char* line;
    } cases[] = {
        {&CKof_Plugin::autoScroll, "Mute hscroll 1 0 0"},     {&CKof_Plugin::autoScrollLeftRight, "Mute hscroll 1 0 0"},
        {&CKof_Plugin::autoScrollUpDown, "Mute vscroll 1 0 0"}, {&CKof_Plugin::mbuttonPan, "Mute hscroll 1 0 0"},
        {&CKof_Plugin::mbuttonLeftRight, "Mute hscroll 1 0 0"}, {&CKof_Plugin::mbuttonUpDown, "Mute vscroll 1 0 0"},
    };
    for (const Case& c : cases) {
        size_t seen = apps.Log().size();
        Drive(c.member, "Mute", CKof_Event());  // resets the line triggers
        (plugin.*c.member)(Motion(400));
        EXPECT_EQ(std::vector<std::string>{c.line}, apps.WaitLog(c.line, 3000, seen)) << c.line;
    }
    EXPECT_EQ(0u, recorder.Inputs().size());
    EXPECT_EQ(nullptr, plugin.Attached());
    PostMessageW(apps["Frame"], WM_APP + 1, 0, 0);
}

TEST_F(KofAutoscroll, AnAutoscrollTheUserStartedIsDrivenFromItsMarker)
{
    HWND wide = apps["Wide"];
    RECT r = ClientOnScreen(wide);
    // The user's own middle click in the window.
    PostMessageW(wide, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(50, 60));
    ASSERT_TRUE(Has(apps.WaitLog("Wide capture"), "Wide capture"));
    HWND marker = FindWindowExW(apps["Frame"], nullptr, L"Origin", nullptr);
    ASSERT_NE(nullptr, marker);
    RECT m = {};
    GetWindowRect(marker, &m);
    POINT centre = {(m.left + m.right) / 2, (m.top + m.bottom) / 2};
    EXPECT_TRUE(Equal(POINT{r.left + 50, r.top + 60}, centre));

    plugin.autoScroll(Motion(60, -30));  // the dead band leaves (58, -29)
    EXPECT_TRUE(Equal(centre, plugin.Origin()));
    EXPECT_TRUE(Equal(centre, plugin.Saved()));
    POINT to = {centre.x + 58, centre.y - 29};
    EXPECT_TRUE(Equal(to, recorder.cursor)) << Xy(recorder.cursor);
    EXPECT_TRUE(Has(apps.WaitLog("Wide mousemove " + ClientXy(wide, to)), "Wide mousemove " + ClientXy(wide, to)));
    EXPECT_EQ(nullptr, plugin.Attached());
    EXPECT_EQ(0u, recorder.Inputs().size());
    // Its end is the user's: a zero event does not click.
    plugin.autoScroll(CKof_Event());
    EXPECT_EQ(0u, recorder.Inputs().size());
    EXPECT_FALSE(Has(apps.Log(), "Wide release"));
}

TEST_F(KofAutoscroll, AHeldModeMovesTwoThirdsAndReleasesTheButton)
{
    HWND tall = apps["Tall"];
    RECT r = ClientOnScreen(tall);
    POINT origin = {r.right - 100, r.top + 200};
    Drive(&CKof_Plugin::mbuttonPan, "Tall", Motion(92, -32));  // after the dead band (90, -31)
    EXPECT_TRUE(Has(apps.WaitLog("Tall capture"), "Tall capture"));
    EXPECT_FALSE(Has(apps.Log(), "Tall mousemove " + ClientXy(tall, origin)));  // no move message at the start
    POINT to = {origin.x + 60, origin.y - 20};
    EXPECT_TRUE(Equal(to, recorder.cursor)) << Xy(recorder.cursor);
    ASSERT_EQ(1u, recorder.Inputs().size());
    EXPECT_EQ(1u, recorder.Inputs()[0].inputs.size());  // middle down alone

    plugin.mbuttonPan(CKof_Event());
    EXPECT_TRUE(Has(apps.WaitLog("Tall release"), "Tall release"));
    const auto& calls = recorder.Inputs();
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ(DWORD(MOUSEEVENTF_MIDDLEUP), calls[1].inputs[0].mi.dwFlags);
    EXPECT_EQ(WORD(VK_CONTROL), calls[2].inputs[0].ki.wVk);
    EXPECT_EQ(0u, calls[2].inputs[0].ki.dwFlags);
    EXPECT_EQ(DWORD(KEYEVENTF_KEYUP), calls[3].inputs[0].ki.dwFlags);
    EXPECT_TRUE(Equal(POINT{900, 700}, recorder.cursor));
    EXPECT_EQ(0u, recorder.MessageBoxes().size());
    EXPECT_EQ(nullptr, plugin.Attached());

    // Without a capture and without the button down, an end only lets go; with the
    // button down it is released.
    TestPlugin other;
    ASSERT_TRUE(other.attachThread(tall));
    other.mbuttonLeftRight(CKof_Event());
    EXPECT_EQ(nullptr, other.Attached());
    EXPECT_EQ(4u, recorder.Inputs().size());
    ASSERT_TRUE(other.attachThread(tall));
    recorder.SetAsyncKeyState(VK_MBUTTON, SHORT(0x8000));
    other.mbuttonLeftRight(CKof_Event());
    EXPECT_EQ(nullptr, other.Attached());
    ASSERT_EQ(7u, recorder.Inputs().size());
    EXPECT_EQ(DWORD(MOUSEEVENTF_MIDDLEUP), recorder.Inputs()[4].inputs[0].mi.dwFlags);
}

TEST_F(KofAutoscroll, AHeldModeThatDoesNotEndSaysSo)
{
    recorder.forwardReleases = false;
    Drive(&CKof_Plugin::mbuttonUpDown, "Stuck", Motion(30));
    EXPECT_TRUE(Has(apps.WaitLog("Stuck capture"), "Stuck capture"));
    plugin.mbuttonUpDown(CKof_Event());
    ASSERT_EQ(1u, recorder.MessageBoxes().size());
    EXPECT_EQ(L"mbuttonpan cannot exit\n", recorder.MessageBoxes()[0].text);
    EXPECT_EQ(L"Error", recorder.MessageBoxes()[0].caption);
    EXPECT_EQ(UINT(MB_OK), recorder.MessageBoxes()[0].style);
    EXPECT_EQ(nullptr, recorder.MessageBoxes()[0].owner);
    EXPECT_TRUE(Equal(POINT{900, 700}, recorder.cursor));  // put back regardless
    EXPECT_EQ(nullptr, plugin.Attached());
}

HCURSOR Arrow()
{
    return (HCURSOR)LoadImageW(nullptr, MAKEINTRESOURCEW(32512), IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
}

TEST_F(KofAutoscroll, OverABrowserTheStartLooksForTheArrowAndTheOffsetsAreQuantised)
{
    HWND browser = apps["Browser"];
    RECT r = ClientOnScreen(browser);
    POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    recorder.cursorShape = Arrow();  // the first probe, at the centre, finds it
    Drive(&CKof_Plugin::autoScroll, "Browser", Motion(1, 1));
    EXPECT_TRUE(Has(apps.WaitLog("Browser capture"), "Browser capture"));
    const auto& probe = recorder.Inputs()[0].inputs[0].mi;
    EXPECT_EQ(DWORD(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE), probe.dwFlags);
    EXPECT_EQ(centre.x * 65535 / GetSystemMetrics(SM_CXSCREEN), probe.dx);
    EXPECT_EQ(centre.y * 65535 / GetSystemMetrics(SM_CYSCREEN), probe.dy);
    // Inside the dead band the browser still gets its move (its speed levels need it).
    POINT origin = plugin.Origin();
    EXPECT_TRUE(Has(apps.WaitLog("Browser mousemove " + ClientXy(browser, origin)), "Browser mousemove " + ClientXy(browser, origin)));
    // (48, 0) leaves (46, 0) after the dead band: quantised to (24, 4); the axis at 0 gets its
    // level too.
    plugin.autoScroll(Motion(48, 0));
    EXPECT_TRUE(Equal(POINT{origin.x + 24, origin.y + 4}, recorder.cursor)) << Xy(recorder.cursor);
    plugin.autoScroll(CKof_Event());
    EXPECT_TRUE(Has(apps.WaitLog("Browser release"), "Browser release"));
}

TEST_F(KofAutoscroll, TheSearchForTheArrowWalksTheDiagonalsOfGrowingSquares)
{
    HWND small = apps["Small"];
    RECT r = ClientOnScreen(small);
    POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    recorder.cursorShape = nullptr;  // never the arrow
    EXPECT_FALSE(plugin.findSafeIEPos(small));
    // Half the size is 10: rings 0, 4 and 8 with steps 1, 2 and 5.
    std::vector<POINT> expected = {{0, 0}};
    for (int d : {-4, -2, 0, 2, 4}) {
        expected.push_back({d, -d});
        if (d != 0)
            expected.push_back({d, d});
    }
    for (int d : {-8, -3, 2, 7}) {
        expected.push_back({d, -d});
        expected.push_back({d, d});
    }
    const auto& calls = recorder.Inputs();
    ASSERT_EQ(expected.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        POINT at = {centre.x + expected[i].x, centre.y + expected[i].y};
        EXPECT_EQ(at.x * 65535 / GetSystemMetrics(SM_CXSCREEN), calls[i].inputs[0].mi.dx) << i;
        EXPECT_EQ(at.y * 65535 / GetSystemMetrics(SM_CYSCREEN), calls[i].inputs[0].mi.dy) << i;
    }
    EXPECT_TRUE(Has(recorder.Log().Lines(), "SetCursorPos (" + std::to_string(centre.x) + ", " + std::to_string(centre.y) + ")"));
}

}  // namespace
