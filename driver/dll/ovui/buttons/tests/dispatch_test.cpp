// Button events through the filter and the dispatch: application functions as button
// bits, driver functions, keys, macros, the firmware layer and rezero.
#include "dispatch_fixture.h"
#include "functions.h"
#include "tlalloc.h"

using namespace ovt;

namespace {

// The function list of these tests; the comment gives the list index.
const std::vector<Function> kFunctions = {
    {L"Button 1", 1},       // 0
    {L"Button 3", 3},       // 1
    {L"Button 5", 5},       // 2
    {L"Button 12", 34},     // 3
    {L"Button 30", 58},     // 4
    {L"Momentary", 96},     // 5
    {L"Ctrl+Shift", 65},    // 6
    {L"Firmware", 28},      // 7
    {L"Rezero", 27},        // 8
    {L"Panel", 12},         // 9
    {L"Tx only", 21},       // 10
    {L"Host 2", 82},        // 11
    {L"Host 14", 98},       // 12
    {L"Help", 94},          // 13
    {L"Shift", 60},         // 14
    {L"Save as", 33},       // 15
    {L"Reload", 57},        // 16
    {L"Button 31", 59},     // 17
    {L"Home", 101},         // 18
};

// Feeds device button masks through the filter and compares both results: the masks left in the
// event for the application, and the lines recorded in g_out for keys, macros, beeps and labels.
// Map() ties a button index to an entry of kFunctions, and Bit() gives the device bit that presses
// it. Presses are found by comparing an event with the one before, so a test that reuses a button
// must send a release first. Entries are mapped by list index, so new functions belong at the end
// of kFunctions.
class Dispatch : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        SetFunctions(C(), kFunctions);
    }
    // Button index i (device bit OvDispatchBit(i)) runs function list entry f.
    void Map(int i, int f) { Assign(C(), row, i, TL_NUMBER_FUNCTION, f); }
    static uint32_t Bit(int i) { return OvDispatchBit(i); }
};

}  // namespace

// In these cases 1 and 11 are their own bit, 34 to 51 lie 22 above it (34 gives 12, 51 gives 29),
// and 58 and 59 give 30 and 31. A driver function has no bit, but the lack of a bit does not make
// a driver function: 52 and 54 are neither.
TEST(FunctionNumbers, DriverAndApplicationFunctions) {
    struct Case { int number; int driver; int bit; } cases[] = {
        {0, 1, -1},  {1, 0, 1},   {11, 0, 11},  {12, 1, -1}, {33, 1, -1}, {34, 0, 12}, {51, 0, 29},
        {52, 0, -1}, {54, 0, -1}, {55, 1, -1},  {57, 1, -1}, {58, 0, 30}, {59, 0, 31}, {60, 1, -1},
        {96, 1, -1}, {103, 1, -1}, {-1, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.driver, OvIsDriverFunction(c.number)) << c.number;
        EXPECT_EQ(c.bit, OvApplicationBit(c.number)) << c.number;
    }
}

TEST(FunctionNumbers, DispatchIndexesAndButtonNumbering) {
    // Index and bit do not run in step. Index 9 is bit 10, indexes 10 and 11 jump to bits 30 and
    // 31, and index 12 continues at bit 11. Outside 0 to 27 the mask is 0, so such an index can
    // never match a pressed button.
    struct Bits { int index; uint32_t bit; } bits[] = {
        {0, 1u << 1}, {9, 1u << 10}, {10, 1u << 30}, {11, 1u << 31}, {12, 1u << 11}, {27, 1u << 26}, {28, 0}, {-1, 0}};
    for (const Bits& b : bits) EXPECT_EQ(b.bit, OvDispatchBit(b.index)) << b.index;
    struct Numbers { int type, app, panel; } numbers[] = {
        {OV_DEVICE_HELMORA, 9, 9}, {OV_DEVICE_HELMORA, 10, 17}, {OV_DEVICE_HELMORA, 14, 21}, {OV_DEVICE_ROAMETT, 10, 10}};
    for (const Numbers& n : numbers) {
        // Both directions are checked with the same pair, so the two mappings must stay inverse:
        // on the Helmora, application buttons 10 to 14 lie 7 below panel buttons 17 to 21.
        EXPECT_EQ(n.panel, OvApplicationToPanelButton(n.type, n.app));
        EXPECT_EQ(n.app, OvPanelToApplicationButton(n.type, n.panel));
    }
    EXPECT_EQ(12, OvPanelToApplicationButton(OV_DEVICE_HELMORA, 12));   // a panel-only button keeps its number
}

TEST_F(Dispatch, RezeroAloneLeavesEveryMaskEmpty) {
    ZiHvtEvent in = {}, out = {};
    in.type = out.type = ZI_EVENT_BUTTON;
    // Rezero is the raw bit 0, which no button index in the table above yields. The dispatch is
    // called directly here, without the filter, and must clear the press in the input and pass
    // nothing on in the output.
    in.u.motion.buttonsCurrent = 1;
    in.u.motion.buttonsPressed = 1;
    app->Buttons().DispatchButtonFunctions(&in, &out);
    EXPECT_EQ((std::vector<std::wstring>{L"rezero", L"beep Cc"}), g_out);
    EXPECT_EQ(0u, in.u.motion.buttonsPressed);
    const ZiMotionData& m = out.u.motion;
    EXPECT_EQ(0u, m.buttonsLast | m.buttonsCurrent | m.buttonsPressed | m.buttonsReleased);
    app->Buttons().DispatchButtonFunctions(nullptr, &out);   // ignored
    app->Buttons().DispatchButtonFunctions(&in, nullptr);
}

TEST_F(Dispatch, HeldApplicationFunctionKeepsItsBitUntilReleased) {
    Map(0, 2);   // function 5
    ZiHvtEvent e = Buttons(Bit(0));
    EXPECT_EQ(1u << 5, e.u.motion.buttonsCurrent);
    EXPECT_EQ(1u << 5, e.u.motion.buttonsPressed);
    EXPECT_EQ(0u, e.u.motion.buttonsReleased);
    // Still held: nothing new for the application, so the event is consumed; the label
    // is shown again.
    ZiHvtEvent again = {};
    // The event is built by hand because the result of FilterEvent is checked as well as the
    // masks.
    again.type = ZI_EVENT_BUTTON;
    again.u.motion.buttonsCurrent = Bit(0);
    EXPECT_EQ(HVT_EVENT_SKIP, app->FilterEvent(&again));
    // A skipped event is still rewritten: its mask holds application bit 5 and no longer the
    // device bit.
    EXPECT_EQ(1u << 5, again.u.motion.buttonsCurrent);
    EXPECT_EQ(2u, Matching(L"text Button 5").size());
    ZiHvtEvent release = {};
    release.type = ZI_EVENT_BUTTON;
    EXPECT_EQ(HVT_OK, app->FilterEvent(&release));
    EXPECT_EQ(0u, release.u.motion.buttonsCurrent);
    EXPECT_EQ(1u << 5, release.u.motion.buttonsReleased);
    // The last mask is in application bits too, so the state kept between events is the translated
    // one.
    EXPECT_EQ(1u << 5, release.u.motion.buttonsLast);
}

// The four device bits, 11 to 14, have no relation to the application bits 1, 12, 30 and 31, so a
// mask passed through untranslated would fail.
TEST_F(Dispatch, HeldFunctionsCombineTheirBits) {
    struct Case { int function; uint32_t bit; } cases[] = {{0, 1u << 1}, {3, 1u << 12}, {4, 1u << 30}, {17, 1u << 31}};
    uint32_t device = 0, want = 0;
    for (int i = 0; i < 4; ++i) {
        Map(i + 12, cases[i].function);   // device bits 11..14
        device |= Bit(i + 12);
        want |= cases[i].bit;
    }
    ZiHvtEvent e = Buttons(device);
    EXPECT_EQ(want, e.u.motion.buttonsCurrent);
    EXPECT_EQ(want, e.u.motion.buttonsPressed);
}

TEST_F(Dispatch, MomentaryButtonIsReleasedByTheNextEvent) {
    Map(0, 5);   // 96: bit 30 in the event of the press only
    Map(1, 0);   // function 1
    ZiHvtEvent first = Buttons(Bit(0));
    EXPECT_EQ(1u << 30, first.u.motion.buttonsCurrent);
    EXPECT_EQ(1u << 30, first.u.motion.buttonsPressed);
    EXPECT_TRUE(Has(L"text Momentary"));
    // Button 0 is still down, but bit 30 is reported as released and not pressed again. Only the
    // new button 1 shows as current.
    ZiHvtEvent second = Buttons(Bit(0) | Bit(1));   // the momentary one still held
    EXPECT_EQ(1u << 1, second.u.motion.buttonsCurrent);
    EXPECT_EQ(1u << 1, second.u.motion.buttonsPressed);
    EXPECT_EQ(1u << 30, second.u.motion.buttonsReleased);
}

TEST_F(Dispatch, KeyFunctionsPressOnPressAndReleaseInReverseOnRelease) {
    // The numbers are Windows virtual key codes: 17 is Ctrl, 16 is Shift and 36 is Home. The
    // modifier pressed last is released first, so the pair stays nested.
    struct Case { int function; std::vector<std::wstring> press, release; } cases[] = {
        {6, {L"key 17 down", L"key 16 down"}, {L"key 16 up", L"key 17 up"}},
        {14, {L"key 16 down"}, {L"key 16 up"}},
        {18, {L"key 36 down"}, {L"key 36 up"}},
    };
    for (const Case& c : cases) {
        Map(0, c.function);
        g_out.clear();
        ZiHvtEvent down = {};
        down.type = ZI_EVENT_BUTTON;
        down.u.motion.buttonsCurrent = Bit(0);
        EXPECT_EQ(HVT_EVENT_SKIP, app->FilterEvent(&down));   // nothing for the application
        EXPECT_EQ(c.press, Matching(L"key ")) << c.function;
        g_out.clear();
        // The release also clears the held state, without which the next function on the same
        // button would not count as a new press.
        Buttons(0);
        EXPECT_EQ(c.release, Matching(L"key ")) << c.function;
    }
}

TEST_F(Dispatch, MacrosAreSentOnlyWhenTheyExistAndHaveEvents) {
    SetMacros(C(), {L"First", L"Second"});
    TlRelease(C()->macros[1].events);
    // The pointer must be cleared along with the release, or the record would keep pointing at
    // freed memory. Macro 1 then still exists and has a label, but is neither sent nor shown.
    C()->macros[1].events = nullptr;
    Assign(C(), row, 0, TL_MACRO, 0);
    Assign(C(), row, 1, TL_MACRO, 1);    // no events
    Assign(C(), row, 2, TL_MACRO, 2);    // beyond the list
    Assign(C(), row, 3, TL_MACRO, -1);
    Buttons(Bit(0) | Bit(1) | Bit(2) | Bit(3));
    EXPECT_EQ((std::vector<std::wstring>{L"macro First"}), Matching(L"macro "));
    EXPECT_TRUE(Has(L"text First"));
    EXPECT_FALSE(Has(L"text Second"));
}

TEST_F(Dispatch, FunctionIndexesOutsideTheListDoNothing) {
    // The list has 19 entries, so 19 is the first index past its end. The largest int catches a
    // range check that adds to the index before comparing, which would overflow.
    Assign(C(), row, 0, TL_NUMBER_FUNCTION, (int)kFunctions.size());
    Assign(C(), row, 1, TL_NUMBER_FUNCTION, -1);
    Assign(C(), row, 2, TL_NUMBER_FUNCTION, 0x7FFFFFFF);
    ZiHvtEvent e = {};
    e.type = ZI_EVENT_BUTTON;
    e.u.motion.buttonsCurrent = Bit(0) | Bit(1) | Bit(2);
    EXPECT_EQ(HVT_EVENT_SKIP, app->FilterEvent(&e));
    EXPECT_EQ(0u, e.u.motion.buttonsCurrent);
    EXPECT_TRUE(g_out.empty());
}

// Entry 30 lies 28 above entry 2, beyond the indexes that have a device bit of their own, so it
// can only be reached through firmware mode.
TEST_F(Dispatch, FirmwareLayerGivesPressAndReleaseButNotHeldBits) {
    app->Model().SetDeviceType(OV_DEVICE_TACTIMO_PLUS);
    Map(2, 2);        // held: function 5
    Map(30, 14);      // firmware layer of index 2: Shift
    Map(7, 7);        // firmware mode
    // Enter firmware mode with button index 7 and keep it held.
    Buttons(Bit(7));
    EXPECT_EQ(1, app->Model().FirmwareMode());
    g_out.clear();
    // One press runs both entries: the base entry supplies held bit 5 and the firmware entry sends
    // the Shift key.
    ZiHvtEvent e = Buttons(Bit(7) | Bit(2));
    EXPECT_EQ(1u << 5, e.u.motion.buttonsCurrent);
    EXPECT_EQ((std::vector<std::wstring>{L"key 16 down"}), Matching(L"key "));
    Buttons(Bit(7));
    EXPECT_EQ((std::vector<std::wstring>{L"key 16 down", L"key 16 up"}), Matching(L"key "));
    // Button 7 is still down, so the release of button 2 sends the key up but does not end the
    // mode.
    EXPECT_EQ(1, app->Model().FirmwareMode());
    // Releasing the last button leaves the mode on these models.
    Buttons(0);
    EXPECT_EQ(0, app->Model().FirmwareMode());
}

TEST_F(Dispatch, FirmwareModeEndsSilentlyOnTheNextPressOfOtherModels) {
    app->Model().SetDeviceType(OV_DEVICE_ROAMETT);
    app->Model().SetFirmwareMode(true);
    Map(0, 0);
    // An ordinary press ends the mode here, where the models of the test above wait until the last
    // button is up. No beep goes with it.
    Buttons(Bit(0));
    EXPECT_EQ(0, app->Model().FirmwareMode());
    EXPECT_TRUE(Matching(L"beep").empty());
    // A firmware button on a model without the mode changes nothing.
    Map(1, 7);
    // Button 0 stays in the mask so that button 1 is the only new press.
    Buttons(Bit(0) | Bit(1));
    EXPECT_EQ(0, app->Model().FirmwareMode());
}

TEST_F(Dispatch, DriverFunctionsRunAndAreConsumed) {
    struct Case { int function; std::vector<std::wstring> lines; } cases[] = {
        {8, {L"text Rezero", L"rezero", L"beep Cc"}},
        {9, {L"text Panel on"}},
        {10, {L"sync axes", L"beep Cc", L"text Tx only on"}},
        {11, {L"host command 2"}},
        {12, {L"host command 14"}},
        {13, {L"text Help", L"help"}},
        {15, {L"text Save as", L"saveas", L"text Save as"}},
        {16, {L"text Reload", L"reload", L"text Reload"}},
    };
    for (const Case& c : cases) {
        Map(0, c.function);
        g_out.clear();
        ZiHvtEvent e = {};
        e.type = ZI_EVENT_BUTTON;
        e.u.motion.buttonsCurrent = Bit(0);
        EXPECT_EQ(HVT_EVENT_SKIP, app->FilterEvent(&e)) << c.function;
        std::vector<std::wstring> seen;
        // Some functions also send filter settings to the device. Those lines are dropped by their
        // 14-character prefix so that each case lists just its own effect.
        for (const std::wstring& l : g_out)
            if (l.compare(0, 14, L"device filter ") != 0) seen.push_back(l);
        EXPECT_EQ(c.lines, seen) << c.function;
        Buttons(0);
    }
    // The loop leaves its traces: the panel was switched on by function 12 and single-axis mode 1
    // by function 21, and no later case undoes either.
    EXPECT_EQ(1, app->Model().PanelShown());
    EXPECT_EQ(1, app->Model().SingleAxisMode());
}

TEST_F(Dispatch, SaveAsWithoutConfigurationShowsTheErrorBox) {
    Map(0, 15);
    services->saveAsResult = -1;
    Buttons(Bit(0));
    EXPECT_EQ((std::vector<std::wstring>{L"box  " + std::to_wstring(MB_ICONERROR)}), Matching(L"box "));
}

TEST_F(Dispatch, PressAndReleaseSendsTheApplicationBothEvents) {
    Map(0, 0);
    app->Buttons().PressAndReleaseButton(Bit(0));
    // The 2 is application bit 1, not the device bit, and it goes down in the first event and up
    // in the second. Both events are made from the one call, with no release from the device.
    EXPECT_EQ((std::vector<std::wstring>{L"send 1 0 2 2 0", L"send 1 2 0 0 2"}), Matching(L"send "));
    // A key function has nothing for the application: its release runs here instead.
    Map(0, 14);
    g_out.clear();
    app->Buttons().PressAndReleaseButton(Bit(0));
    EXPECT_TRUE(Matching(L"send ").empty());
    EXPECT_EQ((std::vector<std::wstring>{L"key 16 down", L"key 16 up"}), Matching(L"key "));
}

TEST_F(Dispatch, TheLayersOwnServicesCheckHostCommandsAndTargets) {
    app->SetServices(nullptr);
    // The recorder is replaced by the layer's own services, so the fixture's pointer to it is
    // cleared as well.
    services = nullptr;
    app->Services().ExecuteCatiaCommand(17);
    // An index below the range is refused with a log line just like one above it.
    app->Services().ExecuteCatiaCommand(-1);
    EXPECT_EQ((std::vector<std::wstring>{L"ExecuteCatiaCommand:  Invalid index: 17\n",
                                         L"ExecuteCatiaCommand:  Invalid index: -1\n"}),
              g_logLines);
    // Without a target the host family's button filter leaves the event alone.
    Map(0, 0);
    ZiHvtEvent e = Buttons(Bit(0));
    EXPECT_EQ(1u << 1, e.u.motion.buttonsCurrent);
}
