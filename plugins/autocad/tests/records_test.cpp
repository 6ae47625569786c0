// The drawing records and the per-view records in the fake AutoCAD: selection by
// drawing and viewport, the flat-or-volume rule, the rotation centre and its pick, the
// view loaded from the system variables, the UCS.
#include <math.h>
#include "acadtest.h"
#include "cmdstate.h"
#include "hold.h"
#include "settings.h"

namespace {

using namespace acadkvo;
using namespace acadtest;

// These tests load the module into the fake host, feed it events such as a changed system
// variable, a pick or a document switch, and then read the result from App() and from what the
// host printed or logged. The Records tests go through the record that a drawing and viewport
// select, the ViewContexts tests through the record FindViewContext gives for the host's current
// drawing view. Both kinds work on the same fake host and application state. Extents, variables
// and documents have to be set before the event, because the module reads them while it handles
// it.
const double kPi = 3.14159265358979323846;

// The tolerance is absolute and holds for each coordinate by itself. The default absorbs only the
// rounding of a turned UCS. A failure is reported at these lines, not at the caller's.
void ExpectPoint(const AcGePoint3d& expected, const AcGePoint3d& got, double tolerance = 1e-12) {
    EXPECT_NEAR(expected.x, got.x, tolerance);
    EXPECT_NEAR(expected.y, got.y, tolerance);
    EXPECT_NEAR(expected.z, got.z, tolerance);
}

class Records : public HostTest {
protected:
    void SetUp() override {
        // The base set-up comes first because Load needs an open host. Take then drops the lines
        // logged by start-up, so a test counts only its own.
        HostTest::SetUp();
        Load();
        Host().Take();
    }
    // The user switches to the viewport.
    void SwitchViewport(short cvport) {
        // The variable gets its value before the notification, since the module looks CVPORT up
        // when it is told of the change. The true stands for a change that succeeded.
        Host().SetVar(L"CVPORT", cvport);
        Host().SysVarChanged(L"CVPORT", true);
    }
    // Valid only once a selection has set the current record; before that the pointer may be null.
    // Call it again after a switch, as a reference kept from earlier still names the old record.
    const DrawingRecord& Current() const { return *App().current; }
};

// The visits go 2, 3, 2, 1. A first visit makes a record with defaults and a return finds the old
// one, so the count runs 1, 2, 2, 3.
TEST_F(Records, EachViewportOfADrawingHasItsOwnRecord) {
    SwitchViewport(2);
    ASSERT_EQ(1u, App().records.size());
    EXPECT_STREQ(L"Drawing1.dwg", Current().name);
    EXPECT_EQ(2, Current().viewport);
    EXPECT_EQ(1, Current().navigationMode);
    EXPECT_EQ(1, Current().tileMode);
    EXPECT_EQ(1, Current().automaticCentre);
    EXPECT_EQ(1, Current().autoFire);
    EXPECT_EQ(0, Current().autoRegen);
    EXPECT_EQ(1, Current().motionMode);   // the default extents are a cube
    ExpectPoint(AcGePoint3d(50, 50, 50), Current().rotationCentre);
    // This viewport gets a centre and scales of its own.
    Host().AnswerPoint(RTNORM, AcGePoint3d(1, 2, 3));
    PickRotationCenter();
    // These values differ from the defaults of 1, so coming back to viewport 2 can tell a kept
    // record from one made anew.
    App().current->scales[0] = 3.0f;
    App().current->motionMode = 0;

    SwitchViewport(3);
    ASSERT_EQ(2u, App().records.size());
    ExpectPoint(AcGePoint3d(50, 50, 50), Current().rotationCentre);
    EXPECT_EQ(1.0f, Current().scales[0]);

    SwitchViewport(2);
    ASSERT_EQ(2u, App().records.size());
    // The pointers are compared, not the contents: the return has to select the very record made
    // first, not a copy of it.
    EXPECT_EQ(App().records[0], App().current);
    ExpectPoint(AcGePoint3d(1, 2, 3), Current().rotationCentre);
    EXPECT_EQ(0, Current().automaticCentre);
    EXPECT_EQ(3.0f, Current().scales[0]);
    EXPECT_EQ(0, App().rotationEnabled);   // the record's motion mode

    // Paper space is navigation mode 2; an unchanged CVPORT or a failed change selects nothing.
    SwitchViewport(1);
    EXPECT_EQ(2, Current().navigationMode);
    Host().SysVarChanged(L"CVPORT", true);
    Host().SetVar(L"CVPORT", 4);
    Host().SysVarChanged(L"CVPORT", false);
    // The three are viewports 2, 3 and 1. Had the failed change to 4 been followed, there would be
    // a fourth.
    EXPECT_EQ(3u, App().records.size());
}

TEST_F(Records, AVolumeIsNoBoxWithOneSideAHundredTimesSmallerThanBothOthers) {
    struct Case {
        double ratio, a, b, c;
        int volume;
    } cases[] = {
        {100, 100, 100, 0.5, 0}, {100, 100, 100, 1.5, 1}, {100, 0.5, 100, 100, 0}, {100, 100, 0.5, 100, 0},
        {100, 10, 20, 0, 0},     {100, 100, 100, 100, 1}, {100, 100, 0.5, 0.5, 1}, {2, 10, 10, 4, 0},
        {2, 10, 10, 6, 1},       {2, 10, 10, 5, 1},
    };
    for (const Case& c : cases) {
        // The ratio is application state, not an argument, so it must be in place before the call.
        App().flatnessRatio = c.ratio;
        EXPECT_EQ(c.volume, IsVolume(c.a, c.b, c.c)) << c.ratio << ": " << c.a << " " << c.b << " " << c.c;
    }
}

TEST_F(Records, ANewRecordTakesItsMotionModeFromTheExtents) {
    struct Case {
        AcGePoint3d max;
        int mode;
    } cases[] = {{{100, 100, 0.5}, 0}, {{100, 100, 1.5}, 1}, {{10, 20, 0}, 0}};
    short cvport = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max.z);
        // The lower corner is the origin, so the upper corner's coordinates are the three side
        // lengths.
        Host().SetExtents(AcGePoint3d(), c.max);
        // Starts as the opposite of the expected mode, so the match below proves that the
        // selection wrote it.
        App().motionDimension = (uint8_t)!c.mode;
        // Each case takes a fresh viewport, 2, 3 and 4, because an existing record would keep the
        // mode it was made with.
        SwitchViewport(cvport++);
        EXPECT_EQ(c.mode, Current().motionMode);
        EXPECT_EQ(c.mode, App().motionDimension);
    }
}

TEST_F(Records, ThePickSetsTheCentreAndEnterResetsIt) {
    SwitchViewport(2);
    // The view's record is found before the pick, so the test can see that the pick writes the
    // centre into it as well as into the drawing's record.
    ViewContext* context = FindViewContext();
    ASSERT_NE(nullptr, context);
    // A UCS turned a quarter about Z with its origin at (5, 6, 7): the picked point is
    // in that UCS.
    Host().SetVar(L"UCSORG", AcGePoint3d(5, 6, 7));
    Host().SetVar(L"UCSXDIR", AcGePoint3d(0, 1, 0));
    Host().SetVar(L"UCSYDIR", AcGePoint3d(-1, 0, 0));
    Host().Take();
    Host().AnswerPoint(RTNORM, AcGePoint3d(1, 0, 0));
    PickRotationCenter();
    // One step along the UCS's X axis, which is the world's Y, from the origin: (5, 6, 7) + (0, 1,
    // 0) = (5, 7, 7).
    ExpectPoint(AcGePoint3d(5, 7, 7), Current().rotationCentre);
    ExpectPoint(AcGePoint3d(5, 7, 7), context->rotationCentre);
    EXPECT_EQ(0, Current().automaticCentre);
    EXPECT_EQ(1u, Occurrences(Host().Printed(), L"\n[Marovin] Pick a new rotation center (or hit [Enter] for reset)\n"));
    EXPECT_EQ(1u, Occurrences(Host().Printed(), L"\n[Marovin] New Rotation Center: (+5.000000, +7.000000, +7.000000)\n"));

    // A cancel changes nothing and prints nothing more.
    const std::wstring printed = Host().Printed();
    Host().AnswerPoint(RTCAN);
    PickRotationCenter();
    // Only the text printed after the cancel is searched; the message of the first pick is still
    // in the part cut off.
    EXPECT_EQ(0u, Occurrences(Host().Printed().substr(printed.size()), L"New Rotation Center"));
    ExpectPoint(AcGePoint3d(5, 7, 7), Current().rotationCentre);

    // Enter: the extents' centre (in the UCS, taken to the world), automatic again.
    Host().SetExtents(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 20, 0));
    Host().AnswerPoint(RTNONE);
    PickRotationCenter();
    // The extents' centre (5, 10, 0) is taken as a UCS point: 5 along (0, 1, 0) and 10 along (-1,
    // 0, 0) from (5, 6, 7) give (-5, 11, 7).
    ExpectPoint(AcGePoint3d(5 - 10, 6 + 5, 7), Current().rotationCentre);
    ExpectPoint(Current().rotationCentre, context->rotationCentre);
    EXPECT_EQ(1, Current().automaticCentre);
}

TEST_F(Records, DocumentsAndLayoutsSelectTheirRecords) {
    Host().SetDocuments(2);
    // The drawing's name is part of what selects a record, so the second document needs a name of
    // its own to be told from the first.
    Host().RenameDocument(1, L"C:\\Drawings\\Second.dwg");
    // A loaded drawing: every open document gets its record, the last stays current.
    Host().Send(AcRx::kLoadDwgMsg);
    ASSERT_EQ(2u, App().records.size());
    EXPECT_STREQ(L"C:\\Drawings\\Second.dwg", Current().name);
    // Activating the current drawing selects nothing; another one its record.
    Host().DocumentActivated(1);
    EXPECT_STREQ(L"C:\\Drawings\\Second.dwg", Current().name);
    Host().DocumentActivated(0);
    EXPECT_STREQ(L"Drawing1.dwg", Current().name);
    // The record made by the load is found again; activation does not add another for the same
    // drawing and viewport.
    EXPECT_EQ(App().records[0], App().current);
    // A layout switch selects the current document's record for the present CVPORT.
    Host().SetCurrentDocument(1);
    // Set without a notification, so the layout switch alone has to make the module read the new
    // value.
    Host().SetVar(L"CVPORT", 1);
    Host().LayoutSwitched(L"Layout1");
    EXPECT_STREQ(L"C:\\Drawings\\Second.dwg", Current().name);
    EXPECT_EQ(1, Current().viewport);
    EXPECT_EQ(3u, App().records.size());
    Host().DocumentCreated(0);
    EXPECT_STREQ(L"Drawing1.dwg", Current().name);
}

TEST_F(Records, ScalesAreSentWhenTheDriversCodeIsKnownAndTheDialogIsAskedToRefresh) {
    SwitchViewport(2);
    EXPECT_EQ(1, Current().scalesPending);
    // A message-only window never shows, yet it has a message queue from which this thread can
    // take what is posted to it.
    HWND dialog = CreateWindowExW(0, L"STATIC", L"dialog", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, dialog);
    App().configDialog = dialog;
    // With no code the scales stay pending in the record. Once one is set, the next selection
    // sends them and clears the mark.
    App().driverSyncCode = 0x1234;
    SwitchViewport(3);
    EXPECT_EQ(0, Current().scalesPending);
    MSG m;
    // The filter admits just this one message, so others waiting for the window cannot satisfy the
    // check. The refresh must be posted: a sent message would never be in the queue.
    EXPECT_TRUE(PeekMessageW(&m, dialog, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    // Cleared before the window goes, so the module is not left holding a dead handle.
    App().configDialog = nullptr;
    DestroyWindow(dialog);
}

TEST_F(Records, WithoutADatabaseTheCentreAndModeStay) {
    Host().SetDatabase(false);
    // Differs from the 0 that the new record keeps, which shows that the selection leaves both
    // values alone when no extents can be read.
    App().motionDimension = 1;
    SwitchViewport(2);
    ExpectPoint(AcGePoint3d(), Current().rotationCentre);
    EXPECT_EQ(0, Current().motionMode);
    EXPECT_EQ(1, App().motionDimension);
    EXPECT_EQ(0u, Occurrences(Host().Printed(), L"New Rotation Center"));
    // Filled with a value no conversion of (1, 2, 3) would give here, so an untouched output can
    // be recognised. The sizes below start at -1 for the same reason.
    AcGePoint3d out(9, 9, 9);
    EXPECT_EQ(0, UcsToWorld(AcGePoint3d(1, 2, 3), &out));
    ExpectPoint(AcGePoint3d(9, 9, 9), out);
    double sizes[3] = {-1, -1, -1};
    EXPECT_EQ(1, IsThreeDimensionalDrawing(sizes));
    EXPECT_EQ(-1, sizes[0]);
}

// Adds nothing to the set-up; the name of its own just groups the tests of the per-view records.
class ViewContexts : public Records {};

TEST_F(ViewContexts, EveryDrawingViewHasOneRecord) {
    ViewContext* first = FindViewContext();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(Host().View(0), first->view);
    EXPECT_EQ(Host().View(0), App().drawingView);
    ExpectPoint(AcGePoint3d(), first->rotationCentre);
    EXPECT_TRUE(first->rotationAxis.isZeroLength());
    const int other = Host().AddDrawingView();
    Host().SetCurrentView(other);
    ViewContext* second = FindViewContext();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    Host().SetCurrentView(0);
    // The first pointer still holds after a second record was added, so callers may keep it.
    // Storage that moved its records on growth would break this.
    EXPECT_EQ(first, FindViewContext());
    EXPECT_EQ(2u, App().viewContexts.size());
    // No drawing view: no record, and the last one found stays.
    Host().SetCurrentView(-1);
    EXPECT_EQ(nullptr, FindViewContext());
    EXPECT_EQ(Host().View(0), App().drawingView);
    // A fault in the host gives none.
    Host().SetCurrentView(0);
    // The fault strikes one call only, so the next search shows that the record survived it.
    Host().FaultOnce("acedGetAcadDwgView");
    EXPECT_EQ(nullptr, FindViewContext());
    EXPECT_EQ(first, FindViewContext());
}

TEST_F(ViewContexts, TheRotationPointGoesToTheExtentsCentre) {
    Host().SetExtents(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 20, 0));
    ViewContext* record = FindViewContext();
    // The axis and Orbit Up start out set, so the reset has something to clear.
    record->rotationAxis = AcGeVector3d(0, 0, 1);
    App().orbitUp = 1;
    ResetRotationPoint(record);
    ExpectPoint(AcGePoint3d(5, 10, 0), record->rotationCentre);
    EXPECT_TRUE(record->rotationAxis.isZeroLength());
    EXPECT_EQ(1u, Occurrences(Host().Printed(), L"\n[Marovin] Orbit Up turned off\n"));
    EXPECT_EQ(0, App().orbitUp);
    // Starts at 1, so the 0 expected below can only come from the registry.
    DWORD stored = 1;
    EXPECT_TRUE(Settings().ReadDword(L"OrbitUp", &stored));
    EXPECT_EQ(0u, stored);
    double sizes[3];
    App().motionDimension = 0;
    EXPECT_EQ(0, IsThreeDimensionalDrawing(sizes));
    EXPECT_EQ(10.0, sizes[0]);
    EXPECT_EQ(20.0, sizes[1]);
    EXPECT_EQ(0.0, sizes[2]);
    // Without a database only Orbit Up goes off.
    Host().SetDatabase(false);
    App().orbitUp = 1;
    record->rotationCentre = AcGePoint3d(1, 1, 1);
    ResetRotationPoint(record);
    EXPECT_EQ(0, App().orbitUp);
    ExpectPoint(AcGePoint3d(1, 1, 1), record->rotationCentre);
}

TEST_F(ViewContexts, ALoadedDrawingSetsTheMotionDimensionAndTheRotationPoint) {
    // The record must exist before the load, since the load resets the rotation point of the
    // view's record and this pointer is read afterwards.
    ViewContext* record = FindViewContext();
    Host().SetExtents(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 100, 0.5));
    App().motionDimension = 1;
    DrawingLoaded();
    EXPECT_EQ(0, App().motionDimension);
    // The centre is half of each side, and 100 times 0.5 is below 100, so the drawing is flat. The
    // 1.5 further down gives 150 and a volume.
    ExpectPoint(AcGePoint3d(50, 50, 0.25), record->rotationCentre);
    Host().SetExtents(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 100, 1.5));
    DrawingLoaded();
    EXPECT_EQ(1, App().motionDimension);
}

TEST_F(ViewContexts, TheUcsTurnedAQuarterMapsXToYPlusItsOrigin) {
    Host().SetVar(L"UCSORG", AcGePoint3d(5, 6, 7));
    // In floating point the cosine of a quarter turn is a tiny number, not zero, so the results
    // can only be compared with a tolerance.
    Host().SetVar(L"UCSXDIR", AcGePoint3d(cos(kPi / 2), sin(kPi / 2), 0));
    Host().SetVar(L"UCSYDIR", AcGePoint3d(-sin(kPi / 2), cos(kPi / 2), 0));
    AcGePoint3d out;
    ASSERT_EQ(1, UcsToWorld(AcGePoint3d(1, 0, 0), &out));
    ExpectPoint(AcGePoint3d(5, 7, 7), out);
    // No variable holds the Z axis. It follows from the other two as X cross Y, here (0, 0, 1), so
    // the point lands one above the origin.
    ASSERT_EQ(1, UcsToWorld(AcGePoint3d(0, 0, 1), &out));
    ExpectPoint(AcGePoint3d(5, 6, 8), out);
}

TEST_F(ViewContexts, TheFlatViewIsLoadedFromTheSystemVariables) {
    // The screen is twice as wide as high, and VIEWSIZE is the view's height, so a height of 10
    // gives a width of 20.
    Host().SetVar(L"SCREENSIZE", AcGePoint2d(800, 400));
    Host().SetRealVar(L"VIEWSIZE", 10.0);
    Host().SetVar(L"VIEWCTR", AcGePoint3d(3, 4, 0));
    Host().SetVar(L"TARGET", AcGePoint3d(1, 0, 0));
    Host().SetVar(L"VIEWDIR", AcGePoint3d(1, 0, 0));
    Host().SetVar(L"UCSXDIR", AcGePoint3d(0, 1, 0));
    Host().SetVar(L"UCSYDIR", AcGePoint3d(-1, 0, 0));
    Host().SetVar(L"UCSORG", AcGePoint3d(10, 0, 0));
    Host().SetRealVar(L"LENSLENGTH", 35.0);
    Host().SetRealVar(L"VIEWTWIST", 0.25);
    Host().SetRealVar(L"FRONTZ", 2.0);
    Host().SetRealVar(L"BACKZ", -3.0);
    Host().SetVar(L"UCSICON", 3);
    ViewContext* record = FindViewContext();
    Host().Take();
    LoadViewFromSystemVariables(record);
    const AcDbViewTableRecord& v = record->viewRecord;
    EXPECT_EQ(10.0, record->fieldHeight);
    EXPECT_EQ(20.0, record->fieldWidth);
    EXPECT_EQ(10.0, v.height());
    EXPECT_EQ(20.0, v.width());
    // The centre from the UCS to display coordinates (the fake's are the world's), the
    // target from the UCS to the world, the direction turned by the UCS's axes.
    EXPECT_NEAR(10 - 4, v.centerPoint().x, 1e-12);
    // The centre (3, 4) goes 3 along the world's Y and 4 against its X from (10, 0): (6, 3).
    EXPECT_NEAR(3, v.centerPoint().y, 1e-12);
    ExpectPoint(AcGePoint3d(10, 1, 0), v.target());
    // Adding the vector to the origin makes a point that ExpectPoint can take. The UCS's origin
    // must not enter here, as a direction has no place.
    ExpectPoint(AcGePoint3d(0, 1, 0), AcGePoint3d() + v.viewDirection());
    EXPECT_EQ(35.0, v.lensLength());
    EXPECT_EQ(0.25, v.viewTwist());
    EXPECT_EQ(2.0, v.frontClipDistance());
    EXPECT_EQ(-3.0, v.backClipDistance());
    EXPECT_FALSE(v.isPaperspaceView());
    // The UCS icon is off while the view moves; the old value is kept.
    EXPECT_EQ(3, record->savedUcsIcon);
    EXPECT_EQ(0, GetSysVarShort(L"UCSICON"));
    const std::vector<std::string> lines = Host().Take();
    // The codes are those of acedTrans: 1 is the UCS, 2 the display, 0 the world. One call of each
    // kind serves the centre and the target.
    EXPECT_EQ(1u, CountLines(lines, "trans 1 2"));
    EXPECT_EQ(1u, CountLines(lines, "trans 1 0"));
}

}  // namespace
