// The button-mapping panel of the add-in loaded by the fake SolidWorks, against the fake
// driver: the device's fields and picture, drag and drop from the command tree (through
// the panel's handlers at given points), the configurations of the 21-button device with
// the combo box's context menu and the rename dialog, Default, and device button 30.
#include "hostfixture.h"
#include <commctrl.h>
#include "cadkit/panelprobe.h"
#include "mappingres.h"
#include "treetext.h"

namespace {

using namespace swtest;

const wchar_t kPartKey[] = L"Software\\Marovin\\Marovin Add-In for SolidWorks\\Part";

std::wstring Text(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

BOOL CALLBACK FindPanelWindow(HWND window, LPARAM found) {
    wchar_t kind[16] = {};
    GetClassNameW(window, kind, 16);
    if (lstrcmpW(kind, L"#32770") == 0 && Text(window).rfind(L"Button Mapping", 0) == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The panel of this thread; null when none is open.
HWND FindPanel() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindPanelWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The first child of a tree item (TVI_ROOT: the first group) with that text.
HTREEITEM TreeChild(HWND tree, HTREEITEM parent, const std::wstring& text) {
    HTREEITEM item = TreeFirst(tree, parent);
    while (item && TreeText(tree, item) != text) item = TreeView_GetNextSibling(tree, item);
    return item;
}

// The thread timer that fills in and confirms the rename dialog once it runs (with no
// title given, types one and cancels).
std::wstring g_newTitle;
bool g_typed = false;
void CALLBACK TypeTitle(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = FindWindowW(L"#32770", L"Rename Configuration");
    if (!box || !IsWindowVisible(box)) return;
    KillTimer(nullptr, timer);
    g_typed = true;
    SetDlgItemTextW(box, IDC_RENAME_EDIT, g_newTitle.empty() ? L"Dropped" : g_newTitle.c_str());
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(g_newTitle.empty() ? IDCANCEL : IDOK, BN_CLICKED), 0);
}

class Panel : public Host {
protected:
    // The driver of that device type, the add-in, a part, and the panel from the toolbar.
    void Open(int deviceType) {
        driver.Set(L"device_type", deviceType);
        ASSERT_NO_FATAL_FAILURE(StartDriver());
        ASSERT_GT(Start(), 0);
        ASSERT_NO_FATAL_FAILURE(Query());
        host->OpenDocument(SW_DOC_PART, L"Part1");
        ASSERT_TRUE(Until([&] { return host->UpdateToolbar(5) == 1; })) << DriverLog();
        ASSERT_TRUE(host->ClickToolbar(5));
        dialog = FindPanel();
        ASSERT_NE(nullptr, dialog);
    }
    HWND Item(int id) { return GetDlgItem(dialog, id); }
    HWND Field(int n) { return Item(IDC_FIELD_BASE + n); }
    std::vector<int> VisibleFields() {
        std::vector<int> shown;
        for (int n = 1; n <= 21; ++n)
            if (Field(n) && IsWindowVisible(Field(n))) shown.push_back(n);
        return shown;
    }
    // Every control shown lies inside the panel and on no other one.
    void ExpectTidyLayout() {
        RECT client = {};
        GetClientRect(dialog, &client);
        std::vector<std::pair<int, RECT>> shown;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (!IsWindowVisible(c)) continue;
            RECT r = {};
            GetWindowRect(c, &r);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
            const int id = GetDlgCtrlID(c);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom) << id;
            RECT both = {};
            for (const auto& other : shown) EXPECT_FALSE(IntersectRect(&both, &r, &other.second)) << id << " on " << other.first;
            shown.push_back({id, r});
        }
    }
    // The centre of a child window in the panel's client coordinates.
    POINT Centre(HWND child) {
        RECT r = {};
        GetWindowRect(child, &r);
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(dialog, &p);
        return p;
    }
    // Begins a drag on the tree item (a group, or a command of it), moves and lets go at
    // the point; whether the drag began.
    bool Drag(const std::wstring& group, const std::wstring& command, POINT drop) {
        HWND tree = Item(IDC_COMMAND_TREE);
        HTREEITEM item = TreeChild(tree, TVI_ROOT, group);
        if (item && !command.empty()) item = TreeChild(tree, item, command);
        EXPECT_NE(nullptr, item) << Narrow(group + L"/" + command);
        cadkit::BeginTreeDrag(dialog, tree, IDC_COMMAND_TREE, item, {20, 20});
        // A drag holds the mouse until the drop. (Wine's tree makes drag images without
        // a picture, so the image list's drag itself does not start here.)
        const bool began = GetCapture() == dialog;
        SendMessageW(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(drop.x, drop.y));
        SendMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
        EXPECT_EQ(nullptr, GetCapture());
        return began;
    }
    void Click(int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id))); }
    // The combo box: "title=number" per item, the selected one marked with "*".
    std::vector<std::string> Combo() {
        std::vector<std::string> items;
        HWND combo = Item(IDC_CONFIG_COMBO);
        const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        for (LRESULT i = 0, n = SendMessageW(combo, CB_GETCOUNT, 0, 0); i < n; ++i) {
            wchar_t text[128] = {};
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            items.push_back((i == selected ? "*" : "") + Narrow(text) + "=" + Num(SendMessageW(combo, CB_GETITEMDATA, i, 0)));
        }
        return items;
    }
    void Select(int index) {
        HWND combo = Item(IDC_CONFIG_COMBO);
        SendMessageW(combo, CB_SETCURSEL, index, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_CONFIG_COMBO, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }
    // The combo's context menu answered with the command (0: dismissed); the menu shown.
    uirecord::PopupMenuCall ContextMenu(UINT answer) {
        const size_t before = ui->PopupMenus().size();
        ui->AnswerPopupMenu(answer);
        HWND combo = Item(IDC_CONFIG_COMBO);
        RECT r = {};
        GetWindowRect(combo, &r);
        SendMessageW(combo, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(combo), MAKELPARAM(r.left + 4, r.top + 4));
        Pump(0);
        EXPECT_EQ(before + 1, ui->PopupMenus().size());
        return ui->PopupMenus().empty() ? uirecord::PopupMenuCall{} : ui->PopupMenus().back();
    }
    std::wstring Stored(int configuration, const wchar_t* value) {
        std::wstring text;
        tvt::RegReadString(HKEY_CURRENT_USER, std::wstring(kPartKey) + L"\\" + std::to_wstring(configuration), value, &text);
        return text;
    }

    HWND dialog = nullptr;
};

TEST_F(Panel, FourButtonDeviceShowsFieldsOneToFourOnItsPicture) {
    ASSERT_NO_FATAL_FAILURE(Open(18));
    EXPECT_EQ(L"Button Mapping - Part Mode", Text(dialog));
    EXPECT_EQ(nullptr, Item(IDC_CONFIG_COMBO)) << "template 161";
    EXPECT_NE(nullptr, Field(19));
    EXPECT_EQ(nullptr, Field(20));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), VisibleFields());
    EXPECT_EQ(L"4", Text(Item(IDC_LABEL_BASE + 4)));
    EXPECT_FALSE(IsWindowVisible(Item(IDC_LABEL_BASE + 5)));
    EXPECT_FALSE(IsWindowVisible(Item(IDCANCEL)));
    ExpectTidyLayout();
    EXPECT_EQ(L"Show Mapping Panel", Text(Field(1)));
    EXPECT_EQ(L"Sets Center Axis", Text(Field(3)));
    EXPECT_EQ(3, host->UpdateToolbar(5)) << "open";

    // The tree: the catalog's groups in alphabetical order, each with its commands.
    HWND tree = Item(IDC_COMMAND_TREE);
    const std::vector<std::wstring> groups = TreeTexts(tree, TVI_ROOT);
    EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end())) << Narrow(groups.empty() ? L"" : groups.front());
    EXPECT_NE(nullptr, TreeChild(tree, TreeChild(tree, TVI_ROOT, L"Keyboard"), L"Tab"));
    EXPECT_NE(nullptr, TreeChild(tree, TreeChild(tree, TVI_ROOT, L"Steerline"), L"Reset Sensitivity"));

    // The picture: the yellow around the device is the face colour now.
    HBITMAP picture = reinterpret_cast<HBITMAP>(SendMessageW(Item(IDC_DEVICE_PICTURE), STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(nullptr, picture);
    const cadkit::PictureColours colours = cadkit::CountPictureColours(picture);
    EXPECT_EQ(0u, colours.yellow);
    EXPECT_GT(colours.face, 100u);

    // OK: saved and gone, and the add-in forgot it.
    Click(IDOK);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(1, host->UpdateToolbar(5));
}

TEST_F(Panel, ADropOnAnEnabledFieldAssignsNothingElseDoes) {
    ASSERT_NO_FATAL_FAILURE(Open(18));
    // A group does not drag.
    EXPECT_FALSE(Drag(L"Keyboard", L"", Centre(Field(2))));
    EXPECT_EQ(L"", Text(Field(2)));

    ASSERT_TRUE(Drag(L"Keyboard", L"Tab", Centre(Field(2))));
    EXPECT_EQ(L"Tab", Text(Field(2)));
    ASSERT_TRUE(Until([&] { return SentText(L"Tab") >= 1; })) << DriverLog();

    // Outside every field, on a field the device lacks, on a disabled one: nothing.
    const size_t sent = driver.Inbound().size();
    EXPECT_TRUE(Drag(L"Keyboard", L"Home", Centre(Item(IDC_DEVICE_PICTURE))));
    EXPECT_TRUE(Drag(L"Keyboard", L"Home", Centre(Field(5))));
    EnableWindow(Field(3), FALSE);
    EXPECT_TRUE(Drag(L"Keyboard", L"Home", Centre(Field(3))));
    EnableWindow(Field(3), TRUE);
    EXPECT_EQ(L"Sets Center Axis", Text(Field(3)));
    EXPECT_EQ(L"Decrease Sensitivity", Text(Field(5)));
    // A button let go on a field without a drag assigns nothing either.
    const POINT onFirst = Centre(Field(1));
    SendMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(onFirst.x, onFirst.y));
    EXPECT_EQ(L"Show Mapping Panel", Text(Field(1)));
    Pump(0);
    EXPECT_EQ(sent, driver.Inbound().size()) << DriverLog();

    // A double click clears a field.
    SendMessageW(Field(4), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(L"", Text(Field(4)));

    Click(IDOK);
    EXPECT_EQ(L"Keyboard\nTab", Stored(0, L"Button02"));
    EXPECT_EQ(L"Steerline\nSets Center Axis", Stored(0, L"Button03"));
    EXPECT_EQ(L"\n", Stored(0, L"Button04"));
    EXPECT_EQ(L"Steerline\nDecrease Sensitivity", Stored(0, L"Button05"));
}

TEST_F(Panel, DefaultResetsTheConfiguration) {
    ASSERT_NO_FATAL_FAILURE(Open(18));
    ASSERT_TRUE(Drag(L"Keyboard", L"Tab", Centre(Field(1))));
    EXPECT_EQ(L"Tab", Text(Field(1)));
    const size_t before = SentText(L"Show Mapping Panel");
    Click(IDC_DEFAULT);
    EXPECT_EQ(L"Show Mapping Panel", Text(Field(1)));
    ASSERT_TRUE(Until([&] { return SentText(L"Show Mapping Panel") > before; })) << DriverLog();
    Click(IDOK);
    EXPECT_EQ(L"Steerline\nShow Mapping Panel", Stored(0, L"Button01"));
}

TEST_F(Panel, TheCloseBoxSavesLikeOK) {
    ASSERT_NO_FATAL_FAILURE(Open(18));
    ASSERT_TRUE(Drag(L"Keyboard", L"Tab", Centre(Field(2))));
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Until([&] { return !IsWindow(dialog); }));
    EXPECT_EQ(1, host->UpdateToolbar(5));
    EXPECT_EQ(L"Keyboard\nTab", Stored(0, L"Button02"));
}

TEST_F(Panel, ConfigurationsOfTheTwentyOneButtonDevice) {
    ASSERT_NO_FATAL_FAILURE(Open(29));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), VisibleFields());
    EXPECT_EQ(L"Fit", Text(Item(IDC_LABEL_BASE + 15)));
    ExpectTidyLayout();
    EXPECT_EQ((std::vector<std::string>{"*SolidWorks Part 0=0", "SolidWorks Part 1=1"}), Combo());
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_DELETE)));
    Select(1);
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_DELETE)));
    Click(IDC_DELETE);
    EXPECT_EQ(2u, Combo().size()) << "configuration 1 stays";

    // The context menu: its five commands, Delete greyed for configurations 0 and 1.
    const uirecord::PopupMenuCall menu = ContextMenu(0);
    EXPECT_EQ(static_cast<UINT>(TPM_RIGHTBUTTON), menu.flags);
    EXPECT_EQ(dialog, menu.owner);
    std::vector<std::wstring> texts;
    for (const uirecord::MenuItem& item : menu.items) texts.push_back(item.text);
    EXPECT_EQ((std::vector<std::wstring>{L"Rename...", L"Delete", L"Next", L"Previous", L"New"}), texts);
    ASSERT_EQ(5u, menu.items.size());
    EXPECT_TRUE(menu.items[1].state & MFS_GRAYED);

    // New from the button and from the menu.
    Click(IDC_NEW);
    ContextMenu(ID_CONFIG_NEW);
    EXPECT_EQ((std::vector<std::string>{"SolidWorks Part 0=0", "SolidWorks Part 1=1", "SolidWorks Part 2=2",
                                        "*SolidWorks Part 3=3"}),
              Combo());
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_DELETE)));
    EXPECT_FALSE(ContextMenu(0).items.at(1).state & MFS_GRAYED);
    // Deleting selects the entry before.
    Select(2);
    Click(IDC_DELETE);
    EXPECT_EQ((std::vector<std::string>{"SolidWorks Part 0=0", "*SolidWorks Part 1=1", "SolidWorks Part 3=3"}), Combo());
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CURRENT_USER, std::wstring(kPartKey) + L"\\2"));
    // Next and previous from the menu: 1 -> 3 -> 0 -> 3.
    ContextMenu(ID_CONFIG_NEXT);
    EXPECT_EQ("*SolidWorks Part 3=3", Combo().at(2));
    ContextMenu(ID_CONFIG_NEXT);
    EXPECT_EQ("*SolidWorks Part 0=0", Combo().at(0));
    ContextMenu(ID_CONFIG_PREVIOUS);
    EXPECT_EQ("*SolidWorks Part 3=3", Combo().at(2));

    // With the first entry deleted, the last is selected: the panel shown again lists
    // what the registry holds once 0 and 1 are gone.
    Click(IDC_NEW);
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(kPartKey) + L"\\0").c_str()));
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(kPartKey) + L"\\1").c_str()));
    ShowWindow(dialog, SW_HIDE);
    ShowWindow(dialog, SW_SHOW);
    EXPECT_EQ((std::vector<std::string>{"SolidWorks Part 3=3", "*SolidWorks Part 4=4"}), Combo());
    Select(0);
    Click(IDC_DELETE);
    EXPECT_EQ((std::vector<std::string>{"*SolidWorks Part 4=4"}), Combo());
    Click(IDC_DELETE);
    EXPECT_EQ(1u, Combo().size()) << "the last entry stays";
}

TEST_F(Panel, RenameSendsTheInfoLine) {
    ASSERT_NO_FATAL_FAILURE(Open(29));
    g_newTitle.clear();
    g_typed = false;
    ASSERT_NE(0u, SetTimer(nullptr, 0, 20, TypeTitle));
    ContextMenu(ID_CONFIG_RENAME);
    EXPECT_TRUE(g_typed);
    EXPECT_EQ((std::vector<std::string>{"*SolidWorks Part 0=0", "SolidWorks Part 1=1"}), Combo()) << "cancelled";
    g_newTitle = L"Milling";
    ASSERT_NE(0u, SetTimer(nullptr, 0, 20, TypeTitle));
    ContextMenu(ID_CONFIG_RENAME);
    ASSERT_TRUE(Until([&] { return Combo().at(0) == "*Milling=0"; })) << Combo().at(0);
    EXPECT_EQ((std::vector<std::string>{"*Milling=0", "SolidWorks Part 1=1"}), Combo());
    EXPECT_EQ(L"Milling", Stored(0, L"Title"));
    ASSERT_TRUE(Until([&] { return SentText(L"Milling") == 1; })) << DriverLog();
}

TEST_F(Panel, FollowsTheDriverTheHostsMenuAndTheActiveDocument) {
    driver.Set(L"functions", 1);
    driver.Set(L"function.1", L"101,Fit");
    ASSERT_NO_FATAL_FAILURE(Open(29));
    // The driver gives button 5 its function 1: the field shows it.
    ASSERT_EQ("ok", driver.Command("sync 6 " + Num((1 << 16) | 5)));
    ASSERT_TRUE(Until([&] { return Text(Field(5)) == L"Fit"; })) << DriverLog();
    // The host's menu steps to the next configuration: the panel switches to it.
    ASSERT_TRUE(host->ClickMenu(L"&Next configuration"));
    EXPECT_EQ((std::vector<std::string>{"SolidWorks Part 0=0", "*SolidWorks Part 1=1"}), Combo());
    EXPECT_EQ(L"Sets Center Point", Text(Field(4))) << "configuration 1's defaults";
    // A drawing becomes active: the panel shows the drawing's configurations.
    fakesw::Document* drawing = host->OpenDocument(SW_DOC_DRAWING, L"Draw1");
    ASSERT_TRUE(Until([&] { return Text(dialog) == L"Button Mapping - Drawing Mode"; })) << Narrow(Text(dialog));
    EXPECT_EQ((std::vector<std::string>{"*SolidWorks Drawing 0=0", "SolidWorks Drawing 1=1"}), Combo());
    // Closing the last document closes the panel.
    host->CloseDocument(drawing);
    EXPECT_EQ(dialog, FindPanel());
    host->CloseDocument(host->Documents().front().get());
    EXPECT_EQ(nullptr, FindPanel());
}

TEST_F(Panel, DeviceButton30OpensThenClosesThePanel) {
    ASSERT_NO_FATAL_FAILURE(Open(29));
    Click(IDOK);
    ASSERT_EQ(nullptr, FindPanel());
    ASSERT_EQ("ok", driver.Command("press 30"));
    ASSERT_TRUE(Until([&] { return FindPanel() != nullptr; })) << DriverLog();
    EXPECT_EQ(3, host->UpdateToolbar(5));
    ASSERT_EQ("ok", driver.Command("press 30"));
    ASSERT_TRUE(Until([&] { return FindPanel() == nullptr; })) << DriverLog();
    EXPECT_EQ(1, host->UpdateToolbar(5));
}

}  // namespace
