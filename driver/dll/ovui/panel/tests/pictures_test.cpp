// The picture windows and the owner-drawn button, drawn into 32-bit bitmaps and read
// back by pixel.
#include "realpanel_fixture.h"
#include "pictures.h"
#include <algorithm>
#include "hvtsrvres.h"

using namespace ovt;

namespace {

const COLORREF kGreen = RGB(0, 255, 0);

// A plain window that answers colour requests with its own brush.
class OwnerParentForColour : public UiWindow {
public:
    HBRUSH own = nullptr;

protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override {
        if (message == WM_CTLCOLORSTATIC && own) {
            *handled = true;
            return reinterpret_cast<INT_PTR>(own);
        }
        return UiWindow::OnMessage(message, wParam, lParam, handled);
    }
};
const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kNearMagenta = RGB(254, 0, 255);

// A 4 by 2 picture: magenta, near magenta, red, magenta / blue, magenta, near magenta, white.
const COLORREF kPicture[2][4] = {{kMagenta, kNearMagenta, RGB(255, 0, 0), kMagenta},
                                 {RGB(0, 0, 255), kMagenta, kNearMagenta, RGB(255, 255, 255)}};

HBITMAP MakePicture() {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 2);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) SetPixel(dc, x, y, kPicture[y][x]);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// The canvas's pixels in the rectangle (x, y) of the picture's size.
std::vector<COLORREF> Block(const Canvas& c, int x, int y) {
    std::vector<COLORREF> v;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i) v.push_back(c.Pixel(x + i, y + j));
    return v;
}

std::vector<COLORREF> Expected(bool transparent) {
    std::vector<COLORREF> v;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i) v.push_back(transparent && kPicture[j][i] == kMagenta ? kGreen : kPicture[j][i]);
    return v;
}

// Exactly magenta shows what is behind, the colour next to it is drawn; the opaque copy
// draws every pixel; nothing outside the picture changes. Both picture classes draw
// the same way.
TEST(Pictures, ColourKeyAndOpaqueCopy) {
    CLgBitmap owned;
    CTransparentBitmap bound;
    for (CLgBitmap* picture : {&owned, static_cast<CLgBitmap*>(&bound)}) {
        picture->picture.Attach(MakePicture());
        ASSERT_EQ(4, picture->picture.Size().cx);
        Canvas transparent(12, 8, kGreen), opaque(12, 8, kGreen);
        picture->DrawTransparent(transparent.dc, 5, 3, kPictureColourKey);
        picture->Draw(opaque.dc, 5, 3);
        EXPECT_EQ(Expected(true), Block(transparent, 5, 3));
        EXPECT_EQ(Expected(false), Block(opaque, 5, 3));
        for (const Canvas* c : {&transparent, &opaque}) {
            EXPECT_EQ(kGreen, c->Pixel(4, 3));
            EXPECT_EQ(kGreen, c->Pixel(9, 3));
            EXPECT_EQ(kGreen, c->Pixel(5, 2));
            EXPECT_EQ(kGreen, c->Pixel(5, 5));
        }
    }
}

// In a mapping mode where a logical unit is two pixels the picture keeps its pixel
// size, placed at the logical position.
TEST(Pictures, OtherMappingModeKeepsThePixelSize) {
    CLgBitmap picture;
    picture.picture.Attach(MakePicture());
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        Canvas c(16, 10, kGreen);
        SetMapMode(c.dc, MM_ANISOTROPIC);
        SetWindowExtEx(c.dc, 1, 1, nullptr);
        SetViewportExtEx(c.dc, 2, 2, nullptr);
        if (transparent) picture.DrawTransparent(c.dc, 3, 2, kPictureColourKey);
        else picture.Draw(c.dc, 3, 2);
        EXPECT_EQ(Expected(transparent), Block(c, 6, 4));
        EXPECT_EQ(kGreen, c.Pixel(10, 4));
        EXPECT_EQ(kGreen, c.Pixel(6, 6));
    }
}

// A picture never loaded (or one the library lacks) draws nothing.
TEST(Pictures, UnloadedPictureDrawsNothing) {
    CTransparentBitmap picture;
    EXPECT_FALSE(picture.picture.Load(nullptr, 297));
    EXPECT_FALSE(picture.picture.Load(GetModuleHandleW(nullptr), 297));
    Canvas c(8, 8, kGreen);
    picture.Draw(c.dc, 0, 0);
    picture.DrawTransparent(c.dc, 0, 0, kPictureColourKey);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(kGreen, c.Pixel(x, y));
    EXPECT_EQ(0, picture.picture.Size().cx);
}

// A static picture control bound as a colour-keyed picture: erasing is refused, and it
// loads the library's pictures (loading again replaces the picture).
TEST_F(RealPanelTest, BoundPictureControl) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND control = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_BITMAP, 0, 0, 50, 50, parent, (HMENU)1382, nullptr, nullptr);
    CTransparentBitmap picture;
    ASSERT_TRUE(picture.SubclassDlgItem(parent, 1382));
    EXPECT_EQ(&picture, UiControl::FromHandle(control));
    EXPECT_FALSE(picture.SubclassDlgItem(parent, 1383));
    Canvas c(4, 4, kGreen);
    EXPECT_EQ(TRUE, SendMessageW(control, WM_ERASEBKGND, reinterpret_cast<WPARAM>(c.dc), 0));
    EXPECT_EQ(kGreen, c.Pixel(1, 1));
    ASSERT_TRUE(picture.picture.Load(resources, 297));
    SIZE first = picture.picture.Size();
    ASSERT_TRUE(picture.picture.Load(resources, 329));
    EXPECT_EQ(first.cx > 0, picture.picture.Size().cx > 0);
    UpdateWindow(control);   // paints without trouble
    DestroyWindow(parent);
    EXPECT_EQ(nullptr, UiControl::FromHandle(control));
    EXPECT_EQ(nullptr, picture.Hwnd());
}

// A picture control of a shown dialog, bound by its form as a colour-keyed picture,
// paints itself: read back from the window, the picture's magenta pixels show the
// dialog behind it.
TEST_F(RealPanelTest, BoundPictureShowsTheDialogThroughMagenta) {
    Build(15);
    HWND dialog = FindThreadDialogWith(IDC_FILTER_TRANS_PICTURE);
    ASSERT_NE(nullptr, dialog);
    auto* bound = dynamic_cast<CTransparentBitmap*>(UiControl::FromHandle(GetDlgItem(dialog, IDC_FILTER_TRANS_PICTURE)));
    ASSERT_NE(nullptr, bound);
    CTransparentBitmap& picture = *bound;
    ASSERT_TRUE(picture.picture.Loaded());
    OvPicture expected;
    ASSERT_TRUE(expected.Load(resources, IDB_FILTER_TRANSLATIONS));
    EXPECT_EQ(expected.Size().cx, picture.picture.Size().cx);
    ShowWindow(dialog, SW_SHOWNA);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SIZE size = picture.picture.Size();
    RECT client;
    GetClientRect(picture.Hwnd(), &client);
    int w = std::min<int>(size.cx, client.right), h = std::min<int>(size.cy, client.bottom);
    Canvas shown(w, h, kGreen), source(w, h, kGreen);
    HDC dc = GetDC(picture.Hwnd());
    BitBlt(shown.dc, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    ReleaseDC(picture.Hwnd(), dc);
    picture.Draw(source.dc, 0, 0);
    const COLORREF behind = GetSysColor(COLOR_BTNFACE);
    int keyed = 0, drawn = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (source.Pixel(x, y) == kMagenta) {
                ++keyed;
                EXPECT_EQ(behind, shown.Pixel(x, y)) << x << "," << y;
            } else {
                ++drawn;
                EXPECT_EQ(source.Pixel(x, y), shown.Pixel(x, y)) << x << "," << y;
            }
            if (HasFailure()) return;
        }
    EXPECT_GT(keyed, 0);
    EXPECT_GT(drawn, 0);
    ShowWindow(dialog, SW_HIDE);
}

// A bound control's parent hands it the colour request; a brush it gives is the answer,
// none leaves the parent's own handling.
class ColourControl : public UiControl {
public:
    HBRUSH brush = nullptr;
    UINT seen = 0;
    HBRUSH OnCtlColor(HDC, UINT message) override {
        seen = message;
        return brush;
    }
};

TEST(DialogLayer, ColourRequestsReachTheBoundControl) {
    OwnerParentForColour parent;
    ASSERT_TRUE(parent.CreatePlain(L"parent", WS_POPUP, nullptr));
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"x", WS_CHILD, 0, 0, 10, 10, parent.Hwnd(), (HMENU)3, nullptr, nullptr);
    ColourControl control;
    ASSERT_TRUE(control.Subclass(hwnd));
    Canvas c(2, 2, kGreen);
    control.brush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(reinterpret_cast<LRESULT>(control.brush),
              SendMessageW(parent.Hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(c.dc), reinterpret_cast<LPARAM>(hwnd)));
    EXPECT_EQ((UINT)WM_CTLCOLORSTATIC, control.seen);
    control.brush = nullptr;
    parent.own = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(reinterpret_cast<LRESULT>(parent.own),
              SendMessageW(parent.Hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(c.dc), reinterpret_cast<LPARAM>(hwnd)));
}

// The owner-drawn button as its parent's drawing request reaches it: fill, raised or
// sunken edge, the dotted focus frame, the highlight colours; an empty caption draws
// all but the text.
class OwnerParent : public UiWindow {};

struct ButtonCase {
    const wchar_t* caption;
    UINT state;
    int highlight;
    COLORREF fill, focusDots;   // focusDots 0xFFFFFFFF: no focus frame
    bool sunken;
};

TEST(Obbutton, DrawsAsTheRequestSays) {
    OwnerParent parent;
    ASSERT_TRUE(parent.CreatePlain(L"parent", WS_POPUP, nullptr));
    HWND hwnd = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | BS_OWNERDRAW, 0, 0, 40, 20, parent.Hwnd(), (HMENU)7,
                                nullptr, nullptr);
    Obbutton button;
    ASSERT_TRUE(button.Subclass(hwnd));
    const COLORREF grey = RGB(191, 191, 191), blue = RGB(0, 0, 255), none = 0xFFFFFFFF;
    const ButtonCase cases[] = {
        {L"", 0, 0, grey, none, false},
        {L"", ODS_SELECTED, 0, grey, none, true},
        {L"", ODS_FOCUS, 0, grey, RGB(0, 0, 0), false},
        {L"", ODS_FOCUS | ODS_SELECTED, 1, blue, RGB(255, 255, 255), true},
        {L"", ODS_FOCUS, 2, grey, RGB(0, 0, 0), false},   // only 1 highlights
        {L"W", 0, 0, grey, none, false},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(std::to_wstring(c.state) + L" " + std::to_wstring(c.highlight) + c.caption);
        SetWindowTextW(hwnd, c.caption);
        button.SetHighlight(c.highlight);
        Canvas canvas(40, 20, kGreen);
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = 7;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = c.state;
        item.hwndItem = hwnd;
        item.hDC = canvas.dc;
        item.rcItem = {0, 0, 40, 20};
        EXPECT_EQ(TRUE, SendMessageW(parent.Hwnd(), WM_DRAWITEM, 7, reinterpret_cast<LPARAM>(&item)));
        // The fill inside the edge and the focus frame.
        EXPECT_EQ(c.fill, canvas.Pixel(6, 5));
        int text = 0;   // text pixels about the centre
        for (int y = 5; y < 15; ++y)
            for (int x = 10; x < 30; ++x) text += canvas.Pixel(x, y) == RGB(0, 0, 0);
        EXPECT_EQ(c.caption[0] != 0, text > 0);
        EXPECT_EQ(GetSysColor(c.sunken ? COLOR_BTNSHADOW : COLOR_3DLIGHT), canvas.Pixel(0, 0));
        EXPECT_EQ(GetSysColor(c.sunken ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW), canvas.Pixel(39, 19));
        int dots = 0;
        for (int x = 3; x < 37; ++x) dots += canvas.Pixel(x, 3) == c.focusDots;
        if (c.focusDots == none) {
            for (int x = 3; x < 37; ++x) EXPECT_EQ(c.fill, canvas.Pixel(x, 3)) << x;
        } else {
            EXPECT_GT(dots, 5);
            EXPECT_LT(dots, 34);   // dotted, not solid
        }
    }
}

}  // namespace
