// The adapter base with the system's input, against windows of kofapps in front: an
// adapter built on it drives its members through its worker, as the adapters do; a key
// reaches the focused window; an autoscroll runs with the real cursor and capture; the
// cursor keys bring the pan focus to the front.
#include <gtest/gtest.h>
#include <mutex>
#include "basetest.h"
#include "kofrun.h"

namespace {

using koftest::Apps;
using koftest::Has;
using koftest::TestPlugin;

const char kWindows[] =
    "window Frame KofFrame - 0 0 800 600\n"
    "window Doc KofDoc Frame 10 10 300 300 style=0x300000\n"
    "window View KofView Frame 320 10 400 400 autoscroll=click\n"
    "window Other KofOther - 100 650 300 100\n"
    "front Frame\n";

// An adapter of its own: "Lines" scrolls the window under the cursor line by line (Ty),
// "Escape" runs on a press of any button. Its callbacks note what they did.
class LineAdapter;
LineAdapter* g_adapter = nullptr;
std::mutex g_lock;
struct Done {
    std::string function;
    int type;
    HWND panFocus;
};
std::vector<Done> g_done;

void Note(const char* function, const CKof_Event& e);
void Lines(const CKof_Event& e);
void Escape(const CKof_Event& e);

CKof_PluginFunction g_functions[] = {
    CKof_PluginFunction(L"Lines", 1, &Lines, 10),
    CKof_PluginFunction(L"Escape", 0, &Escape, 49),
};
const int kTy[6] = {1, 0, 0, 0, 0, 0}, kPositive[6] = {1, 1, 1, 1, 1, 1};
CKof_FunctionSetup g_motion[] = {CKof_FunctionSetup(L"Lines", KOF_EVENT_MOTION, 1, kTy, kPositive, 0)};
CKof_FunctionSetup g_buttons[] = {CKof_FunctionSetup(L"Escape", KOF_EVENT_BUTTON, -2, KOF_BUTTON_PRESS)};

class LineAdapter : public CKof_Plugin {
public:
    LineAdapter()
    {
        setName(L"Kof_Lines");
        setFunctions(g_functions, sizeof g_functions);
        initDefaultConfiguration(g_motion, sizeof g_motion);
        initButtonConfiguration(g_buttons, sizeof g_buttons);
        init();
    }
    int match(HWND) override { return 10; }
    int init() override
    {
        CKof_Plugin::init();
        setDefaultConfiguration();
        return 1;
    }
};

void Note(const char* function, const CKof_Event& e)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_done.push_back({function, e.getEventType(), g_adapter->getPanFocus().m_hWnd});
}

void Lines(const CKof_Event& e)
{
    if (g_adapter == nullptr)
        return;
    g_adapter->ILineUpDown(e);
    Note("Lines", e);
}

void Escape(const CKof_Event& e)
{
    if (g_adapter == nullptr)
        return;
    g_adapter->escape(e);
    Note("Escape", e);
}

// Waits until a callback noted the function with the event type; what it noted then.
bool WaitDone(const std::string& function, int type, Done* found)
{
    for (int waited = 0; waited < 5000; waited += 10) {
        {
            std::lock_guard<std::mutex> hold(g_lock);
            for (const Done& d : g_done)
                if (d.function == function && d.type == type) {
                    *found = d;
                    return true;
                }
        }
        Sleep(10);
    }
    return false;
}

RECT ClientOnScreen(HWND window)
{
    RECT r = {};
    GetClientRect(window, &r);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

POINT Cursor()
{
    POINT p = {};
    GetCursorPos(&p);
    return p;
}

class KofSystemInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(apps.Ready());
        // Another test program may have had the front in between.
        for (int i = 0; i < 50 && GetForegroundWindow() != apps["Frame"]; ++i) {
            SetForegroundWindow(apps["Frame"]);
            Sleep(20);
        }
        ASSERT_EQ(apps["Frame"], GetForegroundWindow());
    }
    Apps apps{kWindows};
};

TEST_F(KofSystemInput, AnAdapterDrivesTheBaseThroughItsWorker)
{
    g_done.clear();
    g_adapter = new LineAdapter;
    POINT doc = apps.Centre("Doc");
    SetCursorPos(doc.x, doc.y);
    CKof_Event push(0, 400, 0, 0, 0, 0, -1, 0);
    g_adapter->sendevent(push);
    EXPECT_TRUE(Has(apps.WaitLog("Doc vscroll 1 0 0"), "Doc vscroll 1 0 0"));
    Done done = {};
    ASSERT_TRUE(WaitDone("Lines", KOF_EVENT_MOTION, &done));
    EXPECT_EQ(apps["Doc"], done.panFocus);
    // At rest the running function gets a zero event, which lets the pan focus go.
    CKof_Event rest;
    g_adapter->sendevent(rest);
    ASSERT_TRUE(WaitDone("Lines", KOF_EVENT_NONE, &done));
    EXPECT_EQ(nullptr, done.panFocus);
    // A button runs Escape once, into the focused window.
    CKof_Event press(0, 0, 0, 0, 0, 0, 4, 1);
    g_adapter->sendevent(press);
    ASSERT_TRUE(WaitDone("Escape", KOF_EVENT_BUTTON, &done));
    EXPECT_TRUE(Has(apps.WaitLog("Frame keyup 27"), "Frame keydown 27"));
    ASSERT_TRUE(g_adapter->stop());
    LineAdapter* adapter = g_adapter;
    g_adapter = nullptr;
    delete adapter;
}

TEST_F(KofSystemInput, APageKeyReachesTheFocusedWindow)
{
    TestPlugin plugin;
    plugin.pageDown(CKof_Event(0, 0, 0, 0, 0, 0, 1, 1));
    auto log = apps.WaitLog("Frame keyup 34");
    EXPECT_TRUE(Has(log, "Frame keydown 34"));
    EXPECT_TRUE(Has(log, "Frame keyup 34"));
}

TEST_F(KofSystemInput, AnAutoscrollRunsWithTheRealCursorAndCapture)
{
    HWND view = apps["View"];
    RECT r = ClientOnScreen(view);
    POINT origin = {r.right - 100, r.top + 200};
    SetCursorPos(700, 500);
    POINT saved = Cursor();
    TestPlugin plugin;
    plugin.setPanFocus(CKofWindow(view));
    plugin.autoScroll(CKof_Event(52, 40, 0, 0, 0, 0, -1, 0));  // (50, 38) after the dead band
    EXPECT_TRUE(Has(apps.WaitLog("View capture"), "View capture"));
    EXPECT_EQ(view, plugin.Attached());
    EXPECT_EQ(origin.x, plugin.Origin().x);
    EXPECT_EQ(origin.y, plugin.Origin().y);
    POINT now = Cursor();
    EXPECT_EQ(origin.x + 50, now.x);
    EXPECT_EQ(origin.y + 38, now.y);
    plugin.autoScroll(CKof_Event(-2000, 0, 0, 0, 0, 0, -1, 0));
    EXPECT_EQ(r.left, Cursor().x);  // held inside the window
    plugin.autoScroll(CKof_Event());
    EXPECT_TRUE(Has(apps.WaitLog("View release"), "View release"));
    EXPECT_EQ(nullptr, plugin.Attached());
    now = Cursor();
    EXPECT_NEAR(saved.x, now.x, 1);
    EXPECT_NEAR(saved.y, now.y, 1);
}

TEST_F(KofSystemInput, TheCursorKeysBringThePanFocusToTheFront)
{
    uirecord::UiRecorder recorder;  // the keys themselves go nowhere
    TestPlugin plugin;
    plugin.setPanFocus(CKofWindow(apps["Other"]));
    CKof_Event push(400, 0, 0, 0, 0, 0, -1, 0);
    // The first step is due after half a period of trigger 3 (nine events at 400).
    for (int i = 0; i < 8; ++i)
        plugin.cursorUpDown(push);
    EXPECT_EQ(0u, recorder.Inputs().size());
    EXPECT_EQ(apps["Frame"], GetForegroundWindow());
    plugin.cursorUpDown(push);
    EXPECT_TRUE(koftest::WaitForeground(apps["Other"]));
    ASSERT_EQ(2u, recorder.Inputs().size());
    EXPECT_EQ(WORD(VK_DOWN), recorder.Inputs()[0].inputs[0].ki.wVk);
    EXPECT_EQ(DWORD(KEYEVENTF_KEYUP), recorder.Inputs()[1].inputs[0].ki.dwFlags);
    // The other way, after a reset: Up; left and right by the other axis.
    plugin.cursor(CKof_Event());
    for (int i = 0; i < 9; ++i)
        plugin.cursor(CKof_Event(0, -400, 0, 0, 0, 0, -1, 0));
    ASSERT_EQ(4u, recorder.Inputs().size());
    EXPECT_EQ(WORD(VK_UP), recorder.Inputs()[2].inputs[0].ki.wVk);
    for (int i = 0; i < 9; ++i)
        plugin.cursorLeftRight(CKof_Event(-400, 0, 0, 0, 0, 0, -1, 0));
    ASSERT_EQ(6u, recorder.Inputs().size());
    EXPECT_EQ(WORD(VK_LEFT), recorder.Inputs()[4].inputs[0].ki.wVk);
}

}  // namespace
