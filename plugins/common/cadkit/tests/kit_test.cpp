// The CAD add-ins' kit: the steps a sum of rates gives, the device layouts and the
// configurations in a combo box.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "cadkit/devicelayout.h"
#include "cadkit/panelcontrols.h"
#include "cadkit/ratesteps.h"
#include "hvtdata.h"

namespace {

// The threshold is 80 in every case. The edges matter most: 80 stays whole, 81 gives a step with
// rest 1, and 160 gives one step with 80 left, not two with nothing left. 2640 is 33 times 80, so
// it gives exactly 32 steps and keeps 80; 2641 would give 33 steps, is held at 32 and still keeps
// only the remainder 1.
TEST(RateSteps, EachThresholdTowardZeroIsAStepUntilAtMostOneIsLeft) {
    const struct {
        double sum;
        int steps;
        int32_t rest;
    } cases[] = {
        {0, 0, 0},     {80, 0, 80},     {-80, 0, -80},   {81, 1, 1},     {100, 1, 20},   {160, 1, 80},
        {170, 2, 10},  {-170, -2, -10}, {-161, -2, -1},  {2640, 32, 80}, {2641, 32, 1},  {-2641, -32, -1},
        // A long pause's worth: bounded, and far beyond what a 32-bit sum could hold.
        {1e12, 32, 80}, {-1e12 - 7, -32, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sum);
        // A value no case expects, so a path that failed to write the rest would show.
        int32_t rest = 12345;
        EXPECT_EQ(c.steps, cadkit::RateSteps(c.sum, 80, &rest));
        EXPECT_EQ(c.rest, rest);
    }
}

// Joins the non-empty labels of all button numbers into one string, so a missing, extra or
// misplaced label changes the result. Type 0 stands for the types that fall to the default layout.
TEST(DeviceLayout, FamiliesDrawnWithTheirButtons) {
    const struct {
        int type;
        cadkit::DevicePicture picture;
        std::wstring labels;   // the labels of buttons 1 to 21, each followed by '|'
    } cases[] = {
        {OV_DEVICE_ORB4000, cadkit::PICTURE_TWELVE_LETTERS, L"1|2|3|4|5|6|7|8|9|A|B|C|"},
        {OV_DEVICE_ORB5A, cadkit::PICTURE_TWELVE_LETTERS, L"1|2|3|4|5|6|7|8|9|A|B|C|"},
        {OV_DEVICE_TACTIMO_CLASSIC_PROMO, cadkit::PICTURE_NINE, L"1|2|3|4|5|6|7|8|*|"},
        {OV_DEVICE_SERIAL_DRAFTEL, cadkit::PICTURE_FOUR, L"1|2|3|4|"},
        {OV_DEVICE_WAYVANE2, cadkit::PICTURE_TWELVE, L"1|2|3|4|5|6|7|8|9|10|11|12|"},
        {OV_DEVICE_ROAMETT, cadkit::PICTURE_EIGHT, L"1|2|3|4|5|6|7|8|"},
        {OV_DEVICE_HELMORA, cadkit::PICTURE_CONFIG, L"1|2|3|4|5|6|T|L|R|F|Esc|Alt|Shift|Ctrl|Fit|"},
        {OV_DEVICE_TACTIMO_PLUS, cadkit::PICTURE_OTHER, L"1|2|3|4|5|6|7|8|*|+|_|"},
        {0, cadkit::PICTURE_OTHER, L"1|2|3|4|5|6|7|8|*|+|_|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const cadkit::DeviceLayout& layout = cadkit::DeviceLayoutOf(c.type);
        EXPECT_EQ(c.picture, layout.picture);
        std::wstring labels;
        for (int b = 1; b <= cadkit::kLayoutButtons; ++b)
            if (*cadkit::ButtonLabel(layout, b)) labels += std::wstring(cadkit::ButtonLabel(layout, b)) + L"|";
        EXPECT_EQ(c.labels, labels);
    }
    // The layout has 15 labels: button 16 is a null entry inside the table, while 22 lies past its
    // end. Both must come back as an empty string, not null.
    EXPECT_STREQ(L"", cadkit::ButtonLabel(cadkit::DeviceLayoutOf(OV_DEVICE_HELMORA), 16));
    EXPECT_STREQ(L"", cadkit::ButtonLabel(cadkit::DeviceLayoutOf(OV_DEVICE_HELMORA), 22));
}

// Types without a fit-view button, and numbers that are no device type such as -1 and 1000, must
// give 0.
TEST(DeviceLayout, TheFitViewButtonOfEachFamily) {
    const struct {
        int type;
        int button;
    } cases[] = {
        {OV_DEVICE_ORB4000, 12},          {OV_DEVICE_ORB5, 12},        {OV_DEVICE_ORB5A, 12},
        {OV_DEVICE_TACTIMO_CLASSIC, 8},   {OV_DEVICE_TACTIMO_PLUS, 8}, {OV_DEVICE_TACTIMO_XT, 8},
        {OV_DEVICE_TACTIMO_CLASSIC_PROMO, 8}, {OV_DEVICE_ROAMETT, 8},  {OV_DEVICE_ROAMETT1, 8},
        {OV_DEVICE_HELMORA, 0},           {OV_DEVICE_DRAFTEL, 0},      {OV_DEVICE_WAYVANE, 0},
        {OV_DEVICE_UNKNOWN, 0},           {-1, 0},                     {1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.button, cadkit::FitViewButton(c.type));
    }
}

TEST(ConfigurationCombo, KeptInNumberOrderFoundAndRetitled) {
    // A real combo box is needed because the helpers work by window messages; it is never shown
    // and has no parent.
    HWND combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 100, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(nullptr, combo);
    // Inserted out of order to reach both branches: 3 goes into the empty list at the end, 1
    // before it at index 0, and 2 between them at index 1.
    cadkit::ComboInsertByNumber(combo, 3, L"three");
    cadkit::ComboInsertByNumber(combo, 1, L"one");
    cadkit::ComboInsertByNumber(combo, 2, L"two");
    cadkit::ComboAppendSelected(combo, 9, L"nine");
    std::vector<std::wstring> titles;
    for (int i = 0; i < cadkit::ComboCount(combo); ++i)
        titles.push_back(cadkit::ComboItemText(combo, i) + L"=" + std::to_wstring(cadkit::ComboData(combo, i)));
    EXPECT_EQ((std::vector<std::wstring>{L"one=1", L"two=2", L"three=3", L"nine=9"}), titles);
    // The appended item is the fourth, so its index 3 is selected.
    EXPECT_EQ(3, cadkit::ComboSelection(combo));
    EXPECT_EQ(1, cadkit::ComboFind(combo, 2));
    EXPECT_EQ(-1, cadkit::ComboFind(combo, 4));
    // Index 1 holds number 2. The count of 4 afterwards proves that the old item was removed, and
    // the number must survive the new title.
    cadkit::ComboRetitle(combo, 1, L"second");
    EXPECT_EQ(4, cadkit::ComboCount(combo));
    EXPECT_EQ(1, cadkit::ComboSelection(combo));
    EXPECT_EQ(L"second", cadkit::ComboItemText(combo, 1));
    EXPECT_EQ(2, cadkit::ComboData(combo, 1));
    // Index 7 is past the four items, so the length query fails and the text is empty.
    EXPECT_EQ(L"", cadkit::ComboItemText(combo, 7));
    DestroyWindow(combo);
}

}  // namespace
