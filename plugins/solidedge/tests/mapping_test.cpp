// The button-mapping dialog of the main add-in object, started as the host's first
// command starts it, against the fake Solid Edge and the fake driver (which has a
// function list and sends its query, so labels and assignments reach it).
#include <windows.h>
#include <commctrl.h>
#include <thread>
#include "addinfixture.h"
#include "commands.h"
#include "linkfixture.h"
#include "mapping.h"
#include "resource.h"
#include "sehost.h"
#include "texthive.h"
#include "vlnobj.h"
#include "vwmprotocol.h"

namespace {

// Drives the button-mapping dialog with window messages and checks the outcome in up to four
// places: its controls, the add-in's command object, the registry and the packets the fake driver
// received. The fixture starts the driver before the add-in connects and waits for the device
// type; a test then calls Query if it needs the driver's functions, and keeps the window from Open
// in the shared dialog member that the other helpers work on. Messages to the dialog are sent and
// finish at once, while driver traffic arrives later, so those checks pump messages until a
// condition holds. The hash below is given to the driver and goes into the query message as well.
const int kHash = 0x2345;

std::wstring Text(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// The buffer starts zeroed, so an item that cannot be read gives an empty string.
std::wstring ItemText(HWND tree, HTREEITEM item) {
    wchar_t buffer[260] = {};
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = 260;
    TreeView_GetItem(tree, &tv);
    return buffer;
}

// Walks one level only, from the given item through its following siblings. To reach a command,
// Drag calls it twice: first on the root groups, then on the children of the group it found. A
// null start, such as a group without children, gives null.
HTREEITEM FindItem(HWND tree, HTREEITEM first, const std::wstring& text) {
    for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(tree, item))
        if (ItemText(tree, item) == text) return item;
    return nullptr;
}

// Item, Command, Drag and the list helpers read the dialog member, so a test must assign it before
// using them, and again when the add-in replaces its window.
class Mapping : public AddInFixture {
protected:
    Mapping() : driver(L"vlnse_mapping") {}
    void SetUp() override {
        driver.Set(L"hash", kHash);
        driver.Set(L"device_type", 29);
        driver.Set(L"functions", 2);
        // Entries are numbered from 1 and hold an id and a name: entry 2 is id 94, Help. That is
        // why Query waits for index 2 to give 94 and why button 6 later reads Help.
        driver.Set(L"function.1", L"57,Zoom");
        driver.Set(L"function.2", L"94,Help");
        ASSERT_TRUE(driver.Start());
        main = host.CreateMainWindow(nullptr);
        host.SetDocumentType(sehost::kPart);
        host.MakeEnvironment(L"Part");
        host.SetActiveEnvironment(L"Part");
        ASSERT_EQ(S_OK, Connect());
        App().options.Banner = 0;
        host.AfterCommand(1);
        // The device type arrives while messages are pumped. Without this wait a test could open
        // the dialog while the type is still 0, before a layout can be chosen for type 29.
        ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return App().deviceType != 0; }));
    }
    void TearDown() override { Disconnect(); }
    // The driver's query: function count and entries; the link then asks for the buttons.
    void Query() {
        const uint32_t w = VwmSyncWParam(kHash, ZI_SYNC_ITEM_QUERY);
        ASSERT_EQ("ok", driver.Command("post SyncCommandEvent " + std::to_string(w) + " 0"));
        // The posted query is answered in later messages, so the wait ends on the second entry,
        // the last one the fake offers. A dialog opened earlier could miss the names of the
        // driver's functions.
        ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return App().Commands()->FindDriverFunctionId(2) == 94; }));
    }
    // Gives null when ShowMapping leaves no dialog, so callers assert on the result before they
    // send anything to it.
    HWND Open() {
        App().ShowMapping();
        return App().Mapping() ? App().Mapping()->Window() : nullptr;
    }
    HWND Item(int id) { return GetDlgItem(dialog, id); }
    // Button numbers start at 1 and control ids follow on from the first: button 6 is
    // IDC_MAP_BUTTON_FIRST + 5.
    HWND ButtonOf(int n) { return Item(IDC_MAP_BUTTON_FIRST + n - 1); }
    std::vector<std::string> Visible(int first, int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            HWND w = Item(first + i);
            // The templates differ in which controls they hold, so a missing id is skipped like a
            // hidden one. IsWindowVisible also looks at the parents: while the dialog itself is
            // hidden the list is empty.
            if (w && IsWindowVisible(w)) out.push_back(comkit::Utf8(Text(w)));
        }
        return out;
    }
    std::vector<std::string> Groups() {
        std::vector<std::string> out;
        HWND tree = Item(IDC_MAP_TREE);
        for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item))
            out.push_back(comkit::Utf8(ItemText(tree, item)));
        return out;
    }
    std::vector<std::string> Combo() {
        std::vector<std::string> out;
        HWND combo = Item(IDC_MAP_CONFIG);
        const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        const int selected = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[128] = {};
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            // An entry reads as title, equals sign and item data, with a star before the selected
            // one: "*Solid Edge Part 0=0" is configuration 0, selected. With no selection
            // CB_GETCURSEL gives -1 and no entry gets a star.
            out.push_back((i == selected ? "*" : "") + comkit::Utf8(text) + "=" +
                          std::to_string(SendMessageW(combo, CB_GETITEMDATA, i, 0)));
        }
        return out;
    }
    void SelectCombo(int index) {
        SendMessageW(Item(IDC_MAP_CONFIG), CB_SETCURSEL, index, 0);
        // CB_SETCURSEL does not notify the parent, so the notification a user's choice would cause
        // is sent by hand. Without it the list would change but the dialog would not switch
        // configurations.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_MAP_CONFIG, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(IDC_MAP_CONFIG)));
    }
    // The command goes straight to the dialog, so it arrives even when the control is disabled or
    // hidden. The tests use this for Delete on a configuration that has to stay and for the hidden
    // Cancel.
    void Command(int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id))); }
    // Drags the tree item (a group, or a command of the group) and lets it go on the window.
    void Drag(const std::wstring& group, const std::wstring& command, HWND target) {
        HWND tree = Item(IDC_MAP_TREE);
        HTREEITEM item = FindItem(tree, TreeView_GetRoot(tree), group);
        ASSERT_NE(nullptr, item) << comkit::Utf8(group);
        // An empty command leaves the group itself as the dragged item.
        if (!command.empty()) item = FindItem(tree, TreeView_GetChild(tree, item), command);
        ASSERT_NE(nullptr, item) << comkit::Utf8(command);
        // Stands in for the notification the tree sends when a mouse drag begins. The dragged item
        // is in itemNew; the fields not set here stay zero.
        NMTREEVIEWW info = {};
        info.hdr.hwndFrom = tree;
        info.hdr.idFrom = IDC_MAP_TREE;
        info.hdr.code = TVN_BEGINDRAGW;
        info.action = TVC_BYMOUSE;
        info.itemNew.hItem = item;
        info.ptDrag = {10, 10};
        SendMessageW(dialog, WM_NOTIFY, IDC_MAP_TREE, reinterpret_cast<LPARAM>(&info));
        // Mouse capture is the sign that the dialog accepted the drag. It has to be read before
        // the button-up message, because the drop releases it.
        dragging = GetCapture() == dialog;
        RECT r;
        GetWindowRect(target, &r);
        // The drop point is the middle of the target. GetWindowRect gives screen coordinates but
        // mouse messages carry client ones, hence the conversion: edges at 100 and 140 give 120 on
        // the screen, less the dialog's client origin.
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(dialog, &p);
        // Move and release are sent even if no drag began, so a refused drag also shows that a
        // stray release assigns nothing.
        SendMessageW(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        SendMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    std::vector<std::string> LabelsSent() {
        std::vector<std::string> out;
        // Word 3 tells a title line from a label; for a label, word 4 is the button number. A
        // label for button 2 reads "2 Tab", a title "info Milling". The list holds all packets
        // since the driver started, so a test that cares about later ones must remember the
        // earlier count.
        for (const Packet& p : CopyDataPackets(driver))
            out.push_back((p.Word(3) == ZI_SYNC_ITEM_INFO_LINE ? std::string("info ") : std::to_string(p.Word(4)) + " ") +
                          comkit::Utf8(p.Text()));
        return out;
    }
    std::string Stored(const wchar_t* type, int configuration, const wchar_t* value) {
        std::wstring text;
        // The key path is root, document type, configuration number. Button values hold group and
        // name with a line feed between them, as in "Keyboard\nEnd" under Part\0, Button03.
        tvt::RegReadString(HKEY_CURRENT_USER, std::wstring(CCommands::kRootKey) + L"\\" + type + L"\\" + std::to_wstring(configuration),
                           value, &text);
        return comkit::Utf8(text);
    }

    FakeDriver driver;
    HWND main = nullptr;
    HWND dialog = nullptr;
    bool dragging = false;
};

TEST_F(Mapping, TheConfigurationDeviceGetsFifteenLabelledButtonsAndItsCommands) {
    Query();
    dialog = Open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(L"Button Mapping - Part Document", Text(dialog));
    EXPECT_NE(nullptr, Item(IDC_MAP_NEW)) << "template 162";
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4", "5", "6", "T", "L", "R", "F", "Esc", "Alt", "Shift", "Ctrl", "Fit"}),
              Visible(IDC_MAP_LABEL_FIRST, 21));
    EXPECT_EQ(15u, Visible(IDC_MAP_BUTTON_FIRST, 21).size());
    EXPECT_EQ("Help", comkit::Utf8(Text(ButtonOf(6)))) << "the driver's function 94";
    EXPECT_EQ("Esc", comkit::Utf8(Text(ButtonOf(11))));
    EXPECT_EQ("Top", comkit::Utf8(Text(ButtonOf(7))));
    EXPECT_EQ((std::vector<std::string>{"Keyboard", "Tarnvik Functions", "Helmora Commands"}), Groups());
    EXPECT_EQ((std::vector<std::string>{"*Solid Edge Part 0=0", "Solid Edge Part 1=1"}), Combo());
    EXPECT_TRUE(IsWindowVisible(Item(IDC_MAP_CONFIG)));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_MAP_DELETE)));
    EXPECT_FALSE(IsWindowVisible(Item(IDCANCEL)));
    EXPECT_EQ(main, GetWindow(dialog, GW_OWNER));
    // The device picture: its yellow is the button face colour now.
    HBITMAP picture = reinterpret_cast<HBITMAP>(SendMessageW(Item(IDC_MAP_PICTURE), STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(nullptr, picture);
    BITMAP info = {};
    GetObjectW(picture, sizeof info, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    size_t yellow = 0, face = 0;
    // Samples every second pixel in both directions, a quarter of the picture, so the face colour
    // must turn up at more than 100 sampled points.
    for (int y = 0; y < info.bmHeight; y += 2)
        for (int x = 0; x < info.bmWidth; x += 2) {
            const COLORREF c = GetPixel(dc, x, y);
            yellow += c == RGB(255, 255, 0);
            face += c == GetSysColor(COLOR_BTNFACE);
        }
    // The DC's own bitmap goes back in before the DC is deleted, which frees the picture for the
    // control that shows it. The picture is not deleted here, since the test only borrowed it.
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(0u, yellow);
    EXPECT_GT(face, 100u);

    // The device's mapping button closes it again, saving.
    App().OnButtonPress(30);
    EXPECT_EQ(nullptr, App().Mapping());
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(Mapping, OtherDevicesGetTheirLayoutWithoutConfigurations) {
    // Each row is a device type and the labels it must show, in control order. The number of
    // labels is also the number of visible buttons: 12, 4 and 11.
    struct Case {
        int type;
        std::vector<std::string> labels;
    } cases[] = {
        {13, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C"}},
        {18, {"1", "2", "3", "4"}},
        {7, {"1", "2", "3", "4", "5", "6", "7", "8", "*", "+", "_"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A fresh tree takes this device's defaults (a stored one would load as it is).
        RegDeleteTreeW(HKEY_CURRENT_USER, CCommands::kRootKey);
        App().OnDeviceType(c.type, 0);
        dialog = Open();
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(nullptr, Item(IDC_MAP_NEW)) << "template 161";
        EXPECT_EQ(nullptr, Item(IDC_MAP_BUTTON_FIRST + 20));
        EXPECT_FALSE(IsWindowVisible(Item(IDC_MAP_CONFIG)));
        EXPECT_EQ(c.labels, Visible(IDC_MAP_LABEL_FIRST, 21));
        EXPECT_EQ(c.labels.size(), Visible(IDC_MAP_BUTTON_FIRST, 21).size());
        EXPECT_EQ((std::vector<std::string>{"Keyboard", "Steerline Device"}), Groups());
        EXPECT_EQ("Show Button Mapping", comkit::Utf8(Text(ButtonOf(1))));
        // Closes the dialog before the next row, because a new device type reopens a dialog that
        // is still open.
        Command(IDOK);
        EXPECT_EQ(nullptr, App().Mapping());
    }
}

TEST_F(Mapping, ADropAssignsAndTellsTheDriverADoubleClickClearsAGroupDoesNotDrag) {
    Query();
    dialog = Open();
    ASSERT_NE(nullptr, dialog);
    Drag(L"Keyboard", L"", ButtonOf(2));
    EXPECT_FALSE(dragging) << "a group does not drag";
    EXPECT_EQ("", comkit::Utf8(Text(ButtonOf(2))));

    Drag(L"Keyboard", L"Tab", ButtonOf(2));
    EXPECT_TRUE(dragging);
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ("Tab", comkit::Utf8(Text(ButtonOf(2))));
    // The assignments are indexed by button number itself, so button 2 is element 2, while its
    // control id is the first id plus 1.
    const SEButtonAssignment& a = App().Commands()->Buttons(sehost::kPart)[2];
    EXPECT_EQ(9, a.cmdId);
    EXPECT_EQ(L"Keyboard\nTab", a.name);
    EXPECT_EQ(ToolKindKey, a.kind);
    ASSERT_TRUE(comhost::PumpMessages(5000, [&] {
        for (const std::string& l : LabelsSent())
            if (l == "2 Tab") return true;
        return false;
    })) << ::testing::PrintToString(LabelsSent());

    Drag(L"Keyboard", L"Home", Item(IDC_MAP_PICTURE));
    EXPECT_EQ(L"Keyboard\nTab", App().Commands()->Buttons(sehost::kPart)[2].name) << "not on a button";

    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_MAP_BUTTON_FIRST + 1, BN_DOUBLECLICKED), reinterpret_cast<LPARAM>(ButtonOf(2)));
    EXPECT_EQ("", comkit::Utf8(Text(ButtonOf(2))));
    // A cleared button keeps the separator between its empty group and empty name, so its stored
    // name is a lone line feed and not an empty string.
    EXPECT_EQ(L"\n", App().Commands()->Buttons(sehost::kPart)[2].name);
    EXPECT_EQ(0, App().Commands()->Buttons(sehost::kPart)[2].cmdId);
}

TEST_F(Mapping, SwitchingSavesAndLoadsNewAndDeleteWalkTheCombo) {
    dialog = Open();
    ASSERT_NE(nullptr, dialog);
    Drag(L"Keyboard", L"End", ButtonOf(3));
    // The drop changed button 3 of configuration 0. Switching must write that before configuration
    // 1 is loaded over it, or the change would be lost.
    SelectCombo(1);
    EXPECT_EQ("Keyboard\nEnd", Stored(L"Part", 0, L"Button03")) << "saved before the switch";
    EXPECT_EQ("Select Rotation Point", comkit::Utf8(Text(ButtonOf(5))));
    EXPECT_EQ(1, App().Commands()->GetCurrentConfiguration(sehost::kPart));

    Command(IDC_MAP_NEW);
    EXPECT_EQ((std::vector<std::string>{"Solid Edge Part 0=0", "Solid Edge Part 1=1", "*Solid Edge Part 2=2"}), Combo());
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_MAP_DELETE)));
    EXPECT_EQ("Solid Edge Part 2", Stored(L"Part", 2, L"Title"));

    Command(IDC_MAP_DELETE);
    EXPECT_EQ((std::vector<std::string>{"Solid Edge Part 0=0", "*Solid Edge Part 1=1"}), Combo());
    EXPECT_EQ(1, App().Commands()->GetCurrentConfiguration(sehost::kPart));
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CURRENT_USER, std::wstring(CCommands::kRootKey) + L"\\Part\\2"));
    // Configuration 1 is selected now. The command bypasses the button's state, so this checks
    // that the dialog itself refuses the deletion.
    Command(IDC_MAP_DELETE);
    EXPECT_EQ(2u, Combo().size()) << "configuration 1 stays";

    // Next and previous from the menu items.
    SendMessageW(dialog, WM_COMMAND, ID_CONFIG_NEXT, 0);
    EXPECT_EQ((std::vector<std::string>{"*Solid Edge Part 0=0", "Solid Edge Part 1=1"}), Combo());
    SendMessageW(dialog, WM_COMMAND, ID_CONFIG_PREVIOUS, 0);
    EXPECT_EQ((std::vector<std::string>{"Solid Edge Part 0=0", "*Solid Edge Part 1=1"}), Combo());
}

TEST_F(Mapping, ARenameFromTheContextMenuSendsTheInfoLine) {
    Query();
    dialog = Open();
    ASSERT_NE(nullptr, dialog);
    // The answer has to be in place before the menu is asked for, since the menu call is recorded
    // and answered instead of waiting for a user.
    ui.AnswerPopupMenu(ID_CONFIG_RENAME);
    RECT r;
    GetWindowRect(Item(IDC_MAP_CONFIG), &r);
    // WM_CONTEXTMENU takes screen coordinates, so the point is 5 pixels inside the combo's window
    // rectangle.
    SendMessageW(Item(IDC_MAP_CONFIG), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Item(IDC_MAP_CONFIG)), MAKELPARAM(r.left + 5, r.top + 5));
    ASSERT_EQ(1u, ui.PopupMenus().size());
    const uirecord::PopupMenuCall& menu = ui.PopupMenus()[0];
    EXPECT_EQ(static_cast<UINT>(TPM_RIGHTBUTTON), menu.flags);
    EXPECT_EQ(dialog, menu.owner);
    ASSERT_EQ(7u, menu.items.size());
    EXPECT_EQ(L"Rename...", menu.items[0].text);
    EXPECT_EQ(L"Delete", menu.items[1].text);
    EXPECT_TRUE(menu.items[1].state & MFS_GRAYED) << "configuration 0 cannot be deleted";
    EXPECT_EQ(L"New", menu.items[6].text);

    // The rename box: a new text and OK, from another thread while the box runs.
    std::thread typist([] {
        // Gives up after 500 tries 10 ms apart, about five seconds, so the join below returns even
        // if the box does not appear.
        for (int i = 0; i < 500; ++i) {
            // Visible once its initialisation has filled the edit.
            HWND box = FindWindowW(L"#32770", L"Rename Configuration");
            if (box && IsWindowVisible(box)) {
                SetDlgItemTextW(box, IDC_RENAME_EDIT, L"Milling");
                // Posted, so the thread can finish without waiting for the box to close.
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return;
            }
            Sleep(10);
        }
    });
    // The menu choice must be carried out from the messages pumped here: a modal box opened inside
    // the SendMessage above would block before the typist exists. Joining the thread first would
    // not work either, as nothing would open the box while this thread waits.
    comhost::PumpMessages(3000, [&] { return Combo().size() == 2 && Combo()[0] == "*Milling=0"; });
    typist.join();
    EXPECT_EQ((std::vector<std::string>{"*Milling=0", "Solid Edge Part 1=1"}), Combo());
    EXPECT_EQ("Milling", Stored(L"Part", 0, L"Title"));
    ASSERT_TRUE(comhost::PumpMessages(5000, [&] {
        for (const std::string& l : LabelsSent())
            if (l == "info Milling") return true;
        return false;
    })) << ::testing::PrintToString(LabelsSent());
}

TEST_F(Mapping, EscapeSavesLikeOK) {
    dialog = Open();
    ASSERT_NE(nullptr, dialog);
    Drag(L"Keyboard", L"Insert", ButtonOf(4));
    // The dialog manager turns the Escape key into this command, so sending it has the same
    // effect, though the Cancel button is hidden.
    Command(IDCANCEL);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(nullptr, App().Mapping());
    EXPECT_EQ("Keyboard\nInsert", Stored(L"Part", 0, L"Button04"));
}

TEST_F(Mapping, DefaultRestoresTheConfigurationsDefaultsWithoutSaving) {
    dialog = Open();
    ASSERT_NE(nullptr, dialog);
    Drag(L"Keyboard", L"Insert", ButtonOf(11));
    Command(IDC_MAP_DEFAULT);
    EXPECT_EQ("Esc", comkit::Utf8(Text(ButtonOf(11))));
    // Insert is left neither in the dialog nor in the registry.
    EXPECT_EQ("Keyboard\nEsc", Stored(L"Part", 0, L"Button11"));
}

// The driver reports its button functions: the last one (button 21) publishes and
// sends the title and the labels 15 to 1.
TEST_F(Mapping, TheReportOfButton21SendsTheTitleAndTheLabels) {
    Query();
    ASSERT_TRUE(App().Commands()->SetTitle(sehost::kPart, L""));
    // The report is for button 21, the second value packed. An empty title was set just before so
    // that the replacement name can be seen in the first packet.
    driver.Command("sync 6 " + std::to_string(VwmPack16(0, 21)));
    ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return LabelsSent().size() >= 3; }));
    // The labels come one after another; after the first three are in, another half second lets
    // the rest arrive.
    comhost::PumpMessages(500);
    std::vector<std::string> sent = LabelsSent();
    ASSERT_FALSE(sent.empty());
    // An empty title is sent as the host's name.
    EXPECT_EQ("info Solid Edge", sent[0]);
    // Labels go from 15 down; the driver function of button 6 is sent as its function.
    std::vector<std::string> expected = {"info Solid Edge", "15 Fit View", "14 Control Left", "13 Shift Left",
                                         "12 Alt Left", "11 Esc", "10 Front", "9 Right", "8 Left", "7 Top"};
    // Compares only the start of the list, as labels below 7 may follow. Taking the smaller length
    // keeps the range inside what was sent, and a list that is too short then fails as unequal.
    EXPECT_EQ(expected, std::vector<std::string>(sent.begin(), sent.begin() + std::min(sent.size(), expected.size())));
    EXPECT_FALSE(InboundStarting(driver, "SyncSetEvent").empty()) << "button 6's function";
}

TEST_F(Mapping, ANewDeviceTypeClosesTheDialogSavingAndOpensItAgain) {
    dialog = Open();
    ASSERT_NE(nullptr, dialog);
    Drag(L"Keyboard", L"Delete", ButtonOf(2));
    // The type is the one already in use, and the dialog is still closed and built anew. The old
    // handle is dead from here on, so it is fetched again below.
    App().OnDeviceType(29, 0);
    EXPECT_FALSE(IsWindow(dialog));
    ASSERT_NE(nullptr, App().Mapping());
    EXPECT_EQ("Keyboard\nDelete", Stored(L"Part", 0, L"Button02"));
    dialog = App().Mapping()->Window();
    EXPECT_EQ("Delete", comkit::Utf8(Text(ButtonOf(2))));

    // No document window: the dialog closes; the command does not open it.
    EXPECT_EQ(S_OK, host.FireApp([](ISeHostApplicationEvents* s) { return s->OnActiveDocument(nullptr); }));
    EXPECT_EQ(nullptr, App().Mapping());
    App().ShowMapping();
    EXPECT_EQ(nullptr, App().Mapping());
}

TEST_F(Mapping, WithoutTheDialogAConfigurationStepSavesSwitchesAndPublishes) {
    Query();
    // Changes button 3 in memory without a dialog, so that the step to the next configuration has
    // something to save.
    App().Commands()->SetButton(sehost::kPart, 3, 0, L"Keyboard", L"Tab", 0, 0);
    // Button 21 steps to the next configuration, here from 0 to 1.
    App().OnButtonPress(21);
    EXPECT_EQ(1, App().Commands()->GetCurrentConfiguration(sehost::kPart));
    EXPECT_EQ("Keyboard\nTab", Stored(L"Part", 0, L"Button03"));
    // GetButton returns its results through pointers, so a lambda called on the spot turns the
    // name into a value to compare.
    EXPECT_EQ("Select Rotation Point", comkit::Utf8([&] {
                  std::wstring group, display;
                  int kind, cmdId, function;
                  App().Commands()->GetButton(sehost::kPart, 5, &group, &display, &kind, &cmdId, &function);
                  return display;
              }()));
    ASSERT_TRUE(comhost::PumpMessages(5000, [&] {
        for (const std::string& l : LabelsSent())
            if (l == "info Solid Edge Part 1") return true;
        return false;
    })) << ::testing::PrintToString(LabelsSent());
    App().PreviousConfiguration();
    EXPECT_EQ(0, App().Commands()->GetCurrentConfiguration(sehost::kPart));
}

// The driver's report of button 21 hides and shows an open dialog, which refills it
// (and so saves and reloads the configuration); leaving a window hides it, and the next
// window's activation shows it again, refilled for that window's document type.
TEST_F(Mapping, DriverReportsAndWindowActivationShowTheDialogAgain) {
    Query();
    dialog = Open();
    ASSERT_NE(nullptr, dialog);
    Drag(L"Keyboard", L"Page Up", ButtonOf(3));
    driver.Command("sync 6 " + std::to_string(VwmPack16(0, 21)));
    // The registry value is the sign that the report was handled: the drop left button 3 unsaved,
    // and refilling the dialog saves it first.
    ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return Stored(L"Part", 0, L"Button03") == "Keyboard\nPage Up"; }));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ("Page Up", comkit::Utf8(Text(ButtonOf(3))));

    // The host leaves the Part window for a Draft window.
    HWND partHandle = CreateWindowExW(0, L"STATIC", L"part", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    comkit::ComPtr<comhost::FakeDispatch> part = host.MakeDocument("P", sehost::kPart);
    comkit::ComPtr<comhost::FakeDispatch> partWindow = host.MakeWindow("P", partHandle, part.Get());
    EXPECT_EQ(S_OK, host.FireApp([&](ISeHostApplicationEvents* s) { return s->OnWindowEvent(partWindow.Get()); }));
    EXPECT_FALSE(IsWindowVisible(dialog));
    HWND handle = CreateWindowExW(0, L"STATIC", L"draft", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    comkit::ComPtr<comhost::FakeDispatch> draft = host.MakeDocument("D", sehost::kDraft);
    comkit::ComPtr<comhost::FakeDispatch> window = host.MakeWindow("D", handle, draft.Get());
    EXPECT_EQ(S_OK, host.FireApp([&](ISeHostApplicationEvents* s) { return s->OnWindowActivated(window.Get()); }));
    EXPECT_EQ(sehost::kDraft, App().seDocumentType);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(L"Button Mapping - Draft Document", Text(dialog));
    EXPECT_EQ((std::vector<std::string>{"*Solid Edge Draft 0=0", "Solid Edge Draft 1=1"}), Combo());
    // What the dialog shows is what it changes: Draft's button 3, not Part's.
    Drag(L"Keyboard", L"Home", ButtonOf(3));
    EXPECT_EQ(L"Keyboard\nHome", App().Commands()->Buttons(sehost::kDraft)[3].name);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_MAP_BUTTON_FIRST + 2, BN_DOUBLECLICKED), reinterpret_cast<LPARAM>(ButtonOf(3)));
    EXPECT_EQ(L"\n", App().Commands()->Buttons(sehost::kDraft)[3].name);
    // The drop and the clearing after the switch reached Draft alone; Part still has what was
    // dropped before it.
    EXPECT_EQ(L"Keyboard\nPage Up", App().Commands()->Buttons(sehost::kPart)[3].name);
    DestroyWindow(handle);
    DestroyWindow(partHandle);
}

TEST_F(Mapping, DeviceCommandsAndFitViewCallTheHost) {
    HWND view = CreateWindowExW(0, L"STATIC", L"part", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    comkit::ComPtr<comhost::FakeDispatch> part = host.MakeDocument("A", sehost::kPart);
    comkit::ComPtr<comhost::FakeDispatch> window = host.MakeWindow("A", view, part.Get());
    host.SetActiveWindow(window.Get());
    // Empties the log, so the comparison below sees only calls made by the device commands.
    host.Log().Take();
    for (int n = 1; n <= 4; ++n) App().RunDeviceCommand(n);
    App().RunDeviceCommand(7);
    host.SetDocumentType(sehost::kDraft);
    // The active window is still the same one, but the document type is now Draft. Fitting follows
    // the type: for Part it gets the view from the window and calls that, for Draft it calls the
    // window directly.
    App().RunDeviceCommand(7);
    host.SetDocumentType(sehost::kNoDocument);
    EXPECT_EQ(0, App().FitView());
    App().RunDeviceCommand(8);
    App().RunDeviceCommand(0);
    // Commands 1 to 4 make one call each. Fitting adds four entries for Part and three for Draft,
    // both beginning with the read of 0x4C. The last three calls, without a document, add that
    // read alone, which makes twelve in all.
    EXPECT_EQ((std::vector<std::string>{"app.call 0x0000004F(I4 32813)", "app.call 0x0000004F(I4 33109)", "app.call 0x0000004F(I4 32812)",
                                        "app.call 0x0000004F(I4 32811)", "app.get 0x0000004C", "app.get 0x00000008",
                                        "window.A.get 0x00000004", "view.A.call 0x00000001", "app.get 0x0000004C",
                                        "app.get 0x00000008", "window.A.call 0x60010025", "app.get 0x0000004C"}),
              host.Log().Take());
    DestroyWindow(view);
}

}  // namespace

namespace {

// The host's command 5 opens and closes the dialog and shows it checked while it is open.
TEST_F(Mapping, TheShowMappingCommandTogglesTheDialogAndItsCheck) {
    // The flags are 1 while the dialog is closed and 3 while it is open; the added 2 is the check
    // mark.
    auto flags = [&] {
        LONG f = 1;
        EXPECT_EQ(S_OK, App().OnCommandUpdateUI(5, &f));
        return f;
    };
    EXPECT_EQ(1, flags());
    EXPECT_EQ(S_OK, host.FireAddIn([](ISeHostAddInEvents* s) { return s->OnCommand(5); }));
    ASSERT_NE(nullptr, App().Mapping());
    EXPECT_EQ(3, flags());
    EXPECT_EQ(S_OK, host.FireAddIn([](ISeHostAddInEvents* s) { return s->OnCommand(5); }));
    EXPECT_EQ(nullptr, App().Mapping());
    EXPECT_EQ(1, flags());
}

}  // namespace

namespace {

// An imported settings file brings its configurations back and tells the driver.
TEST_F(Mapping, AnImportReloadsTheConfigurationsAndRepublishes) {
    Query();
    TextHive hive;
    App().hive = &hive;
    // The process id in the name keeps test runs at the same time from sharing a file.
    const std::wstring file = tvt::TestDir() + L"\\mapping_" + std::to_wstring(GetCurrentProcessId()) + L".KvoSE";
    DeleteFileW(file.c_str());
    App().Commands()->SetButton(sehost::kPart, 3, 0, L"Keyboard", L"Tab", 0, 0);
    ui.AnswerFileDialog({true, file, 0});
    App().ExportSettings();
    // Overwrites the exported assignment in memory and in the registry, so that Tab can come back
    // only from the file.
    App().Commands()->SetButton(sehost::kPart, 3, 0, L"Keyboard", L"Page Up", 0, 0);
    App().Commands()->SaveAll();
    ASSERT_EQ("Keyboard\nPage Up", Stored(L"Part", 0, L"Button03"));
    // The label list is cumulative, so the search below starts here and a "3 Tab" sent before the
    // import cannot satisfy it.
    const size_t before = LabelsSent().size();
    ui.AnswerFileDialog({true, file, 0});
    // Command 10 runs the import, which takes the file answer queued above. The checks then follow
    // the result through the registry, the loaded buttons and the driver.
    EXPECT_EQ(S_OK, host.FireAddIn([](ISeHostAddInEvents* s) { return s->OnCommand(10); }));
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_EQ("Keyboard\nTab", Stored(L"Part", 0, L"Button03"));
    std::wstring group, display;
    int kind = 0, cmdId = 0, function = 0;
    App().Commands()->GetButton(sehost::kPart, 3, &group, &display, &kind, &cmdId, &function);
    EXPECT_EQ(L"Tab", display);
    EXPECT_TRUE(comhost::PumpMessages(5000, [&] {
        const std::vector<std::string> labels = LabelsSent();
        for (size_t i = before; i < labels.size(); ++i)
            if (labels[i] == "3 Tab") return true;
        return false;
    })) << ::testing::PrintToString(LabelsSent());
    DeleteFileW(file.c_str());
}

}  // namespace
