// The axis-mapping model: what the rows show for a configuration, assigning by drops
// (halves, whole rows, functions with two axes placed one by one), unassigning,
// swapping directions, and when the list reaches the adapter.
#include <gtest/gtest.h>
#include "axismapping.h"

namespace {

typedef CQfoAxisMapping M;
enum { TX, TY, TZ, RX, RY, RZ };

CKof_PluginFunction g_functions[] = {
    CKof_PluginFunction(L"Scroll", 1, nullptr, 10, 10, 12),
    CKof_PluginFunction(L"Pan", 2, nullptr, 2, 10, 12, 11, 13),
    CKof_PluginFunction(L"Page Up", 0, nullptr, 25),
    CKof_PluginFunction(L"Page Down", 0, nullptr, 26),
};
enum { SCROLL, PAN, PAGE_UP, PAGE_DOWN };

class Catalogue : public CKof_Application {
public:
    int match(HWND) override { return 0; }
    int init() override { return 1; }
    int sendevent(CKof_Event&) override { return 0; }
    int getNumberOfFunctions() override { return 4; }
    CKof_PluginFunction* queryFunction(const wchar_t* name) override
    {
        for (CKof_PluginFunction& f : g_functions)
            if (wcscmp(f.getName(), name) == 0)
                return &f;
        return nullptr;
    }
    CKof_PluginFunction* queryFunction(int index) override
    {
        return index >= 0 && index < 4 ? &g_functions[index] : nullptr;
    }
    int setConfiguration(CKof_FunctionSetup*, int) override { return 1; }
    int setDefaultConfiguration() override { return 1; }
    int setButtonConfiguration() override { return 1; }
};

struct Recorder : M::Listener {
    std::vector<int> placed;
    int cancelled = 0;
    std::vector<std::vector<CKof_FunctionSetup>> applied;
    void axisPlaced(int axis) override { placed.push_back(axis); }
    void assignmentCancelled() override { ++cancelled; }
    void apply(const std::vector<CKof_FunctionSetup>& s) override { applied.push_back(s); }
};

CKof_FunctionSetup Motion(const wchar_t* name, int axes, int a0, int p0, int a1 = 0, int p1 = 1)
{
    const int axis[6] = {a0, a1, 0, 0, 0, 0}, polarity[6] = {p0, p1, 1, 1, 1, 1};
    return CKof_FunctionSetup(name, KOF_EVENT_MOTION, axes, axis, polarity, 0);
}

class AxisMapping : public ::testing::Test {
protected:
    Catalogue plugin;
    Recorder events;
    M model{events};

    void Load(const std::vector<CKof_FunctionSetup>& setups) { model.load(&plugin, 0, setups); }
    // The function shown by a cell, "" when empty.
    std::wstring Shown(int row, int kind)
    {
        const M::Cell& c = model.row(row).cells[kind];
        return c.setup < 0 ? L"" : model.setups()[c.setup].getName();
    }
};

TEST_F(AxisMapping, LoadShowsHalvesAndWholeRowsAndSkipsButtonSetups)
{
    Load({Motion(L"Page Up", 0, TZ, 1), Motion(L"Page Down", 0, TZ, -1), Motion(L"Scroll", 1, RZ, -1),
          CKof_FunctionSetup(L"Page Up", KOF_EVENT_BUTTON, 3, KOF_BUTTON_PRESS)});
    EXPECT_EQ(3u, model.setups().size());
    EXPECT_FALSE(model.row(TZ).whole);
    EXPECT_EQ(L"Page Up", Shown(TZ, M::POSITIVE));
    EXPECT_EQ(L"Page Down", Shown(TZ, M::NEGATIVE));
    EXPECT_TRUE(model.row(RZ).whole);
    EXPECT_EQ(L"Scroll", Shown(RZ, M::WHOLE));
    EXPECT_EQ(L"", Shown(TX, M::NEGATIVE));
    // Texts: the description of a button function, the direction of an axis function.
    wchar_t text[512];
    EXPECT_EQ(g_functions[PAGE_UP].getFunctionCbDescription(text, sizeof text), model.cellText(TZ, M::POSITIVE));
    EXPECT_EQ(g_functions[SCROLL].getAxisCbDescription(text, sizeof text, 0, -1), model.cellText(RZ, M::WHOLE));
    std::wstring negative = model.cellText(RZ, M::WHOLE);
    Load({Motion(L"Scroll", 1, RZ, 1)});
    EXPECT_FALSE(negative.empty());
    EXPECT_NE(negative, model.cellText(RZ, M::WHOLE));
}

TEST_F(AxisMapping, NoAdapterLeavesEveryRowEmpty)
{
    model.load(&plugin, -1, {Motion(L"Scroll", 1, TX, 1)});
    EXPECT_TRUE(model.setups().empty());
    for (int r = 0; r < M::ROWS; ++r)
        EXPECT_FALSE(model.row(r).whole);
    EXPECT_FALSE(model.assign(TX, M::WHOLE, SCROLL, 0));
}

TEST_F(AxisMapping, ButtonOnHalfAndAxisFunctionOnRow)
{
    Load({Motion(L"Page Up", 0, TY, 1), Motion(L"Page Down", 0, TY, -1)});
    // A button function on the negative half replaces only that half.
    ASSERT_TRUE(model.assign(TY, M::NEGATIVE, PAGE_UP, 0));
    EXPECT_EQ(-1, model.assigning());
    EXPECT_EQ(L"Page Up", Shown(TY, M::NEGATIVE));
    EXPECT_EQ(L"Page Up", Shown(TY, M::POSITIVE));
    EXPECT_EQ(2u, model.setups().size());
    // An axis function takes the whole row: both halves go.
    ASSERT_TRUE(model.assign(TY, M::WHOLE, SCROLL, 0));
    ASSERT_EQ(1u, model.setups().size());
    EXPECT_TRUE(model.row(TY).whole);
    EXPECT_EQ(TY, model.setups()[0].getAxis(0));
    EXPECT_EQ(1, model.setups()[0].getPolarity(0));
    EXPECT_EQ(KOF_EVENT_MOTION, model.setups()[0].getEventType());
    // Rows Ry and Rz get the negative direction.
    ASSERT_TRUE(model.assign(RY, M::WHOLE, SCROLL, 0));
    EXPECT_EQ(-1, model.setups()[1].getPolarity(0));
    EXPECT_TRUE(events.applied.empty());  // drops apply when the tree says the drag ended
}

TEST_F(AxisMapping, RefusedDropsChangeNothing)
{
    Load({Motion(L"Scroll", 1, TX, 1)});
    struct { int row, kind, function, axis; } cases[] = {
        {6, M::WHOLE, SCROLL, 0},        // no such row
        {TY, M::NEGATIVE, SCROLL, 0},    // an axis function needs the whole row
        {TY, M::WHOLE, PAGE_UP, 0},      // a button function needs a half
        {TY, M::WHOLE, PAN, 2},          // Pan has two axes
        {TY, M::WHOLE, 9, 0},            // no such function
        {-1, M::POSITIVE, PAGE_UP, 0},
    };
    for (auto& c : cases) {
        EXPECT_FALSE(model.assign(c.row, c.kind, c.function, c.axis)) << c.row << " " << c.kind;
        EXPECT_EQ(1u, model.setups().size());
        EXPECT_EQ(L"Scroll", Shown(TX, M::WHOLE));
    }
}

TEST_F(AxisMapping, TwoAxisFunctionCompletesWithItsSecondAxis)
{
    Load({Motion(L"Scroll", 1, RX, 1)});
    ASSERT_TRUE(model.assign(TX, M::WHOLE, PAN, 0));
    EXPECT_EQ(1, model.assigning());
    // Dropping the first axis again on another row frees its old place.
    ASSERT_TRUE(model.assign(TZ, M::WHOLE, PAN, 0));
    EXPECT_EQ(std::vector<int>{}, events.placed);
    // Dropping it on the row that shows it tells the view the axis is free again.
    ASSERT_TRUE(model.assign(TZ, M::WHOLE, PAN, 0));
    EXPECT_EQ(std::vector<int>{0}, events.placed);
    ASSERT_TRUE(model.assign(RX, M::WHOLE, PAN, 1));  // replaces Scroll
    EXPECT_EQ(-1, model.assigning());
    ASSERT_EQ(1u, model.setups().size());
    EXPECT_EQ(TZ, model.setups()[0].getAxis(0));
    EXPECT_EQ(RX, model.setups()[0].getAxis(1));
    EXPECT_EQ(2, model.setups()[0].getNumberOfAxes());
    model.finishAssignment();
    ASSERT_EQ(1u, events.applied.size());
    EXPECT_EQ(1u, events.applied[0].size());
}

TEST_F(AxisMapping, UnassigningTheFirstAxisCancelsTheAssignment)
{
    Load({Motion(L"Page Up", 0, TY, 1)});
    ASSERT_TRUE(model.assign(TX, M::WHOLE, PAN, 0));
    model.unassign(TX, M::WHOLE);
    EXPECT_EQ(1, events.cancelled);
    EXPECT_EQ(-1, model.assigning());
    EXPECT_EQ(1u, model.setups().size());
    EXPECT_FALSE(model.row(TX).whole);
    EXPECT_TRUE(events.applied.empty());
    // A drag that ends with a partial assignment drops it and applies.
    ASSERT_TRUE(model.assign(TZ, M::WHOLE, PAN, 0));
    model.finishAssignment();
    ASSERT_EQ(1u, events.applied.size());
    EXPECT_EQ(1u, events.applied[0].size());
    EXPECT_FALSE(model.row(TZ).whole);
}

TEST_F(AxisMapping, UnassignRemovesRenumbersAndApplies)
{
    Load({Motion(L"Page Up", 0, TX, 1), Motion(L"Scroll", 1, TY, 1), Motion(L"Page Down", 0, TZ, -1)});
    model.unassign(RZ, M::WHOLE);  // empty cell: nothing
    EXPECT_TRUE(events.applied.empty());
    model.unassign(TY, M::WHOLE);
    ASSERT_EQ(1u, events.applied.size());
    EXPECT_EQ(2u, events.applied[0].size());
    EXPECT_FALSE(model.row(TY).whole);
    EXPECT_EQ(1, model.row(TZ).cells[M::NEGATIVE].setup);
    EXPECT_EQ(L"Page Down", Shown(TZ, M::NEGATIVE));
    EXPECT_EQ(0, events.cancelled);
}

TEST_F(AxisMapping, SwapExchangesHalvesAndNegatesAWholeCell)
{
    Load({Motion(L"Page Up", 0, TX, 1), Motion(L"Page Down", 0, TX, -1), Motion(L"Scroll", 1, RY, -1),
          Motion(L"Page Up", 0, TY, -1)});
    model.swap(TX);
    EXPECT_EQ(L"Page Up", Shown(TX, M::NEGATIVE));
    EXPECT_EQ(L"Page Down", Shown(TX, M::POSITIVE));
    EXPECT_EQ(-1, model.setups()[0].getPolarity(0));
    model.swap(TY);  // one half only
    EXPECT_EQ(L"Page Up", Shown(TY, M::POSITIVE));
    EXPECT_EQ(L"", Shown(TY, M::NEGATIVE));
    model.swap(RY);
    EXPECT_EQ(1, model.setups()[2].getPolarity(0));
    EXPECT_EQ(3u, events.applied.size());
    model.swap(6);
    EXPECT_EQ(3u, events.applied.size());
}

}  // namespace
