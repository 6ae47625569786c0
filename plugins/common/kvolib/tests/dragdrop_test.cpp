/*
 * Checks when a drag starts, how it ends and what the drag list box reports, by feeding the
 * thread's own message queue. A case sets the button state, queues messages with their cursor
 * positions and calls DoDragDrop, which reads that queue on the same thread. A message still
 * queued afterwards was left for the window; a missing one was consumed. The list box tests send a
 * press to a subclassed control and read what its parent recorded. The profile test runs in a
 * child process because the setting is read once per process.
 */
#include <algorithm>
#include <thread>
#include <vector>
#include "kvotest.h"

using namespace _Kvo;

namespace {

// Sets the thread's view of the mouse buttons, as the system does for real input.
void SetButtons(bool left, bool right)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    // The high bit, 0x80, means down. The other keys keep the state just read.
    keys[VK_LBUTTON] = left ? 0x80 : 0;
    keys[VK_RBUTTON] = right ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

// Queues a mouse or key message whose cursor position is pt.
void Queue(HWND w, UINT message, POINT pt, WPARAM wParam = 0)
{
    ::SetCursorPos(pt.x, pt.y);
    // The cursor is moved before posting because the system stamps a posted message with the
    // cursor position of that moment, while lParam carries the same point in client coordinates.
    POINT client = pt;
    if (w) ::ScreenToClient(w, &client);
    ::PostMessageW(w, message, wParam, MAKELPARAM(client.x, client.y));
}

// Only attaches to the handle, so its end in Begin leaves the window alive and its procedure
// unchanged.
class SourceWindow : public CWnd {
public:
    explicit SourceWindow(HWND w) : CWnd(w) {}
};

class DragStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages left over from an earlier test would be read as input of this drag.
        kvotest::DrainQueue();
        window_ = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, NULL, NULL, NULL, NULL);
        start_ = POINT{200, 200};
        ::SetCursorPos(start_.x, start_.y);
    }
    void TearDown() override
    {
        SetButtons(false, false);
        kvotest::DrainQueue();
        ::DestroyWindow(window_);
    }
    // Queue has moved the cursor to the last message's point; moving it back makes (200, 200) the
    // point of the press. A NULL rectangle asks for the default square around it.
    BOOL Begin(CDropSource& source, const RECT* rect = NULL)
    {
        ::SetCursorPos(start_.x, start_.y);
        SourceWindow wnd(window_);
        return wnd.DoDragDrop(3, rect, &source);
    }
    POINT At(int dx, int dy) const { return POINT{start_.x + dx, start_.y + dy}; }
    // Looks without removing, over all windows of this thread, so a test can ask several times.
    bool Queued(UINT message)
    {
        MSG msg;
        return ::PeekMessageW(&msg, NULL, message, message, PM_NOREMOVE) != FALSE;
    }
    HWND window_ = NULL;
    POINT start_;
};

// The button that is down at the start becomes the drop button and the other one cancels. The
// release has to stay queued, or the window would never learn that its click ended.
TEST_F(DragStart, PressAndReleaseWithoutMovingStartsNoDragAndKeepsTheButtonUp)
{
    CDropSource source;
    SetButtons(true, false);
    Queue(window_, WM_LBUTTONUP, At(0, 0));
    EXPECT_FALSE(Begin(source));
    EXPECT_FALSE(source.m_bDragStarted);
    EXPECT_EQ((DWORD)MK_LBUTTON, source.m_dwButtonDrop);
    EXPECT_EQ((DWORD)MK_RBUTTON, source.m_dwButtonCancel);
    EXPECT_TRUE(Queued(WM_LBUTTONUP));
}

TEST_F(DragStart, MovesWithinTheDragDistanceDoNotStartIt)
{
    // With a distance of 2 the square runs from 198 to 202 around 200. An offset of -2 gives 198,
    // which is inside; 2 gives 202, which is outside, as right and bottom edges do not count; -3
    // gives 197, also outside. Cases that stay inside need a release to end the wait, so end names
    // one for them.
    struct { int dx, dy; UINT end; BOOL started; } cases[] = {
        {1, 1, WM_LBUTTONUP, FALSE},
        {-2, 1, WM_LBUTTONUP, FALSE},   // the square reaches 2 pixels left and up,
        {2, 0, 0, TRUE},                // but right and bottom edges lie outside
        {0, 2, 0, TRUE},
        {0, -3, 0, TRUE},
        {30, 30, 0, TRUE},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        kvotest::DrainQueue();
        CDropSource source;
        SetButtons(true, false);
        Queue(window_, WM_MOUSEMOVE, At(c.dx, c.dy), MK_LBUTTON);
        if (c.end)
            Queue(window_, c.end, At(c.dx, c.dy));
        EXPECT_EQ(c.started, Begin(source));
        EXPECT_FALSE(Queued(WM_MOUSEMOVE));  // moves are taken from the queue
    }
    // The offsets above rest on a distance of 2, so a profile with another value shows up here.
    EXPECT_EQ(2u, CDropSource::DragMinDist());
    EXPECT_EQ(200u, CDropSource::DragDelay());
}

TEST_F(DragStart, EscapeOrTheOtherButtonEndsIt)
{
    // stays tells whether the ending message is left in the queue: mouse messages of the other
    // button are still meant for the window, while Escape is used up by the drag check.
    struct { bool key; UINT message; WPARAM wParam; bool stays; } cases[] = {
        {true, WM_KEYDOWN, VK_ESCAPE, false},
        {false, WM_RBUTTONDOWN, 0, true},
        {false, WM_RBUTTONUP, 0, true},
    };
    for (auto& c : cases) {
        kvotest::DrainQueue();
        CDropSource source;
        SetButtons(true, false);
        Queue(window_, WM_KEYDOWN, At(0, 0), 'A');  // other keys are swallowed
        Queue(window_, c.message, At(0, 0), c.wParam);
        EXPECT_FALSE(Begin(source));
        EXPECT_EQ(c.stays, Queued(c.message));
        // Asked of the Escape row alone, where both the 'A' and the Escape must be gone.
        EXPECT_FALSE(Queued(WM_KEYDOWN) && !c.stays);
    }
}

TEST_F(DragStart, AllZeroRectangleStartsWithTheFirstMessage)
{
    CDropSource source;
    SetButtons(true, false);
    Queue(window_, WM_MOUSEMOVE, At(0, 0), MK_LBUTTON);
    // The move at the press point itself would lie inside the default square. With an all-zero
    // rectangle it starts the drag nevertheless.
    RECT zero = {0, 0, 0, 0};
    EXPECT_TRUE(Begin(source, &zero));
    EXPECT_TRUE(source.m_bDragStarted);
    // a given rectangle is used as it is
    kvotest::DrainQueue();
    // The rectangle spans 150 to 250, so a move by 40 to 240 stays inside although it is far
    // beyond the default distance of 2. The release then ends the wait.
    RECT big = {start_.x - 50, start_.y - 50, start_.x + 50, start_.y + 50};
    Queue(window_, WM_MOUSEMOVE, At(40, 40), MK_LBUTTON);
    Queue(window_, WM_LBUTTONUP, At(40, 40));
    EXPECT_FALSE(Begin(source, &big));
    EXPECT_TRUE(EqualRect(&big, &source.m_rectStart));
}

TEST_F(DragStart, EndsWhenNoButtonIsDownInsteadOfWaitingForever)
{
    CDropSource source;
    SetButtons(false, false);
    // The unsigned difference stays right even if the tick count wraps round during the test.
    DWORD start = ::GetTickCount();
    EXPECT_FALSE(Begin(source));
    EXPECT_LT(::GetTickCount() - start, 1000u);
    // With neither button down at the start there is no drop button to record.
    EXPECT_EQ(0u, source.m_dwButtonDrop);
}

TEST_F(DragStart, WaitsForMessagesThatArriveLater)
{
    CDropSource source;
    SetButtons(true, false);
    HWND w = window_;
    // The release comes from another thread after a pause, so Begin finds no input at first and
    // must wait until the post wakes it.
    std::thread later([w] {
        ::Sleep(150);
        ::PostMessageW(w, WM_LBUTTONUP, 0, 0);
    });
    // The creation and exit times are not used; the call demands a place for them.
    FILETIME created, exited, kernelBefore, userBefore, kernelAfter, userAfter;
    ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernelBefore, &userBefore);
    EXPECT_FALSE(Begin(source));
    ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernelAfter, &userAfter);
    later.join();
    EXPECT_TRUE(Queued(WM_LBUTTONUP));
    // Waiting, not spinning: far less processor time than the 150 ms that passed.
    auto ticks = [](const FILETIME& f) { return ((ULONGLONG)f.dwHighDateTime << 32) | f.dwLowDateTime; };
    // Adds the growth of kernel and user time, as a busy wait could spend its time in either.
    ULONGLONG used = ticks(kernelAfter) - ticks(kernelBefore) + ticks(userAfter) - ticks(userBefore);
    EXPECT_LT(used, 1000000ull);  // 100 ms in 100 ns units
}

TEST(DropSource, QueryContinueDragAndFeedback)
{
    CDropSource left;
    left.m_dwButtonDrop = MK_LBUTTON;
    left.m_dwButtonCancel = MK_RBUTTON;
    // The first row goes on because the drop button is still down. The other button or Escape
    // cancels and clears the started flag, while letting go of the drop button drops and keeps it.
    // A release before the drag has started cancels instead of dropping. Shift has no influence.
    struct { BOOL started; BOOL escape; DWORD keys; HRESULT expect; BOOL startedAfter; } cases[] = {
        {TRUE, FALSE, MK_LBUTTON, S_OK, TRUE},
        {TRUE, FALSE, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL, FALSE},
        {TRUE, TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL, FALSE},
        {TRUE, FALSE, 0, DRAGDROP_S_DROP, TRUE},
        {FALSE, FALSE, 0, DRAGDROP_S_CANCEL, FALSE},
        {FALSE, FALSE, MK_LBUTTON | MK_SHIFT, S_OK, FALSE},
    };
    for (auto& c : cases) {
        left.m_bDragStarted = c.started;
        EXPECT_EQ(c.expect, left.QueryContinueDrag(c.escape, c.keys));
        EXPECT_EQ(c.startedAfter, left.m_bDragStarted);
    }
    left.m_bDragStarted = TRUE;
    // Once the drag runs, OLE is asked to show its standard cursors. Before that, S_OK tells it
    // that the source looks after the cursor, so the pointer does not change.
    EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, left.GiveFeedback(1));
    left.m_bDragStarted = FALSE;
    EXPECT_EQ(S_OK, left.GiveFeedback(1));
}

// Global because the deleters below capture nothing and need a place to count.
int g_destroyed = 0;

TEST(DropTarget, OwnsTheDraggedObject)
{
    g_destroyed = 0;
    {
        CDropTarget target;
        // An enter with no data object offers no drop effect, and a drop is refused.
        EXPECT_EQ(0u, target.OnDragEnter(NULL, 0, POINT{}));
        EXPECT_FALSE(target.OnDrop(NULL, 0, POINT{}));
        // Setting the second object destroys the first with the deleter it came with, so the count
        // is 1. The end of the scope destroys the second and makes it 2.
        target.SetDragObject(new int(1), [](void* p) { delete (int*)p; ++g_destroyed; });
        target.SetDragObject(new int(2), [](void* p) { delete (int*)p; ++g_destroyed; });
        EXPECT_EQ(1, g_destroyed);
        EXPECT_EQ(2, *(int*)target.GetDragObject());
    }
    EXPECT_EQ(2, g_destroyed);
}

// A parent window that records the list box's notifications.
struct Parent {
    // Pairs of notification code and control ID, as split from wParam.
    static std::vector<std::pair<UINT, WPARAM>> commands;
    static std::vector<NMLISTVIEW> notes;
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == WM_COMMAND)
            commands.push_back({HIWORD(w), LOWORD(w)});
        // Copied as a whole, because the sender's structure need not outlive the send.
        if (m == WM_NOTIFY)
            notes.push_back(*(NMLISTVIEW*)l);
        return ::DefWindowProcW(h, m, w, l);
    }
};
std::vector<std::pair<UINT, WPARAM>> Parent::commands;
std::vector<NMLISTVIEW> Parent::notes;

// Logs each message that OnWndMsg passes to OnMessage before the base class acts on it, so
// messages the base consumes are seen too.
class RecordingList : public CDragDropListBox {
public:
    std::vector<UINT> seen;
    BOOL OnMessage(UINT m, WPARAM w, LPARAM l, LRESULT* result) override
    {
        seen.push_back(m);
        return CDragDropListBox::OnMessage(m, w, l, result);
    }
};

class DragListBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvotest::DrainQueue();
        // The class stays registered for the life of the process, so registering it again in a
        // later test fails without effect.
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Parent::Proc;
        wc.lpszClassName = L"KvoLibDragParent";
        ::RegisterClassW(&wc);
        parent_ = ::CreateWindowExW(0, L"KvoLibDragParent", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, NULL, NULL,
                                    NULL, NULL);
        // LBS_NOTIFY makes the control report selection changes. For a child window the menu
        // argument is its ID, and the tests expect this 42 back in commands and notes.
        h_ = ::CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 10, 10, 150, 150, parent_,
                               (HMENU)42, NULL, NULL);
        for (const wchar_t* s : {L"zero", L"one", L"two", L"three"})
            ::SendMessageW(h_, LB_ADDSTRING, 0, (LPARAM)s);
        ASSERT_TRUE(list_.SubclassWindow(h_));
        // Emptied last, so that the tests count nothing that the setup caused.
        Parent::commands.clear();
        Parent::notes.clear();
    }
    // A press can leave the list box holding the mouse capture, which would disturb the next test.
    // Destroying the parent destroys the list box too, and its WM_NCDESTROY unbinds list_ before
    // that member is destroyed.
    void TearDown() override
    {
        SetButtons(false, false);
        ::ReleaseCapture();
        kvotest::DrainQueue();
        ::DestroyWindow(parent_);
    }
    // Client point inside an item, and the same point on the screen.
    POINT ItemPoint(int index, POINT* screen)
    {
        RECT r;
        ::SendMessageW(h_, LB_GETITEMRECT, index, (LPARAM)&r);
        // A few pixels in from the corner, so the point is clearly within the row.
        POINT pt = {r.left + 5, r.top + 2};
        *screen = pt;
        ::ClientToScreen(h_, screen);
        return pt;
    }
    HWND parent_ = NULL, h_ = NULL;
    RecordingList list_;
};

TEST_F(DragListBox, LeftDragOfTheClickedItemNotifiesTheParent)
{
    POINT screen;
    POINT pt = ItemPoint(2, &screen);
    // The press handler runs the drag check inside SendMessage and nothing can be queued meanwhile
    // from here, so the move has to be waiting already. The cursor then returns to the item, as
    // Queue left it at the move's point.
    SetButtons(true, false);
    // Queued first: a move far from the press.
    Queue(h_, WM_MOUSEMOVE, POINT{screen.x + 20, screen.y + 20}, MK_LBUTTON);
    ::SetCursorPos(screen.x, screen.y);
    EXPECT_EQ(0, ::SendMessageW(h_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y)));
    // The press has selected the item as well as started the drag.
    EXPECT_EQ(2, ::SendMessageW(h_, LB_GETCURSEL, 0, 0));
    ASSERT_EQ(1u, Parent::notes.size());
    const NMLISTVIEW& n = Parent::notes[0];
    EXPECT_EQ(h_, n.hdr.hwndFrom);
    EXPECT_EQ(42u, n.hdr.idFrom);
    EXPECT_EQ((UINT)LVN_BEGINDRAG, n.hdr.code);
    EXPECT_EQ(2, n.iItem);
    EXPECT_EQ(0, n.iSubItem);
    EXPECT_EQ(0u, n.uChanged);
}

TEST_F(DragListBox, ClickWithoutMovingReachesTheListBoxAsUsual)
{
    POINT screen;
    POINT pt = ItemPoint(1, &screen);
    SetButtons(true, false);
    Queue(h_, WM_LBUTTONUP, screen);
    ::SetCursorPos(screen.x, screen.y);
    ::SendMessageW(h_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    EXPECT_TRUE(Parent::notes.empty());
    // The release is still queued after the failed drag check. The button state is brought in line
    // with it before pumping delivers it to the list box.
    SetButtons(false, false);
    kvotest::PumpMessages();
    EXPECT_NE(list_.seen.end(), std::find(list_.seen.begin(), list_.seen.end(), (UINT)WM_LBUTTONUP));
    EXPECT_EQ(1, ::SendMessageW(h_, LB_GETCURSEL, 0, 0));
}

TEST_F(DragListBox, RightClickSelectsTheItemThenStartsARightDrag)
{
    ::SendMessageW(h_, LB_SETCURSEL, 0, 0);
    POINT screen;
    POINT pt = ItemPoint(3, &screen);
    SetButtons(false, true);
    Queue(h_, WM_MOUSEMOVE, POINT{screen.x + 20, screen.y}, MK_RBUTTON);
    ::SetCursorPos(screen.x, screen.y);
    ::SendMessageW(h_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(3, ::SendMessageW(h_, LB_GETCURSEL, 0, 0));
    // A list box does not select on a right click by itself, and setting the selection by message
    // sends no notification. The parent must nevertheless hear of the change from item 0 to 3.
    ASSERT_EQ(1u, Parent::commands.size());
    EXPECT_EQ((UINT)LBN_SELCHANGE, Parent::commands[0].first);
    EXPECT_EQ(42u, Parent::commands[0].second);
    ASSERT_EQ(1u, Parent::notes.size());
    EXPECT_EQ((UINT)LVN_BEGINRDRAG, Parent::notes[0].hdr.code);
    EXPECT_EQ(3, Parent::notes[0].iItem);

    // on the selected item: no selection change, and a release starts no drag
    Parent::commands.clear();
    // Item 3 is still selected from the first half, so a second press on it has nothing to change.
    Parent::notes.clear();
    kvotest::DrainQueue();
    Queue(h_, WM_RBUTTONUP, screen);
    ::SetCursorPos(screen.x, screen.y);
    ::SendMessageW(h_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
    EXPECT_TRUE(Parent::commands.empty());
    EXPECT_TRUE(Parent::notes.empty());
}

}  // namespace

namespace {

// The drag distance comes from the profile, read once per process: the check runs in a
// child process of this program while the profile says 10.
TEST(DragSettings, DistanceComesFromTheProfile)
{
    wchar_t flag[8];
    // The child is started with a filter that matches this same test. The variable sends it into
    // this branch; without it the child would start a child of its own.
    if (::GetEnvironmentVariableW(L"KVOLIB_DRAG_CHILD", flag, 8)) {
        CDropSource source;
        EXPECT_EQ(10u, CDropSource::DragMinDist());
        HWND w = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        SetButtons(true, false);
        ::SetCursorPos(100, 100);
        ::PostMessageW(w, WM_LBUTTONUP, 0, 0);
        CWnd wnd(w);
        EXPECT_FALSE(wnd.DoDragDrop(3, NULL, &source));
        RECT expect = {90, 90, 110, 110};  // a 20-pixel square around the press
        EXPECT_TRUE(::EqualRect(&expect, &source.m_rectStart));
        SetButtons(false, false);
        kvotest::DrainQueue();
        ::DestroyWindow(w);
        return;
    }
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(NULL, self, MAX_PATH);
    wchar_t saved[32] = L"";
    // The empty default makes a length of zero mean that there was no entry. The restore then
    // passes NULL, which deletes the key instead of leaving an empty one.
    bool had = ::GetProfileStringW(L"windows", L"DragMinDist", L"", saved, 32) > 0;
    // Stops before anything needs restoring if the profile cannot be written.
    ASSERT_TRUE(::WriteProfileStringW(L"windows", L"DragMinDist", L"10"));
    ::SetEnvironmentVariableW(L"KVOLIB_DRAG_CHILD", L"1");
    // The exit code is kept and checked after the profile is restored, so a failing child does not
    // leave the distance at 10.
    DWORD code = tvt::Run(tvt::Quote(self) + L" --gtest_filter=DragSettings.*", 60000);
    ::SetEnvironmentVariableW(L"KVOLIB_DRAG_CHILD", NULL);
    ::WriteProfileStringW(L"windows", L"DragMinDist", had ? saved : NULL);
    EXPECT_EQ(0u, code);
}

}  // namespace
