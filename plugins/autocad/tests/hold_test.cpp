// The navigation hold in the fake AutoCAD: what a hold prepares in model and paper
// space, every reason a check fails, the ends, Escape's restore and paper-space motion.
#include "acadtest.h"
#include "cmdstate.h"
#include "hold.h"
#include "loopmessages.h"

namespace {

using namespace acadkvo;
using namespace acadtest;

// Takes the stop-motion messages queued for AutoCAD's main window; how many.
int StopMotions() {
    MSG m;
    int n = 0;
    // The filter takes WM_USER alone and leaves other messages queued. What it takes is removed
    // even when the parameters differ and it isn't counted, so each call counts from the one
    // before.
    while (PeekMessageW(&m, Host().MainWindow(), WM_USER, WM_USER, PM_REMOVE))
        n += m.wParam == kStopMotionWParam && m.lParam == kStopMotionLParam;
    return n;
}

// Fixture for the hold tests: the application is loaded, and a test picks its space by calling
// PaperViewport or ModelViewport before it begins a hold. Both leave the new viewport's id in
// viewport_ for later checks.
class Hold : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Load();
        // With this off, a model hold navigates the volume through the graphics view; the
        // flat-drawing test turns it on to get the other path.
        App().onlyVolumeModel = 0;
        Host().Take();
    }
    // A paper-space viewport on a layer, current as CVPORT 1.
    void PaperViewport(bool layerLocked, bool ucsIcon = true) {
        // The layer comes first because the viewport is created with its id. CVPORT is set last,
        // once number 1 leads to the new viewport.
        layer_ = Host().AddLayer(layerLocked);
        viewport_ = Host().AddViewport(AcGePoint2d(40, 30), 200.0, layer_, ucsIcon);
        Host().SetViewportId(1, viewport_);
        Host().SetVar(L"CVPORT", 1);
    }
    // The model-space counterpart uses viewport number 2 and has no layer to unlock. Calling it
    // again registers a fresh viewport under the same number.
    void ModelViewport() {
        viewport_ = Host().AddViewport(AcGePoint2d(), 1.0, AcDbObjectId(), false);
        Host().SetViewportId(2, viewport_);
        Host().SetVar(L"CVPORT", 2);
    }
    AcDbObjectId layer_, viewport_;
};

TEST_F(Hold, AModelHoldPutsTheGraphicsViewIntoInteractiveModeAndCopiesIt) {
    ModelViewport();
    AcGsView* view = Host().GsView(2);
    // The coordinates and field sizes all differ, so a value copied into the wrong field of the
    // record shows up.
    view->setView(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6), AcGeVector3d(0, 0, 1), 30, 15, AcGsView::kPerspective);
    Host().Take();
    // The result is the kind of hold begun: 1 for model space, 2 for paper space, 0 for none.
    ASSERT_EQ(1, BeginNavigationHold());
    EXPECT_EQ(1, App().holdKind);
    EXPECT_EQ(2, App().holdViewport);
    EXPECT_EQ(Host().Document(0), App().holdDocument);
    EXPECT_EQ(viewport_, App().holdViewportId);
    EXPECT_EQ(view, App().holdGsView);
    EXPECT_EQ(1, App().volumeNavigation);
    const std::vector<std::string> lines = Host().Take();
    EXPECT_EQ(1u, CountLines(lines, "writeViewToUndo 2"));
    EXPECT_EQ(1u, CountLines(lines, "gs.beginInteractivity 0"));
    ViewContext* record = FindViewContext();
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(3.0, record->position.z);
    // The record starts with two equal copies: the working one, and the saved one that Escape's
    // restore goes back to.
    EXPECT_EQ(3.0, record->savedPosition.z);
    EXPECT_EQ(6.0, record->savedTarget.z);
    EXPECT_EQ(15.0, record->savedFieldHeight);
    EXPECT_EQ(30.0, record->fieldWidth);
    EXPECT_EQ(1, record->savedPerspective);
    EXPECT_TRUE(record->viewingMatrix == view->viewingMatrix());

    EndModelHold(0, record);
    EXPECT_EQ(0, App().holdKind);
    EXPECT_EQ(-1, App().holdViewport);
    EXPECT_EQ(nullptr, App().holdGsView);
    EXPECT_EQ(nullptr, App().holdDocument);
    EXPECT_EQ(nullptr, App().drawingView);
    // The whole log is compared, so the order counts too: interactive mode ends before the view is
    // handed back to AutoCAD.
    EXPECT_EQ((std::vector<std::string>{"gs.endInteractivity", "setViewParameters 2 view regen=0 rescale=1 sync=0"}),
              Host().Take());
    EXPECT_EQ(0, StopMotions());
    // A rotated view is regenerated; Orbit Mode rotates about the view's target.
    App().orbitMode = 1;
    ASSERT_EQ(1, BeginNavigationHold());
    // The target set above has z 6. The record pointer dates from the first hold, so this also
    // relies on the view keeping its record from one hold to the next.
    EXPECT_EQ(6.0, record->rotationCentre.z);
    // Set by hand after the begin in place of a real rotation; it is what turns regen=0 into
    // regen=1 in the line expected below.
    App().viewRotated = 1;
    Host().Take();
    EndModelHold(1, record);
    EXPECT_EQ(1u, CountLines(Host().Take(), "setViewParameters 2 view regen=1 rescale=1 sync=0"));
    EXPECT_EQ(1, StopMotions());
}

TEST_F(Hold, AFlatDrawingIsHeldThroughItsViewRecordWithTheUcsIconOff) {
    ModelViewport();
    // Both settings are needed for the flat path: volume models only, and 2D motion.
    App().onlyVolumeModel = 1;
    App().motionDimension = 0;
    // A value other than 0, so that both the switching off and the later return to 3 can be seen.
    Host().SetVar(L"UCSICON", 3);
    ASSERT_EQ(1, BeginNavigationHold());
    EXPECT_EQ(0, App().volumeNavigation);
    EXPECT_EQ(nullptr, App().holdGsView);
    EXPECT_EQ(0, GetSysVarShort(L"UCSICON"));
    ViewContext* record = FindViewContext();
    EXPECT_EQ(100.0, record->fieldHeight);   // VIEWSIZE
    // compare gives 0 when a line starts with "gs.", so a single call on the graphics view would
    // fail here.
    for (const std::string& l : Host().Take()) EXPECT_NE(0, l.compare(0, 3, "gs.")) << l;
    EndModelHold(0, record);
    EXPECT_EQ(3, GetSysVarShort(L"UCSICON"));
    EXPECT_EQ(0, App().holdKind);
    // Without a database every drawing counts as 3D.
    Host().SetDatabase(false);
    // The flat settings from above still stand, so the missing database alone makes this hold a
    // volume one.
    ASSERT_EQ(1, BeginNavigationHold());
    EXPECT_EQ(1, App().volumeNavigation);
    EndModelHold(0, record);
}

TEST_F(Hold, ACheckNamesWhatChanged) {
    // Each row disturbs a valid model hold and names the code the check must give. The paper-space
    // row changes holdViewport along with CVPORT, because CVPORT alone would be reported as
    // another viewport, as the row for that shows.
    struct Case {
        const char* name;
        std::function<void(Hold*)> change;
        int code;
        bool paper = false;
    } cases[] = {
        {"nothing", [](Hold*) {}, kHoldValid},
        {"no documents", [](Hold*) { Host().SetDocuments(0); }, kHoldNoDocument},
        {"no drawing view", [](Hold*) { Host().SetCurrentView(-1); }, kHoldViewChanged},
        {"another view", [](Hold*) { Host().SetCurrentView(Host().AddDrawingView()); }, kHoldViewChanged},
        {"no record", [](Hold*) { ClearViewContexts(); }, kHoldNoContext},
        {"another viewport", [](Hold*) { Host().SetVar(L"CVPORT", 3); }, kHoldViewportChanged},
        {"paper space in a model hold", [](Hold*) { App().holdViewport = 1; Host().SetVar(L"CVPORT", 1); },
         kHoldNowPaper},
        {"model space in a paper hold", [](Hold*) { App().holdKind = 2; }, kHoldNowModel},
        {"another document", [](Hold*) { Host().SetCurrentDocument(1); }, kHoldDocumentChanged},
        {"no graphics view", [](Hold*) { Host().MissGsViews(2); }, kHoldGsViewChanged},
        {"another viewport entity", [](Hold*) { Host().SetViewportId(2, AcDbObjectId(999)); }, kHoldViewportIdChanged},
        {"a fault", [](Hold*) { Host().FaultOnce("acedGetCurViewportObjectId"); }, kHoldHostFault},
    };
    // The changes outlast their row, so documents, view and viewport are set up afresh before each
    // begin.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host().SetDocuments(2);
        Host().SetCurrentDocument(0);
        Host().SetCurrentView(0);
        ModelViewport();
        ASSERT_EQ(1, BeginNavigationHold());
        c.change(this);
        // A marker that is not null and must not be dereferenced: it proves that a failed check
        // writes null instead of leaving the argument alone.
        ViewContext* record = reinterpret_cast<ViewContext*>(1);
        EXPECT_EQ(c.code, CheckNavigationHold(&record));
        if (c.code == kHoldValid) EXPECT_EQ(FindRecordForView(Host().View(0)), record);
        else EXPECT_EQ(nullptr, record);
        // One row has turned the kind into 2. It goes back to 1 so that the model end closes the
        // hold that was really begun, with no record passed because a row may have cleared it.
        App().holdKind = 1;
        EndModelHold(0, nullptr);
    }
}

TEST_F(Hold, APaperHoldUnlocksTheViewportsLayerForGoodAndLocksTheDocument) {
    PaperViewport(true);
    Host().SetVar(L"UCSICON", 3);
    Host().Take();
    ASSERT_EQ(2, BeginNavigationHold());
    // AutoCAD refuses to open an entity on a locked layer for writing, so the layer has to be
    // unlocked before the viewport is opened.
    EXPECT_FALSE(Host().LayerLocked(layer_));
    EXPECT_EQ(1, Host().DocumentLocks(0));
    EXPECT_EQ(1, Host().OpenBalance(viewport_));   // open for write for the motion
    EXPECT_EQ(0, GetSysVarShort(L"UCSICON"));
    ViewContext* record = FindViewContext();
    EXPECT_EQ(200.0, record->paperHeight);
    EXPECT_EQ(200.0, record->savedPaperHeight);
    EXPECT_EQ(40.0, record->savedPaperCentre.x);
    // Two separate things are kept: the viewport's own icon flag, and the UCSICON variable set to
    // 3 above.
    EXPECT_EQ(1, record->ucsIconVisible);
    EXPECT_EQ(3, record->savedUcsIcon);
    const std::vector<std::string> lines = Host().Take();
    for (const char* line : {"startTransaction", "layer.setIsLocked 0", "endTransaction", "writeViewToUndo 1"})
        EXPECT_EQ(1u, CountLines(lines, line)) << line;

    // Paper-space motion: x and y pan by h / 20 / 256 per count, tz 128 takes h / 20.
    const int32_t sample[6] = {256, -512, 128, 999, 999, 999};
    // At height 200 a step is 200 / 20 = 10. x 256 pans by 10, y -512 by -20, both subtracted from
    // the centre, and tz 128 lowers the height by 10. The pan uses the height from before the
    // zoom; 190 would give 9.5. The last three counts, the rotations, are ignored.
    ApplyPaperSpaceMotion(sample, record);
    EXPECT_DOUBLE_EQ(200.0 - 200.0 / 20, record->paperHeight);
    EXPECT_DOUBLE_EQ(40.0 - 10.0, record->paperCentre.x);
    EXPECT_DOUBLE_EQ(30.0 + 20.0, record->paperCentre.y);
    AcDbViewport* viewport = Host().Viewport(viewport_);
    // The motion reaches the viewport entity at once, not just the record.
    EXPECT_DOUBLE_EQ(190.0, viewport->viewHeight());
    EXPECT_DOUBLE_EQ(30.0, viewport->viewCenter().x);
    const int32_t still[6] = {0, 0, 0, 5, 5, 5};
    ApplyPaperSpaceMotion(still, record);
    EXPECT_DOUBLE_EQ(190.0, record->paperHeight);
    // Escape's restore.
    RestorePaperView(record);
    // The saved values survived the motion, and the entity is still open for writing at this
    // point, so the restore belongs before the end of the hold.
    EXPECT_DOUBLE_EQ(200.0, viewport->viewHeight());
    EXPECT_DOUBLE_EQ(40.0, viewport->viewCenter().x);

    Host().Take();
    EndPaperHold(1, record);
    EXPECT_EQ(0, App().holdKind);
    EXPECT_EQ(0, Host().DocumentLocks(0));
    // A balance of 0 means the open made at the begin was matched by a close.
    EXPECT_EQ(0, Host().OpenBalance(viewport_));
    EXPECT_EQ(3, GetSysVarShort(L"UCSICON"));
    EXPECT_FALSE(Host().LayerLocked(layer_));
    EXPECT_EQ(nullptr, App().openViewport);
    EXPECT_EQ(1, StopMotions());
}

TEST_F(Hold, APaperViewportThatCannotBeOpenedAbandonsTheBegin) {
    PaperViewport(false);
    // CVPORT 1 still leads to this id, but the object behind it is gone, so the open fails after
    // the viewport has been identified.
    Host().RemoveObject(viewport_);
    EXPECT_EQ(0, BeginNavigationHold());
    EXPECT_EQ(0, App().holdKind);
    EXPECT_EQ(-1, App().holdViewport);
    EXPECT_EQ(nullptr, App().holdDocument);
    // A begin that fails must leave no document lock behind, since no end will follow to release
    // it.
    EXPECT_EQ(0, Host().DocumentLocks(0));
}

TEST_F(Hold, TheEndsPostOnlyWhatTheyShould) {
    // A paper end while no paper hold is open does nothing, not even the post.
    ModelViewport();
    ASSERT_EQ(1, BeginNavigationHold());
    Host().Take();
    // The open hold is a model one, so the paper end must leave it alone even though it is asked
    // to post.
    EndPaperHold(1, FindViewContext());
    EXPECT_EQ(1, App().holdKind);
    EXPECT_EQ(0, StopMotions());
    EXPECT_TRUE(Host().Take().empty());
    EndModelHold(0, nullptr);
    // A model end posts when asked, hold or not.
    EndModelHold(1, nullptr);
    // The hold was already ended without a post, so this one message comes from the second call.
    EXPECT_EQ(1, StopMotions());
}

TEST_F(Hold, EscapePutsTheGraphicsViewBack) {
    ModelViewport();
    AcGsView* view = Host().GsView(2);
    view->setView(AcGePoint3d(0, 0, 10), AcGePoint3d(), AcGeVector3d(0, 1, 0), 20, 10, AcGsView::kParallel);
    ASSERT_EQ(1, BeginNavigationHold());
    // Moves the camera, scales the field and switches the projection, so the restore has to put
    // back position, field size and perspective together.
    view->dolly(5, 5, 5);
    view->zoom(2);
    view->setView(view->position(), view->target(), view->upVector(), 10, 5, AcGsView::kPerspective);
    RestoreModelView(FindViewContext());
    EXPECT_NEAR(0.0, (view->position() - AcGePoint3d(0, 0, 10)).length(), 1e-12);
    EXPECT_EQ(20.0, view->fieldWidth());
    EXPECT_EQ(10.0, view->fieldHeight());
    EXPECT_FALSE(view->isPerspective());
    EndModelHold(0, nullptr);
}

TEST_F(Hold, NoHoldBeginsWithoutADocumentAViewOrWhenTheHostFaults) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"no document", [] { Host().SetDocuments(0); }},
        {"no drawing view", [] { Host().SetCurrentView(-1); }},
        {"a fault", [] { Host().FaultOnce("acedGetCurViewportObjectId"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelViewport();
        // Arranged after the viewport is in place, so that the one obstacle of the row is all that
        // stops the begin.
        c.arrange();
        EXPECT_EQ(0, BeginNavigationHold());
        EXPECT_EQ(0, App().holdKind);
        EXPECT_EQ(-1, App().holdViewport);
        EXPECT_EQ(nullptr, App().holdGsView);
        EXPECT_EQ(nullptr, App().holdDocument);
        // Undoes the first two rows for the next round; the armed fault is used up by the begin
        // itself.
        Host().SetDocuments(1);
        Host().SetCurrentView(0);
    }
}

TEST_F(Hold, AHoldWithoutAGraphicsViewBeginsAndFailsItsCheckWhenTheHostHasOneAgain) {
    ModelViewport();
    // The misses are over once the hold has begun, so the first check finds a graphics view where
    // the hold has none, and that difference fails it.
    Host().MissGsViews(2);
    ASSERT_EQ(1, BeginNavigationHold());
    EXPECT_EQ(nullptr, App().holdGsView);
    ViewContext* record = nullptr;
    EXPECT_EQ(kHoldGsViewChanged, CheckNavigationHold(&record));
    Host().MissGsViews(2);
    // With the view missing again, none matches none and the hold counts as valid: the check
    // compares with what the begin found and does not insist on a view.
    EXPECT_EQ(kHoldValid, CheckNavigationHold(&record));
    // Nothing to restore or drive.
    RestoreModelView(record);
    for (const std::string& l : Host().Take()) EXPECT_NE(0, l.compare(0, 3, "gs.")) << l;
    EndModelHold(0, record);
}

}  // namespace
