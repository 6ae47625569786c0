// The Outlook adapter against a fake Outlook in kofapps: the choice of a way to move for
// each class of pan-focus window in the four scrolling functions, the date picker's and
// the grid's keystrokes with the user's modifiers, the item buttons and the calendar's
// view steps through automation, and the activation pair without a running Outlook.
#include <gtest/gtest.h>
#include "adaptertest.h"
#include "outlookplugin.h"
#include "uirecorder.h"

namespace {

using kofadtest::LinesFrom;
using kofadtest::Logged;
using kofadtest::Motion;
using koftest::Apps;

// Every test puts the cursor or the focus on one of these windows, calls a plug-in function and
// sorts what follows: a scroll message or automation call in the log of the fake Outlook, or a
// click or keystroke in the recorder. DatePicker, Folder and the frame share a class name, so the
// plug-in has to tell them apart by their place; DatePicker alone has an AfxWndA parent. The
// automation line added to the script decides whether Outlook is running, whether an item is open
// and which calendar view is pressed, and the derived fixtures exist to change it.
const char kWindows[] =
    "window Ol rctrl_renwnd32 - 20 20 900 560 activation\n"
    "window Afx AfxWndA Ol 10 10 200 150\n"
    "window DatePicker rctrl_renwnd32 Afx 0 0 200 150\n"
    "window Afx2 AfxWndA Ol 220 10 100 150\n"
    "window Folder rctrl_renwnd32 Ol 330 10 150 150 style=0x300000\n"
    "window Grid SUPERGRID Ol 490 10 200 150 style=0x300000\n"
    "window Tree !SysTreeView32 Ol 700 10 150 150 style=0x300000\n"
    "window List !SysListView32 Ol 10 200 150 150 style=0x300000\n"
    "window Page Internet+Explorer_Server Ol 170 200 150 150 style=0x300000\n"
    "window Rich !RichEdit20A Ol 330 200 150 150 style=0x300000\n"
    "window Pane KofPane Ol 490 200 150 150 style=0x300000\n"
    "window Other KofOther - 20 620 200 100\n"
    "front Ol\n";

// The windows created with both scroll bar styles, 0x300000. Script gives each a range in both
// directions, at position 50 of 100 so that there is room either way.
const char* const kScrollable[] = {"Folder", "Grid", "Tree", "List", "Page", "Rich", "Pane"};

std::string Script(const std::string& automation)
{
    std::string script = kWindows;
    for (const char* id : kScrollable)
        script += std::string("range ") + id + " vert 0 100 10 50\nrange " + id + " horz 0 100 10 50\n";
    return script + automation;
}

// A pointer to member lets the table of cases name the four scrolling functions.
typedef void (CKof_OutlookPlugin::*Wrapper)(const CKof_Event&);

// The virtual keys of the input calls from index first on, "+" for a press and "-" for a
// release: "+18 +40 -40 -18".
std::string Keys(const std::vector<uirecord::InputCall>& calls, size_t first)
{
    // Mouse records are skipped. Codes are decimal: 17 is Ctrl, 18 Alt, and 37 to 40 are Left, Up,
    // Right and Down.
    std::string keys;
    for (size_t i = first; i < calls.size(); ++i)
        for (const INPUT& input : calls[i].inputs)
            if (input.type == INPUT_KEYBOARD)
                keys += (keys.empty() ? "" : " ") + std::string(input.ki.dwFlags & KEYEVENTF_KEYUP ? "-" : "+") +
                        std::to_string(input.ki.wVk);
    return keys;
}

class KofOutlook : public ::testing::Test {
protected:
    explicit KofOutlook(const std::string& automation = "automation outlook view 2 pressed 1095\n")
        : apps(Script(automation))
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(apps.Ready());
        ASSERT_TRUE(kofadtest::WaitFront(apps["Ol"]));
    }
    // What the wrapper does with the cursor over the window: "lines" (a scroll message
    // to it), "middle" (a middle click), the keys of its first keystroke step, or
    // "nothing"; the wrapper then gets a zero event.
    std::string Drive(Wrapper wrapper, const char* id, int value = 300)
    {
        recorder.cursor = apps.Centre(id);
        // Both marks are taken before the first event, so traces of earlier cases do not count.
        size_t inputs = recorder.Inputs().size(), seen = apps.Log().size();
        std::string result = "nothing";
        // The functions may hold an event back, so it is repeated until something shows. "nothing"
        // therefore means a hundred events without any effect.
        for (int i = 0; i < 100 && result == "nothing"; ++i) {
            (plugin.*wrapper)(Motion(value));
            if (recorder.Inputs().size() > inputs) {
                const INPUT& first = recorder.Inputs()[inputs].inputs[0];
                // Only the first record decides between click and keys. The loop ends with the
                // event that caused it, so the keys are those of one step.
                result = first.type == INPUT_MOUSE && (first.mi.dwFlags & MOUSEEVENTF_MIDDLEDOWN)
                             ? "middle"
                             : Keys(recorder.Inputs(), inputs);
            } else if (!LinesFrom(apps, seen, std::string(id) + " vscroll").empty() ||
                       !LinesFrom(apps, seen, std::string(id) + " hscroll").empty()) {
                result = "lines";
            } else {
                Sleep(2);
            }
        }
        (plugin.*wrapper)(CKof_Event());
        return result;
    }
    Apps apps;
    uirecord::UiRecorder recorder;
    CKof_OutlookPlugin plugin;
};

// An empty automation line leaves no Outlook object to be found.
class KofOutlookAbsent : public KofOutlook {
protected:
    KofOutlookAbsent() : KofOutlook("") {}
};

class KofOutlookInspector : public KofOutlook {
protected:
    KofOutlookInspector() : KofOutlook("automation outlook inspector view 1\n") {}
};

TEST_F(KofOutlook, MatchesItsWindowsWithoutWakingARunningOutlook)
{
    for (const char* id : {"Ol", "DatePicker", "Grid", "Pane"})
        EXPECT_EQ(10, plugin.match(apps[id])) << id;
    EXPECT_EQ(0, plugin.match(apps["Other"]));
    EXPECT_TRUE(LinesFrom(apps, 0, "Ol activateapp").empty());
}

TEST_F(KofOutlookAbsent, WithoutARunningOutlookTheWindowIsWoken)
{
    EXPECT_EQ(10, plugin.match(apps["Grid"]));
    // Waits for the second message first, because the comparison below reads the log as it stands
    // and needs both lines. The order matters: deactivation, then activation.
    EXPECT_TRUE(Logged(apps, "Ol activateapp 1 0"));
    EXPECT_EQ((std::vector<std::string>{"Ol activateapp 0 thread", "Ol activateapp 1 0"}),
              LinesFrom(apps, 0, "Ol activateapp"));
}

// Each case is a window, a function and the expected way. The same window can differ between
// functions: List ignores the autoscroll ones but scrolls by lines, and Page turns from a middle
// click to lines. Folder and DatePicker have one class and still part ways. The push is positive
// throughout, hence Down and Right.
TEST_F(KofOutlook, EachClassOfWindowHasItsWayToMove)
{
    const Wrapper autoH = &CKof_OutlookPlugin::IAutoScrollLeftRight, autoV = &CKof_OutlookPlugin::IAutoScrollUpDown,
                  lineH = &CKof_OutlookPlugin::IScrollLeftRight, lineV = &CKof_OutlookPlugin::IScrollUpDown;
    const std::string altDown = "+18 +40 -40 -18", right = "+39 -39";
    struct Case {
        const char* id;
        Wrapper wrapper;
        const char* name;
        std::string expected;
    } cases[] = {
        {"DatePicker", autoV, "autoV", altDown}, {"DatePicker", lineV, "lineV", altDown},
        {"DatePicker", autoH, "autoH", right},   {"DatePicker", lineH, "lineH", right},
        {"Afx2", autoH, "autoH", right},         {"Afx2", lineH, "lineH", right},
        {"Folder", autoV, "autoV", "lines"},     {"Folder", autoH, "autoH", "lines"},
        {"Folder", lineV, "lineV", "lines"},     {"Grid", autoV, "autoV", "lines"},
        {"Grid", autoH, "autoH", "lines"},       {"Grid", lineH, "lineH", "lines"},
        {"Tree", autoV, "autoV", "lines"},       {"Tree", autoH, "autoH", "lines"},
        {"Tree", lineH, "lineH", "lines"},       {"List", autoV, "autoV", "nothing"},
        {"List", autoH, "autoH", "nothing"},     {"List", lineV, "lineV", "lines"},
        {"List", lineH, "lineH", "lines"},       {"Page", autoV, "autoV", "middle"},
        {"Page", autoH, "autoH", "middle"},      {"Page", lineV, "lineV", "lines"},
        {"Rich", autoV, "autoV", "middle"},      {"Rich", lineV, "lineV", "lines"},
        {"Rich", lineH, "lineH", "lines"},       {"Pane", autoH, "autoH", "middle"},
        {"Pane", autoV, "autoV", "middle"},      {"Pane", lineV, "lineV", "lines"},
        {"Pane", lineH, "lineH", "lines"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Drive(c.wrapper, c.id)) << c.id << " " << c.name;
}

TEST_F(KofOutlook, TheDatePickerStepsWithAltAndTheUsersCtrlLifted)
{
    recorder.SetAsyncKeyState(VK_CONTROL, (SHORT)0x8000);
    // With the held Ctrl left down the step would arrive as Ctrl+Alt+Up, so it is released first
    // and pressed again last.
    EXPECT_EQ("-17 +18 +38 -38 -18 +17", Drive(&CKof_OutlookPlugin::IAutoScrollUpDown, "DatePicker", -300));
    ASSERT_FALSE(recorder.Inputs().empty());
    // Six records in one call keep the user's own keys from falling between the release of Ctrl
    // and its return.
    EXPECT_EQ(6u, recorder.Inputs().back().inputs.size()) << "one call";
}

TEST_F(KofOutlook, InTheGridLeftAndRightAreCtrlArrows)
{
    // The cursor stays over Afx2, where the same push gave a plain Right before; the keyboard
    // focus in the grid is what adds Ctrl.
    ASSERT_TRUE(kofadtest::SetFocusOf(apps["Grid"]));
    EXPECT_EQ("+17 +39 -39 -17", Drive(&CKof_OutlookPlugin::IScrollLeftRight, "Afx2"));
    // From the date picker too, which is dropped as pan focus first.
    recorder.SetAsyncKeyState(VK_MENU, (SHORT)0x8000);
    // The held Alt is lifted around the step, which would otherwise be Ctrl+Alt+Left.
    EXPECT_EQ("-18 +17 +37 -37 -17 +18", Drive(&CKof_OutlookPlugin::IAutoScrollLeftRight, "DatePicker", -300));
    EXPECT_FALSE(plugin.getPanFocus().HasWindow());
}

TEST_F(KofOutlook, NextItemWithoutAnOpenItemDoesNothing)
{
    // Outlook is running here but has no inspector, so the missing item is the only reason for
    // silence.
    plugin.nextItem(kofadtest::Press(2));
    plugin.previousItem(kofadtest::Press(4));
    Sleep(200);
    EXPECT_TRUE(LinesFrom(apps, 0, "ol.item").empty());
}

TEST_F(KofOutlookInspector, TheItemButtonsExecuteTheirControls)
{
    plugin.nextItem(kofadtest::Press(2));
    EXPECT_TRUE(Logged(apps, "ol.item.360.call 0x00000001"));
    // A plain motion serves as well as a button press.
    plugin.previousItem(Motion(100));
    EXPECT_TRUE(Logged(apps, "ol.item.359.call 0x00000001"));
    size_t seen = apps.Log().size();
    plugin.nextItem(CKof_Event(0, 0, 0, 0, 0, 0, 2, 0));  // a release
    plugin.zoomCalendar(Motion(350));                     // not a calendar view
    Sleep(200);
    EXPECT_TRUE(LinesFrom(apps, seen, "ol.item.").empty());
    EXPECT_TRUE(LinesFrom(apps, seen, "ol.view.").empty());
}

TEST_F(KofOutlook, TheCalendarStepsOneViewPerTriggeredEvent)
{
    // Until the gate fires once more than the steps the direction has left.
    auto steps = [this](int value, int fires) {
        // Returns the view lines of up to 400 events, stopping after the given number of fires.
        // Asking for one fire more than there are steps shows that the last one found nowhere to
        // go.
        size_t seen = apps.Log().size();
        int found = 0;
        for (int i = 0; i < 400 && found < fires; ++i) {
            size_t before = apps.Log().size();
            plugin.zoomCalendar(Motion(value));
            // "ol.views." and "ol.view." differ in the s: the first marks the lookup, the second
            // the single controls returned below.
            if (!LinesFrom(apps, before, "ol.views.call").empty())
                ++found;  // the gate fired: the pressed view was looked up
        }
        return LinesFrom(apps, seen, "ol.view.");
    };
    // Keeps the lines that execute a control and cuts them before ".call", so "ol.view.1096.call
    // 0x00000001" becomes "ol.view.1096".
    auto executes = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines)
            if (line.find(".call 0x00000001") != std::string::npos)
                out.push_back(line.substr(0, line.find(".call")));
        return out;
    };
    // The fake starts with 1095 pressed, so one step reaches 1096 and the second fire has none
    // left.
    EXPECT_EQ(std::vector<std::string>{"ol.view.1096"}, executes(steps(350, 2))) << "Week to Month, then nothing";
    plugin.zoomCalendar(CKof_Event());
    // Starts from the 1096 reached above: three steps back, and a fourth fire without one.
    EXPECT_EQ((std::vector<std::string>{"ol.view.1095", "ol.view.5556", "ol.view.1094"}), executes(steps(-350, 4)))
        << "back to Day, then nothing";
}

// Checks the wiring of the buttons, where the tests above call the item functions themselves.
// PressButton takes the plug-in's type and no object, so the fixture with its own plug-in is not
// used.
TEST(KofOutlookButtons, ButtonsTwoAndFourAreTheItemButtons)
{
    Apps apps(Script("automation outlook inspector\n"));
    ASSERT_TRUE(apps.Ready());
    uirecord::UiRecorder recorder;
    kofadtest::PressButton<CKof_OutlookPlugin>(recorder, 2);
    kofadtest::PressButton<CKof_OutlookPlugin>(recorder, 4);
    EXPECT_TRUE(Logged(apps, "ol.item.360.call 0x00000001"));
    EXPECT_TRUE(Logged(apps, "ol.item.359.call 0x00000001"));
}

}  // namespace
