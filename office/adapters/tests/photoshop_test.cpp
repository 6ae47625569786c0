// The Photoshop adapter against a fake Photoshop in kofapps: the active document found
// through the MDI client, the zoom box of a palette or of the status bar typed into, the
// zoom's arithmetic and text, and the pause while the left mouse button is held.
#include <gtest/gtest.h>
#include "adaptertest.h"
#include "photoshopplugin.h"
#include "uirecorder.h"
#include "zoombox.h"

namespace {

using kofadtest::LinesFrom;
using kofadtest::Logged;
using kofadtest::Motion;
using koftest::Apps;

// The frame is shared by three fixtures that differ in where a zoom box exists: in the palette and
// the status bar, in the status bar alone, or nowhere. This text names no front window, because
// the fixture's constructor first appends the chosen parts and then the line that brings PS to the
// front. Zoom tests compare a box's text with a value computed by the adapter's own helpers, and
// the thumb test reads the scroll messages that reach Doc.
const char kFrame[] =
    "window PS Photoshop - 20 20 700 500\n"
    "window Client KofMdi PS 0 0 680 400 id=1\n"
    "window Doc KofDoc Client 10 10 400 300\n"
    "window View PSViewC Doc 0 0 380 280\n"
    "window DocV ScrollBar Doc 384 0 16 280 style=1\n"
    "range DocV ctl 0 1000 100 0\n"
    "window DocH ScrollBar Doc 0 284 380 16\n"
    "range DocH ctl 0 1000 100 0\n"
    "mdiactive Client Doc\n"
    "window Other KofOther - 20 560 200 100\n";
// The field starts at 50 and the palette's box at 100, so a test can tell which of the two was
// typed into.
const char kStatus[] =
    "window Status KofStatus PS 0 420 680 30 id=1000\n"
    "window StatusZoom KofEdit Status 0 0 80 20 id=1002 text=50\n";
// The palette is a top-level window tied to PS by ownership and not by a parent, so a walk up the
// parents from ZoomBox ends at Palette.
const char kPalette[] =
    "window Palette PSFloat - 740 20 200 100 owner=PS style=0x80000000\n"
    "window Navigator KofNav Palette 0 0 200 100\n"
    "window NavButton KofButton Navigator 100 10 20 20 id=6018\n"
    "window ZoomBox KofEdit Navigator 10 10 80 20 id=6021 text=100\n";

// Sends WM_GETTEXT itself because GetWindowText does not fetch the text of a control in another
// process. The narrowing copies character by character, which is enough for the digits and
// separators of a zoom text.
std::string Text(HWND window)
{
    wchar_t text[260] = L"";
    SendMessageW(window, WM_GETTEXT, 260, reinterpret_cast<LPARAM>(text));
    std::wstring wide = text;
    return std::string(wide.begin(), wide.end());
}

class KofPhotoshop : public ::testing::Test {
protected:
    // The parts go between the frame and the front line, so windows that name PS as parent or
    // owner come after PS in the script.
    explicit KofPhotoshop(const std::string& parts = std::string(kStatus) + kPalette)
        : apps(kFrame + parts + "front PS\n")
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(apps.Ready());
        ASSERT_TRUE(kofadtest::WaitFront(apps["PS"]));
    }
    // What the zoom box shows after a zoom event of the value, from the text before.
    std::string Expected(const std::string& before, int value)
    {
        // Takes the same path as a zoom event: the curve is applied to axis 0 in place, and the
        // next zoom is computed from the result. The tests that use this check that the right box
        // receives the text, while the arithmetic has fixed figures in a test of its own.
        CKof_Event curve(Motion(value));
        plugin.nonLinearTransformationExp(curve, 0, 1.0);
        std::wstring wide = KofZoomText(KofNextZoom(atof(before.c_str()), curve.getAxis(0)), KofDecimalSeparator());
        return std::string(wide.begin(), wide.end());
    }
    Apps apps;
    uirecord::UiRecorder recorder;
    CKof_PhotoshopPlugin plugin;
};

class KofPhotoshopStatusBar : public KofPhotoshop {
protected:
    KofPhotoshopStatusBar() : KofPhotoshop(kStatus) {}
};

class KofPhotoshopNoZoomBox : public KofPhotoshop {
protected:
    KofPhotoshopNoZoomBox() : KofPhotoshop("") {}
};

TEST(KofPhotoshopZoom, OneDecimalTruncatedAwayFromTenthsZeroAndFiveWithinLimits)
{
    // A positive value zooms out and a negative one in: v = -350 gives 100 x e^0.0875 = 109.14,
    // cut to 109.1. At the upper limit the zero stays: 1500 x e^0.0875 is about 1637 and comes out
    // as 1600.0, not 1600.1.
    struct Case {
        double g;
        int v;
        const char* text;
    } cases[] = {
        {100, 350, "91.6"},    // 100 x e^-0.0875 = 91.62
        {150, 0, "150.1"},     // .0 becomes .1
        {91.5, 0, "91.6"},     // .5 too
        {100, -350, "109.1"},  // 109.14
        {1, 350, "1.1"},       // below 1 %
        {1500, -350, "1600.0"},
        {2000, 0, "1600.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.text, c.text + strlen(c.text)), KofZoomText(KofNextZoom(c.g, c.v), L".")) << c.g;
    // The separator is a parameter, so the comma can be checked whatever the machine's regional
    // settings are.
    EXPECT_EQ(L"91,6", KofZoomText(91.6, L","));
}

TEST_F(KofPhotoshop, MatchesByTheRootOwner)
{
    // Doc and View lie below PS in the window tree, but Palette and ZoomBox lead to PS through the
    // palette's owner.
    for (const char* id : {"PS", "Doc", "View", "Palette", "ZoomBox"})
        EXPECT_EQ(10, plugin.match(apps[id])) << id;
    EXPECT_EQ(0, plugin.match(apps["Other"]));
}

TEST_F(KofPhotoshop, ThePalettesZoomBoxIsTypedIntoAndEntered)
{
    // Computed before the zoom, from the text the box starts with.
    std::string expected = Expected("100", 350);
    size_t seen = apps.Log().size();
    plugin.zoomInOut(Motion(350));
    EXPECT_EQ(expected, Text(apps["ZoomBox"]));
    EXPECT_TRUE(Logged(apps, "ZoomBox keydown 13", seen));
    // With both boxes present the palette's is used, and the status bar's field keeps its text.
    EXPECT_EQ("50", Text(apps["StatusZoom"]));

    // A decimal comma reads back as the integer before it.
    SetWindowTextW(apps["ZoomBox"], L"91,6");
    expected = Expected("91", 350);
    plugin.zoomInOut(Motion(350));
    EXPECT_EQ(expected, Text(apps["ZoomBox"]));
}

TEST_F(KofPhotoshop, NothingWhileTheLeftButtonIsHeldOrWithoutMotion)
{
    // The high bit is what GetAsyncKeyState reports for a key that is down.
    recorder.SetAsyncKeyState(VK_LBUTTON, (SHORT)0x8000);
    size_t seen = apps.Log().size();
    plugin.zoomInOut(Motion(350));
    CKofWindow document;
    // The document is found although the test places no cursor, and the window filled in here
    // becomes the pan focus for the thumb events below.
    ASSERT_EQ(apps["Doc"], plugin.getMouseCursorPanFocus(document, KOF_VSCROLL));
    plugin.setPanFocus(document);
    for (int i = 0; i < 50; ++i)
        plugin.thumbPan(CKof_Event(350, 350, 0, 0, 0, 0, -1, 0));
    recorder.SetAsyncKeyState(VK_LBUTTON, 0);
    // The button is up again here, so this call covers the other reason to do nothing, an event
    // without motion.
    plugin.zoomInOut(CKof_Event());
    // A message that must not come cannot be waited for, so the log gets a moment in which a wrong
    // one could still arrive.
    Sleep(100);
    EXPECT_EQ("100", Text(apps["ZoomBox"]));
    EXPECT_TRUE(LinesFrom(apps, seen, "Doc ").empty());

    // The counterpart to the silence above: the same thumb events now reach Doc, which shows that
    // the held button had stopped them. The old mark still serves, since no line of Doc has been
    // logged after it.
    for (int i = 0; i < 50 && LinesFrom(apps, seen, "Doc vscroll").empty(); ++i) {
        plugin.thumbPan(CKof_Event(350, 350, 0, 0, 0, 0, -1, 0));
        Sleep(5);
    }
    EXPECT_FALSE(LinesFrom(apps, seen, "Doc vscroll").empty()) << "the thumbs move once the button is up";
}

TEST_F(KofPhotoshopStatusBar, WithoutAPaletteTheStatusBarsField)
{
    std::string expected = Expected("50", -350);
    plugin.zoomInOut(Motion(-350));
    EXPECT_EQ(expected, Text(apps["StatusZoom"]));
}

TEST_F(KofPhotoshopNoZoomBox, WithoutAZoomBoxNothingHappens)
{
    size_t seen = apps.Log().size();
    plugin.zoomInOut(Motion(350));
    // Leaves time for a late message before the log is checked.
    Sleep(100);
    EXPECT_TRUE(LinesFrom(apps, seen, "").empty());
}

}  // namespace
