// The window classes and scroll-bar searches on windows of the test program: class and
// title tests, the scroll bars a window keeps, which scroll-bar controls count as lying
// beside a window, the strategies' searches, the pan-focus history, and the vector.
#include <gtest/gtest.h>
#include "basetest.h"
#include "kofcore/kofplugin.h"

namespace {

using koftest::LocalWindow;

// Turns a position and a size into edges: At(300, 40, 16, 61) gives the right edge 316 and the
// bottom edge 101.
RECT At(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

// Each test builds its windows below one frame. Destroying the frame destroys its descendants too,
// so tests destroy a window themselves only where its absence matters.
class KofWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = LocalWindow(L"KofFrame", L"frame", nullptr, At(-3000, 10, 600, 400));  // off the screen
        ASSERT_NE(nullptr, frame);
    }
    void TearDown() override { DestroyWindow(frame); }
    // Without a parent the window goes into the frame. Positions are relative to the parent, so a
    // bar at 0 in a holder at 300 lies at 300 in the frame.
    HWND Child(const std::wstring& cls, const std::wstring& title, RECT r, DWORD style = 0, HWND parent = nullptr)
    {
        return LocalWindow(cls, title, parent ? parent : frame, r, style);
    }
    HWND frame = nullptr;
};

TEST_F(KofWindows, ClassTestsAreSubstringsInAnyCaseButScrollbarIsExact)
{
    struct Case {
        const wchar_t* cls;
        const wchar_t* text;
        bool isClass, isScrollbar;
    } cases[] = {
        {L"RichEdit20W", L"Edit", true, false},
        {L"Static", L"Edit", false, false},
        {L"RichEdit20W", L"RICHEDIT", true, false},
        {L"ScrollBar", L"scrollbar", true, true},
        {L"KofScrollBarBox", L"scrollbar", true, false},  // holds the word: a class test passes
        {L"_WwG", L"_wwg", true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each window its own title: w0, w1 and so on.
        CKofHWND window(Child(c.cls, L"w" + std::to_wstring(n++), At(0, 0, 10, 10)));
        ASSERT_TRUE(window.HasWindow()) << koftest::Narrow(c.cls);
        EXPECT_EQ(c.isClass, window.IsWindowClass(c.text)) << koftest::Narrow(c.cls);
        EXPECT_EQ(c.isScrollbar, window.IsScrollbar()) << koftest::Narrow(c.cls);
    }
    // A wrapper without a window matches no class and returns an empty text, not a null pointer.
    CKofHWND none;
    EXPECT_FALSE(none.IsWindowClass(L"Edit"));
    EXPECT_STREQ(L"", none.GetClassNameW());
}

TEST_F(KofWindows, TitlesCompareCaseSensitivelyAndTheCachesTravelWithCopies)
{
    HWND pane = Child(L"KofPane", L"Document1 - Writer", At(0, 0, 50, 50));
    CKofHWND window(pane);
    // The title test accepts a part of the title, whereas the text test below needs the whole of
    // it.
    EXPECT_TRUE(window.IsWindowTitle(L"Document1"));
    EXPECT_FALSE(window.IsWindowTitle(L"document1"));
    EXPECT_TRUE(window.IsWindowText(L"Document1 - Writer"));
    EXPECT_FALSE(window.IsWindowText(L"Document1"));
    // The argument is the parent: this asks whether the window is a child of the frame. The Win32
    // function of that name takes the parent first.
    EXPECT_TRUE(window.IsChild(frame));
    EXPECT_FALSE(CKofHWND(frame).IsChild(pane));
    // The title was read once: a copy keeps it after the window changed it.
    SetWindowTextW(pane, L"Other");
    CKofHWND copy;
    // Copying a wrapper copies the texts it has already read, so the old title survives; assigning
    // a bare handle below drops them and the new title is read.
    copy = window;
    EXPECT_STREQ(L"Document1 - Writer", copy.GetWindowTextW());
    // The class name is kept in lower case: the window was created as KofPane.
    EXPECT_STREQ(L"kofpane", copy.GetClassNameW());
    copy = pane;  // taking a handle starts afresh
    EXPECT_STREQ(L"Other", copy.GetWindowTextW());
}

TEST_F(KofWindows, AWindowKeepsItsScrollBarsByDirection)
{
    // These handle values are made up. Only the storing and choosing of bars is tested, and the
    // styles are set by hand instead of being read from a control.
    CKofHWND vertical(reinterpret_cast<HWND>(0x100)), horizontal(reinterpret_cast<HWND>(0x200));
    vertical.SetStyle(KOF_VSCROLL);
    horizontal.SetStyle(KOF_HSCROLL | KOF_SCROLLDISABLED);
    CKofWindow w(frame);
    w.SetScrollbar(vertical);
    EXPECT_EQ(vertical.m_hWnd, w.GetScrollbar(KOF_BOTHSCROLL).m_hWnd);  // only a vertical bar
    EXPECT_EQ(nullptr, w.GetScrollbar(KOF_HSCROLL).m_hWnd);
    // The disabled flag is part of the request, and the stored bar is enabled, so nothing matches.
    // A failed lookup returns a reference to the one shared empty window, which is why addresses
    // are compared.
    EXPECT_EQ(&KofNoWindow(), &w.GetScrollbar(KOF_VSCROLL | KOF_SCROLLDISABLED));
    EXPECT_TRUE(w.IsScrollable(0));
    w.SetScrollbar(horizontal);
    // With both bars stored, a request for both directions yields the horizontal one; above, with
    // only a vertical bar, it yielded that one.
    EXPECT_EQ(horizontal.m_hWnd, w.GetScrollbar(KOF_BOTHSCROLL).m_hWnd);
    EXPECT_FALSE(w.IsScrollable(KOF_VSCROLL));  // the horizontal bar decides, and it is disabled
    CKofHWND both(reinterpret_cast<HWND>(0x300));
    // A bar with both styles replaces the vertical and the horizontal bar at once.
    both.SetStyle(KOF_BOTHSCROLL);
    w.SetScrollbar(both);
    EXPECT_EQ(both.m_hWnd, w.GetVScrollbar().m_hWnd);
    EXPECT_EQ(both.m_hWnd, w.GetHScrollbar().m_hWnd);
    // The parent of a bar is kept per direction and apart from the bar itself. It travels with a
    // copy, and setting the horizontal one leaves the vertical one null.
    w.SetHScrollbarParent(frame);
    CKofWindow copy(w);
    EXPECT_EQ(frame, copy.GetHScrollbarParent());
    EXPECT_EQ(nullptr, copy.GetVScrollbarParent());
    // Clears the stored bars but keeps the window's own handle.
    copy.InitClass();
    EXPECT_EQ(frame, copy.m_hWnd);
    EXPECT_EQ(nullptr, copy.GetVScrollbar().m_hWnd);
    // Assigning a handle, even the same one, also drops the stored parents.
    copy = frame;
    EXPECT_EQ(nullptr, copy.GetHScrollbarParent());
}

TEST_F(KofWindows, OnlyBarsBesideTheWindowCount)
{
    // The pane covers 100 to 300 both ways. A vertical bar must share some of its height and a
    // horizontal one some of its width. A bar from 40 to 100 only touches the top edge and is
    // refused, while one a pixel longer, to 101, is taken. Likewise the horizontal bar from 20 to
    // 100 ends where the pane begins.
    HWND pane = Child(L"KofPane", L"pane", At(100, 100, 200, 200));
    struct Case {
        const char* what;
        RECT bar;
        DWORD style, flags;
        bool taken;
    } cases[] = {
        {"vertical bar beside", At(300, 100, 16, 200), SBS_VERT, KOF_VSCROLL, true},
        {"vertical bar overlapping its top", At(300, 40, 16, 61), SBS_VERT, KOF_VSCROLL, true},
        {"vertical bar wholly above", At(300, 40, 16, 60), SBS_VERT, KOF_VSCROLL, false},
        {"vertical bar wholly below", At(300, 300, 16, 60), SBS_VERT, KOF_VSCROLL, false},
        {"vertical bar, horizontal asked", At(300, 100, 16, 200), SBS_VERT, KOF_HSCROLL, false},
        {"horizontal bar below", At(100, 300, 200, 16), SBS_HORZ, KOF_HSCROLL, true},
        {"horizontal bar wholly left", At(20, 300, 80, 16), SBS_HORZ, KOF_HSCROLL, false},
        {"size box", At(300, 300, 16, 16), SBS_SIZEBOX, KOF_BOTHSCROLL, false},
    };
    RECT r = {};
    // The pane's rectangle is read in screen coordinates, not in the frame's coordinates used by
    // the table.
    GetWindowRect(pane, &r);
    CKof_WindowClass search;
    for (const Case& c : cases) {
        CKofHWND bar(Child(L"ScrollBar", L"bar", c.bar, c.style));
        EXPECT_EQ(c.taken, search.IsWindowScrollbar(bar, r, c.flags)) << c.what;
        if (c.taken) {
            // Taking a bar also writes its direction into the wrapper, and later scrollability
            // tests rely on that style.
            EXPECT_EQ(c.flags, bar.GetStyle()) << c.what;
        }
        DestroyWindow(bar);
    }
    // Hidden or disabled: taken, marked as not scrolling.
    CKofHWND hidden(Child(L"ScrollBar", L"bar", At(300, 100, 16, 200), SBS_VERT));
    ShowWindow(hidden, SW_HIDE);
    ASSERT_TRUE(search.IsWindowScrollbar(hidden, r, KOF_VSCROLL));
    EXPECT_EQ(KOF_VSCROLL | KOF_SCROLLDISABLED, hidden.GetStyle());
    EXPECT_FALSE(hidden.IsScrollable(KOF_VSCROLL));
}

TEST_F(KofWindows, TheSearchLooksAtChildrenAndTheirFirstChildOnly)
{
    HWND pane = Child(L"KofPane", L"pane", At(100, 100, 200, 200));
    HWND holder = Child(L"KofHolder", L"holder", At(300, 100, 40, 200));
    // The bar is a grandchild of the frame, reached as the first child of the holder.
    HWND first = Child(L"ScrollBar", L"first", At(0, 0, 16, 200), SBS_VERT, holder);
    CKof_WindowClass search;
    CKofWindow w(pane);
    // The search both returns the handle and stores the bar in the window passed in, so each
    // search here uses a fresh CKofWindow.
    EXPECT_EQ(first, search.FindChildScrollbar(frame, KOF_VSCROLL, w));
    EXPECT_EQ(first, w.GetVScrollbar().m_hWnd);

    // A bar that is the second child of the holder is not found.
    HWND other = Child(L"KofHolder", L"other", At(300, 100, 40, 200));
    HWND label = Child(L"KofLabel", L"label", At(0, 0, 10, 10), 0, other);
    Child(L"ScrollBar", L"second", At(16, 0, 16, 200), SBS_VERT, other);
    // The first child is the topmost one in the z-order, so the label is raised to the top to put
    // the bar second; the assertion confirms this before the search.
    SetWindowPos(label, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(label, GetWindow(other, GW_CHILD));
    // Removes the bar found above, which would otherwise be found again and hide the result for
    // the second holder.
    DestroyWindow(holder);
    CKofWindow again(pane);
    EXPECT_EQ(nullptr, search.FindChildScrollbar(frame, KOF_VSCROLL, again));
    EXPECT_FALSE(again.GetVScrollbar().HasWindow());

    // Both directions: the horizontal one is the result.
    HWND vbar = Child(L"ScrollBar", L"v", At(300, 100, 16, 200), SBS_VERT);
    HWND hbar = Child(L"ScrollBar", L"h", At(100, 300, 200, 16), SBS_HORZ);
    CKofWindow both(pane);
    // Only one handle can be returned, but both bars are stored, so the vertical one is still
    // available from the window.
    EXPECT_EQ(hbar, search.FindChildScrollbar(frame, KOF_BOTHSCROLL, both));
    EXPECT_EQ(vbar, both.GetVScrollbar().m_hWnd);
    EXPECT_TRUE(both.IsScrollable(KOF_VSCROLL));
}

TEST_F(KofWindows, TheTwoApplicationStrategiesFindTheirContainers)
{
    // The view and the scroll-bar box are siblings, and the real control lies inside the box, so
    // the search has to go from the frame through the box to the bar.
    HWND view = Child(L"AVL_AVView", L"view", At(0, 0, 300, 300));
    HWND box = Child(L"AVL_AVScrollBar", L"box", At(300, 0, 20, 300));
    HWND bar = Child(L"ScrollBar", L"bar", At(0, 0, 20, 300), SBS_VERT, box);
    CKof_AcrobatClass acrobat;
    CKofWindow w(view);
    EXPECT_EQ(bar, acrobat.FindChildScrollbar(frame, KOF_VSCROLL, w));
    EXPECT_EQ(bar, w.GetVScrollbar().m_hWnd);
    EXPECT_TRUE(acrobat.IsThisWindowClass(CKofHWND(view)));
    EXPECT_TRUE(acrobat.IsThisWindowClass(CKofHWND(bar)));  // by its parent's class
    EXPECT_FALSE(acrobat.IsThisWindowClass(CKofHWND(frame)));

    // Deep below the window, but a direct child of it; w gives only the rectangle.
    HWND page = Child(L"PageMaker70", L"page", At(320, 0, 260, 380));
    HWND inner = Child(L"KofInner", L"inner", At(0, 0, 100, 100), 0, page);
    Child(L"ScrollBar", L"deep", At(0, 0, 16, 100), SBS_VERT, inner);  // not a direct child
    // Sits beside the nested window in the page itself. The bar inside the inner window is also a
    // descendant, so being a descendant is not enough to be chosen.
    HWND direct = Child(L"ScrollBar", L"direct", At(240, 0, 16, 380), SBS_VERT, page);
    CKof_PageMakerClass pagemaker;
    CKofWindow target(page);
    EXPECT_EQ(direct, pagemaker.FindChildScrollbar(page, KOF_VSCROLL, target));
    // Unlike the search above, this one returns the handle without storing the bar in the window
    // passed in.
    EXPECT_FALSE(target.GetVScrollbar().HasWindow());
    EXPECT_TRUE(pagemaker.IsThisWindowClass(CKofHWND(page)));

    // A search record of a wrong size stops the enumeration at the first scroll bar.
    KofScrollbarSearch bad = {8, KOF_VSCROLL, nullptr, {0, 0, 0, 0}, &target};
    EnumChildWindows(page, &CKof_WindowClass::EnumChildScrollbarProc, reinterpret_cast<LPARAM>(&bad));
    EXPECT_EQ(nullptr, bad.found);
}

TEST_F(KofWindows, TheBaseFindsScrollableWindowsAndTheWindowABarScrolls)
{
    koftest::TestPlugin plugin;
    HWND pane = Child(L"KofPane", L"pane", At(100, 100, 200, 200));
    HWND vbar = Child(L"ScrollBar", L"v", At(300, 100, 16, 200), SBS_VERT);
    CKofWindow w(pane);
    EXPECT_EQ(vbar, plugin.findDescendantScrollbar(frame, KOF_VSCROLL, w));
    // The frame holds only a vertical bar, so asking for the other direction finds nothing.
    EXPECT_EQ(nullptr, plugin.findDescendantScrollbar(frame, KOF_HSCROLL, w));

    // A child that scrolls by its own style is the whole result; a bar is kept for the
    // window asked about otherwise.
    CKofWindow found = plugin.findScrollableWindow(frame, KOF_VSCROLL);
    EXPECT_EQ(frame, found.m_hWnd);
    EXPECT_EQ(vbar, found.GetVScrollbar().m_hWnd);
    HWND box = Child(L"KofBox", L"box", At(0, 0, 90, 90));
    // The list has a standard scroll bar through WS_VSCROLL. There is no separate control to
    // store, and the result is the list itself rather than the box that was asked about.
    HWND list = Child(L"KofList", L"list", At(0, 0, 80, 80), WS_VSCROLL, box);
    found = plugin.findScrollableWindow(box, KOF_VSCROLL);
    EXPECT_EQ(list, found.m_hWnd);
    EXPECT_FALSE(found.GetVScrollbar().HasWindow());
    EXPECT_FALSE(plugin.findScrollableWindow(pane, KOF_HSCROLL).HasWindow());
}

// Index 0 is the window left most recently. Whether an entry can be scrolled is checked when it is
// asked for, so hiding, disabling or destroying a window takes effect without another change of
// focus.
TEST_F(KofWindows, TheHistoryYieldsOnlyWindowsThatCanStillBeScrolled)
{
    koftest::TestPlugin plugin;
    HWND a = Child(L"KofPane", L"a", At(0, 0, 50, 50));
    HWND b = Child(L"KofPane", L"b", At(60, 0, 50, 50));
    HWND c = Child(L"KofPane", L"c", At(120, 0, 50, 50));
    plugin.setPanFocus(CKofWindow(a));
    plugin.setPanFocus(CKofWindow(b));
    // If this repeat were recorded, b would appear at both index 0 and index 1 after the move to
    // c, and a would not be found at index 1.
    plugin.setPanFocus(CKofWindow(b));  // the same window again changes nothing
    plugin.setPanFocus(CKofWindow(c));
    EXPECT_EQ(c, plugin.getPanFocus().m_hWnd);
    EXPECT_EQ(b, plugin.getPreviousPanFocus(0).m_hWnd);
    EXPECT_EQ(a, plugin.getPreviousPanFocus(1).m_hWnd);
    plugin.setPanFocus(CKofWindow());  // clearing keeps the old one
    EXPECT_EQ(c, plugin.getPreviousPanFocus(0).m_hWnd);
    EXPECT_EQ(b, plugin.getPreviousPanFocus(1).m_hWnd);
    // Clearing the focus moved c to index 0 and b to index 1. The window a is still there and
    // visible, but it is no longer offered.
    EXPECT_FALSE(plugin.getPreviousPanFocus(2).HasWindow());

    ShowWindow(c, SW_HIDE);
    EXPECT_FALSE(plugin.getPreviousPanFocus(0).HasWindow());
    // Shown again without being activated, so that being disabled is the only thing left to refuse
    // it.
    ShowWindow(c, SW_SHOWNA);
    EnableWindow(c, FALSE);
    EXPECT_FALSE(plugin.getPreviousPanFocus(0).HasWindow());
    // The history still refers to b, whose handle no longer names a window; the lookup has to
    // notice this and return an empty one.
    DestroyWindow(b);
    EXPECT_FALSE(plugin.getPreviousPanFocus(1).HasWindow());
}

TEST(KofVector, EveryChangeRecomputesTheLength)
{
    CVector2D v(3, 4);
    EXPECT_DOUBLE_EQ(5, v.getLen());
    // The direction is kept while the length goes from 5 to 10, so both coordinates double to (6,
    // 8); scaling by 0.5 then brings back (3, 4).
    v.setLen(10);
    EXPECT_DOUBLE_EQ(6, v.getX());
    EXPECT_DOUBLE_EQ(8, v.getY());
    EXPECT_DOUBLE_EQ(10, v.getLen());
    v.scaleLen(0.5);
    EXPECT_DOUBLE_EQ(5, v.getLen());
    v -= CVector2D(3, 4);
    EXPECT_DOUBLE_EQ(0, v.getLen());
    // A zero vector has no direction to stretch, so a new length is ignored instead of dividing by
    // zero.
    v.setLen(7);  // no direction: stays
    EXPECT_DOUBLE_EQ(0, v.getLen());
    CVector2D sum = CVector2D(1, 2) + CVector2D(2, 2);
    EXPECT_DOUBLE_EQ(5, sum.getLen());
    // The sum is (3, 4), and taking away (3, 3) leaves (0, 1), whose length is 1.
    EXPECT_DOUBLE_EQ(1, (sum - CVector2D(3, 3)).getLen());
}

}  // namespace
