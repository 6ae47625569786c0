// Choosing the function for an event: thresholds, stickiness, held button-kind
// functions, near ties and priorities, and the rescaled event the function gets.
#include <gtest/gtest.h>
#include <array>
#include "kofcore/kofevent.h"

namespace {

typedef std::array<int, 6> Axes;

CKof_PluginFunction g_pan(L"Pan", 1, nullptr, 2);
CKof_PluginFunction g_zoom(L"Zoom", 1, nullptr, 21);
CKof_PluginFunction g_tilt(L"Tilt", 1, nullptr, 23);
CKof_PluginFunction g_page(L"Page", 0, nullptr, 26);     // button kind
CKof_PluginFunction g_key(L"Key", 0, nullptr, 49);
CKof_PluginFunction g_anyKey(L"AnyKey", 0, nullptr, 49);

// One axis, polarity 1, no dead band: the mapped length is the axis value.
CKof_FunctionSetup OneAxis(const CKof_PluginFunction& f, int axis)
{
    const int axes[6] = {axis, 0, 0, 0, 0, 0}, polarities[6] = {1, 1, 1, 1, 1, 1};
    return CKof_FunctionSetup(f.getName(), 2, 1, axes, polarities, 0);
}

struct Step {
    Axes in;
    const CKof_PluginFunction* expected;  // null: no function
    Axes out;                             // the event the function gets
};

void Feed(CKof_EventMultiplexer& m, const std::vector<Step>& steps)
{
    int n = 0;
    for (const Step& s : steps) {
        CKof_Event e(s.in[0], s.in[1], s.in[2], s.in[3], s.in[4], s.in[5], -1, 0);
        CKof_PluginFunction* f = m.getFunction(e);
        EXPECT_EQ(s.expected, f) << "step " << n;
        if (f != nullptr && s.expected != nullptr) {
            Axes got;
            e.getMotionData(got.data());
            EXPECT_EQ(s.out, got) << "step " << n;
        }
        ++n;
    }
}

const Axes kNone = {0, 0, 0, 0, 0, 0};

TEST(KofEventMultiplexer, AddsOnlyConnectionsWhoseFunctionCarriesTheName)
{
    CKof_EventMultiplexer m;
    m.addConnection(OneAxis(g_pan, 0), &g_pan);
    m.addConnection(OneAxis(g_pan, 0), &g_zoom);
    m.addConnection(OneAxis(g_pan, 0), nullptr);
    EXPECT_EQ(1, m.getNumberOfConnections());
    EXPECT_EQ(nullptr, m.getFunctionSetup(1));
    CKof_EventMultiplexer copy(m);
    EXPECT_EQ(&g_pan, copy.getConnection(0)->getFunction());
    CKof_EventConnection assigned;
    assigned = *m.getConnection(0);
    EXPECT_EQ(nullptr, assigned.getFunction());  // assignment leaves the function
}

TEST(KofEventMultiplexer, StartLevelRescalingAndDominantAxis)
{
    CKof_EventMultiplexer m;
    m.addConnection(OneAxis(g_pan, 0), &g_pan);
    Feed(m, {
               {{60, 0, 0, 0, 0, 0}, nullptr, kNone},                // not above 60
               {{61, 0, 0, 0, 0, 0}, &g_pan, {1, 0, 0, 0, 0, 0}},    // 1 * 350 / 290 = 1
               {{0, 0, 0, 0, 0, 0}, nullptr, kNone},
               {{100, 0, 0, 0, 0, 0}, &g_pan, {48, 0, 0, 0, 0, 0}},  // 40 * 350 / 290
               {{0, 0, 0, 0, 0, 0}, nullptr, kNone},
               {{350, 0, 0, 0, 0, 0}, &g_pan, {350, 0, 0, 0, 0, 0}},
               {{0, 0, 0, 0, 0, 0}, nullptr, kNone},
               {{70, 0, 0, 0, 0, 85}, &g_pan, {12, 0, 0, 0, 0, 0}},  // 85 is within 70 + 15
               {{0, 0, 0, 0, 0, 0}, nullptr, kNone},
               {{70, 0, 0, 0, 0, 86 + 1}, nullptr, kNone},          // mainly along an unused axis
           });
}

TEST(KofEventMultiplexer, NearTiesCancelUnlessAHighPriorityOneIsSeenFirst)
{
    CKof_EventMultiplexer m;
    m.addConnection(OneAxis(g_pan, 0), &g_pan);
    m.addConnection(OneAxis(g_zoom, 2), &g_zoom);
    Feed(m, {
               {{100, 0, 110, 0, 0, 0}, nullptr, kNone},                // 110 within 2q of 100 + q: cancelled
               {{100, 0, 131, 0, 0, 0}, &g_zoom, {85, 0, 0, 0, 0, 0}},  // 131 above 100 + q
           });
    CKof_EventMultiplexer later;
    later.addConnection(OneAxis(g_pan, 0), &g_pan);
    later.addConnection(OneAxis(g_tilt, 4), &g_tilt);  // Ry: high priority
    Feed(later, {{{100, 0, 0, 0, 110, 0}, &g_tilt, {60, 0, 0, 0, 0, 0}}});
    CKof_EventMultiplexer earlier;
    earlier.addConnection(OneAxis(g_tilt, 4), &g_tilt);
    earlier.addConnection(OneAxis(g_pan, 0), &g_pan);
    Feed(earlier, {{{100, 0, 0, 0, 110, 0}, &g_tilt, {60, 0, 0, 0, 0, 0}}});
}

TEST(KofEventMultiplexer, ARunningFunctionIsStickyUntilItFallsBelowTheReleaseLevel)
{
    CKof_EventMultiplexer m;
    m.addConnection(OneAxis(g_pan, 0), &g_pan);
    m.addConnection(OneAxis(g_zoom, 2), &g_zoom);
    Feed(m, {
               {{50, 0, 0, 0, 0, 0}, nullptr, kNone},                // below the start level
               {{100, 0, 0, 0, 0, 0}, &g_pan, {48, 0, 0, 0, 0, 0}},  // starts
               {{50, 0, 0, 0, 0, 0}, &g_pan, {1, 0, 0, 0, 0, 0}},    // keeps running above 45
               {{50, 0, 30, 0, 0, 0}, &g_pan, {1, 0, 0, 0, 0, 0}},   // a weak other push changes nothing
               {{46, 0, 40, 0, 0, 0}, nullptr, kNone},               // 40 within 2q of 4/3 * 46: cancelled
               {{90, 0, 0, 0, 0, 0}, &g_pan, {36, 0, 0, 0, 0, 0}},
               {{90, 0, 110, 0, 0, 0}, nullptr, kNone},              // near 4/3 * 90: cancelled
               {{90, 0, 0, 0, 0, 0}, &g_pan, {36, 0, 0, 0, 0, 0}},
               {{90, 0, 121, 0, 0, 0}, &g_zoom, {73, 0, 0, 0, 0, 0}},  // beyond 4/3 * 90: the other wins
               {{0, 0, 46, 0, 0, 0}, &g_zoom, {1, 0, 0, 0, 0, 0}},     // zoom runs on above 45
               {{45, 0, 46, 0, 0, 0}, nullptr, kNone},                 // a near tie ends it too
               {{0, 0, 45, 0, 0, 0}, nullptr, kNone},                  // released at 45
               {{0, 0, 0, 0, 0, 0}, nullptr, kNone},
           });
}

TEST(KofEventMultiplexer, AButtonKindFunctionOnAnAxisFiresOncePerPush)
{
    CKof_EventMultiplexer m;
    m.addConnection(OneAxis(g_page, 0), &g_page);
    Feed(m, {
               {{100, 0, 0, 0, 0, 0}, &g_page, {48, 0, 0, 0, 0, 0}},  // fires
               {{200, 0, 0, 0, 0, 0}, nullptr, kNone},                 // held
               {{46, 0, 0, 0, 0, 0}, nullptr, kNone},                  // still held above 45
               {{45, 0, 0, 0, 0, 0}, nullptr, kNone},                  // let go
               {{100, 0, 0, 0, 0, 0}, &g_page, {48, 0, 0, 0, 0, 0}},  // fires again
               {{0, 0, 0, 0, 0, 0}, nullptr, kNone},                   // a zero event lets go too
               {{100, 0, 0, 0, 0, 0}, &g_page, {48, 0, 0, 0, 0, 0}},
           });
}

TEST(KofEventMultiplexer, ButtonsGoToTheExactSetupBeforeADefaultHandler)
{
    CKof_EventMultiplexer m;
    m.addConnection(OneAxis(g_pan, 0), &g_pan);
    m.addConnection(CKof_FunctionSetup(L"AnyKey", 1, -2, 3), &g_anyKey);
    m.addConnection(CKof_FunctionSetup(L"Key", 1, 3, 2), &g_key);
    m.addConnection(CKof_FunctionSetup(L"Page", 1, -2, 2), &g_page);
    struct Case {
        int button, state;
        const CKof_PluginFunction* expected;
    } cases[] = {
        {3, 1, &g_key},     // the exact setup, though a default handler comes first
        {3, 0, &g_anyKey},  // released: only the handler of both edges
        {7, 1, &g_page},    // the last default handler that matches
        {7, 0, &g_anyKey},
    };
    for (const Case& c : cases) {
        CKof_Event e(0, 0, 0, 0, 0, 0, c.button, c.state);
        EXPECT_EQ(c.expected, m.getFunction(e)) << c.button << " " << c.state;
        EXPECT_EQ(c.button, e.getButton());
    }
    CKof_EventMultiplexer pressOnly;
    pressOnly.addConnection(CKof_FunctionSetup(L"Key", 1, 3, 2), &g_key);
    CKof_Event release(0, 0, 0, 0, 0, 0, 3, 0);
    EXPECT_EQ(nullptr, pressOnly.getFunction(release));
}

}  // namespace
