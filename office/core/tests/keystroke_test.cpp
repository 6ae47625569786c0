// The input records of the keystroke, wheel, history and clipboard members, as the seams
// receive them: one line per SendInput call.
#include <gtest/gtest.h>
#include "basetest.h"
#include "uirecorder.h"

namespace {

using koftest::TestPlugin;
// Grouping matters: "27 down, 27 up" as one string is a single SendInput call with two records,
// while two strings are two calls with one record each.
typedef std::vector<std::string> Calls;
typedef void (CKof_Plugin::*Member)(const CKof_Event&);

// "<key> down|up" per keyboard record, "wheel <data>" per wheel record, comma-separated.
std::string Describe(const uirecord::InputCall& call)
{
    std::string out;
    for (const INPUT& in : call.inputs) {
        out += out.empty() ? "" : ", ";
        if (in.type == INPUT_KEYBOARD) {
            // Keys appear as decimal virtual-key codes, so 17 is Ctrl, 18 Alt, 16 Shift and 33
            // Page Up. The check below also demands the scan code that matches the key.
            out += std::to_string(in.ki.wVk) + ((in.ki.dwFlags & KEYEVENTF_KEYUP) ? " up" : " down");
            EXPECT_EQ(MapVirtualKeyW(in.ki.wVk, MAPVK_VK_TO_VSC), in.ki.wScan) << in.ki.wVk;
        } else if (in.mi.dwFlags == MOUSEEVENTF_WHEEL) {
            // mouseData is unsigned; the cast makes a downward turn print as -12 instead of
            // 4294967284.
            out += "wheel " + std::to_string((int)in.mi.mouseData);
        } else {
            out += "mouse " + std::to_string(in.mi.dwFlags);
        }
    }
    return out;
}

class KofKeystrokes : public ::testing::Test {
protected:
    // The calls one member made for the event, with the keys given held.
    Calls Run(Member member, const CKof_Event& e, std::initializer_list<int> held = {})
    {
        // A new recorder for each run, so the result holds just this member's calls, and keys held
        // in an earlier run do not count.
        uirecord::UiRecorder recorder;
        // The high bit is what GetAsyncKeyState sets for a key that is down.
        for (int key : held)
            recorder.SetAsyncKeyState(key, SHORT(0x8000));
        (plugin.*member)(e);
        Calls out;
        for (const auto& call : recorder.Inputs())
            out.push_back(Describe(call));
        return out;
    }
    TestPlugin plugin;
    // The last two arguments are the button and its state: button 3 pressed here, released in the
    // next one. The motion event has -1 for the button and a deflection of 120 on the first axis.
    const CKof_Event press{0, 0, 0, 0, 0, 0, 3, 1};
    const CKof_Event release{0, 0, 0, 0, 0, 0, 3, 0};
    const CKof_Event motion{120, 0, 0, 0, 0, 0, -1, 0};
    const CKof_Event zero;
};

TEST_F(KofKeystrokes, PageKeysLiftTheModifiersTheUserHolds)
{
    EXPECT_EQ(Calls{"33 down, 33 up"}, Run(&CKof_Plugin::pageUp, press));
    EXPECT_EQ(Calls{"34 down, 34 up"}, Run(&CKof_Plugin::pageDown, motion));
    EXPECT_EQ(Calls{"17 down, 33 down, 33 up, 17 up"}, Run(&CKof_Plugin::ctrlPageUp, press));
    // Shift held: lifted before and put back after, so the shortcut is Ctrl + Page Up.
    EXPECT_EQ(Calls{"16 up, 17 down, 33 down, 33 up, 17 up, 16 down"}, Run(&CKof_Plugin::ctrlPageUp, press, {VK_SHIFT}));
    // Ctrl held: not pressed twice; Alt held: lifted.
    EXPECT_EQ(Calls{"18 up, 34 down, 34 up, 18 down"}, Run(&CKof_Plugin::ctrlPageDown, press, {VK_CONTROL, VK_MENU}));
    // The held Ctrl is lifted before Alt goes down and comes back last, so the page key never sees
    // both.
    EXPECT_EQ(Calls{"17 up, 18 down, 33 down, 33 up, 18 up, 17 down"}, Run(&CKof_Plugin::altPageUp, press, {VK_CONTROL}));
    EXPECT_EQ(Calls{"16 up, 34 down, 34 up, 16 down"}, Run(&CKof_Plugin::altPageDown, press, {VK_MENU, VK_SHIFT}));
}

TEST_F(KofKeystrokes, HistoryPressesAltAroundTheArrowUnlessItIsHeld)
{
    // Three calls, unlike the page keys: Alt alone, the arrow's two records together, Alt alone.
    // The extra parentheses keep the commas between the strings from splitting the macro's
    // arguments.
    EXPECT_EQ((Calls{"18 down", "37 down, 37 up", "18 up"}), Run(&CKof_Plugin::back, press));
    EXPECT_EQ(Calls{"37 down, 37 up"}, Run(&CKof_Plugin::back, press, {VK_MENU}));
    EXPECT_EQ((Calls{"18 down", "39 down, 39 up", "18 up"}), Run(&CKof_Plugin::forward, motion));
    // An Alt press the system did not take: nothing more.
    uirecord::UiRecorder recorder;
    // SendInput returns how many records it inserted, so 0 means the Alt press failed. The one
    // call counted below is that press; neither the arrow nor an Alt release follows.
    recorder.AnswerSendInput(0);
    plugin.back(press);
    EXPECT_EQ(1u, recorder.Inputs().size());
}

TEST_F(KofKeystrokes, ClipboardAndEscapeSendEachRecordAlone)
{
    EXPECT_EQ((Calls{"17 down", "67 down", "67 up", "17 up"}), Run(&CKof_Plugin::copy, press));
    // With Ctrl already held the shortcut uses it as it is, and no Ctrl release is sent.
    EXPECT_EQ((Calls{"67 down", "67 up"}), Run(&CKof_Plugin::copy, press, {VK_CONTROL}));
    EXPECT_EQ((Calls{"18 up", "17 down", "88 down", "88 up", "17 up", "18 down"}), Run(&CKof_Plugin::cut, press, {VK_MENU}));
    EXPECT_EQ((Calls{"17 down", "86 down", "86 up", "17 up"}), Run(&CKof_Plugin::paste, press));
    EXPECT_EQ((Calls{"27 down", "27 up"}), Run(&CKof_Plugin::escape, press));
    // Escape takes no modifier, so both are lifted first and put back in reverse order.
    EXPECT_EQ((Calls{"17 up", "18 up", "27 down", "27 up", "18 down", "17 down"}),
              Run(&CKof_Plugin::escape, press, {VK_CONTROL, VK_MENU}));
}

TEST_F(KofKeystrokes, ReleasesAndZeroEventsSendNothing)
{
    Member members[] = {&CKof_Plugin::pageUp,     &CKof_Plugin::pageDown,   &CKof_Plugin::ctrlPageUp,
                        &CKof_Plugin::ctrlPageDown, &CKof_Plugin::altPageUp, &CKof_Plugin::altPageDown,
                        &CKof_Plugin::back,       &CKof_Plugin::forward,    &CKof_Plugin::copy,
                        &CKof_Plugin::cut,        &CKof_Plugin::paste,      &CKof_Plugin::escape,
                        &CKof_Plugin::mouseWheel, &CKof_Plugin::startMail,  &CKof_Plugin::startWord};
    for (Member m : members) {
        // An empty list means no SendInput call at all; a call without records would show up as
        // one empty string.
        EXPECT_EQ(Calls{}, Run(m, release));
        EXPECT_EQ(Calls{}, Run(m, zero));
    }
}

TEST_F(KofKeystrokes, TheWheelSendsATenthOfTheDeflectionForEveryMotionEvent)
{
    // The value is divided by ten and truncated toward zero: -125 gives -12, not -13. A 9 gives 0,
    // and that zero record is still sent.
    struct Case {
        int value;
        const char* call;
    } cases[] = {{9, "wheel 0"}, {-9, "wheel 0"}, {350, "wheel 35"}, {-125, "wheel -12"}};
    for (const Case& c : cases)
        EXPECT_EQ(Calls{c.call}, Run(&CKof_Plugin::mouseWheel, CKof_Event(c.value, 0, 0, 0, 0, 0, -1, 0)));
    EXPECT_EQ(Calls{}, Run(&CKof_Plugin::mouseWheel, press));
}

}  // namespace
