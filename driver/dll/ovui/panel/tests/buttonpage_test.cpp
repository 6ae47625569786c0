// The button page of the real control panel: its function lists placed beside the
// device's buttons and filled from the configuration, and a pick in a list (the
// notification a user's choice sends) stored in the configuration and told to the
// application in front through the server's table; the application box and the Motion
// settings button placed, the hover highlights, the tips, and the lists' menu.
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>
#include "buttonpage_fixture.h"
#include "devicelayouts.h"
#include "hvtsrvres.h"
#include "largebut.h"
#include "lgcombo.h"
#include "pictures.h"
#include <commctrl.h>
#include <math.h>

using namespace ovt;

namespace {

// Every placed list of a family is a visible combo 150 pixels wide, beside (5 pixels
// off) its number picture and centred on it, filled with the functions, the macros and
// "--".
TEST_F(ButtonPage, ListsPlacedBesideTheirNumbersAndFilled) {
    for (int type : {29, 15, 14}) {
        SCOPED_TRACE(type);
        BuildPage(type);
        ASSERT_GT(real->ButtonListCount(), 0);
        for (int list = 0; list < real->ButtonListCount(); ++list) {
            const OvPanel::ButtonList* l = real->ButtonListAt(list);
            HWND combo = GetDlgItem(Page(), l->comboId);
            HWND number = GetDlgItem(Page(), l->placement.numberId);
            ASSERT_NE(nullptr, combo);
            ASSERT_NE(nullptr, number);
            EXPECT_TRUE(GetWindowLongW(combo, GWL_STYLE) & WS_VISIBLE);
            RECT c, n;
            GetWindowRect(combo, &c);
            GetWindowRect(number, &n);
            EXPECT_EQ(150, c.right - c.left);
            int expectedLeft = l->placement.side == 0 ? n.right + 5 + l->placement.dx : n.left - 150 - 5 + l->placement.dx;
            EXPECT_EQ(expectedLeft, c.left) << "list " << list;
            EXPECT_EQ((int)l->entries.size(), (int)SendMessageW(combo, CB_GETCOUNT, 0, 0)) << "list " << list;
        }
        EndAndReload();
    }
}

// A function, a macro and "--" are stored and sent as item 6 (24 bytes): the driver
// function's sync index, driver count + macro + 1, -1; the list shows the pick.
TEST_F(ButtonPage, PickStoresAndSendsTheAssignment) {
    BuildPage(15);
    struct Case { const wchar_t* text; int type, index; const wchar_t* packet; } cases[] = {
        {L"Fit", TL_NUMBER_FUNCTION, 2, L"assign 24 1 2"},
        {L"Mac B", TL_MACRO, 1, L"assign 24 1 4"},
        {L"--", TL_UNDEFINED, 1, L"assign 24 1 -1"},   // the index stays
        {L"Zoom", TL_NUMBER_FUNCTION, 0, L"assign 24 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text);
        g_out.clear();
        Pick(1, c.text);
        EXPECT_EQ(c.type, Entry(1).type);
        EXPECT_EQ(c.index, Entry(1).index);
        ASSERT_EQ(1u, g_out.size());
        EXPECT_EQ(c.packet, g_out[0]);
        EXPECT_EQ(c.text, Selected(1));
    }
}

// With an application outside settings sync nothing is sent; the pick is stored.
TEST_F(ButtonPage, NoPacketWithoutSync) {
    C()->appControlsButtons = 0;
    BuildPage(15);
    Pick(2, L"Mac A");
    EXPECT_EQ(TL_MACRO, Entry(2).type);
    EXPECT_EQ(0, Entry(2).index);
    EXPECT_TRUE(g_out.empty());
}

// Buttons above 16 of device type 29 are numbered 7 lower for the application.
TEST_F(ButtonPage, HelmoraButtonTwentyIsSentAsThirteen) {
    BuildPage(29);
    Pick(20, L"Fit");
    EXPECT_EQ(TL_NUMBER_FUNCTION, Entry(20).type);
    ASSERT_EQ(1u, g_out.size());
    EXPECT_EQ(L"assign 24 13 2", g_out[0]);
}

// Selecting a text in a list: from `start` on, start included; -1 and the selection
// unchanged before -1, at the count or without a match.
TEST_F(ButtonPage, SelectExactString) {
    BuildPage(15);
    HWND combo = Combo(1);
    int count = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
    ASSERT_EQ(5, count);   // two driver functions, two macros, "--" (the application's is button 3's)
    wchar_t third[80];
    SendMessageW(combo, CB_GETLBTEXT, 3, (LPARAM)third);
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    struct Case { int start; const wchar_t* text; int result; } cases[] = {
        {3, third, 3}, {4, third, -1}, {-1, third, 3}, {-2, third, -1}, {count, third, -1}, {-1, L"mac a", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        EXPECT_EQ(c.result, LargeBut::SelectExactString(combo, c.start, c.text));
        EXPECT_EQ(c.result < 0 ? 0 : c.result, (int)SendMessageW(combo, CB_GETCURSEL, 0, 0));
    }
}

// The application box 225 pixels wide, 5 pixels right of the caption picture and centred
// on it; the Motion settings button centred under the cap, 8 edges above the bottom.
TEST_F(ButtonPage, ApplicationBoxAndMotionButtonPlaced) {
    for (int type : {29, 15, 14}) {
        SCOPED_TRACE(type);
        BuildPage(type);
        RECT caption = InPage(IDC_CAPTION_PICTURE), box = InPage(IDC_APPLICATION_BOX);
        EXPECT_EQ(caption.right + 5, box.left);
        EXPECT_EQ(225, box.right - box.left);
        RECT cap = InPage(IDC_CAP_HIGHLIGHT), button = InPage(IDC_MOTION_SETTINGS), page;
        GetClientRect(Page(), &page);
        int width = button.right - button.left;
        EXPECT_EQ((cap.left + cap.right) / 2 - width / 2, button.left);
        EXPECT_EQ(page.bottom - 8 * GetSystemMetrics(SM_CYEDGE), button.bottom);
        EndAndReload();
    }
}

// Hover: within 49 pixels of a button's picture centre its picture and label show, at 50
// nothing; near the cap the cap. The point is moved away from the page's other
// candidates so that only the one tried is near.
TEST_F(ButtonPage, HoverHighlightsWithinFiftyPixels) {
    for (int type : {29, 15, 14}) {
        SCOPED_TRACE(type);
        BuildPage(type);
        std::vector<int> candidates = {IDC_CAP_HIGHLIGHT};
        for (int list = 0; list < real->ButtonListCount(); ++list) candidates.push_back(real->ButtonListAt(list)->placement.pictureId);
        auto nearestOther = [&](int self, double x, double y) {
            double best = 1e9;
            for (int id : candidates) {
                if (id == self) continue;
                POINT c = Centre(id);
                best = std::min(best, hypot(x - c.x, y - c.y));
            }
            return best;
        };
        int tried = 0;
        for (size_t k = 0; k < candidates.size(); ++k) {
            int id = candidates[k];
            POINT c = Centre(id);
            RECT r = InPage(id);
            for (POINT d : {POINT{1, 0}, POINT{-1, 0}, POINT{0, 1}, POINT{0, -1}}) {
                // Only along an axis where the centre is a whole pixel.
                if ((d.x && (r.left + r.right) % 2) || (d.y && (r.top + r.bottom) % 2)) continue;
                if (nearestOther(id, c.x + 49 * d.x, c.y + 49 * d.y) <= 49 + 2 || nearestOther(id, c.x + 50 * d.x, c.y + 50 * d.y) < 51)
                    continue;
                ++tried;
                MoveTo(c.x + 49 * d.x, c.y + 49 * d.y);
                std::pair<int, int> want = k == 0 ? std::make_pair(id, id)
                                                  : std::make_pair(id, real->ButtonListAt((int)k - 1)->placement.numberId);
                EXPECT_EQ(want, Shown()) << "candidate " << id;
                EXPECT_TRUE(Visible(want.first));
                EXPECT_TRUE(Visible(want.second));
                MoveTo(c.x + 50 * d.x, c.y + 50 * d.y);
                EXPECT_EQ(std::make_pair(0, 0), Shown()) << "candidate " << id;
                EXPECT_FALSE(Visible(want.first));
                break;
            }
        }
        EXPECT_GT(tried, 1);
        EndAndReload();
    }
}

// Ties: the cap wins against a button at the same distance, the button placed first
// against a later one. The pair changes only with the result: moving within the same
// result does not show again what was hidden meanwhile.
TEST_F(ButtonPage, HoverTiesAndNoFlicker) {
    BuildPage(15);
    ASSERT_GE(real->ButtonListCount(), 2);
    const OvButtonPlacement& first = real->ButtonListAt(0)->placement;
    const OvButtonPlacement& second = real->ButtonListAt(1)->placement;
    // Pictures 20 pixels square, centred 20 pixels left and right of (300, 300).
    auto centreAt = [&](int id, int x, int y) {
        SetWindowPos(GetDlgItem(Page(), id), nullptr, x - 10, y - 10, 20, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    centreAt(first.pictureId, 280, 300);
    centreAt(second.pictureId, 320, 300);
    centreAt(IDC_CAP_HIGHLIGHT, 600, 600);
    MoveTo(300, 300);
    EXPECT_EQ(std::make_pair(first.pictureId, first.numberId), Shown());
    centreAt(IDC_CAP_HIGHLIGHT, 300, 280);
    MoveTo(300, 260);   // away from both buttons: the cap
    MoveTo(0, 0);
    centreAt(second.pictureId, 300, 320);
    MoveTo(300, 300);   // the cap 20 above, the second button 20 below
    EXPECT_EQ(std::make_pair(IDC_CAP_HIGHLIGHT, IDC_CAP_HIGHLIGHT), Shown());
    ShowWindow(GetDlgItem(Page(), IDC_CAP_HIGHLIGHT), SW_HIDE);
    MoveTo(300, 299);   // still the cap: nothing shown again
    EXPECT_FALSE(Visible(IDC_CAP_HIGHLIGHT));
    MoveTo(300, 319);   // the second button: the pair changes
    EXPECT_EQ(std::make_pair(second.pictureId, second.numberId), Shown());
    EXPECT_TRUE(Visible(second.pictureId));
}

// The mouse over a list (the cursor question it hands on to the page) lights up its button's pair (list 1069: pictures 1313 and 1298)
// and hides the pair before; list 1071 has none.
TEST_F(ButtonPage, ListUnderTheMouseLightsUpItsButton) {
    BuildPage(15);
    SendMessageW(GetDlgItem(Page(), 1069), WM_SETCURSOR, (WPARAM)GetDlgItem(Page(), 1069), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(std::make_pair(1313, 1298), Shown());
    EXPECT_TRUE(Visible(1313));
    EXPECT_TRUE(Visible(1298));
    SendMessageW(GetDlgItem(Page(), 1057), WM_SETCURSOR, (WPARAM)GetDlgItem(Page(), 1057), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(std::make_pair(1301, 1286), Shown());
    EXPECT_FALSE(Visible(1313));
    SendMessageW(GetDlgItem(Page(), 1071), WM_SETCURSOR, (WPARAM)GetDlgItem(Page(), 1071), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(std::make_pair(1301, 1286), Shown());
}

// Rebuilding the lists empties every list of the page, a list of a button the family
// lacks as well as the placed ones (which are filled again).
TEST_F(ButtonPage, RebuildEmptiesEveryList) {
    BuildPage(15);
    std::vector<int> placed;
    for (int list = 0; list < real->ButtonListCount(); ++list) placed.push_back(real->ButtonListAt(list)->comboId);
    int unplaced = 0;
    for (int id = IDC_BUTTON_COMBO_FIRST; id <= IDC_BUTTON_COMBO_LAST && !unplaced; ++id)
        if (std::find(placed.begin(), placed.end(), id) == placed.end()) unplaced = id;
    ASSERT_NE(0, unplaced);
    for (int id : {unplaced, placed[0]})
        SendDlgItemMessageW(Page(), id, CB_ADDSTRING, 0, (LPARAM)L"left over");
    app->RebuildButtonList();
    EXPECT_EQ(0, (int)SendDlgItemMessageW(Page(), unplaced, CB_GETCOUNT, 0, 0));
    EXPECT_EQ((int)real->ButtonListAt(0)->entries.size(), (int)SendDlgItemMessageW(Page(), placed[0], CB_GETCOUNT, 0, 0));
    EXPECT_EQ(CB_ERR, (int)SendDlgItemMessageW(Page(), placed[0], CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)L"left over"));
}

// The label and highlight pictures of the lists are picture windows that never erase to
// their class background; the lists themselves stay unbound.
TEST_F(ButtonPage, ButtonPicturesNeverEraseTheirBackground) {
    BuildPage(15);
    for (int list = 0; list < real->ButtonListCount(); ++list) {
        int comboId = real->ButtonListAt(list)->comboId, label, highlight;
        SCOPED_TRACE(comboId);
        EXPECT_EQ(nullptr, UiControl::FromHandle(GetDlgItem(Page(), comboId)));
        if (!OvButtonHighlightPictures(comboId, &label, &highlight)) continue;
        for (int id : {label, highlight}) {
            HWND picture = GetDlgItem(Page(), id);
            ASSERT_NE(nullptr, picture) << id;
            EXPECT_NE(nullptr, dynamic_cast<CLgBitmap*>(UiControl::FromHandle(picture))) << id;
            // Drawn into a DIB filled with one colour: the erase leaves every pixel.
            HDC dc = CreateCompatibleDC(nullptr);
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = info.bmiHeader.biHeight = 4;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            HGDIOBJ old = SelectObject(dc, dib);
            for (int i = 0; i < 16; ++i) static_cast<DWORD*>(bits)[i] = 0x00123456;
            EXPECT_EQ(TRUE, (BOOL)SendMessageW(picture, WM_ERASEBKGND, (WPARAM)dc, 0)) << id;
            GdiFlush();
            for (int i = 0; i < 16; ++i) EXPECT_EQ(0x00123456u, static_cast<DWORD*>(bits)[i]) << id;
            SelectObject(dc, old);
            DeleteObject(dib);
            DeleteDC(dc);
        }
    }
}

// A tip shows a list's text only when the list is narrower than the text; tools not
// named by their window get none.
TEST_F(ButtonPage, TipOnlyWhenTheTextDoesNotFit) {
    SetMacros(C(), {L"Mac A", L"A macro name far too long to fit into the list"});
    BuildPage(15);
    auto tip = [&](const wchar_t* pick, UINT flags, BOOL* result) {
        if (pick) Pick(1, pick);
        NMTTDISPINFOW info = {};
        info.hdr.hwndFrom = nullptr;
        info.hdr.idFrom = (UINT_PTR)Combo(1);
        info.hdr.code = TTN_NEEDTEXTW;
        info.uFlags = flags;
        wcscpy(info.szText, L"stale");
        *result = (BOOL)SendMessageW(Page(), WM_NOTIFY, 0, (LPARAM)&info);
        return std::wstring(info.lpszText ? info.lpszText : info.szText);
    };
    BOOL result;
    EXPECT_EQ(L"", tip(L"Zoom", TTF_IDISHWND, &result));
    EXPECT_EQ(L"A macro name far too long to fit into the list", tip(L"A macro name far too long to fit into the list", TTF_IDISHWND, &result));
    EXPECT_EQ(L"", tip(nullptr, 0, &result));
}

// The Motion settings button shows the small form and disables the page.
TEST_F(ButtonPage, MotionSettingsButtonShowsTheSmallForm) {
    BuildPage(15);
    HWND small = FindThreadDialogWith(IDC_ADVANCED);
    ASSERT_NE(nullptr, small);
    EXPECT_FALSE(IsWindowVisible(small));
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(IDC_MOTION_SETTINGS, BN_CLICKED), (LPARAM)GetDlgItem(Page(), IDC_MOTION_SETTINGS));
    EXPECT_TRUE(IsWindowVisible(small));
    EXPECT_FALSE(IsWindowEnabled(Page()));
}

// The list's menu (192, owned by the list): Unassigned shows "--"; Reset default brings
// the factory entry back, also after a macro was deleted from the list; neither sends
// anything.
TEST_F(ButtonPage, ListMenuResetsTheButton) {
    BuildPage(15);
    C()->buttonMapDflt[app->Model().deviceRow][0] = {TL_NUMBER_FUNCTION, 2, 0, 0.0f};   // "Fit"
    Pick(1, L"Zoom");
    g_out.clear();
    g_popupAnswer = IDM_FUNCTION_UNASSIGNED;
    SendMessageW(Combo(1), WM_CONTEXTMENU, (WPARAM)Combo(1), MAKELPARAM(10, 10));
    ASSERT_EQ(1u, g_popups.size());
    EXPECT_EQ(Combo(1), g_popups[0].owner);
    EXPECT_EQ((UINT)IDM_FUNCTION_NEW, g_popups[0].firstItem);
    EXPECT_EQ(TL_UNDEFINED, Entry(1).type);
    EXPECT_EQ(L"--", Selected(1));
    g_popupAnswer = IDM_FUNCTION_RESET;
    SendMessageW(Combo(1), WM_CONTEXTMENU, (WPARAM)Combo(1), MAKELPARAM(10, 10));
    EXPECT_EQ(TL_NUMBER_FUNCTION, Entry(1).type);
    EXPECT_EQ(L"Fit", Selected(1));
    EXPECT_TRUE(Matching(L"assign").empty());
    // A macro deleted (Yes) from the list: the button gets the factory entry again.
    Pick(1, L"Mac B");
    g_out.clear();
    prompt.answer = IDYES;
    g_popupAnswer = IDM_FUNCTION_DELETE;
    SendMessageW(Combo(1), WM_CONTEXTMENU, (WPARAM)Combo(1), MAKELPARAM(10, 10));
    EXPECT_EQ(1, C()->macroCount);
    EXPECT_EQ(TL_NUMBER_FUNCTION, Entry(1).type);
    EXPECT_EQ(2, Entry(1).index);
    EXPECT_EQ(L"Fit", Selected(1));
}

}  // namespace
