// The model on its own: what its listeners hear and when, the application box's
// positions and selection, the sliders' range and the reset hooks' part.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "model.h"

namespace {

// Records each notice with the state the model holds when it arrives.
class Listener : public OvModelListener {
public:
    Listener(const OvModel& model, const wchar_t* name, std::vector<std::wstring>* log)
        : model_(model), name_(name), log_(log) {}
    void OnCheckChanged(int id) override {
        Note(L"check " + std::to_wstring(id) + L"=" + std::to_wstring(model_.Check(id)));
    }
    void OnSliderChanged(int id) override {
        Note(L"slider " + std::to_wstring(id) + L"=" + std::to_wstring(model_.SliderPosition(id)));
    }
    void OnApplicationBoxChanged() override {
        Note(L"box selection " + std::to_wstring(model_.ApplicationSelection()));
    }
    void OnApplicationSelected(bool byName) override {
        Note(std::wstring(byName ? L"named " : L"at ") + std::to_wstring(model_.ApplicationSelection()));
    }
    void OnButtonListsChanged() override { Note(L"lists"); }

private:
    void Note(const std::wstring& line) { log_->push_back(name_ + L" " + line); }
    const OvModel& model_;
    std::wstring name_;
    std::vector<std::wstring>* log_;
};

OvApplicationEntry Entry(const wchar_t* name, bool listed, bool enabled = true, bool removable = false) {
    OvApplicationEntry e;
    e.name = name;
    e.path = std::wstring(L"C:\\p\\") + name + L".scg";
    e.listed = listed;
    e.enabled = enabled;
    e.removable = removable;
    return e;
}

}  // namespace

TEST(Model, ListenersHearEachChangeInOrderAfterTheModelHoldsIt) {
    OvModel model;
    std::vector<std::wstring> log;
    Listener first(model, L"presenter", &log), second(model, L"display", &log);
    model.AddListener(&first);
    model.AddListener(&second);
    model.AddListener(&first);   // added once only
    model.SetCheck(OV_CHECK_DOMINANT, 1);
    model.SetSliderPosition(OV_SLIDER_TX, 40);   // kept inside the range
    EXPECT_EQ((std::vector<std::wstring>{L"presenter check 8=1", L"display check 8=1", L"presenter slider 0=12",
                                         L"display slider 0=12"}),
              log);
    // Outside the boxes and sliders nothing changes and nobody hears of it.
    log.clear();
    model.SetCheck(OV_CHECKS, 1);
    model.SetCheck(-1, 1);
    model.SetSliderPosition(OV_SLIDERS, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(0, model.Check(OV_CHECKS));
    model.RemoveListener(&first);
    model.SetCheck(OV_CHECK_TX, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"display check 0=0"}), log);
}

TEST(Model, ApplicationBoxCountsListedEntriesAndSelectsByNameOrPosition) {
    OvModel model;
    std::vector<std::wstring> log;
    Listener listener(model, L"l", &log);
    model.AddListener(&listener);
    model.SetApplicationBox({Entry(L"Any", true, false), Entry(L"Removable only", false, true, true), Entry(L"Cad", true),
                             Entry(L"Mine", true, false, true)},
                            L"Cad");
    EXPECT_EQ(3, model.ApplicationCount());
    EXPECT_EQ(1, model.ApplicationSelection());   // "Cad" is the second listed entry
    EXPECT_STREQ(L"C:\\p\\Mine.scg", model.ApplicationPath(2));
    EXPECT_FALSE(model.ApplicationEnabled(2));
    EXPECT_EQ(nullptr, model.ApplicationPath(3));
    EXPECT_EQ(nullptr, model.ApplicationPath(-1));
    // A name that is not in the box keeps the selection; a position outside it changes nothing.
    EXPECT_EQ(-1, model.SelectApplicationNamed(L"Removable only"));
    EXPECT_EQ(1, model.ApplicationSelection());
    model.SelectApplicationAt(3);
    model.SelectApplicationAt(0);
    EXPECT_EQ(0, model.ApplicationSelection());
    EXPECT_EQ((std::vector<std::wstring>{L"l box selection 1", L"l named 1", L"l at 0"}), log);
    // A box without the wanted name has no selection.
    model.SetApplicationBox({Entry(L"Any", true)}, L"Cad");
    EXPECT_EQ(-1, model.ApplicationSelection());
}

TEST(Model, ResetHooksOfTheMotionFormsKeepTheDominantBoxes) {
    OvModel model;
    for (int id = 0; id < OV_CHECKS; ++id) model.SetCheck(id, id == OV_CHECK_DOMINANT || id == OV_CHECK_SMALL_DOMINANT);
    for (int id = 0; id < OV_SLIDERS; ++id) model.SetSliderPosition(id, 0);
    model.ResetControls(OV_DIALOG_FRAME);   // nothing of the model's
    EXPECT_EQ(0, model.SliderPosition(OV_SLIDER_SPEED));
    model.ResetControls(OV_DIALOG_MOTION_LARGE);
    for (int id = OV_SLIDER_TX; id <= OV_SLIDER_SPEED; ++id) EXPECT_EQ(6, model.SliderPosition(id)) << id;
    EXPECT_EQ(0, model.SliderPosition(OV_SLIDER_SMALL_SPEED));
    for (int id = OV_CHECK_TX; id <= OV_CHECK_ROTATIONS; ++id) EXPECT_EQ(1, model.Check(id)) << id;
    EXPECT_EQ(0, model.Check(OV_CHECK_SMALL_TRANSLATIONS));
    model.ResetControls(OV_DIALOG_MOTION_SMALL);
    EXPECT_EQ(6, model.SliderPosition(OV_SLIDER_SMALL_SPEED));
    EXPECT_EQ(1, model.Check(OV_CHECK_SMALL_TRANSLATIONS));
    EXPECT_EQ(1, model.Check(OV_CHECK_SMALL_ROTATIONS));
    EXPECT_EQ(1, model.Check(OV_CHECK_DOMINANT));
    EXPECT_EQ(1, model.Check(OV_CHECK_SMALL_DOMINANT));
}

TEST(Model, ChecksStandForTheFilterBitsOfTheConfiguration) {
    OvModel model;
    TlConfig* config = TlNewConfig();
    // Without a configuration only the group boxes follow the axis boxes.
    model.SetCheck(OV_CHECK_TX, 0);
    EXPECT_EQ(-1, model.ChecksToConfig());
    EXPECT_EQ(2, model.Check(OV_CHECK_SMALL_TRANSLATIONS));
    model.ReplaceConfiguration(config, nullptr);
    config->filterBits = TL_FILTER_DOMINANT | (0x3Fu << 5);
    struct Case { std::vector<int> axes; int translations, rotations, state; } cases[] = {
        {{1, 1, 1, 1, 1, 1}, 1, 1, 7}, {{0, 1, 0, 1, 1, 1}, 2, 1, 7}, {{0, 0, 0, 0, 0, 1}, 0, 2, 6}};
    for (const Case& c : cases) {
        for (int a = 0; a < TL_AXES; ++a) model.SetCheck(OV_CHECK_TX + a, c.axes[a]);
        EXPECT_EQ(c.state, model.ChecksToConfig());
        EXPECT_EQ(c.translations, model.Check(OV_CHECK_TRANSLATIONS));
        EXPECT_EQ(c.rotations, model.Check(OV_CHECK_SMALL_ROTATIONS));
        EXPECT_EQ(1, model.Check(OV_CHECK_SMALL_DOMINANT));
        uint32_t bits = 0;
        for (int a = 0; a < TL_AXES; ++a) bits |= (uint32_t)c.axes[a] << (5 + a);
        EXPECT_EQ(bits, config->filterBits & (0x3Fu << 5));
    }
    // And back: the axis boxes from the bits.
    config->filterBits = 0x5u << 5;
    model.AxisChecksFromConfig();
    std::vector<int> axes;
    for (int a = 0; a < TL_AXES; ++a) axes.push_back(model.Check(OV_CHECK_TX + a));
    EXPECT_EQ((std::vector<int>{1, 0, 1, 0, 0, 0}), axes);
    model.ReleaseConfiguration();
}

// A handle yields the record it was taken for while that record is current, and nothing
// once the model replaced or released it (also when the same record is handed in again),
// so that what keeps one across a message loop cannot reach a freed or another
// configuration.
TEST(Model, AConfigurationHandleGoesStaleWhenTheRecordIsReplacedOrReleased) {
    OvModel model;
    EXPECT_EQ(nullptr, model.Config().Get());   // no configuration yet
    EXPECT_FALSE(OvConfigHandle().Valid());
    struct Case {
        const char* what;
        std::function<void(OvModel&)> change;
        bool stale;
    } cases[] = {
        {"content changed", [](OvModel& m) { m.Config().Get()->macroCount = 0; }, false},
        {"names and switches", [](OvModel& m) { m.SetDisplayName(L"Other"); m.SetAutoSave(0); }, false},
        {"saved copy forgotten", [](OvModel& m) { m.ForgetSavedCopy(); }, false},
        {"replaced", [](OvModel& m) { m.ReplaceConfiguration(TlNewConfig(), TlNewConfig()); }, true},
        {"released", [](OvModel& m) { m.ReleaseConfiguration(); }, true},
        {"handed back", [](OvModel& m) { TlDeleteConfig(m.TakeConfiguration()); }, true},
        {"reset to factory values", [](OvModel& m) { m.ResetConfiguration(); }, true},
        {"taken again as it is", [](OvModel& m) { m.ReplaceConfiguration(m.Config().Get(), nullptr); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TlConfig* record = TlNewConfig();
        model.ReplaceConfiguration(record, TlNewConfig());
        const OvConfigHandle opened = model.Config();
        ASSERT_EQ(record, opened.Get());
        c.change(model);
        EXPECT_EQ(c.stale ? nullptr : record, opened.Get());
        EXPECT_EQ(!c.stale, opened.Valid());
        // A handle taken now names whatever is current.
        EXPECT_EQ(model.Config().Get() != nullptr, model.Config().Valid());
    }
    model.ReleaseConfiguration();
    EXPECT_EQ(nullptr, model.SavedConfig());
    // The factory records are made when missing.
    ASSERT_TRUE(model.ResetConfiguration());
    EXPECT_NE(nullptr, model.Config().Get());
    EXPECT_NE(nullptr, model.SavedConfig());
    EXPECT_EQ(0, model.IsConfigModified());
    model.ReleaseConfiguration();
}

// The filter boxes as the large and the small form apply them: the axis boxes follow the
// group, the other group comes on when both would be off, the filter bits follow, a
// single-axis mode ends; the dominant boxes of both forms and bit 0 go together.
TEST(Model, FilterBoxesKeepTheAxesTheGroupsAndTheFilterBitsInStep) {
    OvModel model;
    model.ReplaceConfiguration(TlNewConfig(), nullptr);
    TlConfig* c = model.Config().Get();
    struct Case {
        const char* what;
        bool translations, smallForm;
        int box, otherBox;              // the box's new state, the other group's box before
        uint32_t axes;                  // the axis bits (Tx..Rz) after
        int state, deviceState;
        bool turnedOn, otherGroupOn;
    } cases[] = {
        {"translations on", true, false, 1, 1, 0x3F, 1, 3, true, false},
        {"translations off", true, false, 0, 1, 0x38, 0, 2, false, false},
        {"rotations off with translations off", false, false, 0, 0, 0x07, 0, 1, false, true},
        {"partly checked counts as off", true, false, 2, 1, 0x38, 0, 2, false, false},
        {"small form: the other box comes on", false, true, 0, 0, 0x07, 0, 1, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(OV_AXIS_MODE_STARTED, model.SelectSingleAxisMode(k.translations ? 1 : 4));
        c->filterBits = 0x3Fu << 5;
        for (int a = 0; a < TL_AXES; ++a) model.SetCheck(OV_CHECK_TX + a, 1);
        int own = k.translations ? (k.smallForm ? OV_CHECK_SMALL_TRANSLATIONS : OV_CHECK_TRANSLATIONS)
                                 : (k.smallForm ? OV_CHECK_SMALL_ROTATIONS : OV_CHECK_ROTATIONS);
        int other = k.translations ? (k.smallForm ? OV_CHECK_SMALL_ROTATIONS : OV_CHECK_ROTATIONS)
                                   : (k.smallForm ? OV_CHECK_SMALL_TRANSLATIONS : OV_CHECK_TRANSLATIONS);
        model.SetCheck(other, k.otherBox);
        if (!k.otherBox) model.SetAxisGroup(!k.translations, 0);
        model.SetCheck(own, k.box);
        OvFilterChange change = model.ApplyFilterGroup(k.translations, k.smallForm);
        EXPECT_EQ(k.axes, (c->filterBits >> 5) & 0x3Fu);
        EXPECT_EQ(k.state, change.state);
        EXPECT_EQ(k.deviceState, change.deviceState);
        EXPECT_EQ(k.turnedOn, change.turnedOn);
        EXPECT_EQ(k.otherGroupOn, change.otherGroupOn);
        EXPECT_EQ(1, model.Check(other));   // some axes stay on
        EXPECT_EQ(0, model.SingleAxisMode());
    }
    for (bool smallForm : {false, true}) {
        int own = smallForm ? OV_CHECK_SMALL_DOMINANT : OV_CHECK_DOMINANT;
        int other = smallForm ? OV_CHECK_DOMINANT : OV_CHECK_SMALL_DOMINANT;
        for (int on : {1, 0}) {
            model.SetCheck(own, on);
            OvFilterChange change = model.ApplyDominant(smallForm);
            EXPECT_EQ(on, model.Check(other));
            EXPECT_EQ((uint32_t)on, c->filterBits & TL_FILTER_DOMINANT);
            EXPECT_EQ(on, change.state);
            EXPECT_EQ(on == 1, change.turnedOn);
            EXPECT_EQ(on ? 4 : 0, change.deviceState & 4);
        }
    }
    // Without a configuration the boxes still follow, and the device has no state to show.
    model.ReleaseConfiguration();
    model.SetCheck(OV_CHECK_DOMINANT, 1);
    EXPECT_EQ(-1, model.ApplyDominant(false).deviceState);
    EXPECT_EQ(1, model.Check(OV_CHECK_SMALL_DOMINANT));
}

// Single-axis modes keep their axes alone and give back the boxes from before the first
// mode when the mode in force is asked again; 0 ends a mode as it stands.
TEST(Model, SingleAxisModesKeepTheBoxesFromBefore) {
    OvModel model;
    auto axes = [&] {
        std::vector<int> v;
        for (int a = 0; a < TL_AXES; ++a) v.push_back(model.Check(OV_CHECK_TX + a));
        return v;
    };
    const std::vector<int> before = {1, 0, 1, 1, 0, 1};
    for (int a = 0; a < TL_AXES; ++a) model.SetCheck(OV_CHECK_TX + a, before[a]);
    EXPECT_EQ(OV_AXIS_MODE_REFUSED, model.SelectSingleAxisMode(9));
    EXPECT_EQ(OV_AXIS_MODE_REFUSED, model.SelectSingleAxisMode(-1));
    EXPECT_EQ(before, axes());
    EXPECT_EQ(OV_AXIS_MODE_STARTED, model.SelectSingleAxisMode(5));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 1, 0}), axes());
    EXPECT_EQ(OV_AXIS_MODE_STARTED, model.SelectSingleAxisMode(7));   // from one mode to another
    EXPECT_EQ((std::vector<int>{1, 1, 0, 0, 0, 0}), axes());
    EXPECT_EQ(7, model.SingleAxisMode());
    EXPECT_EQ(OV_AXIS_MODE_RESTORED, model.SelectSingleAxisMode(7));
    EXPECT_EQ(before, axes());
    EXPECT_EQ(0, model.SingleAxisMode());
    EXPECT_EQ(OV_AXIS_MODE_STARTED, model.SelectSingleAxisMode(8));
    EXPECT_EQ(OV_AXIS_MODE_OFF, model.SelectSingleAxisMode(0));
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0, 0}), axes());
    EXPECT_EQ(0, model.SingleAxisMode());
}
