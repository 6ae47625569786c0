// Part moving in an Assembly: the selected occurrence grabbed, moved in the view's axes,
// checked for interference and released; against the fake's occurrences.
#include "motionfixture.h"

namespace {

using comhost::FakeDispatch;
using comkit::ComPtr;

// Samples go through the same dispatch as for the view, but with PartMoving on they move
// occurrence A, and the camera is set unchanged. stateA lists the placements written to A,
// selected is the live content of the selection set and inAssembly that of the occurrence list, so
// a test can change either between samples. The held occurrence lasts from the first moving sample
// to a zero sample.
class PartMove : public MotionFixture {
protected:
    // Replaces the base fixture's Part document with an Assembly. C is a sub-occurrence, the
    // others are parts, and A alone is selected. The options are set one by one so that the tests
    // do not depend on stored values, and the log is emptied last to drop the calls of the setup.
    void SetUp() override {
        Open(sehost::kAssembly, L"Assembly");
        a = host.MakeOccurrence("A", 1, sehost::kTypePartOccurrence, &stateA);
        b = host.MakeOccurrence("B", 2, sehost::kTypePartOccurrence);
        c = host.MakeOccurrence("C", 3, sehost::kTypeSubOccurrence);
        d = host.MakeOccurrence("D", 4, sehost::kTypePartOccurrence);
        occurrences = host.MakeCollection("occurrences", {a.Get(), b.Get(), c.Get(), d.Get()}, false, &inAssembly);
        document->Property(sehost::document::kOccurrences, comkit::Variant(static_cast<IDispatch*>(occurrences.Get())));
        host.AddInterferenceCheck(*document.Get());
        selection = host.MakeCollection("sel", {a.Get()}, true, &selected);
        host.SetSelectSet(selection.Get());
        App().options.PartMoving = 1;
        App().options.CheckCollision = 0;
        App().options.StopOnCollision = 0;
        App().options.MoreAccurate = 0;
        host.Log().Take();
    }
    // The x of each placement written (the camera's right is the model's x).
    std::vector<double> WrittenX() const {
        std::vector<double> x;
        for (const std::vector<double>& p : stateA->written) x.push_back(p[12]);
        return x;
    }
    // Status 0 is the answer for a collision. The colliders are plain pointers, so the parts must
    // outlive the answer, as the fixture's members do.
    static FakeInterference Colliding(std::vector<IDispatch*> colliders) {
        FakeInterference f;
        f.status = 0;
        f.colliders = std::move(colliders);
        return f;
    }
    // The default answer stands for no collision.
    static FakeInterference Free() { return FakeInterference(); }

    ComPtr<FakeDispatch> a, b, c, d, occurrences, selection;
    std::shared_ptr<FakeOccurrenceState> stateA;
    std::shared_ptr<FakeItems> selected, inAssembly;
};

TEST_F(PartMove, TheSelectedPartFollowsTheDeviceInTheViewsAxesAndIsReleasedAtRest) {
    Sample({16384, -8192, 0, 0, 0, 1024});
    // The id of A. It is kept between samples, since the selection set is emptied while the part
    // moves and can no longer tell which part is meant.
    EXPECT_EQ(1, HeldOccurrenceId);
    EXPECT_TRUE(selected->empty()) << "not highlighted while it moves";
    ASSERT_EQ(1u, stateA->written.size());
    const std::vector<double>& p = stateA->written[0];
    // 16384 moves the part by +0.5, with the device, whereas the same count pans the view's target
    // the other way.
    EXPECT_NEAR(0.5, p[12], 1e-12);
    EXPECT_NEAR(-0.25, p[13], 1e-12);
    EXPECT_NEAR(0.0, p[14], 1e-12);
    // Turned about the view's backward axis (the model's z) by 0.5.
    EXPECT_NEAR(cos(0.5), p[0], 1e-12);
    EXPECT_NEAR(sin(0.5), p[1], 1e-12);
    // The last column must stay 0, 0, 0, 1, or the matrix would no longer be a rigid placement.
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), (std::vector<double>{p[3], p[7], p[11], p[15]}));
    // The view does not move; it is updated.
    EXPECT_TRUE(host.Log().Contains("view.A.call 0x00000006"));
    // The camera is still set once for the sample, with its old target.
    ASSERT_EQ(1u, View().sets.size());
    EXPECT_EQ(0.0, LastSet().target[0]);
    EXPECT_TRUE(host.statusTexts.empty()) << "no interference check without the option";

    // Pushing the cap in or out moves nothing.
    Sample({0, 0, 20000});
    // The placement is written again although nothing changed, so a second, identical entry is
    // expected.
    ASSERT_EQ(2u, stateA->written.size());
    EXPECT_EQ(stateA->written[0], stateA->written[1]);
    Sample({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(0, HeldOccurrenceId);
    // At rest the part goes back into the selection set, so the user finds the selection as it was
    // before the move.
    ASSERT_EQ(1u, selected->size());
    EXPECT_EQ(a.Get(), (*selected)[0].Get());
}

TEST_F(PartMove, TwoMovablePartsGiveTheMessageOnEverySampleAndTheViewStays) {
    // A part and a sub-occurrence both count as movable, so the selection is ambiguous and neither
    // is grabbed.
    selected->assign({a.Get(), c.Get()});
    Sample({1000, 0, 0});
    Sample({1000, 0, 0});
    EXPECT_EQ((std::vector<std::wstring>{L"Please select only one item.", L"Please select only one item."}), host.statusTexts);
    EXPECT_EQ(0, HeldOccurrenceId);
    // Since nothing was grabbed, the selection is left highlighted.
    EXPECT_EQ(2u, selected->size());
    EXPECT_TRUE(stateA->written.empty());
    ASSERT_EQ(2u, View().sets.size());
    EXPECT_EQ(0.0, LastSet().target[0]) << "the view stays";
}

TEST_F(PartMove, NothingMovableLetsTheViewMove) {
    struct Case {
        const char* what;
        std::vector<IDispatch*> selection;
    } cases[] = {
        {"another kind of object", {host.MakeTyped("face", 77).Get()}},
        {"nothing selected", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        selected->assign(k.selection.begin(), k.selection.end());
        View().camera = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, false, 2.0};
        double motion[6] = {0.5, 0, 0, 0, 0, 0};
        const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        // MovePart is called directly first: 0 tells the caller that no part took the motion. The
        // sample after it shows the dispatch acting on that 0 by moving the view.
        EXPECT_EQ(0, App().MovePart(host.Application(), motion, frame));
        Sample({16384, 0, 0});
        // The normal pan at scale 2: 0.5 * 2800 / 2 = 700, against the device.
        EXPECT_NEAR(-700, LastSet().target[0], 1e-9);
        EXPECT_EQ(k.selection.size(), selected->size());
    }
    // No selection set at all: the same.
    host.SetSelectSet(nullptr);
    double motion[6] = {0.5, 0, 0, 0, 0, 0};
    const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(0, App().MovePart(host.Application(), motion, frame));
}

TEST_F(PartMove, AFailedPlacementWriteDropsTheSampleAndTheRestStillReleases) {
    a->Add(sehost::occurrence::kSetPlacement, comhost::Kind::Call, comhost::Raise(E_FAIL, L"locked"));
    Sample({1000, 0, 0});
    // The part is grabbed before its placement is written, so it stays held after the failure and
    // the next zero sample has something to release.
    EXPECT_EQ(1, HeldOccurrenceId);
    EXPECT_TRUE(View().sets.empty()) << "neither the view update nor the camera";
    EXPECT_FALSE(host.Log().Contains("view.A.call 0x00000006"));
    Sample({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(0, HeldOccurrenceId);
    EXPECT_EQ(1u, selected->size());
}

TEST_F(PartMove, AnOccurrenceThatVanishesIsReleasedAndTheViewMovesAgain) {
    Sample({16384, 0, 0});
    ASSERT_EQ(1, HeldOccurrenceId);
    // The held part is looked up by its id in the assembly's occurrences, so emptying the list
    // makes it vanish as a deletion would.
    inAssembly->clear();
    View().camera.scale = 2.0;
    Sample({16384, 0, 0});
    EXPECT_EQ(0, HeldOccurrenceId);
    // The sample that finds the part gone is not lost: it releases the part and pans the view at
    // once.
    EXPECT_NEAR(-700, LastSet().target[0], 1e-9);
    // Still the one write from the first sample; the vanished part gets none.
    EXPECT_EQ(1u, stateA->written.size());
}

TEST_F(PartMove, AGroundedPartShowsWhyOnEverySampleAndIsReleasedAtRest) {
    ComPtr<FakeDispatch> loose = host.MakeTyped("loose", 1959028688);
    loose->Property(sehost::occurrence::kMemberFree, comkit::Variant(true));
    ComPtr<FakeDispatch> other = host.MakeTyped("other", 5);
    ComPtr<FakeDispatch> unreadable = host.MakeTyped("unreadable", 1959028688);
    ComPtr<FakeDispatch> ground = host.MakeTyped("ground", 1959028688);
    ground->Property(sehost::occurrence::kMemberFree, comkit::Variant(false));
    std::shared_ptr<FakeItems> members;
    // The list begins with members that must not block: one of another type, one that is free and
    // one whose property cannot be read.
    ComPtr<FakeDispatch> collection = host.MakeCollection("grounding", {other.Get(), loose.Get(), unreadable.Get()}, false, &members);
    a->Property(sehost::occurrence::kMembers, comkit::Variant(static_cast<IDispatch*>(collection.Get())));
    unreadable->Add(sehost::occurrence::kMemberFree, comhost::Kind::Get, comhost::Fail(E_FAIL));

    // Without the kind 2 nothing is checked; with it, free members let it move.
    Sample({1000, 0, 0});
    EXPECT_EQ(1u, stateA->written.size());
    // The kind switches the check of the members on. The part still moves, so neither the foreign
    // nor the unreadable member counts as grounded.
    a->Property(sehost::occurrence::kKind, comkit::Variant(2L));
    Sample({1000, 0, 0});
    EXPECT_EQ(2u, stateA->written.size());
    // One member that is not free is enough to hold the whole part, even beside a free one.
    members->push_back(ground.Get());
    Sample({1000, 0, 0});
    Sample({1000, 0, 0});
    EXPECT_EQ(2u, stateA->written.size());
    const std::wstring grounded = L"Part is grounded. Sub-part movement not allowed.";
    EXPECT_EQ((std::vector<std::wstring>{grounded, grounded}), host.statusTexts);
    // The part stays grabbed while it is refused, which is why the selection is still empty here
    // and comes back at rest.
    EXPECT_TRUE(selected->empty());
    Sample({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(1u, selected->size());
    EXPECT_EQ(0, HeldOccurrenceId);
}

TEST_F(PartMove, CollisionTextsNameTheCollidingParts) {
    App().options.CheckCollision = 1;
    // B appears twice on purpose: the text repeats the name and does not merge duplicates. The
    // count is delivered as a 16-bit integer, which must be read as 3 all the same.
    FakeInterference threeShort = Colliding({b.Get(), d.Get(), b.Get()});
    threeShort.countType = VT_I2;
    struct Case {
        const char* what;
        FakeInterference answer;
        std::wstring text;
    } cases[] = {
        {"free", Free(), L"No collision."},
        {"one part", Colliding({b.Get()}), L"Colliding with 1 part: B"},
        {"three parts", Colliding({b.Get(), d.Get(), a.Get()}), L"Colliding with 3 parts: B, D, A"},
        {"a sub-occurrence is not named", Colliding({b.Get(), c.Get(), d.Get()}), L"Colliding with 3 parts: B, , D"},
        {"a count of another type", threeShort, L"Colliding with 3 parts: B, D, B"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        host.statusTexts.clear();
        // The answers form a queue from which each interference check takes one. One answer per
        // case is enough, as one full check follows each move.
        host.interference.assign({k.answer});
        Sample({1000, 0, 0});
        EXPECT_EQ(std::vector<std::wstring>{k.text}, host.statusTexts);
    }
    // The cases run without a zero sample between them, so A stays held and each case adds one
    // write.
    EXPECT_EQ(5u, stateA->written.size()) << "without StopOnCollision the part stays in the collision";
    // The full check's arguments.
    const comhost::Record& r = document->Records().back();
    ASSERT_EQ(15u, r.args.size());
    EXPECT_EQ("I4 1", comhost::Describe(r.args[0].Raw()));
    EXPECT_EQ("ARRAY DISPATCH[1]", comhost::Describe(r.args[1].Raw()));
    EXPECT_EQ("I4 3", comhost::Describe(r.args[3].Raw()));
    EXPECT_EQ("I2 0", comhost::Describe(r.args[6].Raw()));
    // Optional arguments left out must arrive marked as omitted, not as empty or zero values.
    for (int i : {4, 5, 7, 8, 10, 12, 13, 14}) EXPECT_TRUE(r.args[i].IsOmitted()) << i;

    // Another success code shows nothing.
    host.statusTexts.clear();
    FakeInterference other;
    // S_FALSE passes a test for success, so the code has to compare with S_OK before it trusts the
    // answer and shows a text.
    other.hr = S_FALSE;
    host.interference.assign({other});
    Sample({1000, 0, 0});
    EXPECT_TRUE(host.statusTexts.empty());
}

TEST_F(PartMove, StopOnCollisionKeepsThePartOutAndMoreAccurateApproachesInFiveTries) {
    App().options.CheckCollision = 1;
    App().options.StopOnCollision = 1;
    host.interference.assign({Colliding({b.Get()})});
    Sample({16384, 0, 0});
    // The move is tried for real: it is written, checked and, after the collision, undone by
    // writing the old placement.
    EXPECT_EQ((std::vector<double>{0.5, 0.0}), WrittenX()) << "moved, then put back";
    EXPECT_EQ(std::vector<std::wstring>{L"Colliding with 1 part: B"}, host.statusTexts);

    // All five tries free: 0.5, 0.75, 1.125, 1.6875 and 2.53125 times the step.
    App().options.MoreAccurate = 1;
    stateA->written.clear();
    // The tries below are counted from 0, so the first half must really have put the part back.
    ASSERT_EQ(0.0, stateA->placement[12]);
    // The first answer is for the full move, the second for the restored placement and the other
    // five for the tries.
    host.interference.assign({Colliding({b.Get()}), Free(), Free(), Free(), Free(), Free(), Free()});
    Sample({16384, 0, 0});
    // The step is 0.5. The first try goes half of it, 0.25, and each free try multiplies the
    // distance by 1.5: 0.375, 0.5625 and so on. The distances are measured from the restored
    // placement, not from the last try.
    EXPECT_EQ((std::vector<double>{0.5, 0.0, 0.25, 0.375, 0.5625, 0.84375, 1.265625}), WrittenX());
    EXPECT_TRUE(host.interference.empty()) << "one full and six restricted checks";
    const comhost::Record& r = document->Records().back();
    EXPECT_EQ("I4 1", comhost::Describe(r.args[3].Raw()));
    EXPECT_EQ("I4 1", comhost::Describe(r.args[4].Raw()));
    EXPECT_EQ("ARRAY DISPATCH[1]", comhost::Describe(r.args[5].Raw())) << "the colliders of the full check";

    // Halving after a collision; a failed check ends the tries where the part is.
    stateA->written.clear();
    // The last run left the part at 1.265625, so it is put back to 0 to make the numbers
    // comparable.
    stateA->placement[12] = 0;
    FakeInterference failed;
    failed.hr = E_FAIL;
    host.interference.assign({Colliding({b.Get()}), Free(), Colliding({b.Get()}), Free(), failed});
    Sample({16384, 0, 0});
    // 0.25 collides and is halved to 0.125; that is free and grows by half to 0.1875, where the
    // check fails. The part is left there, with no further write.
    EXPECT_EQ((std::vector<double>{0.5, 0.0, 0.25, 0.125, 0.1875}), WrittenX());
    // The restored placement itself collides: no tries.
    stateA->written.clear();
    stateA->placement[12] = 0;
    // The second answer is for the restored placement. If the part already collides there, no
    // shorter step can be judged, so the two writes remain the only ones.
    host.interference.assign({Colliding({b.Get()}), Colliding({b.Get()})});
    Sample({16384, 0, 0});
    EXPECT_EQ((std::vector<double>{0.5, 0.0}), WrittenX());
}

}  // namespace
