// The button page of the real control panel: its function lists placed beside the
// device's buttons and filled from the configuration, and a pick in a list (the
// notification a user's choice sends) stored in the configuration and told to the
// application in front through the server's table.
#include <windows.h>
#include <string>
#include "realpanel_fixture.h"
#include "devicelayouts.h"
#include "hvtsrvres.h"
#include "largebut.h"

using namespace ovt;

namespace {

int32_t OVAPI RecordAssignment(ZiSyncPacket* p) {
    if (p->itemCode == ZI_SYNC_ITEM_BUTTON_ASSIGNMENT)
        Out(L"assign " + std::to_wstring(p->size) + L" " + std::to_wstring(p->data.words[0]) + L" " +
            std::to_wstring(p->data.words[1]));
    else
        Out(L"item " + std::to_wstring(p->itemCode));
    return 0;
}

class ButtonPage : public RealPanelTest {
protected:
    void SetUp() override {
        RealPanelTest::SetUp();
        app->SetServices(nullptr);   // the layer's own: packets through the server's table
        app->Server().table.OvCtlSendSync = RecordAssignment;
        app->Server().tableReceived = true;
        // Driver functions 20 and 31 (sync indexes 1 and 2), an application function,
        // two macros.
        SetFunctions(C(), {{L"Zoom", 20}, {L"Menu", 3}, {L"Fit", 31}});
        SetMacros(C(), {L"Mac A", L"Mac B"});
        C()->appControlsButtons = 1;
    }
    void BuildPage(int type) {
        Build(type);
        app->RebuildButtonList();
        g_out.clear();
    }
    HWND Combo(int button) const { return GetDlgItem(Page(), OvButtonComboId(button - 1)); }
    // The user picks `text` in the list of button b.
    void Pick(int button, const wchar_t* text) {
        HWND combo = Combo(button);
        int index = (int)SendMessageW(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
        ASSERT_GE(index, 0) << "no entry in the list of button " << button;
        SendMessageW(combo, CB_SETCURSEL, index, 0);
        SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), (LPARAM)combo);
    }
    std::wstring Selected(int button) const {
        wchar_t text[80] = L"";
        GetWindowTextW(Combo(button), text, 80);
        return text;
    }
    const TlButtonMapEntry& Entry(int button) { return C()->buttonMapUser[app->Model().deviceRow][button - 1]; }
};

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

}  // namespace
