// The windows under the cursor: list controls of the host scroll, the host's OpenGL
// window is dragged; real windows of this program (and one of another process) read
// for what was posted to them.
#include "motionfixture.h"
#include <commctrl.h>
#include "stepaccumulator.h"

namespace {

typedef std::vector<std::string> Lines;

// A counter the test moves by hand: 1000 counts a second.
struct ManualClock {
    // The counter captures this object by address and reads the count when it is called, so the
    // clock must stay in place for as long as an accumulator uses it.
    int64_t now = 0;
    CStepAccumulator::Counter Counter() {
        return {[this] { return now; }, 1000.0};
    }
};

// What was posted to the window, taken from the queue: "vscroll 0", "rdown 0x0E 100 50" ...
Lines Posted(HWND window) {
    // The filter takes messages for this window only and removes them, so a second call returns
    // just what was posted since. Messages of other kinds are dropped without being dispatched.
    Lines out;
    MSG msg;
    while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
        // The casts to short restore the sign, as a drag can leave the client area and LOWORD
        // alone would turn -1 into 65535.
        const int x = static_cast<short>(LOWORD(msg.lParam)), y = static_cast<short>(HIWORD(msg.lParam));
        char text[64];
        switch (msg.message) {
        case WM_VSCROLL: snprintf(text, sizeof text, "vscroll %d", static_cast<int>(msg.wParam)); break;
        case WM_HSCROLL: snprintf(text, sizeof text, "hscroll %d", static_cast<int>(msg.wParam)); break;
        case WM_RBUTTONDOWN: snprintf(text, sizeof text, "rdown 0x%02X %d %d", static_cast<unsigned>(msg.wParam), x, y); break;
        case WM_MOUSEMOVE: snprintf(text, sizeof text, "move 0x%02X %d %d", static_cast<unsigned>(msg.wParam), x, y); break;
        case WM_RBUTTONUP: snprintf(text, sizeof text, "rup 0x%02X %d %d", static_cast<unsigned>(msg.wParam), x, y); break;
        // This continues the while loop, not the switch, so text is never used before it is
        // filled.
        default: continue;
        }
        out.push_back(text);
    }
    return out;
}

Lines Times(int n, const std::string& line) { return Lines(static_cast<size_t>(n), line); }

LRESULT CALLBACK Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The windows are real and receive real posted messages, but the point under the cursor is
// resolved from the places given to the UI recorder, so neither the mouse nor the screen layout
// matters.
class CursorWindows : public MotionFixture {
protected:
    void SetUp() override {
        // The tree and list classes must be registered before Child can create windows of them.
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Plain;
        wc.hInstance = GetModuleHandleW(nullptr);
        // A plain window under this class name plays the OpenGL window of the host. The class
        // outlives a test, so registering it again in the next one fails and changes nothing.
        wc.lpszClassName = L"OpenGL-Display";
        RegisterClassW(&wc);
        MotionFixture::SetUp();
        App().options.ScrollTreeViews = 1;
        // Both accumulators use steps of 80 and the manual clock, so the number of scroll messages
        // depends on the counts a test adds and not on real time.
        App().verticalSteps = CStepAccumulator(80, clock.Counter());
        App().horizontalSteps = CStepAccumulator(80, clock.Counter());
        tree = Child(L"SysTreeView32", 0);
        list = Child(L"SysListView32", 1);
        box = Child(L"ListBox", 2);
        button = Child(L"Button", 3);
        gl = Child(L"OpenGL-Display", 4);
        // This window has no parent or owner, and the tree inside it has the same class as the
        // host's tree. It shows that the class alone does not make a list one of the host's.
        foreign = CreateWindowExW(0, L"STATIC", L"another program", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
        foreignTree = CreateWindowExW(0, L"SysTreeView32", L"", WS_CHILD, 0, 0, 100, 100, foreign, nullptr, nullptr, nullptr);
        ui.PlaceWindow({1000, 0, 1100, 100}, foreignTree);
        // Drops the calls made during set-up, so a test sees only its own.
        host.Log().Take();
    }
    ~CursorWindows() override {
        // Destroying the popup also destroys the tree inside it.
        if (foreign) DestroyWindow(foreign);
    }
    // A child of the main window, 200 x 100, placed for WindowFromPoint at (100 * slot + 500, 500).
    HWND Child(const wchar_t* cls, int slot) {
        // The client area of 200 x 100 puts the centre at (100, 50), where the expected drags
        // start. The rectangle for the cursor lookup is separate: slot 1 gets x from 600 to 690.
        HWND w = CreateWindowExW(0, cls, L"", WS_CHILD, 0, 0, 200, 100, main, nullptr, nullptr, nullptr);
        EXPECT_NE(nullptr, w) << comkit::Utf8(cls);
        ui.PlaceWindow({100 * slot + 500, 500, 100 * slot + 590, 590}, w);
        return w;
    }
    // Points ten pixels inside the rectangle of the window: the list box in slot 2 gives (710,
    // 510). A window not in the list leads to the place of the foreign tree.
    void PointAt(HWND w) {
        for (HWND candidate : {tree, list, box, button, gl}) {
            if (candidate == w) {
                int slot = candidate == tree ? 0 : candidate == list ? 1 : candidate == box ? 2 : candidate == button ? 3 : 4;
                ui.cursor = {100 * slot + 510, 510};
                return;
            }
        }
        ui.cursor = {1010, 10};
    }

    ManualClock clock;
    HWND tree = nullptr, list = nullptr, box = nullptr, button = nullptr, gl = nullptr;
    HWND foreign = nullptr, foreignTree = nullptr;
};

TEST_F(CursorWindows, TheHostsListsScrollByTheDominantAxisAndTheElapsedTime) {
    struct Case {
        const char* what;
        // The axes are Tx, Ty, Tz, Rx, Ry, Rz, and those left out are zero. The codes 0 and 1 in
        // the expected lines are the standard line up or left and line down or right.
        int axes[6];
        Lines posted;
    } cases[] = {
        {"Tz towards the user scrolls up", {0, 0, -100}, Times(3, "vscroll 0")},
        {"Tz away scrolls down", {0, 0, 100}, Times(3, "vscroll 1")},
        {"Tx right", {100, 0, 0}, Times(3, "hscroll 1")},
        {"Tx left", {-100, 0, 50}, Times(3, "hscroll 0")},
        {"|Tx| equal to |Tz| scrolls vertically", {100, 0, -100}, Times(3, "vscroll 0")},
        {"Ty and rotations never scroll", {0, 30000, -100, 9000, 9000, 9000}, Times(3, "vscroll 0")},
        {"faster", {0, 0, -400}, Times(12, "vscroll 0")},
    };
    for (HWND control : {tree, list, box}) {
        PointAt(control);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Sample({0, 0, 0, 0, 0, 0});   // from rest
            // The clock has not moved since the zero sample, so all expected steps come from the
            // 100 counts added next. At 400 these give 0.1 * 25 * 400 = 1000, which holds twelve
            // steps of 80.
            Sample({c.axes[0], c.axes[1], c.axes[2], c.axes[3], c.axes[4], c.axes[5]});
            clock.now += 100;              // 0.1 s * 25 * 100 = 250: three steps of 80
            Sample({c.axes[0], c.axes[1], c.axes[2], c.axes[3], c.axes[4], c.axes[5]});
            // Reading also empties the queue, so the next case starts without leftovers.
            EXPECT_EQ(c.posted, Posted(control));
        }
    }
    EXPECT_TRUE(View().sets.empty()) << "every sample was consumed";
    EXPECT_TRUE(LinesOf("view.A").empty());
}

TEST_F(CursorWindows, ARotationOnlySampleOverAHostListIsConsumedWithoutScrolling) {
    PointAt(list);
    Sample({0, 0, 0, 2000, 0, 0});
    // A full second would be ample for steps if rotations counted; the sample still has to be kept
    // from the view.
    clock.now += 1000;
    Sample({0, 0, 0, 2000, 0, 0});
    EXPECT_TRUE(Posted(list).empty());
    EXPECT_TRUE(View().sets.empty());
    EXPECT_FALSE(ViewDynamicsOpen);
}

TEST_F(CursorWindows, OtherWindowsLeaveTheSampleToTheView) {
    // The first has a list class but lies outside the main window, the second lies inside it but
    // is no list. Each fails one of the two conditions.
    for (HWND w : {foreignTree, button}) {
        PointAt(w);
        // The recorded sets pile up over the loop, so the check compares with the count before the
        // sample.
        const size_t before = View().sets.size();
        const int16_t s[6] = {0, 0, -100, 0, 0, 0};
        // Here 0 means that the sample was not used for scrolling.
        EXPECT_EQ(0, App().ScrollListUnderCursor(s, false));
        Sample({0, 0, -100});
        EXPECT_EQ(before + 1, View().sets.size()) << "the view moves";
        EXPECT_TRUE(Posted(w).empty());
    }
    // No window under the cursor, or no cursor.
    ui.cursor = {3000, 3000};
    const int16_t s[6] = {0, 0, -100, 0, 0, 0};
    EXPECT_EQ(0, App().ScrollListUnderCursor(s, false));
    // Back over the tree, which would scroll, so that only the failing cursor read can explain the
    // 0.
    PointAt(tree);
    ui.cursorFails = true;
    EXPECT_EQ(0, App().ScrollListUnderCursor(s, false));
    ui.cursorFails = false;
    // A host that does not tell its main window holds no lists.
    host.App().Add(sehost::app::kMainWindow, comhost::Kind::Get, comhost::Raise(E_FAIL, L"no window"));
    EXPECT_EQ(0, App().ScrollListUnderCursor(s, false));
}

// The flags are the standard mouse key bits: 2 right button, 4 Shift, 8 Control. So 0x0E is a drag
// with both keys, 0x0A with Control and 0x06 with Shift, and the release lacks the 2. Tx, Ty, Rx
// and Ry move 0.08 pixels per count up to 400: 200 gives 16, 1000 gives 32.
TEST_F(CursorWindows, TheOpenGLWindowIsDraggedWithTheRightButtonByTheDominantAxis) {
    PointAt(gl);
    struct Case {
        const char* what;
        int axes[6];
        Lines posted;
    } cases[] = {
        {"Tx", {200, 0, 0}, {"rdown 0x0E 100 50", "move 0x0E 116 50", "rup 0x0C 116 50"}},
        {"Ty", {0, 200, 0}, {"rdown 0x0E 100 50", "move 0x0E 100 34", "rup 0x0C 100 34"}},
        {"Tz", {0, 0, 200}, {"rdown 0x0A 100 50", "move 0x0A 100 54", "rup 0x08 100 54"}},
        {"Tz truncated", {0, 0, -50}, {"rdown 0x0A 100 50", "move 0x0A 100 49", "rup 0x08 100 49"}},
        {"Rx", {0, 0, 0, -200, 0, 0}, {"rdown 0x06 100 50", "move 0x06 100 34", "rup 0x04 100 34"}},
        {"Ry beyond 400", {0, 0, 0, 0, 1000, 0}, {"rdown 0x06 100 50", "move 0x06 132 50", "rup 0x04 132 50"}},
        {"Tx beyond -400", {-32000, 0, 0}, {"rdown 0x0E 100 50", "move 0x0E 68 50", "rup 0x0C 68 50"}},
        {"Rz alone: Tx with 0", {0, 0, 0, 0, 0, 3000}, {"rdown 0x0E 100 50", "move 0x0E 100 50", "rup 0x0C 100 50"}},
        {"all zero", {0, 0, 0, 0, 0, 0}, {"rdown 0x0E 100 50", "move 0x0E 100 50", "rup 0x0C 100 50"}},
        {"a tie goes to the first", {100, 0, 0, -100, 0, 0}, {"rdown 0x0E 100 50", "move 0x0E 108 50", "rup 0x0C 108 50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int16_t s[6] = {static_cast<int16_t>(c.axes[0]), static_cast<int16_t>(c.axes[1]), static_cast<int16_t>(c.axes[2]),
                              static_cast<int16_t>(c.axes[3]), static_cast<int16_t>(c.axes[4]), static_cast<int16_t>(c.axes[5])};
        // For this method 0 means that the window was dragged and 1 that it was not, as the later
        // checks show.
        EXPECT_EQ(0, App().DragGLWindow(s));
        EXPECT_EQ(c.posted, Posted(gl));
    }
    // In an Assembly the drag is the whole sample; elsewhere the window is no concern.
    App().seDocumentType = sehost::kAssembly;
    // A single sample posts the whole press, move and release, so no button stays down between
    // samples.
    Sample({200, 0, 0});
    EXPECT_EQ(3u, Posted(gl).size());
    EXPECT_TRUE(View().sets.empty());
    App().seDocumentType = sehost::kPart;
    Sample({200, 0, 0});
    EXPECT_TRUE(Posted(gl).empty());
    EXPECT_EQ(1u, View().sets.size());
    // Another window under the cursor.
    PointAt(tree);
    // The tree belongs to the host but is not of the OpenGL class, so the answer is 1.
    const int16_t s[6] = {200, 0, 0, 0, 0, 0};
    EXPECT_EQ(1, App().DragGLWindow(s));
}

TEST_F(CursorWindows, AnOpenGLWindowOfAnotherProcessGetsNothing) {
    const wchar_t kTitle[] = L"vlnse foreign OpenGL window";
    tvt::Process other;
    ASSERT_TRUE(other.Start(tvt::Quote(tvt::TestDir() + L"\\seglwindow.exe") + L" " + tvt::Quote(kTitle)));
    HWND window = nullptr;
    // The other process needs time to create its window. The search goes by class and title among
    // top-level windows, so the fixture's own child of the same class is not found.
    ASSERT_TRUE(tvt::PumpUntil([&] { return (window = FindWindowW(L"OpenGL-Display", kTitle)) != nullptr; }, 10000));
    ui.PlaceWindow({2000, 0, 2100, 100}, window);
    ui.cursor = {2010, 10};
    const int16_t s[6] = {200, 0, 0, 0, 0, 0};
    EXPECT_EQ(1, App().DragGLWindow(s));
    App().seDocumentType = sehost::kAssembly;
    Sample({200, 0, 0});
    EXPECT_EQ(1u, View().sets.size()) << "the view moves instead";
    // Posted last, so any mouse message sent here earlier would reach the other window before it
    // closes.
    PostMessageW(window, WM_CLOSE, 0, 0);
    // The other program reports through its exit code. Starting at 99 keeps an unwritten value
    // from passing as 0.
    DWORD received = 99;
    ASSERT_TRUE(other.Wait(10000, &received));
    EXPECT_EQ(0u, received);
}

}  // namespace
