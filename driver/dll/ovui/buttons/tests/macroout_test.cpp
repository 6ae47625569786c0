// Keyboard-macro events and the pacing, scroll and wheel output of motion-map actions.
#include <string.h>
#include "dispatch_fixture.h"
#include "macroout.h"
#include "tlalloc.h"

using namespace ovt;

namespace {

// Checks what motion-map actions send out: keyboard-macro records to the server and scroll or
// wheel messages to the cursor hook. The fixture swaps the server's send function, the clock and
// the message sink for recorders, so a test drives one entry through Motion() and then reads
// g_events and g_messages. Time moves only when a test changes g_now. The entry is kept across
// calls because its fired and nextTime fields carry the pacing state from one sample to the next.
std::vector<ZiHvtEvent> g_events;   // events handed to the server
// SetUp leaves this value alone, so a test that depends on pacing sets its own start time.
DWORD g_now = 0;
struct Message { UINT message; WPARAM w; LPARAM l; };
std::vector<Message> g_messages;

int32_t OVAPI RecordEvent(ZiHvtEvent* e) {
    // The record is copied, so a test can still read it after the sender has reused or dropped its
    // own.
    g_events.push_back(*e);
    return 0;
}
DWORD WINAPI Clock() { return g_now; }
void RecordMessage(UINT m, WPARAM w, LPARAM l) { g_messages.push_back({m, w, l}); }

class MacroOutput : public DispatchTest {
protected:
    void SetUp() override {
        // The base fixture goes first because the lines below already use app and C().
        DispatchTest::SetUp();
        g_events.clear();
        g_messages.clear();
        app->Server().table.OvCtlSendEvent = RecordEvent;
        OvSetMacroClock(Clock);
        OvSetCursorMessage(RecordMessage);
        C()->macroMechanism = 7;
    }
    void TearDown() override {
        // The hooks are taken out before the base fixture goes down, so no recorder stays
        // installed for the next test.
        OvSetMacroClock(nullptr);
        OvSetCursorMessage(nullptr);
        DispatchTest::TearDown();
    }
    // Macro 0 with `count` key events, alternating press and release of keys 1, 2, ...
    void LongMacro(int count) {
        SetMacros(C(), {L"Long"}, false);
        // One element more than the events: element 0 is a header whose value is the count, and
        // the events sit at 1 to count. Event i carries value i and extra 3 * i, so a lost,
        // doubled or swapped event shows in the numbers.
        TlMacroEvent* e = static_cast<TlMacroEvent*>(TlAlloc(sizeof(TlMacroEvent) * (count + 1)));
        e[0].value = (uint32_t)count;
        for (int i = 1; i <= count; ++i) {
            e[i].kind = i % 2 ? TL_EVENT_KEY_DOWN : TL_EVENT_KEY_UP;
            e[i].value = (uint32_t)i;
            e[i].extra = (uint32_t)(i * 3);
        }
        C()->macros[0].events = e;
    }
    TlMotionMap Entry(int type, int index, int action, float low = 10, float rate = 0) {
        // Fields not set here start at zero, among them fired and nextTime.
        TlMotionMap m = {};
        m.type = type;
        m.index = index;
        m.action = action;
        m.rangeLow = low;
        m.rangeHigh = 100;
        m.repeatRate = rate;
        return m;
    }
    // The entry is passed by reference because SendMotionMacroEvent works on it through a pointer;
    // a copy would lose the pacing state between samples.
    void Motion(TlMotionMap& m, float x, uint32_t type = ZI_EVENT_MOTION) {
        ZiHvtEvent e;
        memset(&e, 0, sizeof(e));
        e.type = type;
        app->Buttons().SendMotionMacroEvent(&m, x, &e);
    }
};

// The key events one keyboard-macro record carries.
std::vector<TlMacroEvent> KeyEvents(const ZiHvtEvent& e) {
    // The header lies at byte 16 with its count at byte 20, and the events follow from byte 28.
    // memcpy reads them without relying on the alignment of the byte pointer.
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&e);
    TlMacroEvent header;
    memcpy(&header, b + 16, sizeof(header));
    std::vector<TlMacroEvent> out(header.value);
    memcpy(out.data(), b + 28, header.value * sizeof(TlMacroEvent));
    return out;
}

}  // namespace

TEST_F(MacroOutput, TheRecordCarriesMechanismCountAndEvents) {
    LongMacro(3);
    ZiHvtEvent e;
    ASSERT_EQ(3, OvBuildMacroEvent(*C(), C()->macros[0], 0, &e));
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&e);
    EXPECT_EQ(8u, e.type);
    EXPECT_EQ(1, b[4]);
    int32_t mechanism;
    memcpy(&mechanism, b + 8, 4);
    EXPECT_EQ(7, mechanism);
    uint32_t count;
    memcpy(&count, b + 20, 4);
    EXPECT_EQ(3u, count);
    EXPECT_EQ(0, memcmp(b + 28, &C()->macros[0].events[1], 3 * sizeof(TlMacroEvent)));
    // The record was not cleared before the call, so zeros behind the third event show that the
    // builder itself fills the unused rest.
    for (size_t i = 28 + 3 * sizeof(TlMacroEvent); i < sizeof(e); ++i) ASSERT_EQ(0, b[i]) << i;
}

TEST_F(MacroOutput, EveryKeyEventOfALongMacroIsSentInOrder) {
    // The counts run from a single event to macros that need several records, with neighbouring
    // values to catch an off-by-one at a record's end.
    for (int count : {1, 423, 424, 425, 500, 1000}) {
        g_events.clear();
        LongMacro(count);
        ASSERT_TRUE(app->Buttons().SendMacro(C()->macros[0])) << count;
        std::vector<TlMacroEvent> all;
        for (const ZiHvtEvent& e : g_events) {
            EXPECT_EQ(8u, e.type);
            std::vector<TlMacroEvent> part = KeyEvents(e);
            EXPECT_LE(part.size(), (size_t)OV_MACRO_EVENTS_PER_RECORD);
            all.insert(all.end(), part.begin(), part.end());
        }
        ASSERT_EQ((size_t)count, all.size()) << count;
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ((uint32_t)(i + 1), all[i].value) << count;
            ASSERT_EQ((uint32_t)((i + 1) * 3), all[i].extra) << count;
        }
        // The division rounds up: a macro that exactly fills one record gives one, and a single
        // event more gives two.
        EXPECT_EQ((size_t)((count + OV_MACRO_EVENTS_PER_RECORD - 1) / OV_MACRO_EVENTS_PER_RECORD), g_events.size());
    }
}

TEST_F(MacroOutput, AMotionMacroSendsTheMacroAndShowsItsLabel) {
    LongMacro(2);
    TlMotionMap m = Entry(TL_MACRO, 0, 0);
    Motion(m, 0.5f);
    ASSERT_EQ(1u, g_events.size());
    EXPECT_TRUE(Has(L"text Long"));
    // LongMacro defines macro 0 only, so index 1 is out of range and the event count must stay at
    // 1.
    TlMotionMap outside = Entry(TL_MACRO, 1, 0);
    Motion(outside, 0.5f);
    EXPECT_EQ(1u, g_events.size());
}

TEST_F(MacroOutput, SingleFiresOnceUntilTheAxisRests) {
    LongMacro(2);
    TlMotionMap m = Entry(TL_MACRO, 0, 1, 30);
    // Three samples in a row give one event, since the entry remembers that it has fired.
    for (float x : {0.2f, 0.5f, 0.6f}) Motion(m, x);
    EXPECT_EQ(1u, g_events.size());
    m.fired = 0;   // the filter's reset when the axis value is exactly 0
    Motion(m, 0.5f);
    EXPECT_EQ(2u, g_events.size());
}

TEST_F(MacroOutput, RepeatsArePacedAcrossTheCounterWrap) {
    LongMacro(2);
    // The second start lies 256 ms before the 32-bit counter wraps, so the wrap falls between the
    // samples at 250 and 300 ms.
    for (DWORD start : {1000u, 0xFFFFFF00u}) {
        g_events.clear();
        TlMotionMap m = Entry(TL_MACRO, 0, 3, 10, 4);
        // The first sample is due at once. A rate of 4 per second then gives 250 ms between
        // events.
        m.nextTime = start;
        std::vector<int> fired;
        for (int t = 0; t <= 1000; t += 50) {
            g_now = start + (DWORD)t;
            size_t before = g_events.size();
            Motion(m, 0.5f);
            if (g_events.size() > before) fired.push_back(t);
        }
        EXPECT_EQ((std::vector<int>{0, 250, 500, 750, 1000}), fired) << start;
        // After the event at 1000 the next is due at 1250, so a motion sample at 1010 would wait;
        // only the zero event gets through as the sixth.
        g_now = start + 1010;
        Motion(m, 0.5f, ZI_EVENT_ZERO);   // a zero event does not wait
        EXPECT_EQ(6u, g_events.size()) << start;
    }
}

TEST_F(MacroOutput, FeatheredRepeatsFollowTheSmoothedRate) {
    SetFunctions(C(), {{L"Down", 1000}});
    TlMotionMap m = Entry(TL_NUMBER_FUNCTION, 0, 2, 0, 0.05f);
    g_now = 0xFFFFFFF0u;
    Motion(m, 1.0f);   // c = 0.05, smoothed 0.01: waits 100 ms
    ASSERT_EQ(1u, g_messages.size());
    // The counter wraps here, from 16 ms before the wrap to 34 ms after it. Only 50 of the 100 ms
    // have passed, so nothing is sent; the next step makes it 110.
    g_now += 50;
    Motion(m, 1.0f);
    EXPECT_EQ(1u, g_messages.size());
    g_now += 60;
    Motion(m, 1.0f);
    EXPECT_EQ(2u, g_messages.size());
}

TEST_F(MacroOutput, ScrollAndWheelMessages) {
    SetFunctions(C(), {{L"Down", 1000}, {L"Up", 1001}, {L"PageDown", 1002}, {L"Right", 1004}, {L"PageLeft", 1007},
                       {L"WheelDown", 1008}, {L"WheelUp", 1009}, {L"Other", 1010}});
    // The index is the position in the list above, not the function number: index 3 is number
    // 1004. The wheel delta sits in the high word and grows by 15 steps per unit of x, cut to a
    // whole number but at least 1: 0.5 gives 7.5, so 7 steps. The cast to 16 bits keeps a negative
    // delta such as -360 within that word.
    struct Case { int index; float x; UINT message; WPARAM w; } cases[] = {
        {0, 0.5f, WM_VSCROLL, SB_LINEDOWN}, {1, 0.5f, WM_VSCROLL, SB_LINEUP}, {2, 0.5f, WM_VSCROLL, SB_PAGEDOWN},
        {3, 0.5f, WM_HSCROLL, SB_LINEDOWN}, {4, 0.5f, WM_HSCROLL, SB_PAGEUP},
        {6, 0.05f, WM_MOUSEWHEEL, (WPARAM)120 << 16},   // 0.75 truncates to 0, then 1
        {6, 0.5f, WM_MOUSEWHEEL, (WPARAM)(120 * 7) << 16},
        {5, 0.2f, WM_MOUSEWHEEL, (WPARAM)(uint16_t)(-120 * 3) << 16},
    };
    for (const Case& c : cases) {
        g_messages.clear();
        TlMotionMap m = Entry(TL_NUMBER_FUNCTION, c.index, 0);
        Motion(m, c.x);
        ASSERT_EQ(1u, g_messages.size()) << c.index;
        EXPECT_EQ(c.message, g_messages[0].message) << c.index;
        EXPECT_EQ(c.w, g_messages[0].w) << c.index;
    }
    g_messages.clear();
    // Index 7 exists but its number has no message; index 8 is past the end of the eight
    // functions.
    TlMotionMap other = Entry(TL_NUMBER_FUNCTION, 7, 0), outside = Entry(TL_NUMBER_FUNCTION, 8, 0);
    Motion(other, 0.5f);
    Motion(outside, 0.5f);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_TRUE(g_events.empty());
}

TEST_F(MacroOutput, EntriesThatProduceNothing) {
    LongMacro(2);
    // Macro 0 exists, so the entry with action 9 stays silent because of its action, not for want
    // of a macro.
    TlMotionMap entries[] = {Entry(TL_UNDEFINED, 0, 0), Entry(TL_AXIS, 0, 0), Entry(TL_MASK_FUNCTION, 0, 0),
                             Entry(7, 0, 0), Entry(TL_MACRO, 0, 9), Entry(TL_ANALOG_FUNCTION, 0, 0)};
    for (TlMotionMap& m : entries) Motion(m, 0.9f);
    TlMotionMap zero = Entry(TL_MACRO, 0, 0);
    Motion(zero, 0.0f);
    EXPECT_TRUE(g_events.empty());
    EXPECT_TRUE(g_messages.empty());
}
