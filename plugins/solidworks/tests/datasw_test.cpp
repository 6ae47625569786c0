// The per-view records: one per view window, a working copy of the active one that goes
// back at every switch, and the purge of windows that are gone.
#include <gtest/gtest.h>
#include "datasw.h"
#include "stahost.h"

namespace {

using vlnsw::CDataSW;

// The tests use the handle as the key of a record and destroy it themselves, or on purpose halfway
// through, as the purge test does.
HWND View() { return comhost::TestWindow(L"TarnvikSwTestView", DefWindowProcW); }

TEST(PerViewRecords, TwoViewsOfOneDocumentKeepTheirOwnCentres) {
    HWND a = View(), b = View();
    CDataSW data(nullptr);
    EXPECT_EQ(nullptr, data.Current().window);
    EXPECT_EQ(0u, data.Current().documentType);
    EXPECT_EQ(1, data.Add(a, 2));
    EXPECT_EQ(1, data.Add(b, 2));
    EXPECT_TRUE(data.Contains(a));
    ASSERT_TRUE(data.Select(a));
    data.Current().centrePointSet = 1;
    data.Current().centre[0] = 5.0;
    // Switching to b first stores the working copy in a's record, then loads b's. Without that
    // store the 5.0 set for a would be lost when a is selected again.
    ASSERT_TRUE(data.Select(b));
    EXPECT_EQ(0u, data.Current().centrePointSet);
    data.Current().centreAxisSet = 1;
    data.Current().axis[2] = 1.0;
    ASSERT_TRUE(data.Select(a));
    EXPECT_EQ(1u, data.Current().centrePointSet);
    EXPECT_EQ(5.0, data.Current().centre[0]);
    EXPECT_EQ(0u, data.Current().centreAxisSet);
    ASSERT_TRUE(data.Select(b));
    EXPECT_EQ(1.0, data.Current().axis[2]);
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST(PerViewRecords, SelectingAWindowWithoutARecordKeepsTheWorkingCopy) {
    HWND a = View(), other = View();
    CDataSW data(nullptr);
    data.Add(a, 1);
    ASSERT_TRUE(data.Select(a));
    data.Current().subPartMovement = 1;
    // A failed Select must not half-switch: the window stays a and the unsaved subPartMovement of
    // 1 is still in the working copy.
    EXPECT_FALSE(data.Select(other));
    EXPECT_EQ(a, data.Current().window);
    EXPECT_EQ(1u, data.Current().subPartMovement);
    DestroyWindow(a);
    DestroyWindow(other);
}

TEST(PerViewRecords, AClosedViewGoesAtThePurgeTheOthersKeepTheirCentres) {
    HWND a = View(), b = View(), c = View();
    CDataSW data(nullptr);
    for (HWND w : {a, b, c}) data.Add(w, 1);
    data.Select(a);
    data.Current().centre[1] = 1.5;
    data.Select(b);
    data.Current().centre[1] = 2.5;
    data.Select(c);
    data.Current().centre[1] = 3.5;
    DestroyWindow(b);
    // Leaving c here writes its 3.5 back, so the purge runs with a as the working copy and the
    // dead b only among the stored records.
    data.Select(a);
    EXPECT_EQ(1, data.Purge());
    EXPECT_EQ(2u, data.Count());
    EXPECT_FALSE(data.Contains(b));
    EXPECT_EQ(1.5, data.Current().centre[1]);
    ASSERT_TRUE(data.Select(c));
    EXPECT_EQ(3.5, data.Current().centre[1]);
    // Removing an absent window changes nothing; removing one keeps the others.
    EXPECT_EQ(1, data.Remove(b));
    // Remove answers 1 for the absent b as well, so only the count shows that nothing went.
    EXPECT_EQ(2u, data.Count());
    data.Current().centre[1] = 4.5;   // written back by the removal
    EXPECT_EQ(1, data.Remove(a));
    EXPECT_EQ(1u, data.Count());
    // Selecting c again reloads its stored record, so 4.5 appears only if removing a saved the
    // working copy first.
    ASSERT_TRUE(data.Select(c));
    EXPECT_EQ(4.5, data.Current().centre[1]);
    DestroyWindow(a);
    DestroyWindow(c);
}

}  // namespace
