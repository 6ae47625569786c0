// Part dragging, the automatic centre, drawing views and tree scrolling in the fake
// SolidWorks, with samples from the fake driver.
#include <windows.h>
#include <commctrl.h>
#include "motionfixture.h"
#include "ratestep.h"

namespace {

using namespace swtest;

// Positions and matrix entries come out of chained double arithmetic, so they are compared within
// this tolerance. Values that must not have been touched at all are compared exactly.
const double kEps = 1e-9;

class SwDrag : public SwMotion {
protected:
    // An assembly of two components, A selected (as the item's component).
    void Assembly(std::initializer_list<std::pair<const wchar_t*, DWORD>> options) {
        // A fatal assertion only leaves the function it stands in. The wrapper makes this helper
        // return too when Begin fails, before doc is used, and callers wrap Assembly for the same
        // reason.
        ASSERT_NO_FATAL_FAILURE(Begin(options, SW_DOC_ASSEMBLY, L"Asm1"));
        // A's box is the unit cube at the origin and B's runs from 2 to 4 in x, so the two do not
        // touch at the start.
        a = fakesw::MakeComponent("comp A", &host->Log(), fakesw::Xform::Identity(), {0, 0, 0, 1, 1, 1});
        b = fakesw::MakeComponent("comp B", &host->Log(), fakesw::Xform::Identity(), {2, 0, 0, 4, 2, 2});
        doc->model->components = {a, b};
        Select(2, nullptr, a.Get());
    }
    // Gives the log lines that begin with the prefix, in log order. As the compare stops at the
    // prefix's length, a call can be found whatever its arguments are.
    std::vector<std::string> Lines(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& l : host->Log().Lines())
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }
    // Counts whole-line matches, arguments included, rather than answering yes or no. The tests
    // can thus tell one call from a repeated one.
    size_t Has(const std::string& line) {
        std::vector<std::string> lines = host->Log().Lines();
        return std::count(lines.begin(), lines.end(), line);
    }

    comkit::ComPtr<fakesw::FakeComponent> a, b;
};

TEST_F(SwDrag, ASampleDragsTheOneSelectedComponentAndNotTheView) {
    ASSERT_NO_FATAL_FAILURE(Assembly({{L"PartMoving", 1}}));
    // The 5000 on z goes along in both of the first samples. If the drag passed it on it would
    // show in d[11], which is expected to stay 0.
    ASSERT_NO_FATAL_FAILURE(Send(7, 0, 5000, 0, 0, 0));
    EXPECT_EQ(1u, Has("drag Asm1.call 0x00000706(DISPATCH comp A)")) << HostLog();
    EXPECT_EQ(1u, Has("drag Asm1.call 0x00000707")) << HostLog();
    EXPECT_EQ(1u, Has("sel Asm1.call 0x00000508(I4 1)")) << HostLog();
    // Collision detection is left alone without CheckCollision.
    for (const char* id : {"0x00000701", "0x00000702", "0x00000703", "0x00000704", "0x00000705"})
        EXPECT_TRUE(Lines("drag Asm1.call " + std::string(id)).empty()) << id;
    // The first sample starts the drag and moves the component already (z stays).
    EXPECT_NEAR(Translation(7), a->transform.d[9], kEps);
    ASSERT_NO_FATAL_FAILURE(Send(7, 0, 5000, 0, 0, 0));
    // Samples add up: after two of them the component stands at twice the step, so each one moves
    // it from where it is and not from where the drag began.
    EXPECT_NEAR(2 * Translation(7), a->transform.d[9], kEps);
    EXPECT_NEAR(0.0, a->transform.d[11], kEps);
    EXPECT_NEAR(1.0, a->transform.d[0], kEps);
    EXPECT_EQ(0.0, b->transform.d[9]);
    EXPECT_EQ(0.0, View().translation[0]);
    // A turn about the view's z turns the component.
    ASSERT_NO_FATAL_FAILURE(Send(0, 0, 0, 0, 0, 700));
    // The turn shows in d[0] and d[1] as cosine and sine, while d[9] keeps the two earlier steps.
    // Turning therefore does not swing the component sideways.
    EXPECT_NEAR(cos(Rotation(700)), a->transform.d[0], kEps);
    EXPECT_NEAR(sin(Rotation(700)), a->transform.d[1], kEps);
    EXPECT_NEAR(2 * Translation(7), a->transform.d[9], 1e-12);

    // The end releases everything and marks the selection.
    ASSERT_NO_FATAL_FAILURE(Rest());
    EXPECT_EQ(1u, Has("drag Asm1.call 0x00000709")) << HostLog();
    EXPECT_EQ(1u, Has("comp A.call 0x00000606(I4 0)")) << HostLog();
    EXPECT_EQ(1u, Has("sel Asm1.call 0x00000509(I4 1, R8 0, R8 0, R8 0)")) << HostLog();
    EXPECT_TRUE(doc->model->dragged.empty());
    // The released component keeps its place, so the next gesture must add its step to this x. The
    // operator count of 2 shows that the ended drag is not taken up again.
    const double x = a->transform.d[9];
    ASSERT_NO_FATAL_FAILURE(Send(7, 0, 0, 0, 0, 0));   // a new gesture starts a new drag
    EXPECT_EQ(2, doc->model->dragOperators);
    EXPECT_NEAR(x + Translation(7), a->transform.d[9], kEps);
    ASSERT_NO_FATAL_FAILURE(Rest());
}

TEST_F(SwDrag, CollisionOptionsGoToTheDragger) {
    ASSERT_NO_FATAL_FAILURE(Assembly({{L"PartMoving", 1}, {L"CheckCollision", 1}, {L"SmartMates", 1},
                                      {L"HearClashes", 0}, {L"StopOnCollision", 0}}));
    ASSERT_NO_FATAL_FAILURE(Send(7, 0, 0, 0, 0, 0));
    const std::vector<std::string> calls = Lines("drag Asm1.call ");
    // The whole list is compared, so order matters and an extra call fails the test too. The four
    // option calls come before the component is handed over by 0x00000706, and 0x00000702 must not
    // appear with these options. The array has two entries, as many as the assembly has
    // components.
    const std::vector<std::string> expected = {
        "drag Asm1.call 0x00000701(BOOL true)",
        "drag Asm1.call 0x00000703(BOOL true)",
        "drag Asm1.call 0x00000704(I4 2, ARRAY DISPATCH[2], BOOL true, BOOL false)",
        "drag Asm1.call 0x00000705(BOOL true)",
        "drag Asm1.call 0x00000706(DISPATCH comp A)",
        "drag Asm1.call 0x00000707",
        "drag Asm1.call 0x00000708(DISPATCH xform4)",
    };
    EXPECT_EQ(expected, calls) << HostLog();
    ASSERT_NO_FATAL_FAILURE(Rest());
}

TEST_F(SwDrag, OnlyOneMovableSelectedComponentStartsADrag) {
    // Each row after the first differs from it in one respect, so a row that fails names the
    // condition that was not checked.
    const struct {
        const char* what;
        int selected;
        long state;
        bool fixed, sub;
        bool drags;
    } cases[] = {
        {"one", 1, 0, false, false, true},      {"two", 2, 0, false, false, false},
        {"none", 0, 0, false, false, false},    {"suppressed 3", 1, 3, false, false, false},
        {"state 4", 1, 4, false, false, false}, {"fixed", 1, 0, true, false, false},
        {"edited", 1, 0, false, true, false},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Assembly({{L"PartMoving", 1}}));
        // Growing the selection repeats its first entry, so "two" is the same component selected
        // twice: the number of entries decides, not the number of different components. A count of
        // 0 empties the selection.
        doc->model->selection.resize(static_cast<size_t>(c.selected), doc->model->selection[0]);
        a->state = c.state;
        a->fixed = c.fixed;
        if (c.sub) a->subObject = b.Get();
        ASSERT_NO_FATAL_FAILURE(Send(7, 0, 0, 0, 0, 0));
        ASSERT_NO_FATAL_FAILURE(Send(7, 0, 0, 0, 0, 0));
        // Both checks compare with the expected flag, so they work in both directions. A row that
        // must not drag has to leave nothing in the dragger and must move the view instead, so the
        // sample is not lost.
        EXPECT_EQ(c.drags, doc->model->dragged.size() == 1) << c.what;
        EXPECT_EQ(c.drags, View().translation[0] == 0.0) << c.what;   // else the view moved
        ASSERT_NO_FATAL_FAILURE(Rest());
        // The add-in and the driver are taken down in every round, because Assembly starts them
        // again through Begin.
        Unload();
        driver.Stop();
    }
}

TEST_F(SwDrag, AStoppedDragFreezesAndAsksForTheUpdate) {
    ASSERT_NO_FATAL_FAILURE(Assembly({{L"PartMoving", 1}}));
    // The answers are used up one per drag call: the first sample is accepted, the second refused.
    doc->model->dragAnswers = {true, false};
    ASSERT_NO_FATAL_FAILURE(Send(7, 0, 0, 0, 0, 0));
    // The accepted first move must not ask for the update yet. The request appears only once the
    // second move has been refused.
    EXPECT_EQ(0u, Has("doc Asm1.call 0x0000030C(I4 4)"));
    ASSERT_NO_FATAL_FAILURE(Send(7, 0, 0, 0, 0, 0));
    EXPECT_EQ(1u, Has("doc Asm1.call 0x0000030C(I4 4)")) << HostLog();
    const double x = a->transform.d[9];
    ASSERT_NO_FATAL_FAILURE(Send(7, 0, 0, 0, 0, 0));
    EXPECT_EQ(x, a->transform.d[9]);
    // Three samples but two drag calls: after the refusal the component is not tried again. The
    // view does not take over the motion either, as its translation stays 0.
    EXPECT_EQ(2u, Lines("drag Asm1.call 0x00000708").size());
    EXPECT_EQ(0.0, View().translation[0]);
    ASSERT_NO_FATAL_FAILURE(Rest());
    // A frozen drag still has to be ended at rest, and just once.
    EXPECT_EQ(1u, Has("drag Asm1.call 0x00000709"));
}

TEST_F(SwDrag, ALeftClickEndsARunningDrag) {
    ASSERT_NO_FATAL_FAILURE(Assembly({{L"PartMoving", 1}}));
    ASSERT_NO_FATAL_FAILURE(Send(7, 0, 0, 0, 0, 0));
    ASSERT_EQ(1u, doc->model->dragged.size());
    // The click below is real system input and goes to whatever window lies at that point. The
    // frame has to be shown and in front first, and the pump gives it time to get there.
    ShowWindow(host->Frame(), SW_SHOW);
    SetForegroundWindow(host->Frame());
    Pump(100);
    RECT r;
    GetWindowRect(ViewWindow(), &r);
    INPUT in[2] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        // Absolute mouse input runs from 0 to 65535 over the primary screen, whatever its size. On
        // a screen 1920 pixels wide, x = 960 becomes 960 * 65535 / 1919 = 32784.
        i.mi.dx = ((r.left + r.right) / 2) * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
        i.mi.dy = ((r.top + r.bottom) / 2) * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    // The press carries the move, so the cursor is over the view's centre when the button goes
    // down. The release needs no move and happens where the cursor then is.
    in[0].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(2u, SendInput(2, in, sizeof(INPUT)));
    // Injected input arrives through the message queue, so the end of the drag is waited for, up
    // to three seconds, instead of being checked at once.
    EXPECT_TRUE(Until([&] { return Has("drag Asm1.call 0x00000709") == 1; }, 3000)) << HostLog();
    EXPECT_TRUE(doc->model->dragged.empty());
    ASSERT_NO_FATAL_FAILURE(Rest());
    // The rest that follows finds the drag already ended and must not end it a second time.
    EXPECT_EQ(1u, Has("drag Asm1.call 0x00000709"));
}

TEST_F(SwDrag, TheAutomaticCentreStaysInPlaceOnTheScreen) {
    const struct {
        const char* what;
        long type;
        std::vector<double> partBox;
        long status;
        std::vector<std::vector<double>> boxes;
        Vec centre;
        // In the weighted row the boxes have edges of 0.01 and 0.02, so their volumes are as 1 to
        // 8 and the sum of weights is 9. In x the midpoints are 0.005 and 0.03, giving (0.005 +
        // 0.24) / 9, about 0.0272. A part box with a nonzero status is not used and the model's
        // origin serves. A box with no depth has no volume to weigh by, so the host's own centre
        // is asked for.
        bool hostAsked;
    } cases[] = {
        {"part box midpoint", SW_DOC_PART, {0.02, 0.04, 0.06, 0.04, 0.08, 0.1}, 0, {}, {0.03, 0.06, 0.08}, false},
        {"part box with a status", SW_DOC_PART, {0.02, 0.04, 0.06, 0.04, 0.08, 0.1}, 1, {}, {0, 0, 0}, false},
        {"assembly volume-weighted",
         SW_DOC_ASSEMBLY,
         {},
         0,
         {{0, 0, 0, 0.01, 0.01, 0.01}, {0.02, 0, 0, 0.04, 0.02, 0.02}},
         {(0.005 + 8 * 0.03) / 9, (0.005 + 8 * 0.01) / 9, (0.005 + 8 * 0.01) / 9},
         false},
        {"assembly of no volume", SW_DOC_ASSEMBLY, {}, 0, {{0, 0, 0, 0.01, 0.01, 0}}, {0.05, 0.05, 0.05}, true},
        {"assembly without components", SW_DOC_ASSEMBLY, {}, 0, {}, {0.05, 0.05, 0.05}, true},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Begin({{L"AutoRot", 1}}, c.type, L"Auto"));
        doc->model->partBox = c.partBox;
        doc->model->partBoxStatus = c.status;
        doc->model->rotationCentre = {0.05, 0.05, 0.05};
        for (size_t i = 0; i < c.boxes.size(); ++i)
            doc->model->components.push_back(
                fakesw::MakeComponent("comp " + Num((long long)i), &host->Log(), fakesw::Xform::Identity(), c.boxes[i]));
        // With no shift, the model point {0, 0, 0} of the second row could stay put on the screen
        // without any centre having been applied.
        View().translation[0] = 0.01;
        const Vec before = Pixel(c.centre), off = Pixel({0.1, -0.1, 0});
        ASSERT_NO_FATAL_FAILURE(Send(0, 0, 0, 300, 400, 500));
        // Two points are followed in pixels. The expected centre may not move, while the other
        // must move by more than a pixel; without the second check a view that never turned would
        // pass.
        EXPECT_LT(Distance(before, Pixel(c.centre)), 1e-6) << c.what;
        EXPECT_GT(Distance(off, Pixel({0.1, -0.1, 0})), 1.0) << c.what;
        EXPECT_EQ(c.hostAsked, HostLines("doc Auto.call 0x00000308") > 0) << c.what;
        ASSERT_NO_FATAL_FAILURE(Rest());
        Unload();
        driver.Stop();
    }
}

TEST_F(SwDrag, TheHostsCentreFailingLeavesTheGestureOpen) {
    ASSERT_NO_FATAL_FAILURE(Begin({{L"AutoRot", 1}}, SW_DOC_ASSEMBLY, L"Auto"));
    doc->model->failRotationCentre = true;
    // The preference starts as true so that the test can see it switched off during the gesture
    // and given back at rest. A failing centre must not break that pair.
    host->preferences[119] = true;
    // The centre fails on this sample and its motion is dropped, so the view stays at 0 although
    // 100 was sent.
    ASSERT_NO_FATAL_FAILURE(Send(100, 0, 0, 0, 0, 0));
    EXPECT_EQ(0.0, View().translation[0]);
    EXPECT_FALSE(host->preferences[119]);
    ASSERT_NO_FATAL_FAILURE(Send(100, 0, 0, 0, 0, 0));   // the centre only at a gesture's start
    // One step and not two: only the second sample counts, and it goes through without a new
    // attempt at the centre.
    EXPECT_NEAR(Translation(100), View().translation[0], kEps);
    ASSERT_NO_FATAL_FAILURE(Rest());
    EXPECT_TRUE(host->preferences[119]);
}

TEST_F(SwDrag, TheOneSelectedDrawingViewMoves) {
    // With ScaleConstant at 1 the position is set by the two-component call, and the z sent along
    // has no effect: it stays 0.3. With 0 the three-component call takes all three. When only z
    // changes, the view is first set aside in x, from 0.1 to 1.1, and then back, so two calls are
    // expected.
    const struct {
        const char* what;
        DWORD scaleConstant;
        int sample[6];
        size_t sets3, sets2;
        double x, y, z;
    } cases[] = {
        {"two components", 1, {700, 1400, 2100, 0, 0, 0}, 0, 1, 0.1 + Translation(700), 0.2 + Translation(1400), 0.3},
        {"three components", 0, {700, 1400, 2100, 0, 0, 0}, 1, 0,
         0.1 + Translation(700), 0.2 + Translation(1400), 0.3 + Translation(2100)},
        {"z alone sets twice", 0, {0, 0, 2100, 0, 0, 0}, 2, 0, 0.1, 0.2, 0.3 + Translation(2100)},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Begin({{L"ScaleConstant", c.scaleConstant}}, SW_DOC_DRAWING, L"Drw1"));
        auto state = std::make_shared<fakesw::DrawingViewState>();
        state->position[0] = 0.1;
        state->position[1] = 0.2;
        state->position[2] = 0.3;
        Select(12, fakesw::MakeDrawingView("dview", &host->Log(), state).Get());
        ASSERT_NO_FATAL_FAILURE(Send(c.sample[0], c.sample[1], c.sample[2], c.sample[3], c.sample[4], c.sample[5]));
        EXPECT_EQ(c.sets3, HostLines("dview.call 0x00000902")) << c.what;
        EXPECT_EQ(c.sets2, HostLines("dview.call 0x00000904")) << c.what;
        if (c.sets3 == 2) {
            // Fatal on purpose, since the lines below read the first entry. That entry already has
            // the new z, and the final position checked afterwards shows x back at 0.1.
            ASSERT_EQ(2u, state->sets.size());
            EXPECT_NEAR(1.1, state->sets[0][0], kEps) << "aside first";
            EXPECT_NEAR(0.3 + Translation(2100), state->sets[0][2], kEps);
        }
        EXPECT_NEAR(c.x, state->position[0], kEps) << c.what;
        EXPECT_NEAR(c.y, state->position[1], kEps) << c.what;
        EXPECT_NEAR(c.z, state->position[2], kEps) << c.what;
        // The sample must be used up by the drawing view: the sheet neither pans nor zooms, though
        // z was sent in each case.
        EXPECT_EQ(0.0, View().translation[0]) << c.what;
        EXPECT_EQ(1.0, View().scale) << c.what;
        ASSERT_NO_FATAL_FAILURE(Rest());
        Unload();
        driver.Stop();
    }
    // Another selection moves the drawing itself.
    ASSERT_NO_FATAL_FAILURE(Begin({}, SW_DOC_DRAWING, L"Drw2"));
    // The selection type is 12 as before, but the object is not a drawing view. The type alone
    // must not be enough to take the motion away from the sheet.
    Select(12, fakesw::MakeComponent("not a view", &host->Log(), fakesw::Xform::Identity()).Get());
    ASSERT_NO_FATAL_FAILURE(Send(700, 0, 0, 0, 0, 0));
    EXPECT_NEAR(Translation(700), View().translation[0], kEps);
}

// A counter 40 ms on at every reading, installed in the add-in.
class Ticks : public vlnsw::PerformanceCounter {
public:
    int64_t now = 0;
    // The step is added before the value is returned, so the readings are 40, 80, 120 and so on.
    // At a frequency of 1000 these are milliseconds. Every reading counts, so code that reads the
    // clock twice for one sample sees 80 ms pass.
    int64_t Now() override { return now += 40; }
    int64_t Frequency() override { return 1000; }
};

class SwTree : public SwMotion {
protected:
    void TearDown() override {
        // Comes before the base class's teardown: install_ points into the add-in's module, and
        // the counter is a member of this fixture, so the add-in must let go of it while both
        // still exist.
        if (install_) install_(nullptr);
        SwMotion::TearDown();
    }
    // The counter goes in before the link (and its step counters) is made.
    void Open() {
        ASSERT_NO_FATAL_FAILURE(Begin({}, SW_DOC_PART, L"Doc1", [&] {
            install_ = reinterpret_cast<Install>(GetProcAddress(host->Module(), "SwCounterSeamInstall"));
            if (install_) install_(&ticks_);
        }));
        // The lookup gives null when the module lacks the export. Without the counter the line
        // counts would depend on real time, so the tests stop here.
        ASSERT_NE(nullptr, install_);
        RECT r;
        GetWindowRect(host->Tree(), &r);
        ui->PlaceWindow(r, host->Tree());
        ui->cursor = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The index of the tree's first visible item.
    int FirstVisible() {
        // Walks the siblings from the root, so only top-level items are counted. If the first
        // visible item is not among them, the result is the number of all top-level items.
        HTREEITEM first = TreeView_GetFirstVisible(host->Tree());
        int n = 0;
        for (HTREEITEM i = TreeView_GetRoot(host->Tree()); i && i != first; i = TreeView_GetNextSibling(host->Tree(), i)) ++n;
        return n;
    }
    typedef vlnsw::PerformanceCounter*(WINAPI* Install)(vlnsw::PerformanceCounter*);
    Install install_ = nullptr;
    Ticks ticks_;
};

TEST_F(SwTree, TheCursorOverATreeScrollsItInsteadOfTheView) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(0, FirstVisible());
    // Down: -Tz below 0 counts lines down; the first sample only starts the sum.
    ASSERT_NO_FATAL_FAILURE(Send(0, 0, 350, 0, 0, 0));
    EXPECT_EQ(0, FirstVisible());
    // A line costs 80: the 8 lines use up 640 of the 700.
    ASSERT_NO_FATAL_FAILURE(Send(0, 0, 350, 0, 0, 0));   // -700: 8 lines, -60 left
    EXPECT_EQ(8, FirstVisible());
    // What is left over is carried on: -60 - 350 = -410 makes 5 lines, where -350 alone would make
    // only 4. The Tx of 200 stays below |Tz|, so the scrolling is still vertical.
    ASSERT_NO_FATAL_FAILURE(Send(200, 0, 350, 0, 0, 0));   // -410: 5 more, -10 left
    EXPECT_EQ(13, FirstVisible());
    // |Tz| = |Tx| scrolls vertically too (up here).
    ASSERT_NO_FATAL_FAILURE(Send(350, 0, -350, 0, 0, 0));   // -10 + 350 = 340: 4 up
    EXPECT_EQ(9, FirstVisible());
    EXPECT_EQ(0, GetScrollPos(host->Tree(), SB_HORZ));
    // Mostly Tx: sideways.
    ASSERT_NO_FATAL_FAILURE(Send(350, 0, 10, 0, 0, 0));
    ASSERT_NO_FATAL_FAILURE(Send(350, 0, 10, 0, 0, 0));
    EXPECT_GT(GetScrollPos(host->Tree(), SB_HORZ), 0);
    // The sideways samples carry a Tz of 10, which must not move the tree vertically.
    EXPECT_EQ(9, FirstVisible());
    EXPECT_EQ(0.0, View().translation[0]);
    EXPECT_EQ(0.0, View().translation[2]);
    // Beyond the unchanged position, no change of the view may even have been begun while the tree
    // takes the motion.
    EXPECT_EQ(0, View().changesBegun);
    ASSERT_NO_FATAL_FAILURE(Rest());

    // Elsewhere the view moves and the tree stays; so does a tree of another window.
    HWND foreign = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_POPUP | WS_VSCROLL, 0, 0, 100, 100, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, foreign);
    RECT away = {0, 0, 100, 100};
    ui->PlaceWindow(away, foreign);
    // The first point lies outside the foreign tree and the second inside it. Being over some tree
    // view is therefore not enough; it has to be one of the host's.
    for (POINT at : {POINT{500, 700}, POINT{50, 50}}) {
        ui->cursor = at;
        // Taken anew in each round, because the first round has already moved the view.
        const double z = View().translation[2];
        ASSERT_NO_FATAL_FAILURE(Send(0, 0, 350, 0, 0, 0));
        ASSERT_NO_FATAL_FAILURE(Send(0, 0, 350, 0, 0, 0));
        EXPECT_EQ(9, FirstVisible());
        EXPECT_NEAR(z + 2 * Translation(350), View().translation[2], kEps) << at.x;
        ASSERT_NO_FATAL_FAILURE(Rest());
    }
    DestroyWindow(foreign);
}

// The rest event after a scroll is lost; a minute later the device scrolls on: the tree
// gets a bounded number of lines, not the minute's worth.
TEST_F(SwTree, AfterALostRestAPauseScrollsABoundedNumberOfLines) {
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Count {
        static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
            // Counts the scroll messages and passes each one on, so the tree still scrolls. The
            // address of the counter travels as the subclass's reference data.
            if (message == WM_VSCROLL) ++*reinterpret_cast<int*>(data);
            return DefSubclassProc(hwnd, message, wParam, lParam);
        }
    };
    int lines = 0;
    ASSERT_TRUE(SetWindowSubclass(host->Tree(), Count::Proc, 1, reinterpret_cast<DWORD_PTR>(&lines)));
    ASSERT_NO_FATAL_FAILURE(Send(0, 0, 350, 0, 0, 0));
    ASSERT_NO_FATAL_FAILURE(Send(0, 0, 350, 0, 0, 0));
    EXPECT_EQ(8, lines);
    // At 350 for every 40 ms and 80 to a line, a minute would be worth over 6500 lines. The sum
    // must not be paid out in full when the next sample comes.
    ticks_.now += 60000;
    ASSERT_NO_FATAL_FAILURE(Send(0, 0, 350, 0, 0, 0));
    EXPECT_EQ(8 + vlnsw::CRateAccumulator::kMaxSteps, lines);
    ASSERT_NO_FATAL_FAILURE(Rest());
    // The subclass holds the address of a local variable, so it has to go before the test returns.
    // The procedure and the id 1 together identify it.
    RemoveWindowSubclass(host->Tree(), Count::Proc, 1);
}

TEST_F(SwTree, WithoutTheOptionTheViewMoves) {
    // Begin is called directly and not through Open, so no counter is installed and TearDown has
    // none to take out. The cursor is placed over the tree just as Open does it.
    ASSERT_NO_FATAL_FAILURE(Begin({{L"ScrollTreeViews", 0}}));
    RECT r;
    GetWindowRect(host->Tree(), &r);
    ui->PlaceWindow(r, host->Tree());
    ui->cursor = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ASSERT_NO_FATAL_FAILURE(Send(0, 0, 350, 0, 0, 0));
    ASSERT_NO_FATAL_FAILURE(Send(0, 0, 350, 0, 0, 0));
    EXPECT_EQ(0, FirstVisible());
    // Both samples move the view, the first included, whereas in a tree the first one only starts
    // the sum.
    EXPECT_NEAR(2 * Translation(350), View().translation[2], kEps);
    ASSERT_NO_FATAL_FAILURE(Rest());
}

}  // namespace
