// The event value, setups and the mapping of one event through one connection.
#include <gtest/gtest.h>
#include <array>
#include "kofcore/kofevent.h"

namespace {

// Six values in the order Tx, Ty, Tz, Rx, Ry, Rz. As a std::array they can be compared and printed
// by EXPECT_EQ, which a plain int[6] could not.
typedef std::array<int, 6> Axes;

Axes AxesOf(const CKof_Event& e)
{
    Axes a;
    e.getMotionData(a.data());
    return a;
}

TEST(KofEvent, SettersKeepTheKindsApart)
{
    // The arguments are six axes, a button and its state. Button -1 makes it a motion event, so
    // the state 7 is dropped; the length is the root of 9 + 16.
    CKof_Event motion(3, 4, 0, 0, 0, 0, -1, 7);
    EXPECT_TRUE(motion.isMotionEvent());
    EXPECT_EQ(5, motion.getVectorLength());
    EXPECT_EQ(0, motion.getButtonState());  // a motion event has no state

    // A real button number wins over the motion: 3 and 4 are discarded and every axis reads 0.
    CKof_Event button(3, 4, 0, 0, 0, 0, 2, 1);
    EXPECT_TRUE(button.isButtonPressEvent());
    EXPECT_EQ((Axes{0, 0, 0, 0, 0, 0}), AxesOf(button));
    EXPECT_EQ(0, button.getVectorLength());
    EXPECT_TRUE(button.isZeroMotionEvent());

    CKof_Event still(0, 0, 0, 0, 0, 0, -1, 0);
    EXPECT_TRUE(still.isZeroEvent());
    // Without a button the state 1 means nothing, so what remains is a zero event.
    button.setData(-1, 1);
    EXPECT_TRUE(button.isZeroEvent());
    button.setData(4, 0);
    EXPECT_TRUE(button.isButtonReleaseEvent());
    EXPECT_EQ(4, button.getButton());

    // A register event is exactly a 1 on the first axis and 0 on the others; the two cases below
    // each break one half of that.
    EXPECT_TRUE(CKof_Event(1, 0, 0, 0, 0, 0, -1, 0).isRegisterEvent());
    EXPECT_FALSE(CKof_Event(1, 0, 0, 0, 0, 1, -1, 0).isRegisterEvent());
    EXPECT_FALSE(CKof_Event(2, 0, 0, 0, 0, 0, -1, 0).isRegisterEvent());
}

TEST(KofEvent, VectorLengthAndDominantAxis)
{
    // Scaling multiplies each axis by the new length and divides by the old one: 300 * 1 / 300 =
    // 1.
    CKof_Event e(0, 300, 0, 0, 0, 0, -1, 0);
    e.setVectorLength(1);
    EXPECT_EQ((Axes{0, 1, 0, 0, 0, 0}), AxesOf(e));
    EXPECT_EQ(1, e.getVectorLength());

    CKof_Event small(1, 1, 0, 0, 0, 0, -1, 0);  // length 1: each axis 1 * 1 / 1
    small.setVectorLength(1);
    EXPECT_TRUE(small.isMotionEvent());
    // The length, about 5.2, is cut to 5 before the division. A short target length can therefore
    // turn a real motion into a zero event.
    CKof_Event fades(3, 3, 3, 0, 0, 0, -1, 0);  // 3 * 1 / 5 = 0 on every axis
    fades.setVectorLength(1);
    EXPECT_TRUE(fades.isZeroEvent());
    CKof_Event zeroed(0, 300, 0, 0, 0, 0, -1, 0);
    zeroed.setVectorLength(0);
    EXPECT_TRUE(zeroed.isZeroEvent());

    CKof_Event tie(-5, 2, 5, 0, 0, -5, -1, 0);
    EXPECT_EQ(0, tie.getDominantAxis());  // the first of equal magnitudes
    // This length is a magnitude: the axis itself holds -5.
    EXPECT_EQ(5, tie.getDominantAxisVectorLength());
    // Axis 0 is also the answer when nothing moves, so the result alone does not show that there
    // is motion.
    EXPECT_EQ(0, CKof_Event().getDominantAxis());
    tie.swapAxes(0, 1);
    EXPECT_EQ((Axes{2, -5, 5, 0, 0, -5}), AxesOf(tie));
    // Index 6 is one past the last axis. Swapping leaves the event alone and reading gives 0.
    tie.swapAxes(0, 6);  // ignored
    EXPECT_EQ(0, tie.getAxis(6));
}

TEST(KofFunctionSetup, Validity)
{
    // The third polarity is 0 and so invalid, but it matters only once a setup claims three axes.
    const int axes[6] = {1, 2, 0, 0, 0, 0}, polarities[6] = {1, -1, 0, 0, 0, 0};
    // Both arrays are wrong in entry 0 only. They show that a setup with 0 axes still has its
    // first axis and polarity checked.
    const int bad[6] = {6, 0, 0, 0, 0, 0}, unpolar[6] = {0, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        CKof_FunctionSetup setup;
        bool valid;
    } cases[] = {
        {"two axes", CKof_FunctionSetup(L"F", 2, 2, axes, polarities, 200), true},
        {"threshold 201", CKof_FunctionSetup(L"F", 2, 2, axes, polarities, 201), false},
        {"negative threshold is stored as its value", CKof_FunctionSetup(L"F", 2, 2, axes, polarities, -50), true},
        {"three axes, the third without polarity", CKof_FunctionSetup(L"F", 2, 3, axes, polarities, 0), false},
        {"0 axes, axis[0] = 6", CKof_FunctionSetup(L"F", 2, 0, bad, polarities, 0), false},
        {"0 axes, polarity[0] = 0", CKof_FunctionSetup(L"F", 2, 0, axes, unpolar, 0), false},
        {"7 axes", CKof_FunctionSetup(L"F", 2, 7, axes, polarities, 0), false},
        {"no name", CKof_FunctionSetup(L"", 2, 1, axes, polarities, 0), false},
        {"button 31 any", CKof_FunctionSetup(L"F", 1, 31, 3), true},
        {"any button on release", CKof_FunctionSetup(L"F", 1, -2, 1), true},
        {"button 32", CKof_FunctionSetup(L"F", 1, 32, 2), false},
        {"button event none", CKof_FunctionSetup(L"F", 1, 3, 0), false},
        {"event type 0", CKof_FunctionSetup(L"F", 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, c.setup.IsValid()) << c.what;
    // Index 2 is the row with the threshold of -50, so new rows belong after it.
    EXPECT_EQ(50, cases[2].setup.getThreshold());
}

TEST(KofFunctionSetup, AccessorsAndAssignmentFromAFunction)
{
    CKof_FunctionSetup s(L"AVeryLongFunctionNameThatDoesNotFitAtAll", 2);
    // The name has 40 characters and is cut to 31, which leaves room for the terminator in 32.
    EXPECT_EQ(31u, wcslen(s.getName()));
    EXPECT_EQ(-1, s.getButton());
    // Reading out of range gives harmless values, 0 for an axis and 1 for a polarity.
    EXPECT_EQ(0, s.getAxis(6));
    EXPECT_EQ(1, s.getPolarity(-1));
    s.setAxis(6, 3);
    s.setPolarity(2, -1);
    EXPECT_EQ(-1, s.getPolarity(2));

    // The function's second argument decides the kind of setup: 2 gives a motion setup with two
    // axes, -1 a button setup with none.
    s = CKof_PluginFunction(L"Plane", 2, nullptr, 51);
    EXPECT_EQ(2, s.getEventType());
    EXPECT_EQ(2, s.getNumberOfAxes());
    EXPECT_STREQ(L"Plane", s.getName());
    s = CKof_PluginFunction(L"Key", -1, nullptr, 49);
    EXPECT_EQ(1, s.getEventType());
    EXPECT_EQ(0, s.getNumberOfAxes());
    s = CKof_PluginFunction(L"Other", 0, nullptr, 49);
    EXPECT_EQ(1, s.getEventType());  // unchanged
    // With 9, as with 0 above, the name is copied but the event type stays at 1 from the
    // assignment of Key.
    s = CKof_PluginFunction(L"Odd", 9, nullptr, 49);
    EXPECT_STREQ(L"Odd", s.getName());
    EXPECT_EQ(1, s.getEventType());
    // A state other than 0 becomes a press (2), and 0 becomes a release (1).
    EXPECT_EQ(2, CKof_FunctionSetup::buttonStateToEvent(5));
    EXPECT_EQ(1, CKof_FunctionSetup::buttonStateToEvent(0));
}

TEST(KofPluginFunction, DescriptionsFromTheStringTable)
{
    CKof_PluginFunction pan(L"Pan", 2, nullptr, 1, 3, 5, 2, 4);
    wchar_t text[64];
    // The size is given in bytes, so the buffer of four characters below holds three and the
    // terminator.
    EXPECT_STREQ(L"Pan Window", pan.getFunctionCbDescription(text, sizeof text));
    EXPECT_STREQ(L"Pan Left/Right", pan.getAxisCbDescription(text, sizeof text, 0, 0));
    // Only the sign of the polarity counts: -1 and -7 reverse the wording, 0 and 7 keep it.
    EXPECT_STREQ(L"Pan Right/Left", pan.getAxisCbDescription(text, sizeof text, 0, -1));
    EXPECT_STREQ(L"Pan Up/Down", pan.getAxisCbDescription(text, sizeof text, 1, 7));
    EXPECT_STREQ(L"Pan Down/Up", pan.getAxisCbDescription(text, sizeof text, 1, -7));
    wchar_t tiny[4];
    EXPECT_STREQ(L"Pan", pan.getFunctionCbDescription(tiny, sizeof tiny));  // cut to the buffer
    EXPECT_EQ(2, pan.getNumberOfAxes());
    EXPECT_EQ(0, CKof_PluginFunction(L"Key", -1, nullptr, 49).getNumberOfAxes());
}

// One event through one connection.
struct MappingCase {
    // One row of MotionMapping. Only the first axis and polarity vary, n is the setup's axis
    // count, and raw is the length the connection reports apart from the mapped event.
    const char* what;
    int eventType, n, axis0, polarity0, threshold;
    Axes in;
    Axes out;
    int raw;
    bool high;
};

TEST(KofEventConnection, MotionMapping)
{
    // The threshold is taken off and the rest stretched: 200 - 50 = 150 becomes 175. Ty pushed up
    // first gains the threshold, so 100 counts as 120 and gives 106, while pushed down it stays
    // 100 and gives -84. A value equal to the threshold is still inside the dead band. With n = 0
    // the polarity picks the direction that passes and the sign is kept; with n = 1 it multiplies
    // the value, so 80 becomes -80.
    const MappingCase cases[] = {
        {"Ty pushed up passes at once", 2, 1, 1, 1, 0, {0, 100, 0, 0, 0, 0}, {100, 0, 0, 0, 0, 0}, 100, true},
        {"Ty pushed up with a dead band", 2, 1, 1, 1, 20, {0, 100, 0, 0, 0, 0}, {106, 0, 0, 0, 0, 0}, 120, true},
        {"Ty pushed down is not boosted", 2, 1, 1, 1, 20, {0, -100, 0, 0, 0, 0}, {-84, 0, 0, 0, 0, 0}, 100, false},
        {"one direction only, the other", 2, 0, 1, -1, 0, {0, 100, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, false},
        {"one direction only, its own", 2, 0, 1, -1, 0, {0, -100, 0, 0, 0, 0}, {-100, 0, 0, 0, 0, 0}, 100, false},
        {"inside the dead band", 2, 1, 0, 1, 50, {50, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 50, false},
        {"beyond the dead band", 2, 1, 0, 1, 50, {200, 0, 0, 0, 0, 0}, {175, 0, 0, 0, 0, 0}, 200, false},
        {"Ry is high priority", 2, 1, 4, -1, 0, {0, 0, 0, 0, 80, 0}, {-80, 0, 0, 0, 0, 0}, 80, true},
        {"a button setup ignores motion", 1, 0, 0, 1, 0, {100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, false},
    };
    for (const MappingCase& c : cases) {
        // The unused entries hold axis 0 and polarity 1, so that no row is rejected for anything
        // but its own values.
        int axes[6] = {c.axis0, 0, 0, 0, 0, 0}, polarities[6] = {c.polarity0, 1, 1, 1, 1, 1};
        CKof_EventConnection connection;
        // Any other event type becomes a setup for any button (-2) and any button event (3), the
        // widest one there is, and even that must not let motion through.
        connection = c.eventType == 2 ? CKof_FunctionSetup(L"F", 2, c.n, axes, polarities, c.threshold)
                                      : CKof_FunctionSetup(L"F", 1, -2, 3);
        connection.setEventData(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5], -1, 0);
        EXPECT_EQ(c.out, AxesOf(connection.getMappedEvent())) << c.what;
        EXPECT_EQ(c.raw, connection.getRawVectorLength()) << c.what;
        EXPECT_EQ(c.high, connection.isHighPriorityEvent()) << c.what;
    }
}

TEST(KofEventConnection, ButtonMapping)
{
    // Kind 1 is release, 2 is press and 3 is either; state 1 is pressed and 0 released. So {3, 2,
    // 3, 0} fails because a setup for a press gets a release, and {-2, 1, 9, 1} because one for a
    // release gets a press.
    struct Case {
        int setupButton, kind, button, state;
        bool matches;
    } cases[] = {
        {3, 2, 3, 1, true},  {3, 2, 3, 0, false}, {3, 1, 3, 0, true},  {3, 3, 3, 0, true},
        {3, 3, 3, 1, true},  {3, 2, 4, 1, false}, {-2, 2, 9, 1, true}, {-2, 1, 9, 1, false},
    };
    for (const Case& c : cases) {
        CKof_EventConnection connection(CKof_FunctionSetup(L"F", 1, c.setupButton, c.kind), nullptr);
        connection.setEventData(0, 0, 0, 0, 0, 0, c.button, c.state);
        EXPECT_EQ(c.matches, connection.getMappedEvent().isButtonEvent())
            << c.setupButton << " " << c.kind << " " << c.button << " " << c.state;
        // The mapped event carries the button that was really used, 9 and not the -2 of the setup.
        // Without a match there is no button to compare.
        if (c.matches) {
            EXPECT_EQ(c.button, connection.getMappedEvent().getButton());
        }
    }
}

}  // namespace
