// The About box run modally from the frame's menu (a timer of the test's thread reads and
// closes it inside the dialog's own loop), the instructions dialog and the remove dialog.
#include "realpanel_fixture.h"
#include "aboutbox.h"
#include "large.h"
#include "hvtsrvres.h"

using namespace ovt;

namespace {

struct AboutSeen {
    bool found = false;
    std::wstring version, firmware, device;
    RECT window = {};
    RECT close = {}, client = {};
    HWND owner = nullptr;
    std::vector<RECT> texts;   // the six texts, in client pixels
};
AboutSeen g_about;

std::wstring Text(HWND dialog, int id) {
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

void CALLBACK ReadAndCloseAbout(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND about = FindThreadDialogWith(IDC_ABOUT_DEVICE);
    if (!about || !IsWindowVisible(about)) return;
    KillTimer(nullptr, timer);
    // A paint now, whether or not the first one came yet: it sizes the box to the picture.
    RedrawWindow(about, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    g_about.found = true;
    g_about.version = Text(about, IDC_ABOUT_VERSION);
    g_about.firmware = Text(about, IDC_ABOUT_FIRMWARE);
    g_about.device = Text(about, IDC_ABOUT_DEVICE);
    g_about.owner = GetWindow(about, GW_OWNER);
    GetWindowRect(about, &g_about.window);
    GetClientRect(about, &g_about.client);
    GetWindowRect(GetDlgItem(about, IDOK), &g_about.close);
    MapWindowPoints(nullptr, about, reinterpret_cast<POINT*>(&g_about.close), 2);
    for (int id : {IDC_ABOUT_VERSION_LABEL, IDC_ABOUT_VERSION, IDC_ABOUT_FIRMWARE_LABEL, IDC_ABOUT_FIRMWARE,
                   IDC_ABOUT_DEVICE_LABEL, IDC_ABOUT_DEVICE}) {
        RECT r = {};
        GetWindowRect(GetDlgItem(about, id), &r);
        MapWindowPoints(nullptr, about, reinterpret_cast<POINT*>(&r), 2);
        g_about.texts.push_back(r);
    }
    SendMessageW(GetDlgItem(about, IDOK), BM_CLICK, 0, 0);
}

typedef RealPanelTest About;

// The suite's version, the firmware as major.minor and the device's name (none: empty),
// on a window of the picture's size plus 70 pixels, Close at its lower right.
TEST_F(About, ShowsVersionsAndDeviceOverThePicture) {
    Build(29);
    struct Case { const wchar_t* name; int major, minor; const wchar_t* firmware; } cases[] = {
        {L"Helmora", 3, 10, L"3.10"}, {L"", 0, 0, L"0.0"}, {L"Roamett", 1, 5, L"1.5"}};
    SIZE picture = PictureSize(IDB_ABOUT);
    ASSERT_GT(picture.cx, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        EditDevice(*app, [&c](OvDeviceInfo& d) {
            wcscpy(d.name, c.name);
            d.major = c.major;
            d.minor = c.minor;
        });
        g_about = AboutSeen();
        SetTimer(nullptr, 0, 20, ReadAndCloseAbout);
        Command(IDM_PANEL_ABOUT);   // returns when the box was closed
        ASSERT_TRUE(g_about.found);
        EXPECT_EQ(L"5.9.2", g_about.version);
        EXPECT_EQ(c.firmware, g_about.firmware);
        EXPECT_EQ(c.name, g_about.device);
        EXPECT_EQ(Frame(), g_about.owner);
        EXPECT_EQ(picture.cx, g_about.window.right - g_about.window.left);
        EXPECT_EQ(picture.cy + 70, g_about.window.bottom - g_about.window.top);
        EXPECT_EQ(g_about.client.right - 2 * GetSystemMetrics(SM_CXEDGE), g_about.close.right);
        EXPECT_EQ(g_about.client.bottom - 3 * GetSystemMetrics(SM_CYEDGE), g_about.close.bottom);
        EXPECT_EQ(nullptr, FindThreadDialogWith(IDC_ABOUT_DEVICE));   // gone after Close
    }
}

// The six texts, black on the picture, sit on a light part of it: every pixel of the
// picture under each text's rectangle is light.
TEST_F(About, TextsSitOnALightPartOfThePicture) {
    Build(25);
    g_about = AboutSeen();
    SetTimer(nullptr, 0, 20, ReadAndCloseAbout);
    Command(IDM_PANEL_ABOUT);
    ASSERT_TRUE(g_about.found);
    ASSERT_EQ(6u, g_about.texts.size());
    HBITMAP picture = LoadBitmapW(resources, MAKEINTRESOURCEW(IDB_ABOUT));
    Canvas pixels(picture);
    DeleteObject(picture);
    SIZE size = {pixels.width, pixels.height};
    for (const RECT& r : g_about.texts) {
        SCOPED_TRACE(testing::Message() << "text at " << r.left << "," << r.top << " to " << r.right << "," << r.bottom);
        ASSERT_GT(r.right, r.left);
        ASSERT_LE(r.right, size.cx);
        ASSERT_LE(r.bottom, size.cy);
        int dark = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                COLORREF c = pixels.Pixel(x, y);
                if (GetRValue(c) < 200 || GetGValue(c) < 200 || GetBValue(c) < 200) ++dark;
            }
        EXPECT_EQ(0, dark);
    }
}

// The About box's six texts are black on the picture; other statics keep the default.
struct ColourProbe : AboutBox {
    using AboutBox::AboutBox;
    INT_PTR Colour(UINT message, HDC dc, HWND control) {
        bool handled = false;
        return OnMessage(message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control), &handled);
    }
};

struct ColourSeen {
    ColourProbe* probe = nullptr;
    HBRUSH label = nullptr, button = nullptr;
    COLORREF text = 0, back = 0;
    int mode = 0;
};
ColourSeen g_colour;

void CALLBACK ReadColoursAndCancel(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND about = FindThreadDialogWith(IDC_ABOUT_DEVICE);
    if (!about) return;
    KillTimer(nullptr, timer);
    Canvas c(4, 4, RGB(0, 255, 0));
    SetTextColor(c.dc, RGB(1, 2, 3));
    g_colour.label = reinterpret_cast<HBRUSH>(
        g_colour.probe->Colour(WM_CTLCOLORSTATIC, c.dc, GetDlgItem(about, IDC_ABOUT_DEVICE)));
    g_colour.text = GetTextColor(c.dc);
    g_colour.back = GetBkColor(c.dc);
    g_colour.mode = GetBkMode(c.dc);
    g_colour.button = reinterpret_cast<HBRUSH>(g_colour.probe->Colour(WM_CTLCOLORBTN, c.dc, GetDlgItem(about, IDOK)));
    SendMessageW(about, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

TEST_F(About, TextsAreBlackOnThePicture) {
    Build(15);
    ColourProbe box(*app);
    g_colour = ColourSeen();
    g_colour.probe = &box;
    SetTimer(nullptr, 0, 20, ReadColoursAndCancel);
    EXPECT_EQ(IDCANCEL, box.Run(resources, Frame()));
    EXPECT_EQ(GetStockObject(NULL_BRUSH), g_colour.label);
    EXPECT_EQ(RGB(0, 0, 0), g_colour.text);
    EXPECT_EQ(RGB(255, 255, 255), g_colour.back);
    EXPECT_EQ(TRANSPARENT, g_colour.mode);
    EXPECT_EQ(nullptr, g_colour.button);
}

typedef RealPanelTest Instructions;

TlStringList Pieces(std::vector<const wchar_t*> texts) {
    TlStringList list = {(int)texts.size(), nullptr, 0};
    static std::vector<wchar_t*> items;
    items.clear();
    for (const wchar_t* t : texts) items.push_back(const_cast<wchar_t*>(t));
    list.items = items.data();
    return list;
}

// The pieces joined without separators; the box follows what the configuration asks.
TEST_F(Instructions, TextAndBox) {
    Build(15);
    HWND dialog = FindThreadDialogWith(IDC_INSTRUCTIONS_TEXT);
    ASSERT_NE(nullptr, dialog);
    real->ShowInstructions(Pieces({L"a", L"b", L"c"}), false);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(L"abc", Text(dialog, IDC_INSTRUCTIONS_TEXT));
    EXPECT_EQ((UINT)BST_UNCHECKED, IsDlgButtonChecked(dialog, IDC_INSTRUCTIONS_DONT_SHOW));
    real->ShowInstructions(Pieces({}), true);
    EXPECT_EQ(L"", Text(dialog, IDC_INSTRUCTIONS_TEXT));
    EXPECT_EQ((UINT)BST_CHECKED, IsDlgButtonChecked(dialog, IDC_INSTRUCTIONS_DONT_SHOW));
    // OK hides it, as Cancel does.
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(dialog));
    real->ShowInstructions(Pieces({L"x"}), false);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindowVisible(dialog));
}

// The box sets SHOW_INSTRUCTIONS (checked: NEVER, unchecked: TRUE); "open the panel"
// shows the panel and keeps the dialog; help opens the configuration's help page.
TEST_F(Instructions, ButtonsChangeTheConfigurationAndOpenThings) {
    Build(15);
    HWND dialog = FindThreadDialogWith(IDC_INSTRUCTIONS_TEXT);
    ASSERT_NE(nullptr, dialog);
    C()->showInstructions = TL_SHOW_TRUE;
    real->ShowInstructions(Pieces({L"a"}), false);
    HWND box = GetDlgItem(dialog, IDC_INSTRUCTIONS_DONT_SHOW);
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_EQ(TL_SHOW_NEVER, C()->showInstructions);
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_EQ(TL_SHOW_TRUE, C()->showInstructions);
    TlConfig* kept = app->Model().TakeConfiguration();   // nothing to change
    SendMessageW(box, BM_CLICK, 0, 0);
    app->Model().ReplaceConfiguration(kept, nullptr);
    EXPECT_EQ(TL_SHOW_TRUE, C()->showInstructions);

    EXPECT_EQ(0, app->Model().PanelShown());
    SendMessageW(GetDlgItem(dialog, IDC_INSTRUCTIONS_OPEN_PANEL), BM_CLICK, 0, 0);
    EXPECT_EQ(1, app->Model().PanelShown());
    EXPECT_TRUE(IsWindowVisible(Frame()));
    EXPECT_TRUE(IsWindowVisible(dialog));

    // The help page lies in the help folder of the locale beside the server.
    std::wstring root = tvt::ScratchDir(L"ovui_instructions");
    CreateDirectoryW((root + L"\\en_us").c_str(), nullptr);
    CreateDirectoryW((root + L"\\en_us\\KvoHelp").c_str(), nullptr);
    std::wstring page = root + L"\\en_us\\KvoHelp\\app.htm";
    CloseHandle(CreateFileW(page.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    app->SetServerPath((root + L"\\KvoSrv.exe").c_str());
    wcscpy(C()->helpFile, L"app.htm");
    g_opened.clear();
    SendMessageW(GetDlgItem(dialog, IDC_INSTRUCTIONS_HELP), BM_CLICK, 0, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(57670, BN_CLICKED), 0);   // the standard help command
    ASSERT_EQ(2u, g_opened.size());
    for (const std::wstring& opened : g_opened) EXPECT_EQ(0, _wcsicmp(page.c_str(), opened.c_str())) << opened;
}

}  // namespace

namespace {

HWND g_handedOver = nullptr;
void TakeWindow(HWND window) { g_handedOver = window; }

// The dialog that hands its window to a caller's record when it opens, and takes it
// back when the object goes.
TEST_F(RealPanelTest, AxisFunctionDialogHandsOverItsWindow) {
    LargeQfoAxisFunc::Record record = {nullptr, TakeWindow, nullptr};
    {
        LargeQfoAxisFunc dialog;
        dialog.record = &record;
        ASSERT_TRUE(dialog.CreateDialogFrom(resources, IDD_ORIENTATION, nullptr));
        EXPECT_EQ(dialog.Hwnd(), record.window);
        EXPECT_EQ(dialog.Hwnd(), g_handedOver);
    }
    EXPECT_EQ(nullptr, record.window);
    LargeQfoAxisFunc alone;   // without a record nothing is handed over
    g_handedOver = nullptr;
    ASSERT_TRUE(alone.CreateDialogFrom(resources, IDD_ORIENTATION, nullptr));
    EXPECT_EQ(nullptr, g_handedOver);
}

// The remove dialog: shown by the frame's command, the user configurations sorted, Delete
// only while one is selected, Delete asks for the selected name and leaves nothing
// selected, help from the command and from F1's message, Esc hides it.
TEST_F(RealPanelTest, RemoveDialogListsAndAsks) {
    Build(15);
    HWND remove = FindThreadDialogWith(IDC_REMOVE_DELETE);
    ASSERT_NE(nullptr, remove);
    EXPECT_FALSE(IsWindowVisible(remove));
    EXPECT_EQ(nullptr, GetParent(remove));
    Command(IDM_PANEL_DELETE_SAVED);
    EXPECT_TRUE(IsWindowVisible(remove));
    real->ResetApplicationBox();
    real->AddRemovableConfiguration(L"Zeta");
    real->AddRemovableConfiguration(L"Alpha");
    HWND list = GetDlgItem(remove, IDC_REMOVE_LIST), del = GetDlgItem(remove, IDC_REMOVE_DELETE);
    ASSERT_EQ(2, (int)SendMessageW(list, LB_GETCOUNT, 0, 0));
    wchar_t first[32] = {};
    SendMessageW(list, LB_GETTEXT, 0, (LPARAM)first);
    EXPECT_STREQ(L"Alpha", first);
    EXPECT_FALSE(IsWindowEnabled(del));
    SendMessageW(del, BM_CLICK, 0, 0);   // disabled: nothing
    EXPECT_TRUE(Matching(L"box").empty());
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    SendMessageW(remove, WM_COMMAND, MAKEWPARAM(IDC_REMOVE_LIST, LBN_SELCHANGE), (LPARAM)list);
    EXPECT_TRUE(IsWindowEnabled(del));
    prompt.answer = IDNO;
    g_out.clear();
    SendMessageW(remove, WM_COMMAND, MAKEWPARAM(IDC_REMOVE_DELETE, BN_CLICKED), (LPARAM)del);
    std::wstring question = app->LoadText(IDS_REMOVE_CONFIG_CONFIRM);
    EXPECT_EQ(std::vector<std::wstring>{L"box " + question + L"Zeta " + std::to_wstring(MB_ICONQUESTION)}, Matching(L"box"));
    EXPECT_EQ(LB_ERR, (int)SendMessageW(list, LB_GETCURSEL, 0, 0));
    EXPECT_FALSE(IsWindowEnabled(del));
    g_opened.clear();
    SendMessageW(remove, WM_COMMAND, 57670, 0);
    HELPINFO help = {};
    help.cbSize = sizeof(help);
    SendMessageW(remove, WM_HELP, 0, (LPARAM)&help);
    ASSERT_EQ(2u, g_opened.size());
    EXPECT_NE(std::wstring::npos, g_opened[0].find(L".chm"));
    SendMessageW(remove, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindowVisible(remove));
}

}  // namespace
