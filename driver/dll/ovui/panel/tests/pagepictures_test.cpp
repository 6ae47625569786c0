// The button page's pictures on the real panel of every device family, read back by
// pixel from the locale library: each button picture that lights up for a button lights
// a button painted under it, whole, and every painted button lights up for one; the cap
// picture lights the painted cap; nothing the page shows over the device picture (the
// function lists, the Motion settings button, the application box and its caption)
// covers the device; and the number and button pictures that light up for a button
// carry that button's number.
#include <windows.h>
#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>
#include "buttonpage_fixture.h"

using namespace ovt;

namespace {

// One device type of each family.
const int kFamilies[] = {13, 14, 15, 18, 25, 28, 29};

// How the device pictures paint a button (face, number, outline) and the cap (face, light
// spot, outline); the ink of the numbers on lit pictures. The background around the
// device is light.
const COLORREF kButtonFace = RGB(104, 112, 128), kButtonNumber = RGB(184, 192, 206), kButtonEdge = RGB(40, 44, 52);
const COLORREF kCapFace = RGB(150, 158, 170), kCapLight = RGB(196, 202, 212), kCapEdge = RGB(48, 52, 60);
const COLORREF kNumberInk = RGB(72, 36, 0);
const int kLightest = 190;   // every channel of the background is at least this

// The pictures' digits, 5 by 7 ('#' set), at any whole scale, 6 columns apart.
const char* const kDigits[10] = {
    ".###.#...##..###.#.###..##...#.###.", "..#...##....#....#....#....#...###.",
    ".###.#...#....#...#...#...#...#####", "#####...#...#.....#.....##...#.###.",
    "...#...##..#.#.#..#.#####...#....#.", "######....####.....#....##...#.###.",
    "..##..#...#....####.#...##...#.###.", "#####....#...#...#...#....#....#...",
    ".###.#...##...#.###.#...##...#.###.", ".###.#...##...#.####....#...#..##..",
};

// A bitmap's pixels, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> px;
    COLORREF At(int x, int y) const { return px[y * width + x]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

Pixels Read(HBITMAP bitmap) {
    Pixels out;
    Canvas canvas(bitmap);
    out.width = canvas.width;
    out.height = canvas.height;
    for (int i = 0; i < out.width * out.height; ++i) {
        uint32_t p = canvas.bits[i];
        out.px.push_back(RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF));
    }
    return out;
}

// The number written in `ink`, read with the pictures' digits; -1 when nothing is written
// in it, -2 when what is written does not read as a number.
int ReadNumber(const Pixels& p, COLORREF ink) {
    int left = p.width, right = -1, top = p.height, bottom = -1, count = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) == ink) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                ++count;
            }
    if (count == 0) return -1;
    if ((bottom - top + 1) % 7) return -2;
    const int s = (bottom - top + 1) / 7;
    auto ink_at = [&](int x, int y) { return p.Inside(x, y) && p.At(x, y) == ink; };
    for (int digits = 1; digits <= 3; ++digits)
        for (int x0 = left - 4 * s; x0 <= left; ++x0) {
            if (x0 + (digits * 6 - 1) * s <= right) continue;
            int number = 0, covered = 0;
            bool all = true;
            for (int d = 0; d < digits && all; ++d) {
                std::string cell;
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col) cell += ink_at(x0 + (d * 6 + col) * s, top + row * s) ? '#' : '.';
                int value = -1;
                for (int v = 0; v < 10; ++v)
                    if (cell == kDigits[v]) value = v;
                all = value >= 0;
                number = number * 10 + value;
                for (char c : cell) covered += c == '#' ? s * s : 0;
            }
            if (all && covered == count) return number;
        }
    return -2;
}

// Regions of touching pixels (4-neighbours) that `member` accepts: a region number per
// pixel (-1 outside every region) and the number of regions.
template <typename F>
int Regions(const Pixels& p, F member, std::vector<int>* region) {
    region->assign(p.px.size(), -1);
    int regions = 0;
    for (int start = 0; start < (int)p.px.size(); ++start) {
        if ((*region)[start] >= 0 || !member(p.px[start])) continue;
        std::vector<int> stack = {start};
        (*region)[start] = regions;
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            int x = i % p.width, y = i / p.width;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                int j = n[1] * p.width + n[0];
                if (p.Inside(n[0], n[1]) && (*region)[j] < 0 && member(p.px[j])) {
                    (*region)[j] = regions;
                    stack.push_back(j);
                }
            }
        }
        ++regions;
    }
    return regions;
}

class PagePictures : public ButtonPage {
protected:
    Pixels Shows(int id) const {
        return Read(reinterpret_cast<HBITMAP>(SendDlgItemMessageW(Page(), id, STM_GETIMAGE, IMAGE_BITMAP, 0)));
    }
    // The pixels of the page (device picture pixels) that picture `id` changes where it
    // sits: what it lights up.
    std::vector<int> LitBy(int id, const Pixels& device) const {
        Pixels picture = Shows(id);
        RECT r = InPage(id);
        std::vector<int> lit;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (device.Inside(r.left + x, r.top + y) && picture.At(x, y) != device.At(r.left + x, r.top + y))
                    lit.push_back((r.top + y) * device.width + r.left + x);
        return lit;
    }
};

// What a picture lights is one painted region (a button's or the cap's face), whole, and
// nothing but that region and its outline (the colours `painted`). Returns the region,
// -1 when it fails.
int LightsOneRegion(const std::vector<int>& lit, const std::vector<int>& region, const Pixels& device,
                    std::initializer_list<COLORREF> painted) {
    std::set<int> touched;
    for (int i : lit)
        if (region[i] >= 0) touched.insert(region[i]);
    EXPECT_EQ(1u, touched.size()) << "painted regions under the lit pixels";
    if (touched.size() != 1) return -1;
    int r = *touched.begin();
    std::set<int> litSet(lit.begin(), lit.end());
    int unlit = 0, astray = 0;
    for (int i = 0; i < (int)region.size(); ++i)
        if (region[i] == r && !litSet.count(i)) ++unlit;
    for (int i : lit)
        if (std::find(painted.begin(), painted.end(), device.px[i]) == painted.end()) ++astray;
    EXPECT_EQ(0, unlit) << "pixels of the painted region that stay dark";
    EXPECT_EQ(0, astray) << "lit pixels beside the painted button";
    return unlit == 0 && astray == 0 ? r : -1;
}

TEST_F(PagePictures, EveryHighlightLightsAPaintedButtonAndEveryButtonLights) {
    for (int type : kFamilies) {
        SCOPED_TRACE(testing::Message() << "device type " << type);
        BuildPage(type);
        const OvDeviceLayout* layout = OvFindDeviceLayout(type);
        ASSERT_NE(nullptr, layout);
        HBITMAP loaded = static_cast<HBITMAP>(
            LoadImageW(resources, MAKEINTRESOURCEW(layout->pictureId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        Pixels device = Read(loaded);
        DeleteObject(loaded);
        ASSERT_GT(device.width, 0);
        std::vector<int> buttons, caps;
        int painted = Regions(device, [](COLORREF c) { return c == kButtonFace || c == kButtonNumber; }, &buttons);
        ASSERT_EQ(1, Regions(device, [](COLORREF c) { return c == kCapFace || c == kCapLight; }, &caps));
        std::vector<int> lights(painted, 0);
        for (int list = 0; list < real->ButtonListCount(); ++list) {
            const OvButtonPlacement& p = real->ButtonListAt(list)->placement;
            SCOPED_TRACE(testing::Message() << "button " << p.mapIndex + 1);
            int r = LightsOneRegion(LitBy(p.pictureId, device), buttons, device, {kButtonFace, kButtonNumber, kButtonEdge});
            if (r >= 0) ++lights[r];
        }
        EXPECT_EQ(std::vector<int>(painted, 1), lights) << "how often each painted button lights";
        EXPECT_EQ(real->ButtonListCount(), painted);
        SCOPED_TRACE("cap");
        EXPECT_EQ(0, LightsOneRegion(LitBy(IDC_CAP_HIGHLIGHT, device), caps, device, {kCapFace, kCapLight, kCapEdge}));
        EndAndReload();
    }
}

TEST_F(PagePictures, NothingShownOnThePageCoversTheDevice) {
    for (int type : kFamilies) {
        SCOPED_TRACE(testing::Message() << "device type " << type);
        BuildPage(type);
        const OvDeviceLayout* layout = OvFindDeviceLayout(type);
        HBITMAP loaded = static_cast<HBITMAP>(
            LoadImageW(resources, MAKEINTRESOURCEW(layout->pictureId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        Pixels device = Read(loaded);
        DeleteObject(loaded);
        ASSERT_GT(device.width, 0);
        int shown = 0;
        for (HWND child = GetWindow(Page(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
            ++shown;
            int id = GetDlgCtrlID(child);
            RECT r = InPage(id);
            int covered = 0;
            for (int y = std::max(0L, r.top); y < std::min((LONG)device.height, r.bottom); ++y)
                for (int x = std::max(0L, r.left); x < std::min((LONG)device.width, r.right); ++x) {
                    COLORREF c = device.At(x, y);
                    if (GetRValue(c) < kLightest || GetGValue(c) < kLightest || GetBValue(c) < kLightest) ++covered;
                }
            EXPECT_EQ(0, covered) << "device pixels under control " << id;
        }
        EXPECT_GE(shown, real->ButtonListCount() + 3);
        EndAndReload();
    }
}

// Over a button's place on the picture, and over its function list where the list lights
// its button, the number picture and the button picture that light up carry the
// button's number (a button picture too small for it carries none).
TEST_F(PagePictures, LitPicturesCarryTheirButtonsNumber) {
    for (int type : kFamilies) {
        SCOPED_TRACE(testing::Message() << "device type " << type);
        BuildPage(type);
        int numbered = 0;
        for (int list = 0; list < real->ButtonListCount(); ++list) {
            const OvButtonPlacement& p = real->ButtonListAt(list)->placement;
            SCOPED_TRACE(testing::Message() << "button " << p.mapIndex + 1);
            POINT c = Centre(p.pictureId);
            MoveTo(c.x, c.y);
            ASSERT_EQ(std::make_pair(p.pictureId, p.numberId), Shown());
            EXPECT_EQ(p.mapIndex + 1, ReadNumber(Shows(p.numberId), kNumberInk));
            int onButton = ReadNumber(Shows(p.pictureId), kNumberInk);
            if (onButton != -1) {
                EXPECT_EQ(p.mapIndex + 1, onButton);
                ++numbered;
            }
            MoveTo(0, 0);
        }
        EXPECT_GT(numbered, real->ButtonListCount() / 2);
        EndAndReload();
    }
}

// The Tactimo Plus's buttons 13 to 15: the function list of button 14 lights number 14.
TEST_F(PagePictures, TactimoPlusButtonFourteenLightsFourteen) {
    BuildPage(15);
    HWND list = Combo(14);
    SendMessageW(list, WM_SETCURSOR, (WPARAM)list, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    std::pair<int, int> shown = Shown();
    ASSERT_NE(0, shown.first);
    EXPECT_EQ(14, ReadNumber(Shows(shown.first), kNumberInk));
    EXPECT_EQ(14, ReadNumber(Shows(shown.second), kNumberInk));
    for (int button : {13, 14, 15}) {
        SCOPED_TRACE(button);
        for (int k = 0; k < real->ButtonListCount(); ++k) {
            const OvButtonPlacement& p = real->ButtonListAt(k)->placement;
            if (p.mapIndex + 1 != button) continue;
            POINT c = Centre(p.pictureId);
            MoveTo(c.x, c.y);
            EXPECT_EQ(button, ReadNumber(Shows(p.numberId), kNumberInk));
            EXPECT_EQ(button, ReadNumber(Shows(p.pictureId), kNumberInk));
        }
    }
}

}  // namespace
