// The event filter of the UI layer on an application object of its own: dead band,
// radial shrink, response curve, the motion pipeline and the motion maps, the
// device-type correction and orientation events.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "config_files.h"
#include "ovfilter.h"
#include "ovuiapp.h"
#include "recording_panel.h"

namespace {

// Global because the server's log callback is a plain function with no context argument; SetUp
// empties it, so a test sees only its own lines.
std::vector<std::wstring> g_log;
void OVAPI Log(const wchar_t* text) { g_log.push_back(text); }

// Compares whole lines, so the expected text must include the trailing newline.
bool Logged(const std::wstring& text) {
    for (const std::wstring& line : g_log) if (line == text) return true;
    return false;
}

// Wrapping the array lets the case tables copy and return six axes by value; this is also why
// their initialisers have double braces.
struct Axes { int32_t v[TL_AXES]; };

// Clears the whole event first, so tests that compare events with memcmp do not read indeterminate
// fields. The period is set to a nonzero value to let a test see that it survives the filter.
ZiHvtEvent Event(uint32_t type, const Axes& a = {}) {
    ZiHvtEvent e;
    memset(&e, 0, sizeof(e));
    e.type = type;
    memcpy(&e.u.motion.tx, a.v, sizeof(a.v));
    e.u.motion.period = 16;
    return e;
}

Axes Of(const ZiHvtEvent& e) {
    Axes a;
    memcpy(a.v, &e.u.motion.tx, sizeof(a.v));
    return a;
}

// Joins the axes into one string, so a failed comparison prints all six values at once.
std::string Text(const Axes& a) {
    std::string s;
    for (int v : a.v) s += std::to_string(v) + " ";
    return s;
}

// Each test gets a fresh application in a neutral state: dead band 0, linear response and a serial
// port. A test then switches on just the step it is about and can tell its effect from the others.
class EventFilter : public testing::Test {
protected:
    std::unique_ptr<COvuiApp> app{new COvuiApp};
    TlConfig* record = nullptr;   // the model's
    std::vector<std::wstring> panelCalls;

    void SetUp() override {
        g_log.clear();
        app->SetPanel(new RecordingPanel(&panelCalls));   // an orientation change lays the panel out
        // Until this is set, FilterEvent returns HVT_OK and leaves the events alone.
        app->Model().SetInitialised(true);
        app->Server().tableReceived = 1;
        // Routes the lines the filter logs through the server link into g_log.
        app->Server().table.OvCtlLog = Log;
        record = TlNewConfig();
        app->Model().ReplaceConfiguration(record, nullptr);
        OvDeviceInfo device = {};
        device.type = 14;
        app->Model().SetDevice(device, TL_ROW_TACTIMO);
        SetPort(L"COM1");
        app->Model().SetDeadBand(0);
        app->Model().SetLinear(1);
        // 500 application units at full deflection, wide limits.
        for (int a = 0; a < TL_AXES; ++a) {
            // The row divides counts by 500, so this scalar brings them back to their own size:
            // 250 becomes 0.5 and then 250 again, and anything from 500 up ends at 500.
            record->tuningScalars[TL_ROW_TACTIMO][a] = 500.0f;
            // Twice the full deflection, so the limit stage does not interfere with the expected
            // values.
            record->appMin[a] = -1000.0f;
            record->appMax[a] = 1000.0f;
        }
    }
    void TearDown() override {
        app->Model().ReleaseConfiguration();
        app->Model().SetInitialised(false);
    }
    HvtErrorCode Filter(ZiHvtEvent* e) { return app->FilterEvent(e); }
    // Changes only the port and keeps the device type and row, so a test can switch between the
    // USB and serial paths midway.
    void SetPort(const wchar_t* port) {
        OvDeviceInfo device = app->Model().Device();
        wcscpy(device.port, port);
        app->Model().SetDevice(device, app->Model().DeviceRow());
    }
};

}  // namespace

// The band itself still counts as inside: with band 15 a count of -15 is skipped and -16 passes.
// Each axis is judged alone, not the length of the vector. INT32_MIN checks that taking its
// magnitude does not overflow.
TEST_F(EventFilter, DeadBand) {
    struct Case { int32_t band; Axes in; HvtErrorCode want; } cases[] = {
        {15, {{10, -15, 0, 3, 0, 0}}, HVT_EVENT_SKIP},
        {15, {{10, -16, 0, 3, 0, 0}}, HVT_OK},
        {15, {{0, 0, 0, 0, 0, -15}}, HVT_EVENT_SKIP},
        {0, {{0, 0, 0, 0, 0, 0}}, HVT_EVENT_SKIP},
        {0, {{0, 0, 0, 0, 1, 0}}, HVT_OK},
        {-5, {{0, 0, 0, 0, 0, 0}}, HVT_EVENT_SKIP},     // a negative band is no band
        {-5, {{0, -1, 0, 0, 0, 0}}, HVT_OK},
        {100, {{INT32_MIN, 0, 0, 0, 0, 0}}, HVT_OK},
    };
    for (const Case& c : cases) {
        app->Model().SetDeadBand(c.band);
        ZiHvtEvent e = Event(ZI_EVENT_MOTION, c.in);
        EXPECT_EQ(c.want, Filter(&e)) << "band " << c.band << ": " << Text(c.in);
    }
}

// Both vectors shrink by the same k, and the part taken off is truncated. With k = 10/500 the
// shorter vector (30, 40) would lose 0.6 and 0.8, which truncate to 0, so it stays as it is. In
// the equal case k is 50/50 = 1 and everything goes to 0.
TEST_F(EventFilter, RadialShrinkTakesTheDeadBandOffTheLongerVector) {
    struct Case { int32_t band; Axes in, want; } cases[] = {
        {10, {{110, 0, 0, 0, 0, 0}}, {{100, 0, 0, 0, 0, 0}}},
        {10, {{0, 0, 0, 0, -110, 0}}, {{0, 0, 0, 0, -100, 0}}},
        {10, {{300, 400, 0, 30, 40, 0}}, {{294, 392, 0, 30, 40, 0}}},     // k = 10/500
        {10, {{30, 40, 0, 300, 400, 0}}, {{30, 40, 0, 294, 392, 0}}},
        {50, {{30, 40, 0, 30, -40, 0}}, {{0, 0, 0, 0, 0, 0}}},            // equal: |R| divides
        {0, {{110, 5, 0, 0, 0, 0}}, {{110, 5, 0, 0, 0, 0}}},
        {-10, {{110, 5, 0, 0, 0, 0}}, {{110, 5, 0, 0, 0, 0}}},             // no growth
    };
    for (const Case& c : cases) {
        Axes a = c.in;
        OvRadialShrink(a.v, c.band);
        EXPECT_EQ(Text(c.want), Text(a)) << "band " << c.band << ": " << Text(c.in);
    }
    // Through the filter: the shrunk count reaches the pipeline (x 500 / 500).
    app->Model().SetDeadBand(10);
    // Band 10 on a length of 110 leaves 100, which the pipeline turns into 0.2 and back into 100.
    ZiHvtEvent e = Event(ZI_EVENT_MOTION, {{110, 0, 0, 0, 0, 0}});
    EXPECT_EQ(HVT_OK, Filter(&e));
    EXPECT_EQ(100, e.u.motion.tx);
}

TEST_F(EventFilter, ResponseCurve) {
    struct Case { float k; Axes in, want; } cases[] = {
        {1.7f, {{500, 0, 0, 0, 0, 0}}, {{1500, 0, 0, 0, 0, 0}}},
        {1.7f, {{300, -400, 0, 0, 0, 0}}, {{900, -1200, 0, 0, 0, 0}}},       // length 500
        {1.0f, {{0, 0, 0, 250, 0, 0}}, {{0, 0, 0, 375, 0, 0}}},
        {2.0f, {{0, 0, 0, 0, -250, 0}}, {{0, 0, 0, 0, -187, 0}}},            // toward zero
        {2.0f, {{250, 0, 0, 0, 0, 500}}, {{187, 0, 0, 0, 0, 1500}}},         // each vector its own
        {1.7f, {{0, 0, 0, 0, 0, 0}}, {{0, 0, 0, 0, 0, 0}}},
        {5.0f, {{INT32_MAX, 0, 0, 0, 0, 0}}, {{INT32_MAX, 0, 0, 0, 0, 0}}},  // saturates
    };
    for (const Case& c : cases) {
        Axes a = c.in;
        OvResponseCurve(a.v, c.k);
        EXPECT_EQ(Text(c.want), Text(a)) << "k " << c.k << ": " << Text(c.in);
    }
    // The same numbers through the application, which must take the exponent from the model.
    app->Model().SetNonlinearFactor(2.0f);
    Axes a = {{250, 0, 0, 0, 0, 500}};
    app->ApplyNonlinearResponse(a.v);
    EXPECT_EQ(Text({{187, 0, 0, 0, 0, 1500}}), Text(a));
}

// An input of 250 with exponent 2 comes out as 187 if the curve ran and as 250 if it did not,
// since the pipeline itself keeps the size here.
TEST_F(EventFilter, CurveIsSkippedWhenLinearOrForType13) {
    app->Model().SetNonlinearFactor(2.0f);
    struct Case { int linear; int type; int32_t want; } cases[] = {
        {1, 14, 250}, {0, 13, 250}, {0, 14, 187}, {0, 29, 187},
    };
    for (const Case& c : cases) {
        app->Model().SetLinear(c.linear);
        app->Model().SetDeviceType(c.type);
        ZiHvtEvent e = Event(ZI_EVENT_MOTION, {{250, 0, 0, 0, 0, 0}});
        EXPECT_EQ(HVT_OK, Filter(&e));
        EXPECT_EQ(c.want, e.u.motion.tx) << "linear " << c.linear << ", type " << c.type;
    }
}

// A plain cast to 16 bits would turn 40000 into -25536 and reverse the motion. In the second case
// the curve, not the device, pushes 20000 out of range before the pipeline sees it.
TEST_F(EventFilter, FullDeflectionNeverReverses) {
    // Beyond the 16-bit range a count stands at full deflection in its own direction.
    struct Case { int linear; Axes in, want; } cases[] = {
        {1, {{40000, -40000, 32768, -32768, 70000, 0}}, {{500, -500, 500, -500, 500, 0}}},
        {0, {{20000, 0, 0, 0, 0, -20000}}, {{500, 0, 0, 0, 0, -500}}},
    };
    for (const Case& c : cases) {
        app->Model().SetLinear(c.linear);
        ZiHvtEvent e = Event(ZI_EVENT_MOTION, c.in);
        EXPECT_EQ(HVT_OK, Filter(&e));
        EXPECT_EQ(Text(c.want), Text(Of(e))) << "linear " << c.linear;
        SetPort(L"USB");
        // Built anew because the first pass overwrote the axes. The factory motion maps hold axis
        // entries, so the USB path must give the same values as the serial one.
        e = Event(ZI_EVENT_MOTION, c.in);
        EXPECT_EQ(HVT_OK, Filter(&e));
        EXPECT_EQ(Text(c.want), Text(Of(e))) << "USB, linear " << c.linear;
        SetPort(L"COM1");
    }
}

TEST_F(EventFilter, ConfigurationShapesTheMotion) {
    const int row = TL_ROW_TACTIMO;
    // The scalar belongs to the output axis. Output Ty is the negated Tz, -0.8, and the negative
    // scalar turns it into +200.
    record->tuningScalars[row][1] = -250.0f;
    // The bit switches off the device's Rx before the axis map rearranges anything.
    record->filterBits &= ~(1u << 8);   // Rx off
    record->orientation = 1;            // "XzYRvU"
    ZiHvtEvent e = Event(ZI_EVENT_MOTION, {{250, 100, 400, 125, -50, 500}});
    EXPECT_EQ(HVT_OK, Filter(&e));
    // Stage 1: (0.5, 0.2, 0.8, 0.25, -0.1, 1); Rx off; map (0.5, -0.8, 0.2, 0, -1, -0.1);
    // Ty scaled by -250, the others by 500.
    EXPECT_EQ(Text({{250, 200, 100, 0, -500, -50}}), Text(Of(e)));
    EXPECT_EQ(16, e.u.motion.period);

    // Another device row uses its own settings.
    app->Model().SetDevice(app->Model().Device(), TL_ROW_ORB4X);
    e = Event(ZI_EVENT_MOTION, {{2500, 0, 0, 0, 0, 0}});
    EXPECT_EQ(HVT_OK, Filter(&e));
    EXPECT_EQ(Text({{0, 0, 0, 0, 0, 0}}), Text(Of(e)));   // 0.5 x scalar 1, truncated
}

TEST_F(EventFilter, MotionMapsOnUsbOnly) {
    const int row = TL_ROW_TACTIMO;
    // The upper end of the range comes before the lower one: this entry covers 0 to 100 percent,
    // the macro below 50 to 100.
    TlMotionMap silence = {TL_UNDEFINED, 0, TL_ACTION_NONE, 100.0f, 0.0f, 0.0f, 0, 0, 0.0f};
    TlMotionMap macro = {TL_MACRO, 0, TL_HOLD, 100.0f, 50.0f, 0.0f, 0, 0, 0.0f};
    TlMotionMap txPos[2] = {silence, macro};   // the second entry is the macro's index 1
    // Narrowed to 10 percent so that in the pipeline a strong deflection matches only the macro.
    txPos[0].rangeHigh = 10.0f;
    // The record now points at a local array, so the list must be set back before the test
    // returns; the record lives until TearDown.
    record->motionMaps[TL_MM_POS_USER][row][0] = txPos;
    record->motionMapCount[TL_MM_POS_USER][row][0] = 2;

    SetPort(L"USB");
    // Tx is 400/500 = 0.8, inside the macro's 50 to 100 percent, so the macro takes it. Ty has its
    // factory axis entry and comes through as 100.
    ZiHvtEvent e = Event(ZI_EVENT_MOTION, {{400, 100, 0, 0, 0, 0}});
    EXPECT_EQ(HVT_OK, Filter(&e));   // Ty passes as motion
    EXPECT_EQ(Text({{0, 100, 0, 0, 0, 0}}), Text(Of(e)));
    EXPECT_TRUE(Logged(L"HandleMotionMacros: pos axis 0: sending motion macro 1\n"));

    // Below the macro's threshold the first entry silences Tx (it is walked, not matched).
    g_log.clear();
    // 0.2 lies in neither range, so the pipeline leaves Tx at 100; the silent entry then zeroes it
    // without looking at its range. The result is still HVT_OK because the resting axes have axis
    // entries.
    e = Event(ZI_EVENT_MOTION, {{100, 0, 0, 0, 0, 0}});
    EXPECT_EQ(HVT_OK, Filter(&e));
    EXPECT_EQ(Text({{0, 0, 0, 0, 0, 0}}), Text(Of(e)));
    EXPECT_TRUE(g_log.empty());

    // A serial device never runs motion macros: the pipeline's value (the deflection) stays.
    SetPort(L"COM1");
    g_log.clear();
    // The axes come out just as on USB, so only the empty log shows that no macro was sent.
    e = Event(ZI_EVENT_MOTION, {{400, 100, 0, 0, 0, 0}});
    EXPECT_EQ(HVT_OK, Filter(&e));
    EXPECT_EQ(Text({{0, 100, 0, 0, 0, 0}}), Text(Of(e)));   // 0.8 truncated
    EXPECT_TRUE(g_log.empty());

    // On USB, no axis passed as motion anywhere: the event is consumed.
    SetPort(L"USB");
    // All twelve lists must be silent: a resting axis walks its positive list, and one axis entry
    // there would make the result HVT_OK.
    for (int a = 0; a < TL_AXES; ++a)
        for (int t : {TL_MM_POS_USER, TL_MM_NEG_USER}) {
            record->motionMaps[t][row][a] = &silence;
            record->motionMapCount[t][row][a] = 1;
        }
    e = Event(ZI_EVENT_MOTION, {{400, -100, 0, 0, 30, 0}});
    EXPECT_EQ(HVT_EVENT_SKIP, Filter(&e));
    EXPECT_EQ(Text({{0, 0, 0, 0, 0, 0}}), Text(Of(e)));
    // Points the lists back at the record's own entry before the local one goes out of scope.
    for (int a = 0; a < TL_AXES; ++a)
        for (int t : {TL_MM_POS_USER, TL_MM_NEG_USER}) {
            record->motionMaps[t][row][a] = &record->defaultMotionMap;
            record->motionMapCount[t][row][a] = 1;
        }
}

TEST_F(EventFilter, ZeroEventRearmsSingleShotMacros) {
    const int row = TL_ROW_TACTIMO;
    // Two entries on the negative side of Ry that differ only in their action, to show that a zero
    // event clears the fired mark of the single shot and leaves the hold's alone.
    TlMotionMap single = {TL_MACRO, 0, TL_SINGLE, 100.0f, 50.0f, 0.0f, 1, 0, 0.0f};
    TlMotionMap hold = {TL_MACRO, 0, TL_HOLD, 100.0f, 50.0f, 0.0f, 1, 0, 0.0f};
    TlMotionMap neg[2] = {single, hold};
    record->motionMaps[TL_MM_NEG_USER][row][4] = neg;
    record->motionMapCount[TL_MM_NEG_USER][row][4] = 2;
    // Both ports, because the zero event rearms macros on serial devices too, although their
    // motion events send none. The names are narrow so that a failure message can print them.
    for (const char* port : {"COM1", "USB"}) {
        neg[0].fired = neg[1].fired = 1;
        wchar_t wide[16];
        MultiByteToWideChar(CP_ACP, 0, port, -1, wide, 16);
        SetPort(wide);
        ZiHvtEvent e = Event(ZI_EVENT_ZERO);
        EXPECT_EQ(HVT_OK, Filter(&e)) << port;
        EXPECT_EQ(0, neg[0].fired) << port;
        EXPECT_EQ(1, neg[1].fired) << port;
    }
    // Motion on the axis keeps it armed.
    neg[0].fired = 1;
    // -400 gives a deflection of -0.8; only a pipeline value of exactly 0 clears the mark, so it
    // stays at 1.
    ZiHvtEvent e = Event(ZI_EVENT_MOTION, {{0, 0, 0, 0, -400, 0}});
    Filter(&e);
    EXPECT_EQ(1, neg[0].fired);
    record->motionMaps[TL_MM_NEG_USER][row][4] = &record->defaultMotionMap;
    record->motionMapCount[TL_MM_NEG_USER][row][4] = 1;
}

TEST_F(EventFilter, ButtonEventsCorrectTheDeviceType) {
    // Type 17 becomes 14, or 15 when a high button bit shows up. Only the 14 case loses its 0x4000
    // bit on the way; types 13 and 29 keep both their type and their high bits.
    struct Case { int type; uint32_t buttons; int wantType; uint32_t wantButtons; } cases[] = {
        {17, 0x0001, 14, 0x0001},
        {17, 0x1000, 15, 0x1000},
        {14, 0x4001, 15, 0x0001},    // the bit counts for the model, then is cleared
        {16, 0x0002, 16, 0x0002},
        {25, 0x2000, 15, 0x2000},
        {26, 0x0000, 26, 0x0000},
        {13, 0x4000, 13, 0x4000},
        {29, 0x7000, 29, 0x7000},
    };
    for (const Case& c : cases) {
        app->Model().SetDeviceType(c.type);
        ZiHvtEvent e = Event(ZI_EVENT_BUTTON);
        e.u.motion.buttonsCurrent = c.buttons;
        Filter(&e);
        EXPECT_EQ(c.wantType, app->Model().Device().type) << "type " << c.type;
        // The device's buttons as the dispatch takes them (the event then carries the
        // application buttons they are assigned to).
        EXPECT_EQ(c.wantButtons, app->Buttons().buttonEdges.u.motion.buttonsCurrent) << "type " << c.type;
    }
    // The correction stays for later events.
    app->Model().SetDeviceType(17);
    ZiHvtEvent e = Event(ZI_EVENT_BUTTON);
    Filter(&e);
    // Reset because the dispatch replaces the buttons in the event with application buttons, which
    // must not be read as device buttons on the second pass.
    e.u.motion.buttonsCurrent = 0;
    Filter(&e);
    EXPECT_EQ(14, app->Model().Device().type);
    // Motion events do not correct it.
    app->Model().SetDeviceType(17);
    e = Event(ZI_EVENT_MOTION, {{100, 0, 0, 0, 0, 0}});
    Filter(&e);
    EXPECT_EQ(17, app->Model().Device().type);
}

// Accepted values are consumed with a skip, while a bad one is refused and leaves the model's
// orientation as it was.
TEST_F(EventFilter, OrientationEvents) {
    app->Model().SetOrientation(0);
    ZiHvtEvent e = Event(ZI_EVENT_ORIENTATION);
    e.u.orientation = 2;
    EXPECT_EQ(HVT_UNSUPPORTED, Filter(&e));
    EXPECT_EQ(0, app->Model().Orientation());
    e.u.orientation = 1;
    EXPECT_EQ(HVT_EVENT_SKIP, Filter(&e));
    EXPECT_EQ(1, app->Model().Orientation());
    EXPECT_TRUE(Logged(L"OvUi->OvUiFilter: Orientation change\n"));
    e.u.orientation = 0;
    EXPECT_EQ(HVT_EVENT_SKIP, Filter(&e));
    EXPECT_EQ(0, app->Model().Orientation());

    // Fixed by "-RIGHT" or "-LEFT": ignored, also a bad value.
    app->Model().SetOrientationFixed(true);
    g_log.clear();
    e.u.orientation = 1;
    EXPECT_EQ(HVT_EVENT_SKIP, Filter(&e));
    // A skip rather than HVT_UNSUPPORTED shows that the fixed orientation is checked before the
    // value is.
    e.u.orientation = 7;
    EXPECT_EQ(HVT_EVENT_SKIP, Filter(&e));
    EXPECT_EQ(0, app->Model().Orientation());
    EXPECT_TRUE(g_log.empty());
}

// The inputs are chosen so that a started filter would answer differently: all-zero motion would
// be skipped, and orientation 9 would be unsupported.
TEST_F(EventFilter, NothingChangesBeforeStartUp) {
    app->Model().SetInitialised(false);
    ZiHvtEvent e = Event(ZI_EVENT_MOTION, {{0, 0, 0, 0, 0, 0}});
    ZiHvtEvent before = e;
    EXPECT_EQ(HVT_OK, Filter(&e));
    e = Event(ZI_EVENT_MOTION, {{3, 1, 4, 1, 5, 9}});
    before = e;
    EXPECT_EQ(HVT_OK, Filter(&e));
    EXPECT_EQ(0, memcmp(&before, &e, sizeof(e)));
    e = Event(ZI_EVENT_ORIENTATION);
    e.u.orientation = 9;
    EXPECT_EQ(HVT_OK, Filter(&e));
    EXPECT_EQ(HVT_OK, app->FilterEvent(nullptr));
}

// The axes are filled so that any rewriting would show in the comparison; 99 stands for a type the
// filter does not know.
TEST_F(EventFilter, OtherEventsPass) {
    for (uint32_t type : {(uint32_t)ZI_EVENT_COMBO, (uint32_t)ZI_EVENT_EXCEPTION, (uint32_t)ZI_EVENT_KEYBOARD_MACRO, 99u}) {
        ZiHvtEvent e = Event(type, {{1, 2, 3, 4, 5, 6}});
        ZiHvtEvent before = e;
        EXPECT_EQ(HVT_OK, Filter(&e)) << type;
        EXPECT_EQ(0, memcmp(&before, &e, sizeof(e))) << type;
    }
}
