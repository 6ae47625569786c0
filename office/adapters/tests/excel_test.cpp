// The Excel adapter against fake Excel instances in kofapps: the instance of the
// foreground window (through a workbook's file moniker when it is not the first
// registered), rows per gate step, zoom steps, paging, and Ctrl+Enter with a retry while
// a cell is being edited.
#include <gtest/gtest.h>
#include "adaptertest.h"
#include "excelplugin.h"
#include "kofadapters/kofautomation.h"
#include "uirecorder.h"

namespace {

using kofadtest::Logged;
using kofadtest::Motion;
using koftest::Apps;

// x1 belongs to Book1 and is registered first; Script adds x2 for Book2 after it. A plain lookup
// of the running application therefore finds x1, and reaching x2 takes the search under test.
const char kWindows[] =
    "window Book1 XLMAIN - 40 40 400 300 activation\n"
    "window Sheet1 EXCEL7 Book1 10 10 200 200\n"
    "window Book2 XLMAIN - 460 40 400 300 activation\n"
    "window Sheet2 EXCEL7 Book2 10 10 200 200\n"
    "window Cell2 EXCEL6 Book2 220 10 100 20\n"
    "window Dialog KofXlDialog - 300 400 200 100\n"
    "window Note KofNote - 600 400 100 100\n"
    "automation excel x1 Book1 active\n";

// The second argument adds options to x2's line, and the third names the window to bring to the
// front.
std::string Script(const std::string& second, const std::string& front)
{
    return std::string(kWindows) + "automation excel x2 Book2 workbook C:\\kofbooks\\book2.xls " + second + "\n" +
           "front " + front + "\n";
}

// Reads the handle as a 32-bit number; the tests cut the HWND to the same width before comparing,
// which loses nothing because window handles have only 32 significant bits.
LONG HandleOf(IDispatch* app) { return KofDisp(app).Long(L"Hwnd"); }

// The default arguments give the usual case, with Book2 in front and a plain x2; the derived
// fixtures change only the script. The recorder is declared before the plug-in, so it is in place
// for the plug-in's whole life.
class KofExcel : public ::testing::Test {
protected:
    explicit KofExcel(const std::string& second = "", const std::string& front = "Book2") : apps(Script(second, front)), front_(front) {}
    void SetUp() override
    {
        ASSERT_TRUE(apps.Ready());
        ASSERT_TRUE(kofadtest::WaitFront(apps[front_]));
    }
    comkit::ComPtr<IDispatch> Window(IDispatch* app) { return KofDisp(app).Object(L"ActiveWindow"); }
    Apps apps;
    std::string front_;
    uirecord::UiRecorder recorder;
    CKof_ExcelPlugin plugin;
};

// Puts the keyboard focus in Book2's cell editor before each test, on top of the base fixture's
// wait for the front window.
class KofExcelEditing : public KofExcel {
protected:
    KofExcelEditing() : KofExcel("edits 1") {}
    void SetUp() override
    {
        KofExcel::SetUp();
        SetFocusOnCell();
    }
    void SetFocusOnCell()
    {
        // The cell editor has the keyboard focus in the foreground window.
        DWORD thread = GetWindowThreadProcessId(apps["Book2"], nullptr);
        GUITHREADINFO gui = {};
        // GetGUIThreadInfo fails unless the size is filled in first.
        gui.cbSize = sizeof gui;
        DWORD start = GetTickCount();
        // The focus is compared only after the query has succeeded. The loop ends as soon as the
        // editor has the focus, or after 3 seconds without reporting a failure, so a missed focus
        // shows up only in the test's own checks.
        while (GetTickCount() - start < 3000 && (!GetGUIThreadInfo(thread, &gui) || gui.hwndFocus != apps["Cell2"])) {
            // WM_NULL does nothing in the window but gives its thread a message to process.
            PostMessageW(apps["Cell2"], WM_NULL, 0, 0);
            // The editor belongs to another process, so the input queues are joined around
            // SetFocus.
            AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
            SetFocus(apps["Cell2"]);
            AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
            Sleep(20);
        }
    }
};

class KofExcelDialog : public KofExcel {
protected:
    KofExcelDialog() : KofExcel("", "Dialog") {}
};

class KofExcelCaption : public KofExcel {
protected:
    KofExcelCaption() : KofExcel("nohwnd") {}
};

// The rows do not grow evenly: 199 still gives 2, while 200 gives 4. The sign gives the direction,
// and 0 counts as one row forward.
TEST(KofExcelRows, OneGateStepScrollsByTheValue)
{
    struct Case {
        int value, rows;
    } cases[] = {{350, 5}, {60, 1}, {-150, -2}, {0, 1}, {-60, -1}, {199, 2}, {200, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(c.rows, KofExcelRows(c.value)) << c.value;
}

TEST_F(KofExcel, TheForegroundInstanceIsFoundThroughItsWorkbook)
{
    comkit::ComPtr<IDispatch> app;
    ASSERT_EQ(S_OK, plugin.findApplication(&app));
    EXPECT_EQ((LONG)(UINT_PTR)apps["Book2"], HandleOf(app.Get()));
    // x1 answers with Book1's handle, which is not the foreground window, so the search must go on
    // to x2 through its workbook.
    EXPECT_TRUE(Logged(apps, "x1.app.get 0x00000002")) << "the first instance is asked first";
    EXPECT_TRUE(Logged(apps, "x2.book.get 0x00000001"));
    EXPECT_EQ(20, plugin.match(apps["Sheet2"]));
    EXPECT_EQ(10, plugin.match(apps["Book2"]));
    EXPECT_EQ(0, plugin.match(apps["Note"]));
    // Gives a late activation time to reach the log; neither finding the application nor matching
    // its windows may activate Book2.
    Sleep(100);
    EXPECT_TRUE(kofadtest::LinesFrom(apps, 0, "Book2 activateapp").empty());
}

// The dialog belongs to neither workbook, so no instance matches the foreground window and the
// first registered one is the answer.
TEST_F(KofExcelDialog, ADialogInFrontUsesTheFirstInstance)
{
    comkit::ComPtr<IDispatch> app;
    ASSERT_EQ(S_OK, plugin.findApplication(&app));
    EXPECT_EQ((LONG)(UINT_PTR)apps["Book1"], HandleOf(app.Get()));
}

// With no handle to compare, the search has to read x2's caption, which is the same as the name of
// the foreground window.
TEST_F(KofExcelCaption, AnInstanceWithoutItsHandleIsFoundByItsCaption)
{
    comkit::ComPtr<IDispatch> app;
    ASSERT_EQ(S_OK, plugin.findApplication(&app));
    std::wstring caption;
    KofDisp(app).Get(L"Caption").ToString(&caption);
    EXPECT_EQ(L"Book2", caption);
    EXPECT_TRUE(Logged(apps, "x2.app.get 0x00000003"));
}

TEST_F(KofExcel, RowsAndColumnsGoToTheActivePane)
{
    // Rows go in the first argument, negative for up, and columns in the third. The column case
    // sends 700, which is halved to 350 and so gives 5, the same as 350 does for rows.
    struct Case {
        int value;
        bool vertical;
        const char* line;
    } cases[] = {
        {350, true, "x2.pane.call 0x00000224(I4 5, missing, missing, missing)"},
        {-150, true, "x2.pane.call 0x00000224(I4 -2, missing, missing, missing)"},
        {700, false, "x2.pane.call 0x00000224(I4 0, I4 0, I4 5, missing)"},  // a halved length
    };
    for (const Case& c : cases) {
        size_t seen = apps.Log().size();
        // The gate lets only some motions through, so each case repeats its motion until the
        // expected call is logged, up to 200 times.
        for (int i = 0; i < 200 && !Logged(apps, c.line, seen, 5); ++i)
            c.vertical ? plugin.lineUpDown(Motion(c.value)) : plugin.lineLeftRight(Motion(c.value));
        EXPECT_TRUE(Logged(apps, c.line, seen)) << c.line;
    }
    size_t seen = apps.Log().size();
    plugin.lineUpDown(CKof_Event());  // at rest the screen updates again
    EXPECT_TRUE(Logged(apps, "x2.app.put 0x00000004 = BOOL true", seen));
}

TEST_F(KofExcel, ZoomStepsStayWithinTheLimits)
{
    comkit::ComPtr<IDispatch> app;
    ASSERT_EQ(S_OK, plugin.findApplication(&app));
    // A value of 350 changes the zoom by 7 percent: 400 loses 28 and 100 gains 7 for -350. The
    // change is at least 1, so 100 with a value of 1 becomes 99. At 10 and at 400 a step further
    // outward writes nothing.
    struct Case {
        int zoom, value;
        const char* written;  // null: nothing
    } cases[] = {
        {400, 350, "372"}, {15, 350, "14"}, {10, 350, nullptr}, {100, 1, "99"}, {400, -350, nullptr}, {100, -350, "107"},
    };
    for (const Case& c : cases) {
        // The starting zoom is written before the log index is taken, so this write is not counted
        // among the plug-in's own.
        KofDisp(Window(app.Get())).Put(0x297, c.zoom);
        size_t seen = apps.Log().size();
        EXPECT_EQ(S_OK, plugin.zoomJob(c.value));
        auto puts = kofadtest::LinesFrom(apps, seen, "x2.window.put");
        if (c.written == nullptr)
            EXPECT_TRUE(puts.empty()) << c.zoom << " " << c.value;
        else
            EXPECT_EQ(std::vector<std::string>{std::string("x2.window.put 0x00000297 = I4 ") + c.written}, puts)
                << c.zoom << " " << c.value;
    }
}

TEST_F(KofExcel, PagesRightAndLeftOnPressesOnly)
{
    size_t seen = apps.Log().size();
    plugin.pageRight(kofadtest::Press(2));
    plugin.pageLeft(kofadtest::Press(4));
    plugin.pageLeft(CKof_Event(0, 0, 0, 0, 0, 0, 4, 0));  // a release
    plugin.pageLeft(CKof_Event());                        // a zero event
    // Waits so that a call wrongly caused by the release or the zero event would be in the log;
    // the exact comparison below allows only the two presses, in order.
    Sleep(100);
    EXPECT_EQ((std::vector<std::string>{"x2.window.call 0x00000223(I4 0, I4 0, I4 1, missing)",
                                        "x2.window.call 0x00000223(I4 0, I4 0, I4 -1, missing)"}),
              kofadtest::LinesFrom(apps, seen, "x2.window.call"));
}

TEST_F(KofExcelEditing, AnEditedCellIsCommittedAndTheZoomRetried)
{
    size_t seen = apps.Log().size();
    EXPECT_EQ(S_OK, plugin.zoomJob(350));
    // The one logged write is the step from 100 down to 93, so the retry must not apply the zoom
    // twice.
    EXPECT_EQ(std::vector<std::string>{"x2.window.put 0x00000297 = I4 93"}, kofadtest::LinesFrom(apps, seen, "x2.window.put"));
    // The keys must come in a single batch, which keeps other input from falling between Ctrl and
    // Enter.
    ASSERT_EQ(1u, recorder.Inputs().size());
    std::vector<std::string> keys;
    for (const INPUT& input : recorder.Inputs()[0].inputs) {
        // Each key must carry the scan code that belongs to its virtual key, not just the virtual
        // key.
        EXPECT_EQ((WORD)MapVirtualKeyW(input.ki.wVk, 0), input.ki.wScan);
        keys.push_back(std::to_string(input.ki.wVk) + ((input.ki.dwFlags & KEYEVENTF_KEYUP) ? " up" : " down"));
    }
    EXPECT_EQ((std::vector<std::string>{"17 down", "13 down", "13 up", "17 up"}), keys) << "Ctrl+Enter";
}

}  // namespace
