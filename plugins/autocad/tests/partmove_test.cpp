// Part moving (velarion_asmpart) in the fake AutoCAD with the fake driver: the selected
// entities turn about their common pivot and move across the screen with the device,
// Escape and the release of button 1 put them back, the factor's steps and bounds.
#include <math.h>
#include "looptest.h"
#include "loopmessages.h"
#include "partmove.h"

namespace {

using namespace acadkvo;
using namespace acadtest;

// RunCommand takes this line as the command's end, and the quit test uses it to check the order of
// events.
const std::string kEnded = "ended velarion_asmpart";

class PartMove : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        // With a dimension of 0 the command reports a flat object and ends before it moves
        // anything, so the tests need 1 here.
        App().motionDimension = 1;
        // Two boxes with their centres at (1, 1, 1) and (11, 1, 1): the pivot is (6, 1, 1).
        first_ = Host().AddEntity(AcDbExtents(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 2, 2)));
        second_ = Host().AddEntity(AcDbExtents(AcGePoint3d(10, 0, 0), AcGePoint3d(12, 2, 2)));
        Host().SetSelection(RTNORM, {first_, second_});
        Host().Take();
    }
    // The callback supplies the device motion and the key or message that ends the command's loop.
    std::vector<std::string> Run(const std::function<void()>& arrange) {
        return RunCommand(L"velarion_asmpart\n", kEnded, arrange);
    }
    // Where the entity's centre is now.
    AcGePoint3d Centre(AcDbObjectId id, const AcGePoint3d& original) const {
        // The transform builds up over several runs of one test, so the original centre is always
        // the one given when the entity was added.
        return Host().EntityTransform(id) * original;
    }
    // Compares the whole matrix with the identity, with a little room for rounding, so a leftover
    // turn is noticed as well as a shift.
    bool Unmoved(AcDbObjectId id) const {
        const AcGeMatrix3d m = Host().EntityTransform(id);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (fabs(m.entry[r][c] - (r == c ? 1.0 : 0.0)) > 1e-12) return false;
        return true;
    }
    // Holds for each way of ending: as many closes as opens for both entities, and no selection
    // set left allocated.
    void ExpectClosedAndFreed() {
        EXPECT_EQ(0, Host().OpenBalance(first_));
        EXPECT_EQ(0, Host().OpenBalance(second_));
        EXPECT_EQ(0, Host().OpenSelectionSets());
    }

    AcDbObjectId first_, second_;
};

TEST_F(PartMove, ARotationTurnsTheObjectsAboutTheirPivot) {
    const std::vector<std::string> lines = Run([&] {
        Driver("motion 0 0 0 0 0 300");
        Key(VK_SPACE);
    });
    EXPECT_EQ(1u, Occurrences(Host().Printed(), L"\n[Marovin] Part Move/View.\n"));
    // The device beeps when the selection is made.
    EXPECT_EQ(1u, InboundCount("CommandEvent 27697 128"));
    // The view looks down -Z: -s5 / 1000 about Z, the pivot fixed.
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(-0.3, AcGeVector3d::kZAxis, AcGePoint3d(6, 1, 1));
    const AcGePoint3d a = Centre(first_, AcGePoint3d(1, 1, 1)), b = Centre(second_, AcGePoint3d(11, 1, 1));
    EXPECT_NEAR(0.0, (a - turn * AcGePoint3d(1, 1, 1)).length(), 1e-12);
    EXPECT_NEAR(0.0, (b - turn * AcGePoint3d(11, 1, 1)).length(), 1e-12);
    // The point halfway between the two centres is the pivot, so it must still be at (6, 1, 1)
    // after the turn.
    EXPECT_NEAR(0.0, (a + (b - a) * 0.5 - AcGePoint3d(6, 1, 1)).length(), 1e-12);
    EXPECT_EQ(1u, CountLines(lines, "acisDeleteModelerBulletins"));
    EXPECT_EQ(1u, CountLines(lines, "acisSetDeleteBulletins 1"));
    // The command switches the deletion of bulletins on while it runs and has to restore the
    // host's earlier setting, which was off.
    EXPECT_FALSE(Host().DeleteBulletins());   // as it was
    EXPECT_EQ(1u, Starting(lines, "draw " + Num(first_.stub)));
    ExpectClosedAndFreed();
}

TEST_F(PartMove, TranslationsMoveAcrossTheScreenByTheFactorAndTheAxisScales) {
    App().scaleMirror[1] = 2.0f;
    Run([&] {
        // Tx 750 is a tenth of 7500: a tenth of the field's width (20); Ty doubled. A
        // step drops the motion queued meanwhile.
        Driver("motion 750 375 0 0 0 0 2");
        Key(VK_SPACE);
    });
    // Both axes come to 2: 750 / 7500 * 20 in x, and in y 375 doubled to 750 by the axis scale.
    // The centre goes from (1, 1, 1) to (3, 3, 1).
    EXPECT_NEAR(0.0, (Centre(first_, AcGePoint3d(1, 1, 1)) - AcGePoint3d(1 + 2, 1 + 2, 1)).length(), 1e-12);
    ExpectClosedAndFreed();
    // The factor scales the step; the objects go on from where they are.
    App().partMoveFactor = 2.0;
    Host().SetSelection(RTNORM, {first_, second_});
    Run([&] {
        Driver("motion 750 0 0 0 0 0");
        Key(VK_SPACE);
    });
    // With factor 2 the same 750 moves 0.1 * 20 * 2 = 4, added to the 3 of the first run: x ends
    // at 7 and y stays at 3.
    EXPECT_NEAR(0.0, (Centre(first_, AcGePoint3d(1, 1, 1)) - AcGePoint3d(3 + 4, 3, 1)).length(), 1e-12);
    ExpectClosedAndFreed();
}

// The two rows that put the objects back come first because Unmoved compares with the original
// place. From the Space row on the objects stay moved, and each later run starts from there.
TEST_F(PartMove, EscapeAndTheReleaseOfButtonOnePutTheObjectsBackSpaceKeepsThem) {
    struct Case {
        const char* name;
        std::function<void()> end;
        bool back;
    } cases[] = {
        {"Escape", [this] { Key(VK_ESCAPE); }, true},
        {"button 1 released", [this] { Driver("release 1"); }, true},
        {"Space", [this] { Key(VK_SPACE); }, false},
        {"Enter", [this] { Key(VK_RETURN); }, false},
        {"a right click", [this] { Post(Host().DrawingView(), WM_RBUTTONDOWN); }, false},
        {"the stop-motion message", [] { PostStopMotion(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run([&] {
            Driver("motion 300 0 0 100 -200 300");
            // The release of another button between two motions must not be taken for that of
            // button 1.
            Driver("release 2");
            Driver("motion 300 0 0 100 -200 300");
            c.end();
        });
        EXPECT_EQ(c.back, Unmoved(first_));
        EXPECT_EQ(c.back, Unmoved(second_));
        ExpectClosedAndFreed();
        // The next run starts from here.
        Host().SetSelection(RTNORM, {first_, second_});
    }
}

// Button 5 halves down to 1/64 (0.015625) and button 6 doubles up to 64; at the bound the factor
// stays as it is. Button 7 sets it back to 1, and button 4 leaves it alone.
TEST_F(PartMove, TheFactorHalvesAndDoublesWithinItsBounds) {
    struct Case {
        double before;
        int button;
        double after;
    } cases[] = {
        {1.0, 5, 0.5}, {0.015625, 5, 0.015625}, {1.0, 6, 2.0}, {64.0, 6, 64.0}, {0.015625, 7, 1.0}, {64.0, 4, 64.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.button);
        App().partMoveFactor = c.before;
        Run([&] {
            Driver("press " + Num(c.button));
            Key(VK_SPACE);
        });
        // An exact comparison is possible because all these factors are powers of two, which a
        // double holds without rounding.
        EXPECT_EQ(c.after, App().partMoveFactor);
        Host().SetSelection(RTNORM, {first_, second_});
    }
}

// The removed entity adds nothing to the sum of the centres but still counts in the divisor. Its
// box lies far off so that a wrong pivot would stand out: with its centre included, x would be 113
// / 3 instead of 4.
TEST_F(PartMove, ObjectsThatCannotBeOpenedStillCountInThePivot) {
    const AcDbObjectId gone = Host().AddEntity(AcDbExtents(AcGePoint3d(100, 100, 100), AcGePoint3d(102, 102, 102)));
    Host().RemoveObject(gone);
    Host().SetSelection(RTNORM, {first_, second_, gone});
    Run([&] {
        Driver("motion 0 0 0 0 0 300");
        Key(VK_SPACE);
    });
    // The pivot is (1 + 11) / 3 = 4 in x, 2 / 3 in y and z.
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(-0.3, AcGeVector3d::kZAxis, AcGePoint3d(4, 2.0 / 3, 2.0 / 3));
    EXPECT_NEAR(0.0, (Centre(first_, AcGePoint3d(1, 1, 1)) - turn * AcGePoint3d(1, 1, 1)).length(), 1e-12);
    ExpectClosedAndFreed();
}

TEST_F(PartMove, TheCommandEndsAtOnceWhereItCannotMoveAnything) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const wchar_t* printed;
    } cases[] = {
        {"paper space", [] { Host().SetVar(L"CVPORT", 1); }, L"\n[Marovin] Part Move/View command works only in ModelView\n"},
        {"a flat drawing", [] { App().motionDimension = 0; }, L"\n[Marovin] Part Move/View object is flat\n"},
        {"nothing selected", [] { Host().SetSelection(RTCAN, {}); }, L"\n[Marovin] Part Move/View.\n"},
        {"an empty selection", [] { Host().SetSelection(RTNORM, {}); }, L"\n[Marovin] Part Move/View.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // The printed text keeps growing over the rows, so comparing it with the earlier text plus
        // the message shows that nothing else was printed.
        const std::wstring before = Host().Printed();
        // The callback is empty because these runs must end by themselves, without a key or a
        // message.
        const std::vector<std::string> lines = Run([] {});
        EXPECT_EQ(before + c.printed, Host().Printed());
        EXPECT_EQ(0u, Starting(lines, "transformBy"));
        EXPECT_EQ(0, Host().OpenSelectionSets());
        // Each row spoils one condition. Restoring the viewport and the dimension keeps the next
        // row from ending for the previous row's reason.
        Host().SetVar(L"CVPORT", 2);
        App().motionDimension = 1;
    }
    EXPECT_EQ(1u, InboundCount("CommandEvent 27697 128"));   // only the empty set was selected
}

TEST_F(PartMove, AQuitEndsTheCommandAndReachesAutoCAD) {
    const std::vector<std::string> lines = Run([&] {
        Driver("motion 300 0 0 0 0 0");
        PostQuitMessage(3);
    });
    // A quit keeps the objects where they were moved, as Space does, and does not put them back as
    // Escape does.
    EXPECT_FALSE(Unmoved(first_));
    // The command's loop meets the quit first. It must finish the command and then pass the quit
    // on with its exit code 3, or the host would not see it.
    EXPECT_LT(IndexOf(lines, kEnded), IndexOf(lines, "WM_QUIT 3"));
    ExpectClosedAndFreed();
}

}  // namespace
