// Motion in a Draft document: drawing views grabbed, moved and scaled, the sheet window
// panned and zoomed, and the refresh after a motion; read from the fake's call log.
#include "motionfixture.h"

namespace {

using comhost::FakeDispatch;
using comkit::ComPtr;

typedef std::vector<std::string> Lines;

// Sets up a sheet with two drawing views, one of them selected. Samples go through the real motion
// code, and the tests read the call log, the origin, the selection and the global motion state.
class DraftMotion : public MotionFixture {
protected:
    void SetUp() override {
        Open(sehost::kDraft, L"Detail");
        // View V has the id 2 and is also second in the collection; the other view is there so
        // that a lookup has something to choose between.
        other = host.MakeDrawingView("W", 1);
        view = host.MakeDrawingView("V", 2, &origin);
        // Two different values that are not zero, so a swapped or lost coordinate shows in the
        // log.
        origin->x = 0.25;
        origin->y = -1;
        views = host.MakeCollection("views", {other.Get(), view.Get()});
        sheet = host.MakeTyped("sheet", 0);
        sheet->Property(sehost::sheet::kDrawingViews, comkit::Variant(static_cast<IDispatch*>(views.Get())));
        // The fake collection shares its items with this list: a test changes the selection by
        // editing it and sees here what the motion code added or removed.
        selection = host.MakeCollection("sel", {view.Get()}, true, &selected);
        window->Property(sehost::window::kSelectSet, comkit::Variant(static_cast<IDispatch*>(selection.Get())));
        window->Property(sehost::window::kSheet, comkit::Variant(static_cast<IDispatch*>(sheet.Get())));
        // The defaults for the tests: a selected view is grabbed, Tz does not scale it, a motion
        // ends with a refresh, and Ty and Tz keep their normal roles.
        App().options.MoveDrawingViewsOnSelect = 1;
        App().options.ScaleConstant = 1;
        App().options.DraftRefresh = 1;
        App().options.Change = 0;
        host.Log().Take();
    }
    // What one sample called, without the lines every sample starts with (the active
    // window and its selection set).
    Lines Calls(std::initializer_list<int> axes) {
        // An empty result therefore means that the sample made the two starting reads and nothing
        // more. If those are missing, the test fails but still gets the lines for its own
        // comparison.
        Sample(axes);
        Lines lines = host.Log().Take();
        const Lines head = {"app.get 0x00000008", "window.A.get 0x00004010"};
        if (lines.size() >= 2 && Lines(lines.begin(), lines.begin() + 2) == head) lines.erase(lines.begin(), lines.begin() + 2);
        else ADD_FAILURE() << ::testing::PrintToString(lines);
        return lines;
    }
    // The calls that grab the view: count the selection, take the first item, check its type, read
    // a further value, and take it out of the selection with the last call.
    static Lines Grab() {
        return {"coll.sel.get 0x00000003", "coll.sel.call 0x00000000(I4 1)", "dv.V.names Type @0x400 -> 0x5FFF0001",
                "dv.V.get 0x5FFF0001", "dv.V.get 0x00006066", "coll.sel.call 0x00000005(I4 1)"};
    }
    // The first list is taken by value, so the shared lists passed in stay unchanged and calls can
    // be nested.
    static Lines Plus(Lines a, const Lines& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // The area is left, top, right, bottom in a window of 400 x 300, so (0, 0, 400, 300) changes
    // nothing.
    static std::string Zoom(int l, int t, int r, int b) {
        return "window.A.call 0x60010024(I4 " + std::to_string(l) + ", I4 " + std::to_string(t) + ", I4 " +
               std::to_string(r) + ", I4 " + std::to_string(b) + ")";
    }
    static const Lines& SizeReads() {
        static const Lines l = {"window.A.get 0x00000071", "window.A.get 0x00000072"};
        return l;
    }

    ComPtr<FakeDispatch> view, other, views, sheet, selection;
    std::shared_ptr<FakeDrawingViewState> origin;
    std::shared_ptr<FakeItems> selected;
};

TEST_F(DraftMotion, ARotationOnlySampleIsAMotionThatMovesNothing) {
    // The origin is read and written back unchanged, because rotations add nothing to it.
    EXPECT_EQ(Plus(Grab(), {"dv.V.call 0x60010002(ref R8 0, ref R8 0)", "dv.V.call 0x60010003(R8 0.25, R8 -1)"}),
              Calls({0, 0, 0, 300, -200, 100}));
    EXPECT_TRUE(DraftMotionActive);
    // The id is what ties later samples to the view, as it is no longer in the selection.
    EXPECT_EQ(2, HeldDrawingViewId);
    EXPECT_TRUE(selected->empty()) << "not highlighted while it moves";
    // The zero sample puts the view back into the selection.
    EXPECT_EQ((Lines{"window.A.get 0x00000064", "sheet.get 0x00005001", "coll.views.call 0x00000000(I4 2)",
                     "coll.sel.call 0x00000004(DISPATCH dv.V)", "window.A.get 0x00004008"}),
              Calls({0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(DraftMotionActive);
    EXPECT_EQ(0, HeldDrawingViewId);
    ASSERT_EQ(1u, selected->size());

    // Without a view to grab the window gets a zero-size shift.
    selected->clear();
    EXPECT_EQ(Plus(Plus({"coll.sel.get 0x00000003"}, SizeReads()), {Zoom(0, 0, 400, 300)}), Calls({0, 0, 0, 0, 700, 0}));
}

// A count is worth a tenth of a pixel: Tx 100 shifts left and right by -10, Ty 50 shifts top and
// bottom by 5. Tz 100 moves each edge in by 10, giving (10, 10, 390, 290), and -100 moves them
// out. Change swaps the roles of Ty and Tz.
TEST_F(DraftMotion, WhatIsNotOneDrawingViewIsNotGrabbedAndTheWindowPansAndZooms) {
    struct Case {
        const char* what;
        std::vector<IDispatch*> selection;
        int change;
        int axes[3];
        std::string zoom;
    } cases[] = {
        {"two selected", {view.Get(), other.Get()}, 0, {100, 50, 0}, Zoom(-10, 5, 390, 305)},
        {"another type", {host.MakeTyped("line", 5).Get()}, 0, {0, 0, 100}, Zoom(10, 10, 390, 290)},
        {"zoom out", {}, 0, {0, 0, -100}, Zoom(-10, -10, 410, 310)},
        {"Change: Ty zooms", {}, 1, {0, 100, 0}, Zoom(10, 10, 390, 290)},
        {"Change: Tz pans", {}, 1, {0, 0, 100}, Zoom(0, 10, 400, 310)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        selected->assign(c.selection.begin(), c.selection.end());
        App().options.Change = c.change;
        Lines lines = Calls({c.axes[0], c.axes[1], c.axes[2]});
        ASSERT_FALSE(lines.empty());
        // Only the last call is compared, since the reads before it depend on what is selected.
        EXPECT_EQ(c.zoom, lines.back());
        EXPECT_EQ(c.selection.size(), selected->size()) << "the selection stays";
        EXPECT_EQ(0, HeldDrawingViewId);
    }
}

TEST_F(DraftMotion, TzScalesTheViewOnlyWhenItIsTheLargestAndScalingIsOn) {
    struct Case {
        const char* what;
        int scaleConstant;
        int axes[3];
        double scale;
        double x, y;
    } cases[] = {
        {"ScaleConstant: Tz never scales", 1, {10, 5, 1000}, 1.0, 0.25 + 10 * 0.0002, -1 + 5 * 0.0002},
        {"Tz the largest scales", 0, {10, 5, 1000}, 1.2, 0.25, -1},
        {"|Tz| equal to |Tx| moves", 0, {-100, 0, 100}, 1.0, 0.25 - 0.02, -1},
        {"|Tz| equal to |Ty| moves", 0, {0, 100, -100}, 1.0, 0.25, -1 + 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        App().options.ScaleConstant = c.scaleConstant;
        // No zero sample ends the previous case, which leaves the view held and out of the
        // selection. Scale, origin, selection and held id are therefore all reset by hand.
        view->Property(sehost::drawingview::kScale, comkit::Variant(1.0));
        origin->x = 0.25;
        origin->y = -1;
        selected->assign({view.Get()});
        HeldDrawingViewId = 0;
        Sample({c.axes[0], c.axes[1], c.axes[2]});
        double scale = 0;
        view->Value(sehost::drawingview::kScale).ToDouble(&scale);
        EXPECT_NEAR(c.scale, scale, 1e-12);
        EXPECT_NEAR(c.x, origin->x, 1e-12);
        EXPECT_NEAR(c.y, origin->y, 1e-12);
    }
    // An origin read that answers another success code leaves the view where it is.
    App().options.ScaleConstant = 1;
    // S_FALSE passes as success in COM, so this shows that the move asks for S_OK exactly. The
    // view is still held from the last case.
    origin->readResult = S_FALSE;
    const double y = origin->y;
    Sample({100, 100, 0});
    EXPECT_EQ(y, origin->y);
}

TEST_F(DraftMotion, OutsideDetailAGrabbedViewLeavesTheSelectionButTheWindowPans) {
    // The document is still a Draft; only the environment differs. The view is taken from the
    // selection as before, but the motion goes to the window.
    App().seEnvironment = CSEApp::EnvironmentCode(L"DrawingViewEdit");
    EXPECT_EQ(Plus(Plus(Grab(), SizeReads()), {Zoom(-10, 0, 390, 300)}), Calls({100, 0, 0}));
    EXPECT_TRUE(selected->empty());
    // Later samples of the motion find the view by its id; nothing is selected.
    EXPECT_EQ((Lines{"coll.sel.get 0x00000003", "window.A.get 0x00000064", "sheet.get 0x00005001",
                     "coll.views.call 0x00000000(I4 2)", "window.A.get 0x00000071", "window.A.get 0x00000072", Zoom(-10, 0, 390, 300)}),
              Calls({100, 0, 0}));
    // Without the option and the part move toggle nothing is grabbed or looked up.
    App().options.MoveDrawingViewsOnSelect = 0;
    // Not even the selection count is read: the sample goes straight to the window size and the
    // pan.
    EXPECT_EQ(Plus(SizeReads(), {Zoom(-10, 0, 390, 300)}), Calls({100, 0, 0}));
}

TEST_F(DraftMotion, TheRefreshRunsOnceAfterAMotionAndOnlyWithTheHostInFront) {
    const std::string refresh = "app.call 0x0000004F(I4 32876)";
    selected->clear();
    ShowWindow(main, SW_SHOW);
    SetForegroundWindow(main);
    // The refresh depends on the foreground window, so the test stops here if Windows refused the
    // change.
    ASSERT_EQ(main, GetForegroundWindow());
    Calls({100, 0, 0});
    // The window handle is read first to compare it with the one in front, and the command follows
    // only on a match.
    EXPECT_EQ((Lines{"window.A.get 0x00004008", refresh}), Calls({0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Calls({0, 0, 0, 0, 0, 0}).empty()) << "a second zero sample ends no motion";

    // This popup belongs to the test's own process, so it is the window in front that counts and
    // not its process. The handle is still read, but no command follows.
    HWND front = CreateWindowExW(0, L"STATIC", L"another program", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
    SetForegroundWindow(front);
    ASSERT_EQ(front, GetForegroundWindow());
    Calls({100, 0, 0});
    EXPECT_EQ(Lines{"window.A.get 0x00004008"}, Calls({0, 0, 0, 0, 0, 0}));
    // With the option off the handle is not read either, even though the host is in front again.
    App().options.DraftRefresh = 0;
    SetForegroundWindow(main);
    Calls({100, 0, 0});
    EXPECT_TRUE(Calls({0, 0, 0, 0, 0, 0}).empty());
    DestroyWindow(front);
}

TEST_F(DraftMotion, WhileCommand10108RunsEverySampleIsIgnored) {
    Sample({100, 0, 0});
    ASSERT_EQ(2, HeldDrawingViewId);
    host.BeforeCommand(10108);
    ASSERT_TRUE(DraftMotionSuspended);
    // Clears the log after the grab. The samples below use Sample and not Calls, because a
    // suspended sample lacks even the two starting reads that Calls insists on.
    host.Log().Take();
    Sample({0, 0, 500});
    // The zero sample is ignored as well, so it does not end the motion, and the view stays held
    // and unselected until the command is over.
    Sample({0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(host.Log().Take().empty());
    EXPECT_EQ(2, HeldDrawingViewId) << "still grabbed";
    EXPECT_TRUE(selected->empty());
    host.AfterCommand(10108);
    EXPECT_FALSE(DraftMotionSuspended);
    // After the command the next zero sample ends the motion as usual and puts the same view back
    // into the selection.
    Sample({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(0, HeldDrawingViewId);
    ASSERT_EQ(1u, selected->size());
    EXPECT_EQ(view.Get(), (*selected)[0].Get());
}

TEST_F(DraftMotion, AFailingHostCallDropsTheSampleAndNothingReachesTheHost) {
    selected->clear();
    // Replaces the working zoom call of the fake by one that raises an error. The selection is
    // empty, so the sample would pan the window and runs into it.
    window->Add(sehost::window::kZoomArea, comhost::Kind::Call, comhost::Raise(E_FAIL, L"no zoom"));
    Sample({100, 0, 0});   // the entry guard contains the host's error
    // The motion counts as begun although its only call failed, so a zero sample still has to end
    // it.
    EXPECT_TRUE(DraftMotionActive);
    // A window handle the host does not give still ends the motion: the next zero
    // sample refreshes nothing.
    window->Add(sehost::window::kHandle, comhost::Kind::Get, comhost::Raise(E_FAIL, L"no handle"));
    Sample({0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(DraftMotionActive);
    host.Log().Take();
    Sample({0, 0, 0, 0, 0, 0});
    // The motion flag was cleared despite the failed handle read, so this zero sample does not try
    // the handle again.
    EXPECT_FALSE(host.Log().Contains("window.A.get 0x00004008"));
    // A window without a selection set gets nothing beyond the two reads.
    window->Property(sehost::window::kSelectSet, comkit::Variant(static_cast<IDispatch*>(nullptr)));
    host.Log().Take();
    // The null selection set ends the sample early: there is no size read and no zoom, although Tx
    // alone would pan the window.
    Sample({100, 0, 0});
    EXPECT_EQ((Lines{"app.get 0x00000008", "window.A.get 0x00004010"}), host.Log().Take());
}

}  // namespace
