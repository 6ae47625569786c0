// The Illustrator adapter against a fake Illustrator in kofapps: zoom and pan through the
// active view's Zoom and CenterPoint, nothing without a document or with a malformed
// centre point, the active document of its MDI client, and the horizontal thumb steps.
#include <gtest/gtest.h>
#include <math.h>
#include "adaptertest.h"
#include "illustratorplugin.h"
#include "kofadapters/kofapartment.h"
#include "kofadapters/kofautomation.h"
#include "uirecorder.h"

namespace {

using kofadtest::LinesFrom;
using kofadtest::Logged;
using kofadtest::Motion;
using koftest::Apps;

// The tests call the plug-in's functions directly with made-up motion events and judge the result
// by two traces: the lines the fake application logs, and the Zoom and CenterPoint read back
// through the same automation object. The fixture starts the windows of this script plus one
// automation line, and its two derived fixtures swap that line for an Illustrator without a
// document or with a bad centre point. A check that something did not happen first lets time pass,
// since log lines may arrive late. The two scroll bars differ in range, which gives the thumb test
// a fine and a coarse step.
const char kWindows[] =
    "window AI Illustrator - 20 20 700 500\n"
    "window Client !MDIClient AI 0 0 680 460\n"
    "window Doc KofDoc Client 10 10 400 300\n"
    "window DocH ScrollBar Doc 0 284 380 16\n"
    "range DocH ctl 0 20001 0 5000\n"
    "window Small KofDoc Client 420 10 200 200\n"
    "window SmallH ScrollBar Small 0 184 180 16\n"
    "range SmallH ctl 0 101 0 3\n"
    "mdiactive Client Doc\n"
    "window Other KofOther - 20 560 200 100\n"
    "front AI\n";

class KofIllustrator : public ::testing::Test {
protected:
    // The default argument doubles as the default constructor TEST_F needs; the derived fixtures
    // pass their own line. It has to reach apps here, in the initialiser, because the script is
    // handed over on construction.
    explicit KofIllustrator(const std::string& automation = "automation illustrator zoom 2 center 100 200\n")
        : apps(kWindows + automation)
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(apps.Ready());
        ASSERT_TRUE(kofadtest::WaitFront(apps["AI"]));
    }
    // Looks the view up from the running object on each call, so a reading does not depend on
    // anything the plug-in holds. EXPECT_EQ is used because ASSERT_EQ does not compile in a
    // function that returns a value.
    comkit::ComPtr<IDispatch> View()
    {
        comkit::ComPtr<IDispatch> app;
        EXPECT_EQ(S_OK, KofActiveObject(L"Illustrator.Application", &app));
        return KofDisp(KofDisp(app).Object(KOF_AI_ACTIVE_DOCUMENT)).Object(KOF_AI_ACTIVE_VIEW);
    }
    float Zoom()
    {
        comkit::Variant zoom = KofDisp(View()).Get(KOF_AI_ZOOM);
        // Any type but a float reads as -1, so a property written with the wrong type fails the
        // EXPECT_NEAR checks.
        return zoom.Type() == VT_R4 ? V_R4(zoom.Get()) : -1;
    }
    void SetZoom(float value)
    {
        comkit::Variant zoom;
        V_VT(zoom.Out()) = VT_R4;
        V_R4(zoom.Get()) = value;
        KofDisp(View()).Put(KOF_AI_ZOOM, zoom);
    }
    // Gives fewer than two numbers when the property is not an array of variants or an element
    // does not convert, so callers check the size before they index.
    std::vector<double> Center()
    {
        comkit::Variant center = KofDisp(View()).Get(KOF_AI_CENTER_POINT);
        std::vector<double> out;
        if (center.Type() != (VT_ARRAY | VT_VARIANT))
            return out;
        for (LONG i = 0; i < 2; ++i) {
            comkit::Variant element;
            if (SUCCEEDED(SafeArrayGetElement(V_ARRAY(center.Get()), &i, element.Out())) &&
                SUCCEEDED(element.ChangeType(VT_R8)))
                out.push_back(V_R8(element.Get()));
        }
        return out;
    }
    // First among the members because they are destroyed in reverse order: the apartment outlives
    // the plug-in and is there before it is built.
    CKof_Apartment apartment;  // the plug-in worker's, here the test's thread
    Apps apps;
    uirecord::UiRecorder recorder;
    CKof_IllustratorPlugin plugin;
};

class KofIllustratorNoDocument : public KofIllustrator {
protected:
    KofIllustratorNoDocument() : KofIllustrator("automation illustrator nodoc\n") {}
};

// The zoom of 2 is usable here, so only the centre point can stop the pan.
class KofIllustratorBadCenter : public KofIllustrator {
protected:
    KofIllustratorBadCenter() : KofIllustrator("automation illustrator zoom 2 badcenter\n") {}
};

TEST_F(KofIllustrator, MatchesByTheRootOwner)
{
    for (const char* id : {"AI", "Client", "Doc"})
        EXPECT_EQ(10, plugin.match(apps[id])) << id;
    EXPECT_EQ(0, plugin.match(apps["Other"]));
}

// The zoom is set back to 100 before the second push, so both results start from the same value. A
// push of 350 zooms out to about 0.705 times, one of -350 in to about 1.419 times; the factors
// multiply to about 1, so opposite pushes cancel.
TEST_F(KofIllustrator, ZoomScalesTheViewsZoomFactor)
{
    SetZoom(100);
    plugin.zoomInOut(Motion(350));
    EXPECT_NEAR(70.47, Zoom(), 0.01);
    SetZoom(100);
    plugin.zoomInOut(Motion(-350));
    EXPECT_NEAR(141.91, Zoom(), 0.01);
}

TEST_F(KofIllustrator, PanMovesTheCentreByTheInverseZoomWithYInverted)
{
    CKof_Event event(100, 60, 0, 0, 0, 0, -1, 0);
    // The curve changes the event it is given, so the expected step is worked out on a copy and
    // panWindow gets the raw event. At zoom 2 a curved step of 10 and 6 would move the centre from
    // 100, 200 to 105, 197.
    CKof_Event curve(event);
    plugin.nonLinearTransformationExp(curve, 0, 1.0);
    plugin.panWindow(event);
    std::vector<double> center = Center();
    ASSERT_EQ(2u, center.size());
    EXPECT_DOUBLE_EQ(100 + curve.getAxis(0) * 0.5, center[0]);
    EXPECT_DOUBLE_EQ(200 - curve.getAxis(1) * 0.5, center[1]);
}

// A zoom of 0, one below 0 or one that is not a finite number gives no step: the centre
// point is neither written nor changed.
TEST_F(KofIllustrator, PanWithoutAUsableZoomLeavesTheCentre)
{
    // 1e-45f is above 0 and finite, but its reciprocal, about 7e44, is beyond the range of a
    // float. NAN compares false with everything, so a plain test for zoom <= 0 would let it
    // through.
    for (float zoom : {0.0f, -0.0f, -2.0f, 1e-45f, INFINITY, -INFINITY, NAN}) {
        SetZoom(zoom);
        size_t seen = apps.Log().size();
        plugin.panWindow(Motion(350));
        // Waiting for the read shows that the pan got as far as the zoom; without it the missing
        // write would prove nothing.
        EXPECT_TRUE(Logged(apps, "ai.view.get 0x61695A4D", seen)) << zoom;
        Sleep(100);
        EXPECT_TRUE(LinesFrom(apps, seen, "ai.view.put 0x61694354").empty()) << zoom;
        EXPECT_EQ((std::vector<double>{100, 200}), Center()) << zoom;
    }
}

TEST_F(KofIllustratorNoDocument, WithoutADocumentNothingHappens)
{
    plugin.zoomInOut(Motion(350));
    plugin.panWindow(Motion(350));
    plugin.panAndZoom(CKof_Event(100, 100, 100, 0, 0, 0, -1, 0));
    Sleep(100);
    EXPECT_TRUE(LinesFrom(apps, 0, "ai.view").empty());
    // The application object was asked, so the empty view log comes from the missing document and
    // not from calls that never arrived.
    EXPECT_FALSE(LinesFrom(apps, 0, "ai.app.get 0x61694144").empty());
}

TEST_F(KofIllustratorBadCenter, AMalformedCentrePointIsNotWritten)
{
    plugin.panWindow(Motion(350));
    EXPECT_TRUE(Logged(apps, "ai.view.get 0x61694354"));
    Sleep(100);
    EXPECT_TRUE(LinesFrom(apps, 0, "ai.view.put").empty());
}

TEST(KofIllustratorCentre, OnlyAnArrayOfTwoNumbersMoves)
{
    comkit::Variant scalar(5.0);
    EXPECT_FALSE(KofMoveCenterPoint(*scalar.Get(), 1, 1));
    SAFEARRAY* one = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    // The array is copied into the variant, so the source is destroyed separately.
    comkit::Variant single = comkit::Variant::ArrayCopy(one);
    SafeArrayDestroy(one);
    EXPECT_FALSE(KofMoveCenterPoint(*single.Get(), 1, 1));
    // Integers become R8; a DATE keeps its type.
    SAFEARRAY* two = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    // A 3 held as a long cannot take 3.5, hence the change to R8, while the DATE, a double
    // underneath, can hold 4.0 - 1.5 = 2.5 as it is.
    comkit::Variant x(3L), y;
    V_VT(y.Out()) = VT_DATE;
    V_DATE(y.Get()) = 4.0;
    LONG i = 0;
    SafeArrayPutElement(two, &i, x.Get());
    i = 1;
    SafeArrayPutElement(two, &i, y.Get());
    comkit::Variant pair = comkit::Variant::ArrayCopy(two);
    SafeArrayDestroy(two);
    ASSERT_TRUE(KofMoveCenterPoint(*pair.Get(), 0.5, -1.5));
    comkit::Variant ex, ey;
    i = 0;
    SafeArrayGetElement(V_ARRAY(pair.Get()), &i, ex.Out());
    i = 1;
    SafeArrayGetElement(V_ARRAY(pair.Get()), &i, ey.Out());
    EXPECT_EQ(VT_R8, ex.Type());
    EXPECT_DOUBLE_EQ(3.5, V_R8(ex.Get()));
    EXPECT_EQ(VT_DATE, ey.Type());
    EXPECT_DOUBLE_EQ(2.5, V_DATE(ey.Get()));
}

TEST_F(KofIllustrator, HorizontalThumbsStepByTheirRange)
{
    CKofWindow document;
    ASSERT_EQ(apps["Doc"], plugin.getMouseCursorPanFocus(document, KOF_HSCROLL));
    ASSERT_EQ(apps["DocH"], document.GetHScrollbar().m_hWnd);
    plugin.setPanFocus(document);
    // An unusual position, so that putting the cursor back can be told from leaving it elsewhere.
    recorder.cursor = POINT{3, 4};
    plugin.thumbLeftRight(CKof_Event());
    size_t seen = apps.Log().size();
    for (int i = 0; i < 3; ++i)
        plugin.thumbLeftRight(Motion(1));  // 20000 positions: one per unit
    EXPECT_TRUE(Logged(apps, "Doc hscroll 4 5001 DocH", seen));
    // Three equal lines: the fake leaves its thumb at 5000, so each unit asks for 5001 again.
    EXPECT_EQ(3u, LinesFrom(apps, seen, "Doc hscroll 4 5001 DocH").size());
    EXPECT_EQ(3, recorder.cursor.x) << "the cursor is put back";

    // 100 positions: one per 200 units; a step left of the start stops at the start.
    CKofWindow small(apps["Small"]);
    ASSERT_TRUE(plugin.isWindowScrollable(small, KOF_HSCROLL));
    plugin.setPanFocus(small);
    plugin.thumbLeftRight(CKof_Event());
    seen = apps.Log().size();
    // 199 units stay below a step and the next one completes the 200, which moves 3 to 4. The
    // count of two lines at the end shows that the 199 alone sent nothing.
    plugin.thumbLeftRight(Motion(199));
    plugin.thumbLeftRight(Motion(1));
    EXPECT_TRUE(Logged(apps, "Small hscroll 4 4 SmallH", seen));
    // Five steps left of 3 would be -2; the position sent is 1.
    plugin.thumbLeftRight(Motion(-1000));
    EXPECT_TRUE(Logged(apps, "Small hscroll 4 1 SmallH", seen));
    EXPECT_EQ(2u, LinesFrom(apps, seen, "Small hscroll").size());
}

}  // namespace
