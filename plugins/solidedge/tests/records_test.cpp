// The add-in's small building blocks: window records, the step accumulator, the host
// object's "Type" and the environment codes.
#include <gtest/gtest.h>
#include <string.h>
#include "datase.h"
#include "dispatchtype.h"
#include "fakedispatch.h"
#include "seapp.h"
#include "sehost.h"
#include "stepaccumulator.h"

namespace {

// Makes up a handle from a number, for tests in which no real window is needed.
HWND H(LONG_PTR v) { return reinterpret_cast<HWND>(v); }

TEST(WindowRecords, TheCurrentRecordIsACopyWrittenBackOnEverySelection) {
    CDataSEList list;
    // Before any selection the current record has no window and document type 5.
    EXPECT_EQ(kNoWindow, list.Current().window);
    EXPECT_EQ(5, list.Current().documentType);
    ASSERT_EQ(1, list.Add(H(0x100), 1, 0, nullptr));
    ASSERT_EQ(1, list.Add(H(0x200), 3, 0, nullptr));
    ASSERT_EQ(1, list.Select(H(0x100)));
    list.Current().RotationPoint[0] = 4;
    list.Current().RotationPointSet = 1;
    EXPECT_EQ(0, list.At(0).RotationPointSet) << "the change stays in the copy";

    ASSERT_EQ(1, list.Select(H(0x200)));
    EXPECT_EQ(3, list.Current().documentType);
    EXPECT_EQ(0, list.Current().RotationPointSet);
    list.Current().RotationAxis[2] = 1;
    // Selecting A does two things in order: it writes B's edited copy back to the list, then loads
    // A with the values saved when A was left.
    ASSERT_EQ(1, list.Select(H(0x100)));
    EXPECT_EQ(1, list.Current().RotationPointSet);
    EXPECT_EQ(4, list.Current().RotationPoint[0]);
    EXPECT_EQ(1, list.At(1).RotationAxis[2]) << "leaving B wrote B back";

    // Selecting no window or an unknown one answers 0 and keeps the current record,
    // but the write-back still happens.
    list.Current().Centroid[1] = 7;
    EXPECT_EQ(0, list.Select(kNoWindow));
    EXPECT_EQ(7, list.At(0).Centroid[1]);
    EXPECT_EQ(H(0x100), list.Current().window);
    EXPECT_EQ(0, list.Select(H(0x300)));
    EXPECT_EQ(H(0x100), list.Current().window);
}

TEST(WindowRecords, AddRefusesNoWindowAndTakesTheInPlaceTranslationAsRotationPoint) {
    // A 4 by 4 matrix in 16 doubles: ones on the diagonal (0, 5, 10, 15) and the translation in
    // elements 12 to 14, here 10, 20, 30.
    double placement[16] = {};
    placement[0] = placement[5] = placement[10] = placement[15] = 1;
    placement[12] = 10, placement[13] = 20, placement[14] = 30;
    struct Case {
        int inPlace;
        const double* placement;
        double point[3];
    } cases[] = {
        {1, placement, {10, 20, 30}},
        {1, nullptr, {0, 0, 0}},
        {0, placement, {0, 0, 0}},
    };
    // The translation is taken only when the record is in place and a placement is given. With
    // either one missing the point stays at the origin.
    for (const Case& c : cases) {
        CDataSEList list;
        ASSERT_EQ(1, list.Add(H(0x10), 3, c.inPlace, c.placement));
        ASSERT_EQ(1, list.Select(H(0x10)));
        const CDataSE& r = list.Current();
        EXPECT_EQ(c.inPlace, r.InPlace);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c.point[i], r.RotationPoint[i]) << c.inPlace << " " << (c.placement != nullptr);
        if (c.inPlace && c.placement) {
            EXPECT_EQ(0, memcmp(placement, r.Placement, sizeof placement));
        }
        // Both flags are still 0: a rotation point taken from the placement does not count as one
        // that was set.
        EXPECT_EQ(0, r.RotationPointSet + r.RotationAxisSet);
    }
    CDataSEList list;
    EXPECT_EQ(0, list.Add(kNoWindow, 1, 0, nullptr));
    EXPECT_EQ(0u, list.Count());
    // Add itself does not look for the handle: callers check first.
    list.Add(H(0x10), 1, 0, nullptr);
    EXPECT_EQ(1, list.Contains(H(0x10)));
    EXPECT_EQ(0, list.Contains(H(0x11)));
}

TEST(WindowRecords, APurgeDropsTheRecordsOfClosedWindowsButNotTheCurrentCopy) {
    // Real windows are needed here, because the purge has to tell destroyed handles from live
    // ones.
    HWND a = CreateWindowExW(0, L"STATIC", L"a", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    HWND b = CreateWindowExW(0, L"STATIC", L"b", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    HWND c = CreateWindowExW(0, L"STATIC", L"c", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    CDataSEList list;
    for (HWND w : {a, b, c}) list.Add(w, 1, 0, nullptr);
    ASSERT_EQ(1, list.Select(b));
    DestroyWindow(a);
    DestroyWindow(b);
    // Two records are dropped, a and b, so the answer 1 is not the number removed.
    EXPECT_EQ(1, list.Purge());
    ASSERT_EQ(1u, list.Count());
    EXPECT_EQ(c, list.At(0).window);
    EXPECT_EQ(b, list.Current().window) << "a stale current record stays until another is selected";
    EXPECT_EQ(1, list.Remove(c));
    EXPECT_EQ(0u, list.Count());
    DestroyWindow(c);
}

// A counter the test moves by hand: 1000 counts a second.
struct ManualClock {
    int64_t now = 0;
    // The counter captures this, so the clock must outlive the accumulator that uses it. At 1000
    // counts a second, moving now by 100 is 0.1 s.
    CStepAccumulator::Counter Counter() {
        return {[this] { return now; }, 1000.0};
    }
};

TEST(StepAccumulator, StepsComeFromElapsedTimeTimesTheValue) {
    ManualClock clock;
    CStepAccumulator steps(80, clock.Counter());
    // The first step has no earlier time to measure from: it starts the clock and gives nothing.
    EXPECT_EQ(0, steps.Step(5));
    clock.now += 100;
    // A value of 0 adds nothing and does not move the time mark either, so the next step measures
    // the full 0.2 s.
    EXPECT_EQ(0, steps.Step(0));
    EXPECT_EQ(0, steps.Accumulated());
    clock.now += 100;   // 0.2 s since the start: 0.2 * 25 * 20 + 0.5 = 100.5 -> 100
    EXPECT_EQ(1, steps.Step(20));
    EXPECT_EQ(20, steps.Accumulated());
    clock.now += 1000;  // 1 s * 25 * 16 = 400 more: 420 -> 5 steps, 20 left
    EXPECT_EQ(5, steps.Step(16));
    EXPECT_EQ(20, steps.Accumulated());
    clock.now += 100;   // 0.1 * 25 * -40 + 0.5 = -99.5 -> -99: -79, no step
    EXPECT_EQ(0, steps.Step(-40));
    EXPECT_EQ(-79, steps.Accumulated());
    clock.now += 100;   // -99 more: -178 -> two steps back, -18 left
    EXPECT_EQ(-2, steps.Step(-40));
    EXPECT_EQ(-18, steps.Accumulated());
    // Exactly the threshold is no step yet.
    CStepAccumulator exact(80, clock.Counter());
    // Only starts the clock of the second accumulator; its value does not count.
    exact.Step(1);
    clock.now += 320;   // 0.32 * 25 * 10 + 0.5 = 80.5 -> 80
    EXPECT_EQ(0, exact.Step(10));
    EXPECT_EQ(80, exact.Accumulated());
    // A reset makes the next step start the clock again.
    steps.Reset();
    clock.now += 5000;
    // Without the reset, 5 s at 50 would have added 6250 and given steps at once.
    EXPECT_EQ(0, steps.Step(50));
    EXPECT_EQ(0, steps.Accumulated());
}

TEST(StepAccumulator, AStreamThatGoesOnAfterALongPauseGivesAtMost32Steps) {
    // A rest event was lost: no reset came, and the next values find the clock far behind.
    const struct {
        int64_t pauseMs;
        int value;
        int steps;
    } cases[] = {
        {10000, 100, 32},                // 25,000 accumulated: 312 steps' worth
        {10000, -100, -32},
        {864000000, 1000, 32},           // ten days: beyond what an int can hold
        {864000000, -1000, -32},
        {2000, 10, 6},                   // below the bound: every step
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pauseMs);
        ManualClock clock;
        CStepAccumulator steps(80, clock.Counter());
        // The first call starts the clock, so the second one meets the whole pause as elapsed
        // time.
        steps.Step(c.value);
        clock.now += c.pauseMs;
        // For 2000 ms at 10: 2 * 25 * 10 + 0.5 = 500.5, cut to 500, which is 6 steps of 80 with 20
        // left. Ten days at 1000 would be 21,600,000,000, so the bound has to apply before the
        // amount is turned into an int.
        EXPECT_EQ(c.steps, steps.Step(c.value));
        // What is left must lie within one threshold, so the steps cut off by the bound are not
        // paid out by later calls.
        EXPECT_LE(steps.Accumulated(), 80);
        EXPECT_GE(steps.Accumulated(), -80);
    }
}

TEST(HostObjects, TheTypePropertyIsFoundByNameUnderLocale1024) {
    comhost::CallLog log;
    auto typed = comkit::Make<comhost::FakeDispatch>("typed", &log);
    typed->Named(L"Type", 0x7);
    // The property answers with a short, while GetDispatchType fills an int.
    typed->Add(0x7, comhost::Kind::Get, comhost::Answer(comkit::Variant(short(1298))));
    auto untyped = comkit::Make<comhost::FakeDispatch>("untyped", &log);
    auto raising = comkit::Make<comhost::FakeDispatch>("raising", &log);
    raising->Named(L"Type", 0x9);
    // The object raises an exception with this code, and the caller must get the code itself, not
    // a general "exception occurred" result.
    raising->Add(0x9, comhost::Kind::Get, comhost::Raise(0x80040155, L"gone"));
    struct Case {
        IDispatch* object;
        HRESULT hr;
        int value;
    } cases[] = {
        {typed.Get(), S_OK, 1298},
        {untyped.Get(), DISP_E_UNKNOWNNAME, 0},
        {raising.Get(), static_cast<HRESULT>(0x80040155), 0},
        {nullptr, E_INVALIDARG, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, so the 0 expected on failure has to be written by the call.
        int value = -1;
        EXPECT_EQ(c.hr, GetDispatchType(c.object, &value));
        EXPECT_EQ(c.value, value);
    }
    // An unknown name ends the lookup before any get, and the null object leaves no line at all.
    // 0x400 is locale 1024.
    EXPECT_EQ((std::vector<std::string>{"typed.names Type @0x400 -> 0x00000007", "typed.get 0x00000007",
                                        "untyped.names Type @0x400 -> unknown", "raising.names Type @0x400 -> 0x00000009",
                                        "raising.get 0x00000009"}),
              log.Lines());
    EXPECT_EQ(1024u, typed->Records().at(0).lcid);
}

TEST(HostObjects, EnvironmentNamesGiveTheirCodesWithoutRegardToCase) {
    struct Case {
        const wchar_t* name;
        int code;
    } cases[] = {
        {L"Assembly", 1}, {L"Part", 2},  {L"part", 2},  {L"PART", 2},     {L"Profile", 3}, {L"DrawingViewEdit", 19},
        {L"Harness", 22}, {L"Parts", 0}, {L"", 0},     {L"TwoDModel", 21}, {L"Detail", 5},
    };
    // The whole name has to match: "Part" gives 2 but "Parts" gives 0, the code for an unknown
    // name.
    for (const Case& c : cases) EXPECT_EQ(c.code, CSEApp::EnvironmentCode(c.name)) << comkit::Utf8(c.name);
}

TEST(HostObjects, WindowHandlesOfThirtyTwoBitsAreSignExtended) {
    // 0xFFFF1234 as a signed 32-bit number is -60876. Widened without its sign it would become a
    // different handle in a 64-bit process. The second value has its top bit clear and passes
    // through unchanged.
    EXPECT_EQ(reinterpret_cast<HWND>(static_cast<LONG_PTR>(-60876)), sehost::WindowFromLong(static_cast<LONG>(0xFFFF1234)));
    EXPECT_EQ(reinterpret_cast<HWND>(0x10064), sehost::WindowFromLong(0x10064));
}

}  // namespace
