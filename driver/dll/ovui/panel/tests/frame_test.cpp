// The panel frame on real hidden windows: the display model's layout read, stored and
// sent, the menu by device type, the position against the real desktop, the size from
// the button page, the preferences stored at once or when the frame goes, the log mask,
// Save as, the web commands and every way of closing it.
#include "realpanel_fixture.h"
#include "hvtini.h"
#include "hvtsrvres.h"
#include "large.h"
#include "pictures.h"

using namespace ovt;

namespace {

typedef RealPanelTest PanelFrame;

const int kDisplayModel = 29;

uint32_t StoredLayout() {
    uint32_t value = 0xDEAD;
    EXPECT_EQ(0u, OvInitGetLCDLayout(&value));
    return value;
}

// Stored values and what they read as; the fields stored again.
TEST(LcdLayoutValue, ReadsClampsAndStores) {
    struct Case {
        uint32_t stored;
        int columns, rows, lines, level, infoLine, inverse, switch1, switch2;
        uint32_t storedAgain;
    } cases[] = {
        {0x00000000, 2, 2, 1, 39, 1, 0, 1, 1, 0x00027122},
        {0x00027132, 2, 3, 1, 39, 1, 0, 1, 1, 0x00027132},
        {0x0F3FF2FF, 3, 3, 2, 63, 0, 1, 0, 0, 0x0F03F233},   // every field beyond its range
        {0x0100A013, 3, 2, 1, 10, 0, 0, 1, 1, 0x0100A123},   // no lines: one
        {0x0C001023, 3, 2, 1, 1, 1, 0, 0, 0, 0x0C001123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        LcdLayout l;
        l.Unpack(c.stored);
        EXPECT_EQ((std::vector<int>{c.columns, c.rows, c.lines, c.level, c.infoLine, c.inverse, c.switch1, c.switch2}),
                  (std::vector<int>{l.columns, l.rows, l.lines, l.level, l.infoLine, l.inverse, l.switch1, l.switch2}));
        EXPECT_EQ(c.storedAgain, l.Pack());
    }
    LcdLayout defaults;
    EXPECT_EQ(0x00027132u, defaults.Pack());
    EXPECT_FALSE(defaults.ShortStrings());
}

// The display model: a stored 0 reads as two columns and rows, one line, level 39 with
// the info line and both switches on; the frame sends that at start, and storing it
// again (black on white on and off) writes 0x00027122.
TEST_F(PanelFrame, StoredLayoutZeroIsSentAndStoredBack) {
    ASSERT_EQ(0u, OvInitSetLCDLayout(0));
    Build(kDisplayModel);
    ASSERT_EQ(1u, g_layouts.size());
    // columns, rows, lines, info line, switch 1, switch 2, inverse, level, spare
    EXPECT_EQ((std::vector<int>{2, 2, 1, 1, 1, 1, 0, 39, 0}), g_layouts[0]);
    EXPECT_EQ(L"MS Shell Dlg", g_layoutFaces[0]);
    EXPECT_FALSE(Checked(IDM_PANEL_SHORT_STRINGS));
    EXPECT_TRUE(Checked(IDM_PANEL_LONG_STRINGS));
    EXPECT_FALSE(Checked(IDM_PANEL_BLACK_ON_WHITE));
    Command(IDM_PANEL_BLACK_ON_WHITE);
    EXPECT_TRUE(Checked(IDM_PANEL_BLACK_ON_WHITE));
    EXPECT_EQ(0x02027122u, StoredLayout());
    Command(IDM_PANEL_BLACK_ON_WHITE);
    EXPECT_FALSE(Checked(IDM_PANEL_BLACK_ON_WHITE));
    EXPECT_EQ(0x00027122u, StoredLayout());
    ASSERT_EQ(3u, g_layouts.size());
    EXPECT_EQ(1, g_layouts[1][6]);
    EXPECT_EQ(g_layouts[0], g_layouts[2]);
}

// Short strings chosen twice: the same layout sent and stored twice, the item checked.
TEST_F(PanelFrame, ShortStringsTwiceSendsTwoEqualLayouts) {
    Build(kDisplayModel);
    ASSERT_EQ(1u, g_layouts.size());
    EXPECT_EQ((std::vector<int>{2, 3, 1, 1, 1, 1, 0, 39, 0}), g_layouts[0]);   // nothing stored: the defaults
    Command(IDM_PANEL_SHORT_STRINGS);
    EXPECT_EQ(0x00027123u, StoredLayout());
    ASSERT_TRUE(OvInitSetLCDLayout(0x1234) == 0);
    Command(IDM_PANEL_SHORT_STRINGS);
    EXPECT_EQ(0x00027123u, StoredLayout());
    ASSERT_EQ(3u, g_layouts.size());
    EXPECT_EQ((std::vector<int>{3, 2, 1, 1, 1, 1, 0, 39, 0}), g_layouts[1]);
    EXPECT_EQ(g_layouts[1], g_layouts[2]);
    EXPECT_TRUE(Checked(IDM_PANEL_SHORT_STRINGS));
    EXPECT_FALSE(Checked(IDM_PANEL_LONG_STRINGS));
    Command(IDM_PANEL_LONG_STRINGS);
    EXPECT_EQ(0x00027132u, StoredLayout());
    EXPECT_FALSE(Checked(IDM_PANEL_SHORT_STRINGS));
    EXPECT_TRUE(Checked(IDM_PANEL_LONG_STRINGS));
}

// The device menu by device type; an unknown type is logged and changes nothing.
TEST_F(PanelFrame, MenuItemsByDeviceType) {
    const int display[] = {IDM_PANEL_SHORT_STRINGS, IDM_PANEL_LONG_STRINGS, IDM_PANEL_BLACK_ON_WHITE};
    struct Case { int type; bool ledsGray, beepsGray, displayGray, layoutSent, logged; } cases[] = {
        {1, true, false, true, false, false},   {13, true, false, true, false, false},
        {15, false, false, true, false, false}, {28, false, false, true, false, false},
        {25, false, true, true, false, false},  {29, false, true, false, true, false},
        {3, false, false, false, false, true},  {22, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        g_layouts.clear();
        g_logLines.clear();
        Build(c.type);
        EXPECT_EQ(c.ledsGray, Grayed(IDM_PANEL_LEDS));
        EXPECT_EQ(c.beepsGray, Grayed(IDM_PANEL_BEEPS));
        for (int item : display) EXPECT_EQ(c.displayGray, Grayed(item)) << item;
        EXPECT_EQ(c.layoutSent, g_layouts.size() == 1);
        int logged = 0;
        for (const std::wstring& l : g_logLines) logged += l == L"Large.OnInitDialog: Unknown device type.\n";
        EXPECT_EQ(c.logged ? 1 : 0, logged);
        // Import and export stay grayed as the menu has them.
        EXPECT_TRUE(Grayed(IDM_PANEL_IMPORT));
        EXPECT_TRUE(Grayed(IDM_PANEL_EXPORT));
        EndAndReload();
    }
}

// The frame is the page's size plus its borders and five text lines; the page is the
// device picture's size; Close sits at the lower right.
TEST_F(PanelFrame, SizedToTheButtonPage) {
    Build(kDisplayModel);
    HWND page = Page();
    ASSERT_NE(nullptr, page);
    RECT pageRect, frameRect;
    GetWindowRect(page, &pageRect);
    GetWindowRect(Frame(), &frameRect);
    SIZE picture = PictureSize(IDB_DEVICE_458);
    ASSERT_GT(picture.cx, 0);
    EXPECT_EQ(picture.cx, pageRect.right - pageRect.left);
    EXPECT_EQ(picture.cy, pageRect.bottom - pageRect.top);
    TEXTMETRICW metrics;
    HDC dc = GetDC(Frame());
    GetTextMetricsW(dc, &metrics);
    ReleaseDC(Frame(), dc);
    EXPECT_EQ(picture.cx + GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXDLGFRAME), frameRect.right - frameRect.left);
    EXPECT_EQ(picture.cy + 5 * metrics.tmHeight, frameRect.bottom - frameRect.top);
    // The page is a child at the frame's client origin.
    EXPECT_EQ(Frame(), GetParent(page));
    POINT origin = {0, 0};
    ClientToScreen(Frame(), &origin);
    EXPECT_EQ(origin.x, pageRect.left);
    EXPECT_EQ(origin.y, pageRect.top);
    RECT client, close;
    GetClientRect(Frame(), &client);
    GetWindowRect(GetDlgItem(Frame(), IDC_FRAME_CLOSE), &close);
    MapWindowPoints(nullptr, Frame(), reinterpret_cast<POINT*>(&close), 2);
    EXPECT_EQ(client.right - 2 * GetSystemMetrics(SM_CXEDGE), close.right);
    EXPECT_EQ(client.bottom - 3 * GetSystemMetrics(SM_CYEDGE), close.bottom);
}

// The page paints the device picture as its background: read back from the shown
// page, every pixel outside its visible controls is the picture's.
TEST_F(PanelFrame, PagePaintsTheDevicePicture) {
    Build(kDisplayModel);
    app->ShowPanel();
    RedrawWindow(Frame(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HWND page = Page();
    RECT client;
    GetClientRect(page, &client);
    Canvas shown(client.right, client.bottom, RGB(0, 255, 0)), picture(client.right, client.bottom, RGB(0, 255, 0));
    HDC dc = GetDC(page);
    BitBlt(shown.dc, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ReleaseDC(page, dc);
    CLgBitmap device;
    ASSERT_TRUE(device.picture.Load(resources, IDB_DEVICE_458));
    device.Draw(picture.dc, 0, 0);
    std::vector<RECT> controls;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        if (!IsWindowVisible(child)) continue;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
        controls.push_back(r);
    }
    int compared = 0, differing = 0;
    for (int y = 0; y < client.bottom; y += 3)
        for (int x = 0; x < client.right; x += 3) {
            POINT p = {x, y};
            bool covered = false;
            for (const RECT& r : controls) covered = covered || PtInRect(&r, p);
            if (covered) continue;
            ++compared;
            differing += shown.Pixel(x, y) != picture.Pixel(x, y);
        }
    EXPECT_GT(compared, 1000);
    EXPECT_EQ(0, differing);
}

// A stored position is kept on the real desktop: flush with its right and bottom edges,
// never left of or above it.
TEST_F(PanelFrame, PositionKeptOnTheDesktop) {
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    struct Case { int x, y; bool right, bottom; int wantX, wantY; } cases[] = {
        {3000, 2000, true, true, 0, 0}, {-40, 20, false, false, 0, 20}, {10, -5, false, false, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        ASSERT_EQ(0u, OvInitSetWndCoordinate(3, c.x, c.y));
        Build(15);
        RECT frame;
        GetWindowRect(Frame(), &frame);
        if (c.right) EXPECT_EQ(desktop.right, frame.right);
        else EXPECT_EQ(c.wantX, frame.left);
        if (c.bottom) EXPECT_EQ(desktop.bottom, frame.bottom);
        else EXPECT_EQ(c.wantY, frame.top);
        EndAndReload();   // the frame stores where it stood
        int32_t x = 0, y = 0;
        EXPECT_EQ(0u, OvInitGetWndCoordinate(3, &x, &y));
        EXPECT_EQ(frame.left, x);
        EXPECT_EQ(frame.top, y);
    }
}

// The LEDs item stores its flag at once; the beeps item only when the frame goes; each
// beeps when it turns its feature on; both reach the server's flags.
TEST_F(PanelFrame, LedsStoredAtOnceBeepsAtDestroy) {
    ASSERT_EQ(0u, OvInitSetDisableBeeps(0));
    ASSERT_EQ(0u, OvInitSetDisableLEDs(0));
    app->Model().ledsDisabled = 0;
    Build(15);
    EXPECT_EQ(0, app->Model().beepsDisabled);   // read when the frame opened
    EXPECT_TRUE(Checked(IDM_PANEL_LEDS));
    EXPECT_TRUE(Checked(IDM_PANEL_BEEPS));
    int32_t value = -1;

    Command(IDM_PANEL_LEDS);
    EXPECT_FALSE(Checked(IDM_PANEL_LEDS));
    EXPECT_EQ(0u, OvInitGetDisableLEDs(&value));
    EXPECT_EQ(1, value);
    EXPECT_EQ(1u, g_flags.ledsDisabled);
    Command(IDM_PANEL_BEEPS);
    EXPECT_FALSE(Checked(IDM_PANEL_BEEPS));
    EXPECT_EQ(1u, g_flags.beepsDisabled);
    EXPECT_EQ(0u, OvInitGetDisableBeeps(&value));
    EXPECT_EQ(0, value);   // not yet
    g_out.clear();
    Command(IDM_PANEL_BEEPS);   // on again: a click
    Command(IDM_PANEL_BEEPS);
    EXPECT_EQ(std::vector<std::wstring>{L"beep Cc"}, Matching(L"beep"));
    EXPECT_EQ(0u, OvInitGetDisableBeeps(&value));
    EXPECT_EQ(0, value);

    app->Model().linear = 1;
    app->Model().nonlinearFactor = 2.5f;
    app->Model().autoSave = 0;
    DestroyWindow(Frame());
    EXPECT_EQ(0, app->Model().windowsCreated);
    EXPECT_EQ(0u, OvInitGetDisableBeeps(&value));
    EXPECT_EQ(1, value);
    EXPECT_EQ(0u, OvInitGetDisableLEDs(&value));
    EXPECT_EQ(1, value);
    EXPECT_EQ(0u, OvInitGetLinear(&value));
    EXPECT_EQ(1, value);
    EXPECT_EQ(0u, OvInitGetAutoSave(&value));
    EXPECT_EQ(0, value);
    float factor = 0;
    EXPECT_EQ(0u, OvInitGetNonlinearFactor(&factor));
    EXPECT_FLOAT_EQ(2.5f, factor);
}

// Auto-save from the stored setting (its mark set as the frame opens), toggled by its
// item and stored each time.
TEST_F(PanelFrame, AutoSaveItem) {
    ASSERT_EQ(0u, OvInitSetAutoSave(1));
    app->Model().autoSave = 0;
    Build(15);
    EXPECT_EQ(1, app->Model().autoSave);
    EXPECT_TRUE(Checked(IDM_PANEL_AUTOSAVE));
    EndAndReload();
    ASSERT_EQ(0u, OvInitSetAutoSave(0));
    Build(15);
    EXPECT_EQ(0, app->Model().autoSave);
    EXPECT_FALSE(Checked(IDM_PANEL_AUTOSAVE));
    g_out.clear();
    Command(IDM_PANEL_AUTOSAVE);
    EXPECT_TRUE(Checked(IDM_PANEL_AUTOSAVE));
    int32_t value = -1;
    EXPECT_EQ(0u, OvInitGetAutoSave(&value));
    EXPECT_EQ(1, value);
    EXPECT_EQ(std::vector<std::wstring>{L"beep Cc"}, Matching(L"beep"));
    Command(IDM_PANEL_AUTOSAVE);
    EXPECT_FALSE(Checked(IDM_PANEL_AUTOSAVE));
    EXPECT_EQ(0u, OvInitGetAutoSave(&value));
    EXPECT_EQ(0, value);
}

// A fresh installation stores no auto-save setting: the layer saves automatically, and
// the item says so from the start (its first choice turns saving off). Whenever the
// configuration menu opens, the mark shows the flag as it is then.
TEST_F(PanelFrame, AutoSaveMarkTellsTheFlagWithNothingStored) {
    int32_t value = -1;
    ASSERT_NE(0u, OvInitGetAutoSave(&value));   // nothing stored
    Build(15);
    EXPECT_EQ(1, app->Model().autoSave);
    EXPECT_TRUE(Checked(IDM_PANEL_AUTOSAVE));

    HMENU configuration = GetSubMenu(GetMenu(Frame()), 0);
    ASSERT_NE(nullptr, configuration);
    app->Model().autoSave = 0;
    SendMessageW(Frame(), WM_INITMENUPOPUP, (WPARAM)configuration, 0);
    EXPECT_FALSE(Checked(IDM_PANEL_AUTOSAVE));
    app->Model().autoSave = 1;
    SendMessageW(Frame(), WM_INITMENUPOPUP, (WPARAM)configuration, 0);
    EXPECT_TRUE(Checked(IDM_PANEL_AUTOSAVE));

    Command(IDM_PANEL_AUTOSAVE);
    EXPECT_EQ(0, app->Model().autoSave);
    EXPECT_FALSE(Checked(IDM_PANEL_AUTOSAVE));
    EXPECT_EQ(0u, OvInitGetAutoSave(&value));
    EXPECT_EQ(0, value);
}

// The log item toggles the server's mask between 0 and all ones, whatever it was.
TEST_F(PanelFrame, LogItemTogglesTheMask) {
    g_flags.logMask = 0x5;
    g_flags.eventsPerSecond = 30;
    Build(15);
    EXPECT_TRUE(Checked(IDM_PANEL_LOG));
    Command(IDM_PANEL_LOG);
    EXPECT_EQ(0u, g_flags.logMask);
    EXPECT_FALSE(Checked(IDM_PANEL_LOG));
    Command(IDM_PANEL_LOG);
    EXPECT_EQ(0xFFFFFFFFu, g_flags.logMask);
    EXPECT_TRUE(Checked(IDM_PANEL_LOG));
    EXPECT_EQ(30, g_flags.eventsPerSecond);   // the rest kept
    g_flags.logMask = 0x80;   // changed elsewhere
    Command(IDM_PANEL_LOG);
    EXPECT_EQ(0u, g_flags.logMask);
    // Without the server's callbacks only the mark changes.
    app->Server().table.OvCtlGetFlags = nullptr;
    app->Server().table.OvCtlSetFlags = nullptr;
    Command(IDM_PANEL_LOG);
    EXPECT_TRUE(Checked(IDM_PANEL_LOG));
    EXPECT_EQ(0u, g_flags.logMask);
}

// Save as runs the Save dialog: Cancel and Esc (-2) show nothing; a save that fails
// (no user profile folder: -1) shows string 45 with the error icon, and so does Save as
// without a configuration, which opens no dialog.
TEST_F(PanelFrame, SaveAsFailureShowsTheErrorBox) {
    Build(15);
    std::wstring text = app->LoadText(IDS_CONFIG_SAVE_FAILED);
    ASSERT_FALSE(text.empty());
    const std::vector<std::wstring> failed = {L"box " + text + L" " + std::to_wstring(MB_ICONERROR)};
    app->Catalogue().userProfiles[0] = 0;
    struct Case { std::vector<DialogStep> steps; bool fails; } cases[] = {
        {{Click(IDC_SAVE_CANCEL)}, false},
        {{Click(IDCANCEL)}, false},
        {{SetText(IDC_SAVE_NAME, L"Fresh name"), Click(IDC_SAVE_SAVE)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps.size() * 10 + c.fails);
        g_out.clear();
        PlayInDialog(IDC_SAVE_SAVE, c.steps, [&] { Command(IDM_PANEL_SAVE_AS); return 0; });
        EXPECT_TRUE(g_scriptOpened);
        EXPECT_EQ(c.fails ? failed : std::vector<std::wstring>{}, Matching(L"box"));
        EXPECT_EQ(nullptr, FindThreadDialogWith(IDC_SAVE_SAVE));
    }
    g_out.clear();
    app->Model().config = nullptr;
    PlayInDialog(IDC_SAVE_SAVE, {Click(IDC_SAVE_CANCEL)}, [&] { Command(IDM_PANEL_SAVE_AS); return 0; });
    EXPECT_FALSE(g_scriptOpened);
    EXPECT_EQ(failed, Matching(L"box"));
}

// A name typed into the Save dialog: the configuration is written as the first user
// file under that name, read back and made current; the box shows it.
TEST_F(PanelFrame, SaveAsWritesTheTypedName) {
    std::wstring root = tvt::ScratchDir(L"ovui_frame_save");
    std::wstring user = root + L"\\user\\";
    CreateDirectoryW(user.c_str(), nullptr);
    std::wstring factory = root + L"\\cad.scg";
    ASSERT_TRUE(WriteUtf16(factory, ReadableProfile(L"Cad", L"EXECUTABLES = { \"cad.exe\" }\n")));
    wcscpy(app->Catalogue().userProfiles, user.c_str());
    app->Model().config = nullptr;   // the layer reads its own records
    ASSERT_EQ(1, app->ReadConfigFile(factory.c_str()));
    Build(15);
    PlayInDialog(IDC_SAVE_SAVE, {SetText(IDC_SAVE_NAME, L"  Typed in the dialog "), Click(IDC_SAVE_SAVE)},
                 [&] { Command(IDM_PANEL_SAVE_AS); return 0; });
    EXPECT_TRUE(g_scriptOpened);
    EXPECT_TRUE(Matching(L"box").empty());
    EXPECT_EQ(user + L"user00.scg", std::wstring(app->Model().configPath));
    EXPECT_STREQ(L"Typed in the dialog", app->Model().config->applicationName);
    EXPECT_STREQ(L"Typed in the dialog", app->Model().savedConfig->applicationName);
    EXPECT_STREQ(L"Typed in the dialog", app->Model().ApplicationSelectedName());
    for (TlConfig** r : {&app->Model().config, &app->Model().savedConfig}) {
        TlDeleteConfig(*r);
        *r = nullptr;
    }
}

// Tips and tricks opens a web address of the configuration, nothing else; the home
// page is the user's setting when it is a web address; support opens the locale's page.
TEST_F(PanelFrame, WebCommandsOpenOnlyWebAddresses) {
    Build(15);
    struct Case { const wchar_t* url; bool opens; } cases[] = {
        {L"https://example.com/tips", true}, {L"HTTP://example.com/a?b=c", true}, {L"C:\\x.exe", false},
        {L"file:///C:/x.exe", false},        {L"", false},                        {L"https://", false},
        {L"calc.exe http://example.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        g_opened.clear();
        g_logLines.clear();
        wcscpy(C()->tipsAndTricksUrl, c.url);
        Command(IDM_PANEL_TIPS);
        EXPECT_EQ(c.opens ? std::vector<std::wstring>{c.url} : std::vector<std::wstring>{}, g_opened);
        EXPECT_EQ(!c.opens, !g_logLines.empty());
    }
    g_opened.clear();
    Command(IDM_PANEL_WEB_SITE);
    ASSERT_EQ(1u, g_opened.size());
    EXPECT_EQ(0u, g_opened[0].find(L"https://"));
    HKEY key = nullptr;
    ASSERT_EQ(0u, OvInitCreateHvtKey(HKEY_CURRENT_USER, &key));
    OvInitSetValue(key, L"Home Page", L"C:\\x.exe");
    g_opened.clear();
    Command(IDM_PANEL_WEB_SITE);
    EXPECT_TRUE(g_opened.empty());
    OvInitSetValue(key, L"Home Page", L"http://intranet/tarnvik");
    RegCloseKey(key);
    Command(IDM_PANEL_WEB_SITE);
    EXPECT_EQ(std::vector<std::wstring>{L"http://intranet/tarnvik"}, g_opened);
    g_opened.clear();
    wcscpy(app->Catalogue().localeFolder, L"C:\\Tarnvik\\en_us\\");
    Command(IDM_PANEL_SUPPORT);
    EXPECT_EQ(std::vector<std::wstring>{L"C:\\Tarnvik\\en_us\\TechSup.htm"}, g_opened);
}

// Close, Esc, Exit control panel and the close message each hide the panel.
TEST_F(PanelFrame, EveryWayOfClosingHidesThePanel) {
    Build(15);
    const std::function<void()> ways[] = {
        [this] { SendMessageW(GetDlgItem(Frame(), IDC_FRAME_CLOSE), BM_CLICK, 0, 0); },
        [this] { SendMessageW(Frame(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); },
        [this] { Command(IDM_PANEL_EXIT); },
        [this] { SendMessageW(Frame(), WM_CLOSE, 0, 0); },
        [this] { SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); },   // Esc on the page
        [this] {   // the Esc key as the server's loop hands it to the layer
            MSG key = {Frame(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
            EXPECT_TRUE(UiWindow::PreTranslate(&key));
        },
    };
    int way = 0;
    for (const auto& close : ways) {
        SCOPED_TRACE(way++);
        app->ShowPanel();
        ASSERT_TRUE(IsWindowVisible(Frame()));
        ASSERT_EQ(1, app->Model().panelShown);
        close();
        EXPECT_FALSE(IsWindowVisible(Frame()));
        EXPECT_EQ(0, app->Model().panelShown);
        EXPECT_EQ(nullptr, app->MessageOwner());
        EXPECT_TRUE(IsWindow(Frame()));
    }
    // Enter on the page does nothing.
    app->ShowPanel();
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindowVisible(Frame()));
    EXPECT_TRUE(IsWindowVisible(Page()));
}

// The other dialogs of the panel exist as hidden windows without a parent; hiding the
// panel hides the settings dialogs; "Delete saved configuration" shows the remove dialog.
TEST_F(PanelFrame, PanelDialogsExist) {
    Build(15);
    const int ids[] = {IDC_SPEED_SLIDER, IDC_AXIS_SLIDER_TX, IDC_ZOOM_HORIZONTAL, IDC_REMOVE_LIST, IDC_INSTRUCTIONS_TEXT};
    for (int id : ids) {
        HWND dialog = FindThreadDialogWith(id);
        ASSERT_NE(nullptr, dialog) << id;
        EXPECT_FALSE(IsWindowVisible(dialog)) << id;
        EXPECT_EQ(nullptr, GetWindow(dialog, GW_OWNER)) << id;
    }
    EXPECT_EQ(app->Shell().tray.Hwnd(), GetWindow(Frame(), GW_OWNER));
    Command(IDM_PANEL_DELETE_SAVED);
    HWND remove = FindThreadDialogWith(IDC_REMOVE_LIST);
    EXPECT_TRUE(IsWindowVisible(remove));
    SendMessageW(remove, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);   // its Close hides it
    EXPECT_FALSE(IsWindowVisible(remove));
    HWND motion = FindThreadDialogWith(IDC_AXIS_SLIDER_TX);
    ShowWindow(motion, SW_SHOW);
    app->ShowPanel();
    app->HidePanel();
    EXPECT_FALSE(IsWindowVisible(motion));
    EndAndReload();
    EXPECT_EQ(nullptr, FindThreadDialogWith(IDC_REMOVE_LIST));   // every window went
}

}  // namespace
