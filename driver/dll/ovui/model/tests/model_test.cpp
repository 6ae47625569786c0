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
    TlConfig* config = new TlConfig;
    TlInitConfig(config);
    // Without a configuration only the group boxes follow the axis boxes.
    model.SetCheck(OV_CHECK_TX, 0);
    EXPECT_EQ(-1, model.ChecksToConfig());
    EXPECT_EQ(2, model.Check(OV_CHECK_SMALL_TRANSLATIONS));
    model.config = config;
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
    model.config = nullptr;
    TlFreeConfig(config);
    delete config;
}
