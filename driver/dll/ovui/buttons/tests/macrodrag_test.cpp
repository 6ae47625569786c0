// The emulated mouse drags of motion-map actions, seen at the input seam: the space-bar
// drag over a drawing host's document view and the left-button drag, with real windows
// of this process in front and under the cursor.
#include <string.h>
#include "dispatch_fixture.h"
#include "macroout.h"
#include "tlalloc.h"

using namespace ovt;

namespace {

std::vector<std::string> g_inputs;   // one line per input record, one group per call

UINT WINAPI RecordDragInput(UINT count, LPINPUT inputs, int size) {
    EXPECT_EQ(sizeof(INPUT), (size_t)size);
    std::string call;
    for (UINT i = 0; i < count; ++i) {
        const INPUT& in = inputs[i];
        if (!call.empty()) call += ", ";
        if (in.type == INPUT_KEYBOARD) {
            call += "key " + std::to_string(in.ki.wVk) + "/" + std::to_string(in.ki.wScan) +
                    ((in.ki.dwFlags & KEYEVENTF_KEYUP) ? " up" : " down");
            EXPECT_EQ(0u, in.ki.time);
        } else if (in.type == INPUT_MOUSE && in.mi.dwFlags == MOUSEEVENTF_MOVE) {
            call += "move " + std::to_string(in.mi.dx) + " " + std::to_string(in.mi.dy);
        } else if (in.type == INPUT_MOUSE && in.mi.dwFlags == MOUSEEVENTF_LEFTDOWN) {
            call += "left down";
        } else if (in.type == INPUT_MOUSE && in.mi.dwFlags == MOUSEEVENTF_LEFTUP) {
            call += "left up";
        } else {
            call += "other";
        }
    }
    g_inputs.push_back(call);
    return count;
}

HWND Window(const wchar_t* cls, HWND parent, int x, int y, int w, int h) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
    DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
    return CreateWindowExW(0, cls, cls, style, x, y, w, h, parent, nullptr, wc.hInstance, nullptr);
}

class MouseDrags : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        g_inputs.clear();
        OvSetSendInput(RecordDragInput);
        const int numbers[8] = {2001, 2002, 2003, 2004, 2021, 2022, 2023, 2024};
        C()->analogFunctionCount = 8;
        C()->analogFunctions = static_cast<TlAnalogFunction*>(TlAlloc(8 * sizeof(TlAnalogFunction)));
        for (int i = 0; i < 8; ++i) C()->analogFunctions[i].number = numbers[i];
        // A drawing host in front: frame, MDI client, document, and its view with the focus.
        host = Window(L"Photoshop", nullptr, 100, 100, 400, 300);
        HWND mdi = Window(L"MDIClient", host, 0, 0, 400, 300);
        HWND doc = Window(L"PSDocC", mdi, 0, 0, 400, 300);
        view = Window(L"PSViewC", doc, 0, 0, 400, 300);
        ASSERT_TRUE(host && view);
        ASSERT_TRUE(InFront());
    }
    // The host in front with its view focused and the cursor over it. The foreground and
    // the cursor are shared with the other test programs of the prefix, so a phase that
    // needs them sets them again first.
    bool InFront() {
        SetForegroundWindow(host);
        SetFocus(view);
        return SetCursorPos(300, 250) != 0;
    }
    void TearDown() override {
        // Drags keep their state for the life of the layer: end any the test began.
        ZiHvtEvent zero = {};
        zero.type = ZI_EVENT_ZERO;
        Analog(4, 0.0f, &zero);
        if (host) DestroyWindow(host);
        DispatchTest::TearDown();
    }
    // Analog entry `index` (0..3 space drag right, left, up, down; 4..7 the same for the
    // left-button drag) at deflection x; v = x * 20 beyond the 10 % threshold.
    void Analog(int index, float x, const ZiHvtEvent* event = nullptr) {
        TlMotionMap m = {};
        m.type = TL_ANALOG_FUNCTION;
        m.index = index;
        m.action = 4;
        m.rangeLow = 10;
        m.rangeHigh = 100;
        m.repeatRate = 20;
        ZiHvtEvent motion = {};
        motion.type = ZI_EVENT_MOTION;
        app->Buttons().SendMotionMacroEvent(&m, x, event ? event : &motion);
    }
    POINT Cursor() {
        POINT p = {};
        GetCursorPos(&p);
        return p;
    }
    HWND host = nullptr, view = nullptr;
};

}  // namespace

TEST_F(MouseDrags, SpaceDragPressesMovesAndReleasesForEachPairOverTheDocumentView) {
    if (GetForegroundWindow() != host || WindowFromPoint(POINT{300, 250}) != view)
        GTEST_SKIP() << "no foreground window or cursor position in this environment";
    Analog(0, 0.5f);   // horizontal +10: half a pair
    EXPECT_TRUE(g_inputs.empty());
    Analog(3, 0.25f);  // vertical -5 completes it: dy is the negated vertical value
    EXPECT_EQ((std::vector<std::string>{"key 32/57 down, left down", "move 10 5", "left up, key 32/57 up"}), g_inputs);
    EXPECT_EQ(300, Cursor().x);
    EXPECT_EQ(250, Cursor().y);
    // Two values of one direction in a row make a pair as well; below the threshold
    // the value is 0.
    g_inputs.clear();
    ASSERT_TRUE(InFront());
    Analog(1, 0.5f);
    Analog(1, 0.05f);
    EXPECT_EQ((std::vector<std::string>{"key 32/57 down, left down", "move 0 0", "left up, key 32/57 up"}), g_inputs);
}

TEST_F(MouseDrags, SpaceDragDoesNothingOutsideTheHostsDocument) {
    if (GetForegroundWindow() != host) GTEST_SKIP() << "no foreground window in this environment";
    // The cursor beside the document view: the pair is used up, nothing pressed.
    ASSERT_TRUE(SetCursorPos(20, 20));
    Analog(0, 0.5f);
    Analog(2, 0.5f);
    EXPECT_TRUE(g_inputs.empty());
    // The focus on the host's frame instead of the view.
    ASSERT_TRUE(SetCursorPos(300, 250));
    SetFocus(host);
    Analog(0, 0.5f);
    Analog(2, 0.5f);
    EXPECT_TRUE(g_inputs.empty());
    // Another application's window in front.
    HWND other = Window(L"SomeEditor", nullptr, 100, 100, 400, 300);
    SetForegroundWindow(other);
    Analog(0, 0.5f);
    Analog(2, 0.5f);
    DestroyWindow(other);
    EXPECT_TRUE(g_inputs.empty());
    bool logged = false;
    for (const std::wstring& l : g_logLines) logged = logged || l.find(L"Unsupported application class: SomeEditor") != std::wstring::npos;
    EXPECT_TRUE(logged);
}

TEST_F(MouseDrags, LeftDragHoldsTheButtonUntilRestOrTheScreenEdge) {
    if (!GetForegroundWindow()) GTEST_SKIP() << "no foreground window in this environment";
    Analog(4, 0.5f);
    Analog(6, 1.0f);
    Analog(5, 0.25f);
    Analog(7, 0.5f);
    EXPECT_EQ((std::vector<std::string>{"left down", "move 10 -20", "move -5 10"}), g_inputs);
    // The device at rest releases the button and puts the cursor back.
    ZiHvtEvent zero = {};
    zero.type = ZI_EVENT_ZERO;
    ASSERT_TRUE(SetCursorPos(310, 260));
    Analog(4, 0.0f, &zero);
    EXPECT_EQ("left up", g_inputs.back());
    EXPECT_EQ(300, Cursor().x);
    EXPECT_EQ(250, Cursor().y);
    // The cursor on the first column of the screen ends the drag after the move.
    g_inputs.clear();
    ASSERT_TRUE(SetCursorPos(0, 250));
    Analog(4, 0.5f);
    Analog(6, 0.5f);
    EXPECT_EQ((std::vector<std::string>{"left down", "move 10 -10", "left up"}), g_inputs);
    EXPECT_EQ(0, Cursor().x);
    // A new drag starts with the button pressed again.
    g_inputs.clear();
    ASSERT_TRUE(SetCursorPos(300, 250));
    Analog(4, 0.5f);
    Analog(6, 0.5f);
    EXPECT_EQ((std::vector<std::string>{"left down", "move 10 -10"}), g_inputs);
}
