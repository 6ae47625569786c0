// The display model's pure parts: the screen's geometry per layout, fitting texts, the
// surface-to-page conversion and the run-length transfer, which the simulator's decoder
// must turn back into the same pages.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "lcdgeometry.h"
#include "lcdpages.h"
#include "lcdtext.h"
#include "simscreen.h"

using namespace hidport;

namespace {

using Bytes = std::vector<uint8_t>;
using Reports = std::vector<Bytes>;

bool Same(const LcdRect& r, int x, int y, int w, int h) { return r.x == x && r.y == y && r.width == w && r.height == h; }

struct GeometryCase {
    int columns, rows, lines;
    bool textLine;
    LcdRect line;
    LcdRect areas[6];
};

TEST(LcdGeometry, LayoutsOfTheUiLayerAndTheirAreas) {
    const GeometryCase cases[] = {
        // The default: a 14-pixel text line over 2 columns of 3 areas.
        {2, 3, 1, true, {1, 1, 238, 14},
         {{1, 16, 118, 14}, {1, 31, 118, 14}, {1, 46, 118, 14}, {120, 16, 118, 14}, {120, 31, 118, 14}, {120, 46, 118, 14}}},
        // 3 columns of 2: a 20-pixel line (large icons).
        {3, 2, 1, true, {1, 1, 238, 20},
         {{1, 22, 78, 19}, {1, 42, 78, 19}, {80, 22, 78, 19}, {80, 42, 78, 19}, {159, 22, 78, 19}, {159, 42, 78, 19}}},
        // No text line, two lines per area: areas of ((64 - 4) / 6) * 2 = 20 rows from row 2.
        {2, 3, 2, false, {0, 0, 0, 0},
         {{1, 2, 118, 20}, {1, 23, 118, 20}, {1, 44, 118, 20}, {120, 2, 118, 20}, {120, 23, 118, 20}, {120, 44, 118, 20}}},
        // Two lines with the text line: line height (64 - 5) / 7 = 8.
        {2, 3, 2, true, {1, 1, 238, 8},
         {{1, 10, 118, 16}, {1, 27, 118, 16}, {1, 44, 118, 16}, {120, 10, 118, 16}, {120, 27, 118, 16}, {120, 44, 118, 16}}},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " lines " << c.lines << " line " << c.textLine);
        LcdGeometry g;
        ASSERT_TRUE(ComputeLcdGeometry(240, 64, c.columns, c.rows, c.lines, c.textLine, &g));
        EXPECT_EQ(g.textLine, c.textLine);
        if (c.textLine) {
            EXPECT_TRUE(Same(g.line, c.line.x, c.line.y, c.line.width, c.line.height));
        }
        for (int i = 0; i < 6; ++i) {
            const LcdRect& e = c.areas[i];
            EXPECT_TRUE(Same(g.areas[i], e.x, e.y, e.width, e.height))
                << "area " << i + 1 << ": " << g.areas[i].x << "," << g.areas[i].y << " " << g.areas[i].width << "x"
                << g.areas[i].height;
        }
    }
}

TEST(LcdGeometry, ZeroColumnsRowsOrLinesAreRefused) {
    const int bad[][3] = {{0, 3, 1}, {2, 0, 1}, {2, 3, 0}, {0, 0, 0}};
    for (auto& b : bad) {
        LcdGeometry g;
        g.top = 99;
        EXPECT_FALSE(ComputeLcdGeometry(240, 64, b[0], b[1], b[2], true, &g));
        EXPECT_FALSE(ComputeLcdGeometry(240, 64, b[0], b[1], b[2], false, &g));
        EXPECT_EQ(g.top, 99);
    }
}

TEST(LcdGeometry, TextAreaLeavesAnIconSquareAtEachEnd) {
    LcdRect line = {1, 1, 238, 14};
    EXPECT_EQ(LcdTextLeft(line), 14);
    EXPECT_EQ(LcdTextRight(line), 225);
}

// Each character 6 pixels wide, "W" 10.
int FakeWidth(const std::wstring& t) {
    int w = 0;
    for (wchar_t c : t) w += c == L'W' ? 10 : 6;
    return w;
}

TEST(LcdText, FittingCutsFromTheEndAndCentresWhatIsNarrower) {
    struct Case {
        std::wstring text;
        int available;
        std::wstring fitted;
        int x;  // from left 14
    } cases[] = {
        {L"abc", 211, L"abc", 14 + 105 - 9},
        {L"", 211, L"", 14 + 105},
        {std::wstring(40, L'a'), 211, std::wstring(35, L'a'), 14},  // 210 pixels: narrower by one
        {std::wstring(36, L'a'), 216, std::wstring(36, L'a'), 14},  // exactly as wide: from the left
        {L"WWa", 25, L"WW", 14 + 12 - 10},
        {L"W", 5, L"", 14 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " characters in " << c.available);
        LcdFitted f = LcdFitWidth(c.text, c.available, FakeWidth);
        EXPECT_EQ(f.text, c.fitted);
        EXPECT_EQ(f.width, FakeWidth(c.fitted));
        EXPECT_EQ(LcdCentredX(14, c.available, f.width), c.x);
    }
}

TEST(LcdText, ButtonTextsSplitAfterTheLabel) {
    struct Case {
        std::wstring text;
        int lines;
        std::wstring first, second;
    } cases[] = {
        // Area 118 wide, label 12: 17 characters of 6 fit after it.
        {L"Fit", 1, L"Fit", L""},
        {L"Fit", 2, L"Fit", L""},                                        // whole text on the first line
        {std::wstring(20, L'a'), 1, std::wstring(17, L'a'), L""},
        {std::wstring(20, L'a'), 2, std::wstring(17, L'a'), L"aaa"},
        {std::wstring(60, L'b'), 2, std::wstring(17, L'b'), std::wstring(19, L'b')},  // the rest cut to 118
        {L"", 2, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " characters, lines " << c.lines);
        LcdButtonLines s = LcdSplitButtonText(c.text, 12, 118, c.lines, FakeWidth);
        EXPECT_EQ(s.first, c.first);
        EXPECT_EQ(s.second, c.second);
    }
}

TEST(LcdText, TextsFromPointersAreBounded) {
    EXPECT_EQ(LcdBoundedText(nullptr, kLcdMaxText), L"");
    std::wstring huge(100000, L'x');
    EXPECT_EQ(LcdBoundedText(huge.c_str(), kLcdMaxText).size(), kLcdMaxText);
    EXPECT_EQ(LcdBoundedText(L"Arial", kLcdMaxFace), L"Arial");
    EXPECT_EQ(LcdBoundedText(huge.c_str(), kLcdMaxFace).size(), 31u);
}

TEST(LcdPages, SurfaceRowsBecomeColumnBytes) {
    std::vector<uint8_t> surface(kLcdSurfaceStride * kLcdHeight, 0);
    auto set = [&](int x, int y) { surface[y * kLcdSurfaceStride + x / 8] |= (uint8_t)(0x80 >> (x % 8)); };
    set(0, 0);
    set(7, 1);
    set(8, 9);
    set(239, 63);
    std::vector<uint8_t> pages(kLcdPageBytes, 0xAA);
    SurfaceToPages(surface.data(), pages.data());
    std::vector<uint8_t> expected(kLcdPageBytes, 0);
    expected[0] = 0x01;
    expected[7] = 0x02;
    expected[240 + 8] = 0x02;
    expected[7 * 240 + 239] = 0x80;
    EXPECT_EQ(pages, expected);
    // A white surface (a cleared black-on-white screen) is all 255.
    std::fill(surface.begin(), surface.end(), 0xFF);
    SurfaceToPages(surface.data(), pages.data());
    EXPECT_EQ(pages, std::vector<uint8_t>(kLcdPageBytes, 0xFF));
}

Reports Encode(const std::vector<uint8_t>& row, int page, int first, int last) {
    Reports out;
    LcdSendPageRow(row.data(), page, first, last, [&](const uint8_t* r, uint32_t n) { out.emplace_back(r, r + n); });
    return out;
}

TEST(LcdPages, RunLengthReports) {
    std::vector<uint8_t> zeros(240, 0);
    EXPECT_EQ(Encode(zeros, 3, 0, 239), (Reports{{12, 3, 0, 0}, {14, 240, 0, 0, 0, 0, 0}}));

    // All different: the fourth byte overflows three single runs, which go raw.
    std::vector<uint8_t> counting(240);
    for (int i = 0; i < 240; ++i) counting[i] = (uint8_t)(i + 1);
    Reports r = Encode(counting, 0, 0, 239);
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[1], (Bytes{13, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(r[2], (Bytes{13, 8, 9, 10, 11, 12, 13, 14}));

    // Five A, five B, five C, then D: the three runs go as one report and D starts anew.
    std::vector<uint8_t> runs(240, 0xDD);
    for (int i = 0; i < 15; ++i) runs[i] = (uint8_t)(0xA0 + i / 5 * 0x10);
    EXPECT_EQ(Encode(runs, 1, 0, 239), (Reports{{12, 1, 0, 0}, {14, 5, 0xA0, 5, 0xB0, 5, 0xC0}, {14, 225, 0xDD, 0, 0, 0, 0}}));

    // A short group overflowing with fewer than seven columns left still goes as runs.
    std::vector<uint8_t> tail(240, 0);
    tail[235] = 1, tail[236] = 2, tail[237] = 3, tail[238] = 4, tail[239] = 5;
    EXPECT_EQ(Encode(tail, 0, 230, 239), (Reports{{12, 0, 230, 0}, {14, 5, 0, 1, 1, 1, 2}, {14, 1, 3, 1, 4, 1, 5}}));
}

TEST(LcdPages, EveryRowRoundTripsThroughTheDevicesDecoder) {
    srand(12);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> pages(kLcdPageBytes);
        // Runs of random length and value, as a drawn screen has, with noise between.
        for (size_t i = 0; i < pages.size();) {
            size_t n = 1 + rand() % (round % 3 == 0 ? 3 : 40);
            uint8_t v = (uint8_t)(rand() % (round % 2 ? 256 : 3));
            for (size_t k = 0; k < n && i < pages.size(); ++k) pages[i++] = v;
        }
        int first = round % 5 == 0 ? rand() % 240 : 0;
        int last = round % 5 == 0 ? first + rand() % (240 - first) : 239;
        simdev::ScreenDecoder device;
        std::vector<uint8_t> expected(kLcdPageBytes, 0);
        for (int p = 0; p < kLcdPages; ++p) {
            LcdSendPageRow(&pages[p * 240], p, first, last, [&](const uint8_t* r, uint32_t n) {
                EXPECT_TRUE(device.Take(r, n));
                if (r[0] == 13) {
                    EXPECT_EQ(n, 8u);
                }
                if (r[0] == 14) {
                    EXPECT_EQ(n, 7u);
                }
            });
            for (int c = first; c <= last; ++c) expected[p * 240 + c] = pages[p * 240 + c];
        }
        ASSERT_EQ(std::vector<uint8_t>(device.pages, device.pages + kLcdPageBytes), expected) << "round " << round;
    }
}

}  // namespace
