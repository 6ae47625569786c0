// The rotation point and rotation axis picks as the host runs them: commands 0 and 1
// through the add-in events sink make a host command in mouse mode, the fake starts it
// (activation), the test clicks elements through the command's mouse events, and the
// handlers end the command, which the fake then terminates. No driver here: the beep
// requests are in the link tests.
#include <math.h>
#include <algorithm>
#include "addinfixture.h"
#include "fakesepick.h"
#include "rotationcommands.h"
#include "sehost.h"
#include "sehostcommand.h"

namespace {

using comkit::ComPtr;

// Tests what a pick leaves behind: the rotation fields of the add-in's current record, the host's
// status texts, and the reference and sink counts of the fake host command. Most tests seed the
// record, start a command through Run or Pick, and then act on picks.Last(), the newest fake
// command. Starting a command can itself reset the point or the axis, so a value meant for the
// click is often seeded after Run. The record lasts through a whole test, so a step may rely on
// what the step before it left there.
const char kPointPrompt[] = "Please select a Reference Plane, Face, Edge, Vertex or Point";
// Both prompts stand without their ending: activation shows them with "..." and a click that
// locates nothing shows them with a single ".". They are compared letter for letter, so the
// spelling has to match the add-in's text as it is.
const char kAxisPrompt[] = "Please select a Reference Plane, Linear segment or a first Vertix/Point";

// Widens byte by byte, which is right only for ASCII; the texts passed here are all ASCII.
std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Holds a position or a direction. It stays an aggregate so that the case tables and the default
// argument of Pick can fill it with braces.
struct Vec {
    double x, y, z;
};

class Picks : public AddInFixture {
protected:
    // A failed connection is fatal here, so the test body is skipped. The tests start from a part;
    // those that need another document type change it themselves.
    void SetUp() override {
        ASSERT_EQ(S_OK, Connect());
        host.SetDocumentType(sehost::kPart);
    }
    // Goes over commands that a test left running as well as those already terminated, so a
    // repeated Terminate on the fake has to be harmless.
    void TearDown() override {
        for (const std::shared_ptr<FakeHostCommand>& c : picks.made) c->Terminate();
    }
    // Returns a reference, so what a test writes through it is what the handlers find, and what
    // they write is read back the same way.
    CDataSE& Record() { return App().records.Current(); }
    // With the fake's default settings the activation happens inside this call: the resets and the
    // prompt can be checked as soon as it returns. A failure to create or start the host command
    // comes back as the result.
    HRESULT Run(LONG id) {
        return host.FireAddIn([&](ISeHostAddInEvents* s) { return s->OnCommand(id); });
    }
    // Runs the command and clicks: the click's result.
    HRESULT Pick(LONG id, IDispatch* element, const Vec& located = {0, 0, 0}, LONG flag = 1) {
        // ASSERT_EQ cannot be used in a function that returns a value, so a failed run is recorded
        // and the click still goes ahead.
        EXPECT_EQ(S_OK, Run(id));
        // The flag and the point belong to one fake command, which exists only after Run, so they
        // cannot be set earlier. A flag of 0 stands for a click without a located point.
        picks.Last().locatedFlag = flag;
        picks.Last().located[0] = located.x, picks.Last().located[1] = located.y, picks.Last().located[2] = located.z;
        // Button 1 picks; button 2 is the reset and is clicked directly by the tests that need it.
        return picks.Last().Click(1, element);
    }
    // Gives an empty text when nothing was shown, because back() on an empty vector is undefined.
    // The comparison then fails in the ordinary way.
    std::wstring LastStatus() { return host.statusTexts.empty() ? L"" : host.statusTexts.back(); }
    // The small tolerance absorbs rounding from matrix products and from scaling a direction to
    // length 1, where values such as 0.6 have no exact binary form.
    static void ExpectVec(const Vec& want, const double got[3], const std::string& what) {
        EXPECT_NEAR(want.x, got[0], 1e-12) << what;
        EXPECT_NEAR(want.y, got[1], 1e-12) << what;
        EXPECT_NEAR(want.z, got[2], 1e-12) << what;
    }
    static void SetVec(double v[3], const Vec& to) { v[0] = to.x, v[1] = to.y, v[2] = to.z; }
    // A placement that turns a row vector a quarter about z and then moves it.
    static std::vector<double> QuarterTurnThen(double tx, double ty, double tz) {
        // Sixteen values row by row, with the translation in the last row. The point (1, 0, 0)
        // picks out the first row and becomes (tx, 1 + ty, tz); (0, 1, 0) becomes (tx - 1, ty,
        // tz).
        return {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1};
    }
    // The identity with a translation in elements 12 to 14, so Move(0, 0, 0) changes nothing.
    static std::vector<double> Move(double tx, double ty, double tz) {
        return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1};
    }

    // Built after the inherited host that it is bound to and destroyed before it, so the reference
    // stays valid for its whole life.
    FakeSePicks picks{host};
};

TEST_F(Picks, CommandBaseInModeOneConnectsOnlyItsCommandEventsAndTerminationReleasesOnce) {
    // Adopt takes over the reference the new object starts with. The extra AddRef below gives the
    // termination one to release while the test can still look at the object afterwards.
    ComPtr<CSECommand> command = ComPtr<CSECommand>::Adopt(new CRotationPointCommand(&App()));
    command->AddRef();   // the creator's reference, which the termination releases
    ASSERT_EQ(S_OK, command->Create(1));
    ASSERT_EQ(1u, picks.made.size());
    FakeHostCommand& fake = picks.Last();
    EXPECT_EQ(1, fake.mode);
    EXPECT_EQ(1u, fake.command->SinkCount(IID_ISeHostCommandEvents));
    EXPECT_EQ(1u, fake.Sinks()) << "no mouse or window sinks";
    EXPECT_EQ(nullptr, command->Mouse());
    EXPECT_FALSE(host.Log().Contains("command1.slot3()")) << "the mouse is not asked for";
    EXPECT_EQ(2u, RefCount(fake.command->Interface())) << "the fake's and the command's";
    EXPECT_EQ(S_OK, fake.Activate()) << "no mouse: nothing to set up";
    // Termination must undo both sides: disconnect the sink, drop the command's hold on the host
    // command, and release the creator's reference. The counts that follow check each of these.
    EXPECT_EQ(S_OK, fake.Terminate());
    EXPECT_EQ(0u, fake.Sinks());
    EXPECT_EQ(1u, RefCount(fake.command->Interface()));
    EXPECT_EQ(1u, RefCount(command.Get())) << "the test's own";
    EXPECT_EQ(nullptr, command->HostCommand());
    // Another release here would take the test's own reference and destroy the object while the
    // ComPtr still points to it.
    EXPECT_EQ(S_OK, command->Terminate()) << "a second termination releases nothing";
    EXPECT_EQ(1u, RefCount(command.Get()));
}

TEST_F(Picks, CommandBaseInModeTwoForwardsEveryEventAndItsDefaults) {
    // The base class itself is created, so the answers below are its defaults and not those of a
    // pick.
    ComPtr<CSECommand> command = ComPtr<CSECommand>::Adopt(new CSECommand(&App()));
    command->AddRef();
    ASSERT_EQ(S_OK, command->Create(2));
    FakeHostCommand& fake = picks.Last();
    EXPECT_EQ(2, fake.mode);
    // One sink each for the command, mouse and window events; mode 1 connects only the first.
    EXPECT_EQ(3u, fake.Sinks());
    // Starts as true so that the false expected below proves that the handler wrote an answer.
    VARIANT_BOOL answer = VARIANT_TRUE;
    EXPECT_EQ(S_OK, fake.FireCommand([&](ISeHostCommandEvents* s) { return s->Event4(1, &answer); }));
    EXPECT_EQ(VARIANT_FALSE, answer);
    EXPECT_EQ(S_OK, fake.FireCommand([](ISeHostCommandEvents* s) { return s->Event7(1, 2); }));
    EXPECT_EQ(S_OK, fake.FireMouse([](ISeHostMouseEvents* s) { return s->MouseEvent6(1, 0, 0, 0, 0, nullptr, 0, nullptr); }));
    EXPECT_EQ(S_OK, fake.FireWindow(WM_LBUTTONDOWN));
    EXPECT_EQ(S_OK, fake.Terminate());
    EXPECT_EQ(0u, fake.Sinks());
    // One reference left on the command and one on the mouse are the fake's own, so termination
    // let go of both interfaces.
    EXPECT_EQ(1u, RefCount(fake.command->Interface()));
    EXPECT_EQ(1u, RefCount(fake.mouse->Interface()));
    EXPECT_EQ(1u, RefCount(command.Get()));
}

TEST_F(Picks, AHostCommandTerminatedRightAfterItsCreationOrNotStartedReleasesThePickOnce) {
    // The fake counts the start but holds back the activation, so the termination comes before any
    // mouse set-up.
    picks.startActivates = false;
    // The test has no pointer to the pick object. Its life is followed through the reference it
    // holds on the add-in: one above this baseline while it exists, back to the baseline when it
    // is gone.
    const ULONG appRefs = RefCount(App().Identity());
    EXPECT_EQ(S_OK, Run(0));
    EXPECT_EQ(1, picks.Last().starts);
    EXPECT_EQ(appRefs + 1, RefCount(App().Identity())) << "the pick holds the add-in";
    EXPECT_EQ(S_OK, picks.Last().Terminate());
    EXPECT_EQ(appRefs, RefCount(App().Identity())) << "the pick is gone";
    EXPECT_EQ(1u, RefCount(picks.Last().command->Interface()));
    EXPECT_EQ(1u, RefCount(picks.Last().mouse->Interface()));
    EXPECT_EQ(0u, picks.Last().Sinks());

    // A command that does not start is released and disconnected; also when the host
    // terminated it first.
    picks.startResult = E_FAIL;
    // The first pass leaves all the cleaning up to the add-in; in the second the host has
    // terminated the command before the start reports its failure. A count above the baseline
    // would be a leak, one below it a double release.
    for (bool terminates : {false, true}) {
        picks.startTerminates = terminates;
        EXPECT_EQ(E_FAIL, Run(1)) << terminates;
        EXPECT_EQ(appRefs, RefCount(App().Identity())) << terminates;
        EXPECT_EQ(0u, picks.Last().Sinks()) << terminates;
        EXPECT_EQ(1u, RefCount(picks.Last().command->Interface())) << terminates;
    }

    // A host that makes no command: the error is answered and nothing stays behind.
    picks.createResult = E_ACCESSDENIED;
    EXPECT_EQ(E_ACCESSDENIED, Run(1));
    EXPECT_EQ(appRefs, RefCount(App().Identity()));
}

TEST_F(Picks, StartingAPickResetsOnlyWhatTheCommandReplaces) {
    // The point command moves the point back only when no axis is set and the point is not at the
    // origin already; with an axis set it touches neither. The axis command resets only when an
    // axis is set, and then clears the axis and the point together. In place, the origin is that
    // of the part: the placement Move(7, 8, 9) takes (0, 0, 0) to (7, 8, 9), so the point (1, 2,
    // 3) goes there.
    struct Case {
        const char* what;
        LONG id;
        Vec point, axis;
        int inPlace;
        Vec pointAfter, axisAfter;
        std::vector<std::string> texts;   // before the prompt
    } cases[] = {
        {"point at the origin, no axis: only the pick", 0, {0, 0, 0}, {0, 0, 0}, 0, {0, 0, 0}, {0, 0, 0}, {}},
        {"point away, no axis", 0, {1, 2, 3}, {0, 0, 0}, 0, {0, 0, 0}, {0, 0, 0}, {"Rotation Point is the origin."}},
        {"an axis set leaves the point", 0, {1, 2, 3}, {0, 0, 1}, 0, {1, 2, 3}, {0, 0, 1}, {}},
        {"in place: back to the part's origin", 0, {1, 2, 3}, {0, 0, 0}, 1, {7, 8, 9}, {0, 0, 0},
         {"Rotation Point is the origin (in-place)."}},
        {"in place at the part's origin", 0, {7, 8, 9}, {0, 0, 0}, 1, {7, 8, 9}, {0, 0, 0}, {}},
        {"no axis: the point stays", 1, {1, 2, 3}, {0, 0, 0}, 0, {1, 2, 3}, {0, 0, 0}, {}},
        {"an axis is removed", 1, {1, 2, 3}, {1, 0, 0}, 0, {0, 0, 0}, {0, 0, 0},
         {"Rotation Axis deactivated. Rotation Center is the origin."}},
        {"an axis is removed in place", 1, {1, 2, 3}, {1, 0, 0}, 1, {7, 8, 9}, {0, 0, 0},
         {"Rotation Axis deactivated. Rotation Center is the origin (in-place)."}},
    };
    for (const Case& c : cases) {
        SetVec(Record().RotationPoint, c.point);
        SetVec(Record().RotationAxis, c.axis);
        Record().InPlace = c.inPlace;
        const std::vector<double> placement = Move(7, 8, 9);
        // The placement is filled in for every row. The rows that are not in place therefore also
        // show that it is ignored there.
        std::copy(placement.begin(), placement.end(), Record().Placement);
        // The texts are compared as a whole list, so those of the previous row have to go first.
        // Taking the log likewise keeps an earlier command's calls from satisfying the searches
        // below.
        host.statusTexts.clear();
        host.Log().Take();
        EXPECT_EQ(S_OK, Run(c.id)) << c.what;
        ExpectVec(c.pointAfter, Record().RotationPoint, c.what);
        ExpectVec(c.axisAfter, Record().RotationAxis, c.what);
        std::vector<std::wstring> texts;
        for (const std::string& t : c.texts) texts.push_back(W(t));
        // The prompt comes last, after a reset's message if there is one. A row without a message
        // allows no text but the prompt.
        texts.push_back(W(c.id == 0 ? kPointPrompt : kAxisPrompt) + L"...");
        EXPECT_EQ(texts, host.statusTexts) << c.what;
        const std::vector<std::string> log = host.Log().Take();
        // The log numbers the commands in the order they were made, so the count after the run is
        // the number of the newest one.
        const std::string n = std::to_string(picks.made.size());
        EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "app.call 0x0000004E(I4 2)")) << c.what;
        EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "command" + n + ".slot11()")) << c.what;
        // No click ends these commands, so each is terminated before the next row starts its own.
        picks.Last().Terminate();
    }
}

TEST_F(Picks, ActivationSetsUpTheMouseAndPromptsByTheHostsDocumentType) {
    EXPECT_EQ(S_OK, Run(0));
    const std::vector<std::string> log = host.Log().Lines();
    const std::vector<std::string> setup = {"mouse1.slot3(0)", "mouse1.slot32(1)", "mouse1.slot6(-1)", "mouse1.slot37(2)"};
    // std::search finds the four calls only as an unbroken run, so another logged call between
    // them fails the test just as a wrong order does.
    auto at = std::search(log.begin(), log.end(), setup.begin(), setup.end());
    EXPECT_NE(log.end(), at) << "the set-up calls in their order";
    // The comparison covers the order of the locate list, not only its members.
    EXPECT_EQ((std::vector<LONG>{32, 31, 33, 14, 30, 13}), picks.Last().locate);
    EXPECT_EQ(W(kPointPrompt) + L"...", LastStatus());

    // Only the host's type changes, and the next command is made after that. Its shorter locate
    // list and its own prompt show that the type is looked up for each command.
    host.SetDocumentType(sehost::kAssembly);
    EXPECT_EQ(S_OK, Run(1));
    EXPECT_EQ((std::vector<LONG>{14, 30, 33, 13}), picks.Last().locate);
    EXPECT_EQ(L"Please select a Reference Plane or an Activated Part...", LastStatus());
}

TEST_F(Picks, EachKindOfElementSetsTheRotationPoint) {
    std::shared_ptr<FakeOccurrenceState> occurrence;
    ComPtr<comhost::FakeDispatch> part = host.MakeOccurrence("part", 1, sehost::kTypePartOccurrence, &occurrence);
    occurrence->origin[0] = 4, occurrence->origin[1] = 5, occurrence->origin[2] = 6;
    // The edge starts and ends at (9, 9, 9) while its row clicks at (0, 0.25, 0): a point command
    // that used the edge's ends and not the located point would fail.
    const double root[3] = {1, 0, 2}, normal[3] = {0, 0, 1}, start[3] = {9, 9, 9};
    struct Case {
        const char* what;
        // A plain pointer that holds no reference. Most elements come from a temporary ComPtr, so
        // the table depends on the fakes keeping them alive. Planes give their root and a part its
        // origin; faces, edges and vertices give the located point.
        IDispatch* element;
        Vec located;
        Vec point;
        std::string text;
    } cases[] = {
        {"assembly plane", picks.MakePlane("a", true, root, normal).Get(), {0, 0, 0}, {1, 0, 2},
         "Assembly Reference Plane selected. New Rotation Point is: (1.000000 m, 0.000000 m, 2.000000 m)"},
        {"plane", picks.MakePlane("p", false, root, normal).Get(), {0, 0, 0}, {1, 0, 2},
         "Reference Plane selected. New Rotation Point is: (1.000000 m, 0.000000 m, 2.000000 m)"},
        {"part", part.Get(), {0, 0, 0}, {4, 5, 6}, "Part selected. New Rotation point is: (4.000000 m, 5.000000 m, 6.000000 m)"},
        {"face", picks.MakeElement("face", sehost::kTypeFace).Get(), {0.5, -1, 0}, {0.5, -1, 0},
         "Face selected. New Rotation Point is: (0.500000 m, -1.000000 m, 0.000000 m)"},
        {"edge", picks.MakeEdge("e", start, start).Get(), {0, 0.25, 0}, {0, 0.25, 0},
         "Edge selected. New Rotation Point is: (0.000000 m, 0.250000 m, 0.000000 m)"},
        {"vertex", picks.MakeElement("vertex", sehost::kTypeVertex).Get(), {3, 2, 1}, {3, 2, 1},
         "Vertex or Point selected. New Rotation Point is: (3.000000 m, 2.000000 m, 1.000000 m)"},
    };
    for (const Case& c : cases) {
        // An axis is set and the flags start the opposite way round, so each row proves that
        // picking a point clears the axis and swaps the flags. The axis also keeps the start of
        // the command from resetting the point.
        SetVec(Record().RotationAxis, {0, 1, 0});
        Record().RotationAxisSet = 1;
        Record().RotationPointSet = 0;
        EXPECT_EQ(S_OK, Pick(0, c.element, c.located)) << c.what;
        ExpectVec(c.point, Record().RotationPoint, c.what);
        ExpectVec({0, 0, 0}, Record().RotationAxis, c.what);
        EXPECT_EQ(1, Record().RotationPointSet) << c.what;
        EXPECT_EQ(0, Record().RotationAxisSet) << c.what;
        EXPECT_EQ(W(c.text), LastStatus()) << c.what;
        EXPECT_EQ(1, picks.Last().ends) << c.what;
        EXPECT_EQ(0u, picks.Last().Sinks()) << c.what << ": ended and terminated";
    }

    // Another kind keeps the point and the axis and says so; the point counts as set.
    SetVec(Record().RotationPoint, {1, 2, 3});
    SetVec(Record().RotationAxis, {0, 1, 0});
    Record().RotationAxisSet = 1;
    // The point command answers S_OK to a kind it does not take, where the axis command answers
    // E_NOTIMPL. Both end the host command.
    EXPECT_EQ(S_OK, Pick(0, picks.MakeElement("sketch", 12345).Get()));
    ExpectVec({1, 2, 3}, Record().RotationPoint, "invalid");
    ExpectVec({0, 1, 0}, Record().RotationAxis, "invalid");
    EXPECT_EQ(1, Record().RotationPointSet);
    EXPECT_EQ(0, Record().RotationAxisSet);
    EXPECT_EQ(L"Selection is invalid. Rotation Point is unchanged: (1.000000 m, 2.000000 m, 3.000000 m)", LastStatus());
    EXPECT_EQ(1, picks.Last().ends);
}

TEST_F(Picks, EachKindOfElementSetsTheRotationAxisThroughItsRoot) {
    // The normal has length 2, so the expected (0, 0, 1) shows the scaling to length 1. The edge
    // runs from (1, 1, 1) to (1, 4, 5): the difference (0, 3, 4) has length 5 and gives (0, 0.6,
    // 0.8).
    const double root[3] = {1, 0, 2}, normal[3] = {0, 0, 2}, start[3] = {1, 1, 1}, end[3] = {1, 4, 5};
    struct Case {
        const char* what;
        IDispatch* element;
        Vec point, axis;
        std::string text;
    } cases[] = {
        {"assembly plane", picks.MakePlane("a", true, root, normal).Get(), {1, 0, 2}, {0, 0, 1}, "Assembly Reference Plane selected."},
        {"plane", picks.MakePlane("p", false, root, normal).Get(), {1, 0, 2}, {0, 0, 1}, "Reference Plane selected."},
        {"edge", picks.MakeEdge("e", start, end).Get(), {1, 1, 1}, {0, 0.6, 0.8}, "Linear segment selected."},
    };
    for (const Case& c : cases) {
        // Starts from the opposite flags, as an axis pick has to clear the point's flag and set
        // its own.
        Record().RotationPointSet = 1;
        Record().RotationAxisSet = 0;
        // The located point (7, 7, 7) appears in no expected value: for planes and edges the axis
        // goes through the element's own root or start.
        EXPECT_EQ(S_OK, Pick(1, c.element, {7, 7, 7})) << c.what;
        ExpectVec(c.point, Record().RotationPoint, c.what);
        ExpectVec(c.axis, Record().RotationAxis, c.what);
        EXPECT_EQ(0, Record().RotationPointSet) << c.what;
        EXPECT_EQ(1, Record().RotationAxisSet) << c.what;
        EXPECT_EQ(W(c.text), LastStatus()) << c.what;
        EXPECT_EQ(1, picks.Last().ends) << c.what;
    }

    // Two vertices: the first narrows the locate list to vertices and points.
    ComPtr<comhost::FakeDispatch> vertex = picks.MakeElement("vertex", sehost::kTypeVertex);
    EXPECT_EQ(S_OK, Pick(1, vertex.Get(), {0, 0, 1}));
    EXPECT_EQ(L"First point selected. Please select second Vertix/Point...", LastStatus());
    EXPECT_EQ((std::vector<LONG>{33, 13}), picks.Last().locate);
    // The command has to stay open between the two vertices, since the first point is only waiting
    // for its partner.
    EXPECT_EQ(0, picks.Last().ends);
    // The second click goes to the same command; Pick would start a new one and lose the first
    // point. From (0, 0, 1) to (0, 3, 5) is (0, 3, 4), again of length 5.
    SetVec(picks.Last().located, {0, 3, 5});
    EXPECT_EQ(S_OK, picks.Last().Click(1, vertex.Get()));
    ExpectVec({0, 0, 1}, Record().RotationPoint, "two vertices");
    ExpectVec({0, 0.6, 0.8}, Record().RotationAxis, "two vertices");
    EXPECT_EQ(L"Second point selected.", LastStatus());
    EXPECT_EQ(1, picks.Last().ends);

    // The same vertex twice: a zero axis, set, which turns freely about the vertex.
    EXPECT_EQ(S_OK, Pick(1, vertex.Get(), {2, 2, 2}));
    // The located point is unchanged, so the difference is zero and cannot be scaled to length 1.
    // Dividing by its length would give values that are not numbers, and these fail the comparison
    // below.
    EXPECT_EQ(S_OK, picks.Last().Click(1, vertex.Get()));
    ExpectVec({2, 2, 2}, Record().RotationPoint, "same vertex");
    ExpectVec({0, 0, 0}, Record().RotationAxis, "same vertex");
    EXPECT_EQ(1, Record().RotationAxisSet);

    // A face is no axis: nothing changes, the command ends.
    EXPECT_EQ(E_NOTIMPL, Pick(1, picks.MakeElement("face", sehost::kTypeFace).Get()));
    // The start of this command left the point alone as well, because the axis was already zero
    // and there was nothing to remove.
    ExpectVec({2, 2, 2}, Record().RotationPoint, "invalid");
    EXPECT_EQ(L"Selection is invalid. Rotation Axis is unchanged.", LastStatus());
    EXPECT_EQ(1, picks.Last().ends);
}

TEST_F(Picks, AClickThatLocatesNothingPromptsAgainWithOneFullStopAndTheCommandStays) {
    const double zero[3] = {0, 0, 0};
    ComPtr<comhost::FakeDispatch> vertex = picks.MakeElement("vertex", sehost::kTypeVertex);
    // A reference that leads to no object, which has to count as locating nothing and not as an
    // error.
    ComPtr<comhost::FakeDispatch> nowhere = host.MakeReference("nowhere", nullptr, Move(0, 0, 0).data());
    struct Case {
        const char* what;
        LONG id;
        IDispatch* element;
        LONG flag;
    } cases[] = {
        {"point: empty space", 0, nullptr, 1},
        {"point: a vertex without a located point", 0, vertex.Get(), 0},
        {"point: a reference to nothing", 0, nowhere.Get(), 1},
        {"axis: empty space", 1, nullptr, 1},
        {"axis: a vertex without a located point", 1, vertex.Get(), 0},
        {"axis: an edge without a located point", 1, picks.MakeEdge("e", zero, zero).Get(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S_OK, Run(c.id)) << c.what;
        // Seeded after the run, because the start of the point command would move a point back to
        // the origin when no axis is set.
        SetVec(Record().RotationPoint, {1, 2, 3});
        Record().RotationPointSet = 0;
        // With a flag of 0 even an element under the cursor is not enough. This includes an edge
        // picked for the axis, although the axis is taken from the edge's ends.
        picks.Last().locatedFlag = c.flag;
        // S_FALSE tells this apart from a completed pick (S_OK) and from a failed host call, which
        // returns its error.
        EXPECT_EQ(S_FALSE, picks.Last().Click(1, c.element)) << c.what;
        EXPECT_EQ(W(c.id == 0 ? kPointPrompt : kAxisPrompt) + L".", LastStatus()) << c.what;
        ExpectVec({1, 2, 3}, Record().RotationPoint, c.what);
        EXPECT_EQ(0, Record().RotationPointSet) << c.what;
        EXPECT_EQ(0, picks.Last().ends) << c.what;
        EXPECT_EQ(3u, picks.Last().Sinks()) << c.what << ": still running";
        // The next click still picks.
        picks.Last().locatedFlag = 1;
        EXPECT_EQ(S_OK, picks.Last().Click(1, vertex.Get())) << c.what;
        // An axis needs two vertices. Both clicks fall on the same spot, which is accepted and
        // gives a zero axis.
        if (c.id == 1) {
            EXPECT_EQ(S_OK, picks.Last().Click(1, vertex.Get())) << c.what;
        }
        EXPECT_EQ(1, picks.Last().ends) << c.what;
    }
    // In an assembly the prompt is the assembly's.
    App().seDocumentType = sehost::kAssembly;
    // Only the type stored in the add-in was changed, while the host was set to a part in SetUp.
    // The prompt after a click therefore has to follow the stored type.
    EXPECT_EQ(S_FALSE, Pick(1, nullptr));
    EXPECT_EQ(L"Please select a Reference Plane or an Activated Part.", LastStatus());
}

TEST_F(Picks, ReferencesApplyTheirMatricesInnermostFirstAndInPlaceConvertsFurther) {
    const double root[3] = {1, 0, 0}, normal[3] = {0, 0, 1};
    ComPtr<comhost::FakeDispatch> plane = picks.MakePlane("p", false, root, normal);
    // The plane's root (1, 0, 0) is turned to (0, 1, 0) and then moved by the outer reference to
    // (10, 1, 0). The other order would move it to (11, 0, 0) first and end at (0, 11, 0).
    ComPtr<comhost::FakeDispatch> inner = host.MakeReference("inner", plane.Get(), QuarterTurnThen(0, 0, 0).data());
    ComPtr<comhost::FakeDispatch> outer = host.MakeReference("outer", inner.Get(), Move(10, 0, 0).data());
    ComPtr<comhost::FakeDispatch> single = host.MakeReference("single", plane.Get(), Move(0, 5, 0).data());
    struct Case {
        const char* what;
        IDispatch* element;
        int inPlace;
        Vec point;
    } cases[] = {
        {"one reference", single.Get(), 0, {1, 5, 0}},
        {"a reference to a reference: the inner turn, then the outer move", outer.Get(), 0, {10, 1, 0}},
        {"in place: then the part's placement", outer.Get(), 1, {10, 1, 3}},
        {"in place without a reference", plane.Get(), 1, {1, 0, 3}},
    };
    const std::vector<double> placement = Move(0, 0, 3);
    for (const Case& c : cases) {
        Record().InPlace = c.inPlace;
        // Set for the rows that are not in place too, where a z of 3 would show that the placement
        // was applied by mistake.
        std::copy(placement.begin(), placement.end(), Record().Placement);
        EXPECT_EQ(S_OK, Pick(0, c.element)) << c.what;
        ExpectVec(c.point, Record().RotationPoint, c.what);
    }
    // The axis: both points through the references, the direction turned with them.
    Record().InPlace = 0;
    EXPECT_EQ(S_OK, Pick(1, outer.Get()));
    ExpectVec({10, 1, 0}, Record().RotationPoint, "axis");
    ExpectVec({0, 0, 1}, Record().RotationAxis, "axis");
    // In place the axis turns with the part.
    const double along[3] = {1, 0, 0};
    Record().InPlace = 1;
    // The root (1, 0, 0) goes to (0, 1, 3), and the point one step along the normal, (2, 0, 0),
    // goes to (0, 2, 3). Their difference (0, 1, 0) is the new axis: the translation cancels out
    // and only the turn remains.
    const std::vector<double> turned = QuarterTurnThen(0, 0, 3);
    std::copy(turned.begin(), turned.end(), Record().Placement);
    EXPECT_EQ(S_OK, Pick(1, picks.MakePlane("x", false, root, along).Get()));
    ExpectVec({0, 1, 3}, Record().RotationPoint, "axis in place");
    ExpectVec({0, 1, 0}, Record().RotationAxis, "axis in place");
    Record().InPlace = 0;
    // A vertex's located point through a reference with a turn: (1, 0, 0) becomes (0, 1, 0).
    ComPtr<comhost::FakeDispatch> vertex = picks.MakeElement("vertex", sehost::kTypeVertex);
    ComPtr<comhost::FakeDispatch> toVertex = host.MakeReference("turned", vertex.Get(), QuarterTurnThen(0, 0, 0).data());
    EXPECT_EQ(S_OK, Pick(0, toVertex.Get(), {1, 0, 0}));
    ExpectVec({0, 1, 0}, Record().RotationPoint, "vertex");
}

TEST_F(Picks, ButtonTwoResetsAndEndsTheCommandAlsoDuringTheSecondPointWait) {
    ComPtr<comhost::FakeDispatch> vertex = picks.MakeElement("vertex", sehost::kTypeVertex);
    // This axis is removed as soon as the command starts, so the first click already works on a
    // record without an axis.
    SetVec(Record().RotationAxis, {1, 0, 0});
    Record().RotationAxisSet = 1;
    EXPECT_EQ(S_OK, Pick(1, vertex.Get(), {4, 4, 4}));
    EXPECT_EQ(L"First point selected. Please select second Vertix/Point...", LastStatus());
    // Values are put back after the first click because the start has reset the record. Without
    // them the reset by button 2 would have nothing to change.
    SetVec(Record().RotationPoint, {4, 4, 4});
    Record().RotationPointSet = 1;
    EXPECT_EQ(S_OK, picks.Last().Click(2, nullptr));
    EXPECT_EQ(1, picks.Last().ends);
    ExpectVec({0, 0, 0}, Record().RotationPoint, "axis reset");
    ExpectVec({0, 0, 0}, Record().RotationAxis, "axis reset");
    EXPECT_EQ(0, Record().RotationAxisSet);
    EXPECT_EQ(1, Record().RotationPointSet) << "the axis reset leaves the point's flag";
    EXPECT_EQ(L"Rotation Axis deactivated. Rotation Center is the origin.", LastStatus());

    Record().InPlace = 1;
    const std::vector<double> placement = Move(1, 2, 3);
    std::copy(placement.begin(), placement.end(), Record().Placement);
    // With no axis set the start leaves the point at the origin, so the (1, 2, 3) checked below
    // can only come from the click.
    EXPECT_EQ(S_OK, Run(1));
    // A vertex lies under the cursor this time: the button decides, and the element is not picked.
    EXPECT_EQ(S_OK, picks.Last().Click(2, vertex.Get()));
    ExpectVec({1, 2, 3}, Record().RotationPoint, "axis reset in place");
    EXPECT_EQ(L"Rotation Axis deactivated. Rotation Center is the origin (in-place).", LastStatus());

    // With an axis set the start of the point command changes nothing, which leaves the clearing
    // of the axis to button 2.
    SetVec(Record().RotationAxis, {1, 0, 0});
    SetVec(Record().RotationPoint, {1, 2, 3});
    Record().RotationAxisSet = 1;
    EXPECT_EQ(S_OK, Run(0));
    EXPECT_EQ(S_OK, picks.Last().Click(2, nullptr));
    EXPECT_EQ(1, picks.Last().ends);
    ExpectVec({1, 2, 3}, Record().RotationPoint, "point reset in place");
    ExpectVec({0, 0, 0}, Record().RotationAxis, "point reset in place");
    // The flag was still 1 from the axis reset above, which does not touch it.
    EXPECT_EQ(0, Record().RotationPointSet);
    EXPECT_EQ(1, Record().RotationAxisSet) << "the point reset leaves the axis's flag";
    EXPECT_EQ(L"Rotation Point is the origin (in-place).", LastStatus());
    Record().InPlace = 0;
    EXPECT_EQ(S_OK, Run(0));
    // The start has already moved the point to the origin and then shown the prompt. The click
    // writes its message again although nothing is left to move.
    EXPECT_EQ(S_OK, picks.Last().Click(2, nullptr));
    EXPECT_EQ(L"Rotation Point is the origin.", LastStatus());
}

TEST_F(Picks, TheNewPointIsShownInTheDocumentsUnitsOrInMetres) {
    ComPtr<comhost::FakeDispatch> vertex = picks.MakeElement("vertex", sehost::kTypeVertex);
    struct Case {
        const char* what;
        LONG type;
        // The first flag chooses a document with units or the plain one without; the second tells
        // whether the conversion answers with text or with a bare number.
        bool units, text;
        std::string shown;
    } cases[] = {
        {"a part with units", sehost::kPart, true, true, "(1000 mm, 0 mm, 2000 mm)"},
        {"a number converted to text", sehost::kAssembly, true, false, "(1000, 0, 2000)"},
        {"no units object", sehost::kPart, false, true, "(1.000000 m, 0.000000 m, 2.000000 m)"},
        {"no document window: metres", sehost::kNoDocument, true, true, "(1.000000 m, 0.000000 m, 2.000000 m)"},
    };
    ComPtr<comhost::FakeDispatch> plain = host.MakeDocument("plain", sehost::kPart);
    // The units property can be read but holds a null object, so the read itself succeeds and the
    // metres have to come from the check for null.
    plain->Property(sehost::document::kUnits, comkit::Variant(static_cast<IDispatch*>(nullptr)));
    for (const Case& c : cases) {
        if (c.units) picks.SetDocumentWithUnits(c.type, c.text);
        else host.SetActiveDocument(plain.Get());
        // The stored type is set along with the document. In the last row units are on offer and
        // metres are still expected, so the type alone rules them out.
        App().seDocumentType = c.type;
        EXPECT_EQ(S_OK, Pick(0, vertex.Get(), {1, 0, 2})) << c.what;
        EXPECT_EQ(L"Vertex or Point selected. New Rotation Point is: " + W(c.shown), LastStatus()) << c.what;
    }
}

TEST_F(Picks, AFailedHostCallEndsTheHandlerWithItsError) {
    ComPtr<comhost::FakeDispatch> vertex = picks.MakeElement("vertex", sehost::kTypeVertex);
    EXPECT_EQ(S_OK, Run(0));
    picks.Last().locatedResult = E_FAIL;
    // Seeded after the run so that the start cannot reset it; the failed click then has to leave
    // it as it is.
    SetVec(Record().RotationPoint, {1, 2, 3});
    EXPECT_EQ(E_FAIL, picks.Last().Click(1, vertex.Get()));
    ExpectVec({1, 2, 3}, Record().RotationPoint, "unchanged");
    // A failed host call does not end the command, which is why the clicks below can go on using
    // it.
    EXPECT_EQ(0, picks.Last().ends);
    // A reference whose matrix cannot be read.
    ComPtr<comhost::FakeDispatch> broken = host.MakeReference("broken", vertex.Get(), Move(0, 0, 0).data(), E_ACCESSDENIED);
    // The located point can be read again, so the next error can only come from the reference's
    // matrix.
    picks.Last().locatedResult = S_OK;
    EXPECT_EQ(E_ACCESSDENIED, picks.Last().Click(1, broken.Get()));
    // After two failed clicks the same command still completes a pick.
    EXPECT_EQ(S_OK, picks.Last().Click(1, vertex.Get()));
}

}  // namespace
