// The driver functions on a recording panel: check boxes, sliders, single-axis modes,
// firmware mode, the next application, and the device's own filter-state report.
#include "dispatch_fixture.h"

using namespace ovt;

namespace {

// Calls the driver functions directly and compares three places that must agree: the boxes and
// sliders on the panel, the model with its configuration record, and the lines sent out. SetUp
// loads the record into the panel through ConfigToGUI and clears g_out, so each test sees only its
// own output. P() reads what is shown, while changes go in through M() or the functions under
// test. Checks() sets only the boxes, so tests that depend on the record call GuiChecksToConfig()
// afterwards.
class DriverFunctions : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        // A sensitivity of 1.0 puts the sliders at position 6, the starting point of the step
        // tests below. The remainder keeps the index inside the array whatever the number of
        // steps.
        for (int i = 0; i < TL_SPEED_STEPS; ++i) C()->sensBegUser[row][i % TL_SENS_VALUES] = 1.0f;
        app->ConfigToGUI();
        g_out.clear();
    }
    OvPanel& P() { return *panel; }      // what the panel shows
    OvModel& M() { return app->Model(); }  // what the layer holds
    // The states are taken in the order Tx, Ty, Tz, Rx, Ry, Rz, which relies on the box ids being
    // consecutive.
    void Checks(std::initializer_list<int> states) {
        int id = OV_CHECK_TX;
        for (int s : states) M().SetCheck(id++, s);
    }
    std::vector<int> AxisChecks() {
        std::vector<int> v;
        for (int id = OV_CHECK_TX; id <= OV_CHECK_RZ; ++id) v.push_back(P().Check(id));
        return v;
    }
    // Lines other than the device's filter state, which every change of a box sends.
    std::vector<std::wstring> Lines() {
        std::vector<std::wstring> v;
        for (const std::wstring& l : g_out)
            if (l.compare(0, 20, L"device filter state ") != 0) v.push_back(l);
        return v;
    }
};

}  // namespace

// With the rotations off, switching the translations off would leave no axis at all, so the
// rotations are switched on in the same step and reported first.
TEST_F(DriverFunctions, TranslationsOffTurnsRotationsOn) {
    Checks({1, 1, 1, 0, 0, 0});
    app->GuiChecksToConfig();
    g_out.clear();
    app->Buttons().ToggleTranslations();
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 1, 1}), AxisChecks());
    EXPECT_EQ((std::vector<std::wstring>{L"sync rotations 1", L"sync axes", L"sync translations 0"}), Lines());
    EXPECT_EQ(0, P().Check(OV_CHECK_TRANSLATIONS));
    EXPECT_EQ(1, P().Check(OV_CHECK_SMALL_ROTATIONS));
    // Axis a has bit 5 + a of the filter bits, so 0x38 shifted by 5 is the three rotations with
    // the translations cleared.
    EXPECT_EQ(0x38u << 5, C()->filterBits & (0x3Fu << 5));
    // State 2 means rotations only. The first state line already carries the end result, so the
    // device is not sent a state in between.
    EXPECT_EQ(L"device filter state 2", g_out[1]);
}

TEST_F(DriverFunctions, PartlyOnCountsAsOn) {
    Checks({0, 1, 0, 1, 1, 1});
    app->GuiChecksToConfig();
    // The value 2 marks a group box whose axes are partly on.
    EXPECT_EQ(2, P().Check(OV_CHECK_TRANSLATIONS));
    g_out.clear();
    app->Buttons().ToggleTranslations();
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 1, 1}), AxisChecks());
    // The rotations were on already, so no rotations line is sent. Switching off makes no click
    // either, while switching on again below does.
    EXPECT_EQ((std::vector<std::wstring>{L"sync axes", L"sync translations 0"}), Lines());
    g_out.clear();
    app->Buttons().ToggleTranslations();
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1, 1}), AxisChecks());
    EXPECT_EQ((std::vector<std::wstring>{L"beep Cc", L"sync axes", L"sync translations 1"}), Lines());
    g_out.clear();
    Checks({1, 1, 1, 0, 0, 0});
    app->GuiChecksToConfig();
    app->Buttons().ToggleRotations();
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1, 1}), AxisChecks());
}

TEST_F(DriverFunctions, DominantAxisFollowsTheBoxAndTheDevice) {
    app->Buttons().ToggleDominant();
    EXPECT_EQ(1u, C()->filterBits & 1u);
    EXPECT_EQ(1, P().Check(OV_CHECK_SMALL_DOMINANT));
    EXPECT_EQ((std::vector<std::wstring>{L"beep Cc", L"sync dominant 1"}), Lines());
    // State 7 is translations 1, rotations 2 and dominant axis 4 added together.
    EXPECT_TRUE(Has(L"device filter state 7"));
    g_out.clear();
    app->Buttons().ToggleDominant();
    EXPECT_EQ(0u, C()->filterBits & 1u);
    EXPECT_EQ((std::vector<std::wstring>{L"sync dominant 0"}), Lines());
}

// The report runs the other way: the device states its filter and the boxes and the record follow.
// It is consumed, while an out-of-band event with another subcommand passes on.
TEST_F(DriverFunctions, DeviceFilterStateReport) {
    struct Case { uint8_t state; std::vector<int> axes; int dominant; } cases[] = {
        {0x1, {1, 1, 1, 0, 0, 0}, 0}, {0x2, {0, 0, 0, 1, 1, 1}, 0}, {0x7, {1, 1, 1, 1, 1, 1}, 1}, {0x4, {0, 0, 0, 0, 0, 0}, 1}};
    for (const Case& c : cases) {
        ZiHvtEvent e = {};
        e.type = ZI_EVENT_OUT_OF_BAND;
        e.u.outOfBand.subCommand = OV_OOB_FILTER_STATE;
        e.u.outOfBand.args[0] = c.state;
        EXPECT_EQ(HVT_EVENT_SKIP, app->FilterEvent(&e));
        EXPECT_EQ(c.axes, AxisChecks()) << (int)c.state;
        EXPECT_EQ((uint32_t)c.dominant, C()->filterBits & 1u) << (int)c.state;
        uint32_t bits = 0;
        // Rebuilds the expected filter bits from the boxes: state 1 switches on axes 0 to 2, which
        // gives 7 shifted by 5.
        for (int a = 0; a < TL_AXES; ++a) bits |= (uint32_t)c.axes[a] << (5 + a);
        EXPECT_EQ(bits, C()->filterBits & (0x3Fu << 5)) << (int)c.state;
    }
    ZiHvtEvent other = {};
    other.type = ZI_EVENT_OUT_OF_BAND;
    other.u.outOfBand.subCommand = OV_OOB_BEEPS_OFF;
    EXPECT_EQ(HVT_OK, app->FilterEvent(&other));
}

TEST_F(DriverFunctions, SingleAxisModesRestoreTheBoxesOfTheFirstEntry) {
    // The pattern is irregular on purpose, so a restore that just switches everything on would be
    // noticed.
    Checks({1, 0, 1, 1, 1, 0});
    app->SetSingleAxisMode(3);
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0, 0}), AxisChecks());
    EXPECT_EQ(3, app->Model().SingleAxisMode());
    app->SetSingleAxisMode(3);
    EXPECT_EQ((std::vector<int>{1, 0, 1, 1, 1, 0}), AxisChecks());
    EXPECT_EQ(0, app->Model().SingleAxisMode());
    app->SetSingleAxisMode(3);
    // Modes 3 and 8 both leave only Tz on. Going from one to the other must not save the boxes
    // again, or leaving mode 8 would bring back Tz alone instead of the first pattern.
    app->SetSingleAxisMode(8);
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0, 0}), AxisChecks());
    EXPECT_EQ(8, app->Model().SingleAxisMode());
    app->SetSingleAxisMode(8);
    EXPECT_EQ((std::vector<int>{1, 0, 1, 1, 1, 0}), AxisChecks());
    struct Mode { int mode; std::vector<int> axes; } modes[] = {
        {1, {1, 0, 0, 0, 0, 0}}, {5, {0, 0, 0, 0, 1, 0}}, {6, {0, 0, 0, 0, 0, 1}}, {7, {1, 1, 0, 0, 0, 0}}};
    for (const Mode& m : modes) {
        // Each mode is entered from the one before without leaving it, so the loop ends in mode 7
        // with Tx and Ty on. That is the pattern mode 0 finds below.
        app->SetSingleAxisMode(m.mode);
        EXPECT_EQ(m.axes, AxisChecks()) << m.mode;
    }
    // Mode 0 forgets the mode and leaves the boxes; other values do nothing.
    g_out.clear();
    app->SetSingleAxisMode(0);
    EXPECT_EQ((std::vector<int>{1, 1, 0, 0, 0, 0}), AxisChecks());
    EXPECT_EQ((std::vector<std::wstring>{L"sync axes"}), Lines());
    app->SetSingleAxisMode(9);
    EXPECT_EQ(0, app->Model().SingleAxisMode());
}

TEST_F(DriverFunctions, SpeedStepsMoveBothSlidersAndShowTheLevel) {
    app->Buttons().SpeedUp();
    EXPECT_EQ(7, P().SliderPosition(OV_SLIDER_SPEED));
    EXPECT_EQ(7, P().SliderPosition(OV_SLIDER_SMALL_SPEED));
    // One step up from position 6 doubles the sensitivity to 2.0, which goes out as 200 percent.
    EXPECT_EQ(2.0f, C()->sensBegUser[row][6]);
    EXPECT_EQ((std::vector<std::wstring>{L"sync overall 200", L"beep Cc", L"level 7/13 20"}), Lines());
    // Position 12 is the last of the 13, which count from 0.
    M().SetSliderPosition(OV_SLIDER_SPEED, 12);
    g_out.clear();
    app->Buttons().SpeedUp();   // at the top: no click, the bar still shows
    EXPECT_EQ((std::vector<std::wstring>{L"level 12/13 20"}), Lines());
    M().SetSliderPosition(OV_SLIDER_SPEED, 0);
    g_out.clear();
    app->Buttons().SpeedDown();
    EXPECT_EQ((std::vector<std::wstring>{L"level 0/13 20"}), Lines());
}

TEST_F(DriverFunctions, ScaleSteps) {
    // Pointers to the methods let one loop check which sliders each step moves: three for a group,
    // Tx and Ty for pan, Tz alone for zoom.
    struct Case { void (OvButtons::*op)(); std::vector<int> sliders; } cases[] = {
        {&OvButtons::TranslationScaleUp, {7, 7, 7, 6, 6, 6}},   {&OvButtons::RotationScaleDown, {6, 6, 6, 5, 5, 5}},
        {&OvButtons::PanScaleUp, {7, 7, 6, 6, 6, 6}},            {&OvButtons::ZoomScaleDown, {6, 6, 5, 6, 6, 6}},
    };
    for (const Case& c : cases) {
        // All sliders go back to 6 first, since the case before has moved some of them.
        for (int s = OV_SLIDER_TX; s <= OV_SLIDER_RZ; ++s) M().SetSliderPosition(s, 6);
        (app->Buttons().*c.op)();
        std::vector<int> got;
        for (int s = OV_SLIDER_TX; s <= OV_SLIDER_RZ; ++s) got.push_back(P().SliderPosition(s));
        EXPECT_EQ(c.sliders, got);
    }
    // At the end of the range nothing moves and nothing clicks.
    for (int s = OV_SLIDER_TX; s <= OV_SLIDER_RZ; ++s) M().SetSliderPosition(s, 0);
    g_out.clear();
    app->Buttons().TranslationScaleDown();
    EXPECT_TRUE(Lines().empty());
}

TEST_F(DriverFunctions, PanStepsTxTwiceWhenTheMapSendsItToPositionOne) {
    TlAxisMap* map = C()->currentAxisMap[row];
    // Swaps the first two axes, so the step meant for Tx and the one meant for Ty both land on Tx:
    // it goes from 6 to 4 and Ty stays at 6.
    map->source[0] = 1;
    map->source[1] = 0;
    app->Buttons().PanScaleDown();
    EXPECT_EQ(4, P().SliderPosition(OV_SLIDER_TX));
    EXPECT_EQ(6, P().SliderPosition(OV_SLIDER_TY));
    // Tx now lives in output position 1.
    EXPECT_EQ(C()->sensBegUser[row][1], app->Model().Speeds()[4]);
}

TEST_F(DriverFunctions, FirmwareModeOnlyOnItsModels) {
    app->Model().SetDeviceType(OV_DEVICE_HELMORA);
    app->Buttons().FirmwareModeToggle();
    EXPECT_EQ(0, app->Model().FirmwareMode());
    // On a model without the mode the toggle must also stay silent, with neither a label nor a
    // beep.
    EXPECT_TRUE(g_out.empty());
    app->Model().SetDeviceType(OV_DEVICE_KESTROW);
    app->Buttons().FirmwareModeToggle();
    EXPECT_EQ(1, app->Model().FirmwareMode());
    EXPECT_EQ((std::vector<std::wstring>{L"text ", L"beep Cc"}), g_out);
    app->Buttons().FirmwareModeToggle();
    EXPECT_EQ(0, app->Model().FirmwareMode());
}

// The search starts after the selected entry and wraps at the end, so from entry 2 with only entry
// 0 enabled it reaches 0. If it comes back to where it started, nothing is loaded.
TEST_F(DriverFunctions, NextApplicationSkipsDisabledConfigurations) {
    struct Case { std::vector<bool> enabled; int selected; int want; } cases[] = {
        {{true, false, false}, 2, 0},    // last entry, only the first enabled
        {{false, true, false}, 1, 1},    // no other enabled entry: nothing changes
        {{true, true, true}, -1, 0},     // no selection: from the top
        {{false, false, true}, 0, 2},
        {{}, -1, -1},
    };
    for (const Case& c : cases) {
        // The configurations as the catalogue lists them: the switch finds the file by name.
        std::vector<OvApplicationEntry> entries;
        // The catalogue outlives each case, so names left from the one before would mix with the
        // new ones.
        app->Catalogue().Clear();
        for (size_t i = 0; i < c.enabled.size(); ++i) {
            OvApplicationEntry e;
            e.name = L"App" + std::to_wstring(i);
            e.path = L"path" + std::to_wstring(i);
            app->Catalogue().defaultNames.Append(e.name.c_str());
            app->Catalogue().defaultFiles.Append(e.path.c_str());
            e.enabled = c.enabled[i];
            e.listed = true;
            entries.push_back(e);
        }
        M().SetApplicationBox(entries, L"none");
        M().SelectApplicationAt(c.selected);
        g_logLines.clear();
        app->SelectNextApplication();
        EXPECT_EQ(c.want, M().ApplicationSelection());
        EXPECT_EQ(c.want, P().ApplicationSelection());
        // A change loads the chosen entry's configuration (here a file that is missing).
        bool changed = c.want != c.selected;
        // The files do not exist, and the failed read leaves a log line with the path. That line
        // is how the test sees which configuration was chosen.
        std::wstring load = L"OvUi->ReadConfigFile: Unable to read path" + std::to_wstring(c.want) + L"\n";
        EXPECT_EQ(changed ? 1u : 0u, (unsigned)std::count(g_logLines.begin(), g_logLines.end(), load));
        // The total count must match too, so a second load or another message would fail the case.
        EXPECT_EQ(changed ? 1u : 0u, (unsigned)g_logLines.size());
    }
}

TEST_F(DriverFunctions, PanelToggle) {
    app->TogglePanel();
    EXPECT_EQ(1, app->Model().PanelShown());
    app->TogglePanel();
    EXPECT_EQ(0, app->Model().PanelShown());
    // Hiding the panel closes the settings dialogs along with it.
    EXPECT_EQ(std::wstring(L"HideSettingsDialogs"), panelCalls.back());
}

TEST_F(DriverFunctions, ClickOnlyWhenBeepsAreOn) {
    app->Model().SetBeepsDisabled(1);
    app->BeepClick();
    // Beeps are enabled again before the second attempt, so its silence comes from the layer not
    // being initialised. Both conditions must hold for a click.
    app->Model().SetBeepsDisabled(0);
    app->Model().SetInitialised(false);
    app->BeepClick();
    EXPECT_TRUE(g_out.empty());
    app->Model().SetInitialised(true);
    app->BeepClick();
    EXPECT_EQ((std::vector<std::wstring>{L"beep Cc"}), g_out);
}
