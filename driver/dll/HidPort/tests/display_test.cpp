// The display-equipped model's screen end to end: out-of-band display commands go into
// the layer, the simulated device decodes the display reports it receives, and the
// screen it would show is checked by rules over its pixels (fonts differ from Windows,
// so no picture is compared with a stored one).
#include "display_fixture.h"

using namespace hidtest;

namespace {

// The default layout: the text line over 2 columns of 3 areas.
const int kLineTop = 1, kLineBottom = 15;   // rows of the text line
const int kTextLeft = 14, kTextRight = 225; // its text area
const int kAreaX[6] = {1, 1, 1, 120, 120, 120}, kAreaY[6] = {16, 31, 46, 16, 31, 46};
const int kAreaWidth = 118, kAreaHeight = 14;

bool IsDisplayReport(const Bytes& r) { return !r.empty() && r[0] >= 12 && r[0] <= 16; }

Reports DisplayReports(int id, size_t from = 0) {
    Reports out;
    for (const Bytes& r : After(Features(id), from))
        if (IsDisplayReport(r)) out.push_back(r);
    return out;
}

Reports Positions(const Reports& reports) {
    Reports out;
    for (const Bytes& r : reports)
        if (r[0] == 12) out.push_back(r);
    return out;
}

int TextWidth(const Screen& s) {
    Screen::Box b = s.Bounds(kTextLeft, kLineTop, kTextRight, kLineBottom);
    return b.Empty() ? 0 : b.right - b.left + 1;
}

// White pixels after the label ("1 " and so on) of a default-layout area.
int AreaText(const Screen& s, int index) {
    return s.White(kAreaX[index] + 16, kAreaY[index], kAreaX[index] + kAreaWidth, kAreaY[index] + kAreaHeight);
}

class Display : public DisplayTest {};

TEST_F(Display, OpenCreatesTheDisplayAndCloseSendsTheClosingReports) {
    int id = OpenDisplay();
    Reports features = FeaturesWhen(id, 3);
    ASSERT_GE(features.size(), 3u);
    // Mode and commit come first, sent directly; the set-up report follows from the writer.
    EXPECT_EQ(Reports(features.begin(), features.begin() + 3), (Reports{{16, 0}, {15, 255}, {6, 3}}));
    EXPECT_EQ(SimDevScreenMode(id), 0);
    EXPECT_EQ(SimDevScreenCommits(id), 1);
    EXPECT_EQ(Now().White(0, 0, 240, 64), 0);  // nothing drawn before the first layout
    size_t before = Features(id).size();
    ASSERT_EQ(OvDevClose(), 0u);
    EXPECT_EQ(DisplayReports(id, before), (Reports{{15, 255}, {16, 2}}));
    EXPECT_EQ(SimDevScreenMode(id), 2);
}

TEST_F(Display, LayoutSendsTheWholeScreenWithItsGridAndLabels) {
    OpenDisplay();
    DefaultLayout();
    Screen s = Now();
    for (int x = 0; x < 240; ++x) {
        ASSERT_EQ(s.Pixel(x, 0), 1) << x;
        ASSERT_EQ(s.Pixel(x, 63), 1) << x;
        ASSERT_EQ(s.Pixel(x, 15), 1) << x;  // under the text line
        ASSERT_EQ(s.Pixel(x, 30), 1) << x;  // between the rows of areas
        ASSERT_EQ(s.Pixel(x, 45), 1) << x;
    }
    for (int y = 0; y < 64; ++y) {
        ASSERT_EQ(s.Pixel(0, y), 1) << y;
        ASSERT_EQ(s.Pixel(239, y), 1) << y;
    }
    for (int y = 16; y < 64; ++y) ASSERT_EQ(s.Pixel(119, y), 1) << y;  // between the columns
    EXPECT_EQ(s.Pixel(119, 8), 0);
    EXPECT_EQ(s.White(1, 1, 239, 15), 0);  // an empty text line
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_GT(s.White(kAreaX[i], kAreaY[i], kAreaX[i] + 14, kAreaY[i] + kAreaHeight), 0);  // the label
        EXPECT_EQ(AreaText(s, i), 0);
    }
    // The same screen again costs no reports.
    size_t before = Features(id_).size();
    ASSERT_EQ(Refresh(128), 0u);
    Sleep(100);
    EXPECT_EQ(Features(id_).size(), before);
}

TEST_F(Display, ButtonTextsShowWithTheRefreshOfTheirArea) {
    OpenDisplay();
    DefaultLayout();
    size_t before = Features(id_).size();
    ASSERT_EQ(ButtonText(1, L"Zoom"), 0u);
    EXPECT_EQ(Features(id_).size(), before);  // drawn, not sent
    ASSERT_EQ(Refresh(1), 0u);
    Reports sent = DisplayReports(id_, before);
    EXPECT_EQ(Positions(sent), (Reports{{12, 2, 0, 0}, {12, 3, 0, 0}}));  // area 1: pages 2 and 3 from column 0
    Screen s = Now();
    EXPECT_GT(AreaText(s, 0), 0);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(AreaText(s, i), 0) << i + 1;

    // All six at once go as one region: pages 2 to 7 from column 0.
    ASSERT_EQ(ButtonText(4, L"Pan"), 0u);
    ASSERT_EQ(ButtonText(6, L"Fit"), 0u);
    before = Features(id_).size();
    ASSERT_EQ(Refresh(63), 0u);
    EXPECT_EQ(Positions(DisplayReports(id_, before)),
              (Reports{{12, 2, 0, 0}, {12, 3, 0, 0}, {12, 4, 0, 0}, {12, 5, 0, 0}, {12, 6, 0, 0}, {12, 7, 0, 0}}));
    s = Now();
    EXPECT_GT(AreaText(s, 3), 0);
    EXPECT_GT(AreaText(s, 5), 0);
    EXPECT_EQ(AreaText(s, 4), 0);

    // Numbers outside 1 to 6 change nothing.
    ASSERT_EQ(ButtonText(0, L"Nothing"), 0u);
    ASSERT_EQ(ButtonText(7, L"Nothing"), 0u);
    ASSERT_EQ(Refresh(128), 0u);
    EXPECT_EQ(Now(), s);

    // An area's new text replaces its old one; a text too wide for the area stays in it.
    ASSERT_EQ(ButtonText(4, L"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"), 0u);
    ASSERT_EQ(Refresh(8), 0u);
    s = Now();
    Screen::Box box = s.Bounds(120, 16, 239, 30);
    EXPECT_LE(box.right, 238);
    EXPECT_EQ(s.Pixel(119, 20), 1);  // the column separator is intact
}

TEST_F(Display, TwoLineAreasCarryTheRestOfALongText) {
    OpenDisplay();
    LayoutBytes two;
    two.lines = 2;
    ASSERT_EQ(Layout(two), 0u);
    // Two lines with the text line: line height 8, areas 16 high from row 10.
    ASSERT_EQ(ButtonText(1, L"Short"), 0u);
    ASSERT_EQ(ButtonText(2, L"A text much too long to fit in one line of the area"), 0u);
    ASSERT_EQ(Refresh(3), 0u);
    Screen s = Now();
    EXPECT_EQ(s.White(1, 18, 119, 26), 0);  // area 1: the whole text on its first line
    EXPECT_GT(s.White(1, 35, 119, 43), 0);  // area 2: its second line holds the rest
}

TEST_F(Display, TextLineCentresShortTextsAndCutsLongOnes) {
    OpenDisplay();
    DefaultLayout();
    ASSERT_EQ(InfoText(-1, L"Part"), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return TextWidth(s) > 0; }));
    Screen::Box b = Now().Bounds(kTextLeft, kLineTop, kTextRight, kLineBottom);
    EXPECT_NEAR(b.CentreX(), (kTextLeft + kTextRight) / 2, 4);
    std::wstring longText(200, L'M');
    ASSERT_EQ(InfoText(-1, longText.c_str()), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return TextWidth(s) > 150; }));
    Screen s = Now();
    b = s.Bounds(2, 1, 238, 15);
    EXPECT_GE(b.left, kTextLeft);
    EXPECT_LE(b.left, kTextLeft + 3);
    EXPECT_LE(b.right, kTextRight);
}

TEST_F(Display, TimedTextGivesWayToThePermanentTextAndClearsAnEmptyLine) {
    OpenDisplay();
    DefaultLayout();
    // A timed text with nothing behind it leaves the line empty when it ends.
    ASSERT_EQ(InfoText(20, L"Busy Busy Busy"), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return TextWidth(s) > 40; }));
    ASSERT_TRUE(When([](const Screen& s) { return s.White(1, 1, 239, 15) == 0; }, 6000));

    ASSERT_EQ(InfoText(-1, L"I"), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return TextWidth(s) > 0 && TextWidth(s) < 10; }));
    DWORD start = GetTickCount();
    ASSERT_EQ(InfoText(10, L"WWWWWWWWWW"), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return TextWidth(s) > 60; }));
    ASSERT_TRUE(When([](const Screen& s) { return TextWidth(s) > 0 && TextWidth(s) < 10; }));
    EXPECT_GE(GetTickCount() - start, 900u);

    // A permanent text (-1, the byte 255) replaces the permanent one and ends a timed one.
    ASSERT_EQ(InfoText(100, L"WWWWWWWWWW"), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return TextWidth(s) > 60; }));
    ASSERT_EQ(InfoText(-1, L"II"), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return TextWidth(s) > 0 && TextWidth(s) < 15; }, 1000));
}

// Segment i of a bar of `steps` steps on the default layout: x from its left edge to its
// right edge (exclusive), rows 2 to 12.
struct Segment {
    int left, right;
};
Segment SegmentOf(int i, int steps) {
    int width = (kTextRight - kTextLeft) / (steps - 1);
    int left = kTextLeft + i * width + 2;
    return {left, left + width - 2};
}

TEST_F(Display, LevelBarFillsSegmentsUpToItsPositionAndEnds) {
    OpenDisplay();
    DefaultLayout();
    ASSERT_EQ(Level(3, 6, 20), 0u);  // five segments, three filled, for two seconds
    ASSERT_TRUE(When([](const Screen& s) { return s.White(kTextLeft, 1, kTextRight, 15) > 0; }));
    Screen s = Now();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Segment g = SegmentOf(i, 6);
        int mid = (g.left + g.right) / 2;
        EXPECT_EQ(s.Pixel(mid, 7), i < 3 ? 1 : 0);  // filled or only framed
        EXPECT_EQ(s.Pixel(g.left, 7), 1);
        EXPECT_EQ(s.Pixel(g.right - 1, 7), 1);
        EXPECT_EQ(s.Pixel(mid, 2), 1);
        EXPECT_EQ(s.Pixel(mid, 12), 1);
        EXPECT_EQ(s.Pixel(g.right, 7), 0);  // the gap to the next one
    }
    // With no text behind it, the line is empty when the bar ends.
    ASSERT_TRUE(When([](const Screen& s) { return s.White(1, 1, 239, 15) == 0; }, 6000));

    // Position 0 of 13 steps: twelve empty segments.
    ASSERT_EQ(Level(0, 13, 20), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return s.White(kTextLeft, 1, kTextRight, 15) > 0; }));
    s = Now();
    for (int i = 0; i < 12; ++i) {
        Segment g = SegmentOf(i, 13);
        EXPECT_EQ(s.Pixel((g.left + g.right) / 2, 7), 0) << i;
        EXPECT_EQ(s.Pixel(g.left, 7), 1) << i;
    }
    ASSERT_TRUE(When([](const Screen& s) { return s.White(1, 1, 239, 15) == 0; }, 6000));

    // Ignored: the position at or past the steps, fewer than two steps.
    size_t before = Features(id_).size();
    ASSERT_EQ(Level(13, 13, 10), 0u);
    ASSERT_EQ(Level(0, 1, 10), 0u);
    ASSERT_EQ(Level(0, 0, 10), 0u);
    Sleep(200);
    EXPECT_EQ(DisplayReports(id_, before), Reports());
}

TEST_F(Display, LevelBarOverTheTextEndsWithTheTextBack) {
    OpenDisplay();
    DefaultLayout();
    ASSERT_EQ(InfoText(-1, L"WWW"), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return TextWidth(s) > 10; }));
    int width = TextWidth(Now());
    ASSERT_EQ(Level(5, 6, 20), 0u);  // all five segments filled
    ASSERT_TRUE(When([](const Screen& s) { return TextWidth(s) > 150; }));
    // A permanent text meanwhile leaves the bar its time.
    ASSERT_EQ(InfoText(-1, L"WW"), 0u);
    ASSERT_TRUE(When([&](const Screen& s) { return TextWidth(s) > 0 && TextWidth(s) < width; }, 6000))
        << Now().Picture(0, 16);
}

// The icon squares at both ends of the default text line.
int LeftIcon(const Screen& s) { return s.White(1, 1, 15, 15); }
int RightIcon(const Screen& s) { return s.White(224, 1, 238, 15); }

TEST_F(Display, FilterStateShowsIconsInTheTextLine) {
    OpenDisplay();
    DefaultLayout();
    ASSERT_EQ(InfoText(-1, L"Axes"), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return TextWidth(s) > 0; }));
    EXPECT_EQ(LeftIcon(Now()), 0);
    EXPECT_EQ(RightIcon(Now()), 0);

    // 5: translations on, rotations off, dominant axis on.
    ASSERT_EQ(Send(Oob(OV_OOB_FILTER_STATE, 5)), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return LeftIcon(s) > 0 && RightIcon(s) > 0; }));
    Screen rotationsOff = Now();
    // 2: translations off, rotations on, no dominant axis: another picture at the left end.
    ASSERT_EQ(Send(Oob(OV_OOB_FILTER_STATE, 2)), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return RightIcon(s) == 0 && LeftIcon(s) > 0; }));
    Screen translationsOff = Now();
    int differing = 0;
    for (int y = 1; y < 15; ++y)
        for (int x = 1; x < 15; ++x) differing += rotationsOff.Pixel(x, y) != translationsOff.Pixel(x, y);
    EXPECT_GT(differing, 4);
    // 3: translations and rotations on, no dominant axis: no icon.
    ASSERT_EQ(Send(Oob(OV_OOB_FILTER_STATE, 3)), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return LeftIcon(s) == 0 && RightIcon(s) == 0 && TextWidth(s) > 0; }))
        << Now().Picture(0, 16);
}

TEST_F(Display, BlackOnWhiteAndLargeIcons) {
    OpenDisplay();
    LayoutBytes inverse;
    inverse.blackOnWhite = 1;
    inverse.screen = 0;
    size_t before = Features(id_).size();
    ASSERT_EQ(Layout(inverse), 0u);
    // The mode report follows the screen flag: 2 when it is clear.
    Reports sent = DisplayReports(id_, before);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Bytes{16, 2}));
    EXPECT_EQ(sent[1], (Bytes{15, 255}));
    Screen s = Now();
    EXPECT_EQ(s.Pixel(60, 8), 1);   // a white background
    EXPECT_EQ(s.Pixel(0, 30), 0);   // black lines
    EXPECT_EQ(s.Pixel(60, 15), 0);
    EXPECT_EQ(s.Pixel(119, 40), 0);
    EXPECT_GT(s.Black(1, 16, 15, 30), 0);  // a black label

    // Three columns of two: a 20-pixel text line with the large icons.
    LayoutBytes wide = inverse;
    wide.columns = 3;
    wide.rows = 2;
    ASSERT_EQ(Layout(wide), 0u);
    ASSERT_EQ(InfoText(-1, L"Large"), 0u);
    ASSERT_EQ(Send(Oob(OV_OOB_FILTER_STATE, 4)), 0u);  // translations and rotations off, dominant on
    ASSERT_TRUE(When([](const Screen& s) {
        Screen::Box left = s.Bounds(1, 1, 21, 21, 0), right = s.Bounds(218, 1, 238, 21, 0);
        return !left.Empty() && !right.Empty() && (left.right > 15 || left.bottom > 15) && right.left < 224;
    }));
    s = Now();
    EXPECT_EQ(s.Pixel(60, 21), 0);  // the line under a 20-pixel text line
    for (int y = 22; y < 64; ++y) ASSERT_EQ(s.Pixel(79, y), 0) << y;
    for (int y = 22; y < 64; ++y) ASSERT_EQ(s.Pixel(158, y), 0) << y;
}

TEST_F(Display, LayoutsWithZeroColumnsRowsOrLinesAreIgnored) {
    OpenDisplay();
    DefaultLayout();
    Screen before = Now();
    size_t count = DisplayReports(id_).size();
    for (int field = 0; field < 3; ++field) {
        LayoutBytes bad;
        bad.columns = field == 0 ? 0 : 3;
        bad.rows = field == 1 ? 0 : 2;
        bad.lines = field == 2 ? 0 : 2;
        ASSERT_EQ(Layout(bad), 0u);
    }
    Sleep(100);
    EXPECT_EQ(DisplayReports(id_).size(), count);
    EXPECT_EQ(Now(), before);
    // The default grid still holds: area 1's text lands where it was.
    ASSERT_EQ(ButtonText(1, L"Still"), 0u);
    ASSERT_EQ(Refresh(1), 0u);
    EXPECT_GT(AreaText(Now(), 0), 0);
}

TEST_F(Display, MissingAndOverlongTextsAreSafe) {
    OpenDisplay();
    DefaultLayout();
    EXPECT_EQ(ButtonText(2, nullptr), 0u);
    EXPECT_EQ(InfoText(-1, nullptr), 0u);
    LayoutBytes noFace;
    noFace.face = nullptr;
    EXPECT_EQ(Layout(noFace), 0u);
    std::wstring huge(200000, L'W');
    EXPECT_EQ(ButtonText(3, huge.c_str()), 0u);
    EXPECT_EQ(InfoText(-1, huge.c_str()), 0u);
    EXPECT_EQ(Refresh(0xFF), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return TextWidth(s) > 150 && AreaText(s, 2) > 0; }));
}

TEST_F(Display, OtherModelsIgnoreDisplayCommands) {
    int id = OpenOn(0x046D, 0xC621, 0x0200);
    ASSERT_EQ(Layout(LayoutBytes()), 0u);
    ASSERT_EQ(ButtonText(1, L"x"), 0u);
    ASSERT_EQ(InfoText(-1, L"x"), 0u);
    ASSERT_EQ(Level(1, 5, 10), 0u);
    ASSERT_EQ(Refresh(0xFF), 0u);
    Sleep(100);
    EXPECT_EQ(DisplayReports(id), Reports());
    EXPECT_EQ(SimDevScreenCommits(id), 0);
}

TEST_F(Display, ASecondDeviceOfTheModelShowsWhatTheFirstShowed) {
    int first = OpenDisplay();
    DefaultLayout();
    ASSERT_EQ(InfoText(-1, L"Assembly"), 0u);
    const wchar_t* labels[6] = {L"Fit", L"Top", L"Front", L"Right", L"Pan", L"Zoom"};
    for (int i = 0; i < 6; ++i) ASSERT_EQ(ButtonText(i + 1, labels[i]), 0u);
    ASSERT_EQ(Refresh(63), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return TextWidth(s) > 20; }));
    Screen shown = Now();

    int second = Plug(0x046D, 0xC625, 0x0310);
    ASSERT_EQ(Broadcast(DBT_DEVICEARRIVAL, DevicePath(second)), TRUE);
    EXPECT_EQ(SimDevOpenHandles(first), 0);  // the first one is let go
    ASSERT_TRUE(ScreenWhen(second, [&](const Screen& s) { return s == shown; }))
        << "shown:\n" << shown.Picture(0, 64) << "new device:\n" << Settled(second).Picture(0, 64);
    EXPECT_EQ(SimDevScreenMode(second), 0);
    // Commands go to the new device.
    id_ = second;
    ASSERT_EQ(ButtonText(1, L"Iso"), 0u);
    ASSERT_EQ(Refresh(1), 0u);
    EXPECT_FALSE(Now() == shown);
}

TEST_F(Display, AReturningDeviceShowsReconnectingThenItsScreen) {
    int id = OpenDisplay();
    DefaultLayout();
    ASSERT_EQ(InfoText(-1, L"Home"), 0u);
    ASSERT_EQ(ButtonText(5, L"Pan"), 0u);
    ASSERT_EQ(Refresh(63), 0u);
    ASSERT_TRUE(When([](const Screen& s) { return TextWidth(s) > 10; }));
    int home = TextWidth(Now());

    ASSERT_EQ(SimDevUnplug(id), 0);
    ASSERT_EQ(Broadcast(DBT_DEVICEREMOVECOMPLETE, DevicePath(id)), TRUE);
    ASSERT_EQ(SimDevReplug(id), 0);  // its screen is blank again
    EXPECT_EQ(Now().White(0, 0, 240, 64), 0);
    ASSERT_EQ(Broadcast(DBT_DEVICEARRIVAL, DevicePath(id)), TRUE);
    // The whole screen was sent again at once, with "Reconnecting..." for a second.
    Screen s = ScreenOf(id);
    EXPECT_EQ(s.Pixel(0, 30), 1);
    EXPECT_GT(AreaText(s, 4), 0);
    EXPECT_GT(TextWidth(s), home + 20);
    ASSERT_TRUE(When([&](const Screen& s) { return TextWidth(s) == home; }));
}

}  // namespace
