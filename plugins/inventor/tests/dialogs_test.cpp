// The add-in's dialogs run as the host runs them (its commands 1 and 2, modal on the
// test's thread), driven from inside their loops: the banner over a main window, the
// button mapping editor and the device settings dialog.
#include "addinfixture.h"
#include <commctrl.h>
#include <malloc.h>
#include <string.h>
#include <atomic>
#include <functional>
#include "bannerdlg.h"
#include "devicesettingsdlg.h"
#include "mappingeditor.h"
#include "regvalue.h"
#include "resource.h"

namespace {

// While set, every block freed with delete is overwritten first, so that a use of a
// freed object reads garbage rather than what it held.
std::atomic<bool> g_poisonFreed{false};

}  // namespace

// The block is overwritten over its whole heap size, which _msize reads from the heap itself. A
// null block skips this, since _msize needs a real one. Memory goes back through free, so it must
// have come from malloc. The function stands outside the unnamed namespace because a replacement
// of the global delete has to be global.
void operator delete(void* block) noexcept {
    if (block && g_poisonFreed) memset(block, 0xDD, _msize(block));
    free(block);
}
// Sized deletes end up in the same function, so a block is poisoned whichever form the compiler
// picks. The size passed in isn't needed.
void operator delete(void* block, size_t) noexcept { ::operator delete(block); }

namespace {

using namespace invtest;

const wchar_t kPart[] = L"PMxPartEnvironment";
const wchar_t kAccelerator[] = L"{72F9C1E4-07E4-4AC6-88A9-E7A906DA558A}";

// Runs body once the modal loop of the command runs and its dialog shows (a dialog
// shows when its loop first finds the queue empty); the dialog is ended afterwards
// when the body left it open.
std::function<void()>* g_body = nullptr;
// Finds the window that RunBody waits for. Whoever starts the timer sets this, g_addIn and g_body
// first, because the callback has no other way to get at them.
HWND (*g_dialog)(CKvoInventor*) = nullptr;
CKvoInventor* g_addIn = nullptr;
// The timer belongs to no window, so its WM_TIMER is dispatched by whatever message loop runs on
// the thread, here the dialog's own.
void CALLBACK RunBody(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = g_dialog && g_addIn ? g_dialog(g_addIn) : nullptr;
    if (!dialog || !IsWindowVisible(dialog)) return;  // again at the next tick
    // The timer goes before the body runs. Bodies pump messages themselves (Popup, PressAndMove),
    // and a tick arriving there would start the same body a second time inside itself.
    KillTimer(nullptr, timer);
    if (g_body) (*g_body)();
}
// Null while no editor is open, which RunBody takes as "not yet" and waits for another tick.
HWND EditorWindow(CKvoInventor* addIn) { return addIn->MappingEditor() ? addIn->MappingEditor()->m_hWnd : nullptr; }
HWND SettingsWindow(CKvoInventor* addIn) {
    return addIn->DeviceSettingsDialog() ? addIn->DeviceSettingsDialog()->m_hWnd : nullptr;
}

class DialogTest : public AddInTest {
protected:
    // All of this has to be in place before Connect activates the add-in.
    void SetUp() override {
        AddInTest::SetUp();
        // The driver announces two functions; a later count of three fetches the third.
        Zi().Script("device 29 15\ncount 2\nfunction 1 13 Translations\nfunction 2 14 Rotations\nfunction 3 94 Help\n"
                    "filter 1 1\nfilter 2 1\nfilter 3 0\nscale 1\n");
        host.AddEnvironment(kPart, L"Part");
        host.SetCurrentEnvironment(kPart);
        host.AddHostDefinition(L"AppUndoCmd", L"&Undo", true);
        host.AddHostDefinition(L"PartShellCmd", L"Shell", true);
        regvalue::Key key(regvalue::CreateKey(HKEY_CURRENT_USER, CKvoInventor::kSettingsKey));
        // With 0 no banner comes up, so the dialog under test is the add-in's only window of that
        // kind.
        regvalue::WriteDword(key.Get(), L"ShowBanner", 0);
    }
    // An ASSERT that fails in here leaves only this helper, not the test that called it. The log
    // is cleared last, so later ZiCalls results hold just what the test itself caused.
    void Connect() {
        ASSERT_EQ(S_OK, Activate());
        Query();
        ASSERT_TRUE(addIn->Initialised());
        Zi().ClearLog();
    }
    // Runs command id with body inside its dialog's loop.
    void Run(LONG command, std::function<void()> body) {
        // A failed ASSERT in body returns from body alone, so the End calls still run and the
        // modal loop can't hang the test. Each accessor is checked because the body may have
        // closed its dialog already.
        std::function<void()> wrapped = [&]() {
            body();
            if (addIn->MappingEditor()) addIn->MappingEditor()->End();
            if (addIn->DeviceSettingsDialog()) addIn->DeviceSettingsDialog()->End();
        };
        // A pointer to a local is enough: ExecuteCommand returns only after the dialog's loop has
        // ended, and g_body is reset right after it.
        g_body = &wrapped;
        g_addIn = addIn.Get();
        g_dialog = command == KVO_CMD_MAPPING_EDITOR ? &EditorWindow : &SettingsWindow;
        // Set before the command, because ExecuteCommand blocks for as long as the dialog is open.
        // The callback then looks for the dialog about every 10 ms.
        SetTimer(nullptr, 0, 10, &RunBody);
        EXPECT_EQ(S_OK, addIn->ExecuteCommand(command));
        g_body = nullptr;
        // Once the command returns, the add-in must have dropped its dialog, however it was
        // closed.
        EXPECT_EQ(nullptr, addIn->MappingEditor());
        EXPECT_EQ(nullptr, addIn->DeviceSettingsDialog());
    }
    // Valid only while the editor is open, so call it, and the helpers built on it, from inside a
    // body.
    CKvoMappingEditorDlg& Editor() { return *addIn->MappingEditor(); }
    HWND Item(int id) { return GetDlgItem(Editor().m_hWnd, id); }
    // Plays the notification a control sends to its parent: the id in the low word, the code in
    // the high word. Tests need it after setting a selection or a check mark by message, since
    // that alone notifies nobody. SendMessageW returns when the dialog has dealt with it.
    void Command(HWND dialog, int id, int code = BN_CLICKED) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    // Slots count from 0 and the driver's buttons from 1, so slot 2 is button 3. An unassigned
    // slot reads as an empty string.
    std::wstring Slot(int slot) {
        CKvoInvCommand* item = addIn->Configuration().GetItem(slot);
        return item ? item->InternalName() : L"";
    }
    void SelectCategory(const wchar_t* display) {
        HWND list = Item(IDC_CATEGORIES);
        // Starting at -1 searches the list from its top. A missing entry gives LB_ERR, which is -1
        // and fails the check below.
        LRESULT at = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(display));
        ASSERT_GE(at, 0);
        SendMessageW(list, LB_SETCURSEL, at, 0);
        Command(Editor().m_hWnd, IDC_CATEGORIES, LBN_SELCHANGE);
    }
    // The centre of a control in the dialog's client coordinates.
    LPARAM Centre(HWND control) {
        // GetWindowRect answers in screen coordinates, hence the conversion. The editor's client
        // area is the right target because the tests send the mouse messages of a running drag to
        // the dialog, not to the list.
        RECT r;
        GetWindowRect(control, &r);
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(Editor().m_hWnd, &p);
        return MAKELPARAM(p.x, p.y);
    }
    // Presses on the first command and moves the mouse by dx pixels.
    void PressAndMove(int dx) {
        HWND list = Item(IDC_COMMANDS);
        RECT entry;
        // Entry 0 has to exist, so a category with commands must be selected first.
        SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&entry));
        const int x = (entry.left + entry.right) / 2, y = (entry.top + entry.bottom) / 2;
        SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        // Only x changes, so dx is the whole distance moved. The button is still held afterwards:
        // the caller has to send the release, to the list when no drag began and to the dialog
        // when one did.
        SendMessageW(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, y));
        Pump(50);
    }
    void Popup(int slot, UINT answer) {
        // The answer is queued before the message is posted, because the menu opens and is
        // answered while Pump runs.
        ui.AnswerPopupMenu(answer);
        PostMessageW(Editor().m_hWnd, WM_KVO_BOX_POPUP, CKvoMappingEditorDlg::kBoxIds[slot], MAKELPARAM(10, 10));
        Pump(50);
    }
    std::string InfoLines() {
        std::string all;
        // One string holds count, order and content together, so a single comparison checks all
        // three. It is empty when no line was sent.
        for (const std::string& l : ZiCalls("ZiSyncSetInfoLine")) all += l + "\n";
        return all;
    }
    bool RegSlot(int number, const wchar_t* slot) {
        // RegSlot(0, L"06") looks for the key PMxPartEnvironment\0\06 below kConfigurations, that
        // is slot 6 of configuration 0. Only the key's existence is tested, not what it holds.
        return tvt::RegKeyExists(HKEY_CURRENT_USER,
                                 std::wstring(kConfigurations) + kPart + L"\\" + std::to_wstring(number) + L"\\" + slot);
    }
};

TEST_F(DialogTest, ANameWiderThanItsBoxGetsATooltipAndOneThatFitsNone) {
    Connect();
    Run(KVO_CMD_MAPPING_EDITOR, [&]() {
        CKvoAppCommand wide(L"A command name far too long to be shown in one button box", L"AppWideCmd");
        CKvoAppCommand narrow(L"Undo", L"AppUndoCmd");
        // The items go straight into the configuration, past the editor, so its two boxes have to
        // be refreshed by hand below.
        addIn->Configuration().SetItem(0, &wide);
        addIn->Configuration().SetItem(1, &narrow);
        Editor().RefreshButton(0);
        Editor().RefreshButton(1);
        EXPECT_TRUE(Editor().Box(0).TooltipActive());
        EXPECT_FALSE(Editor().Box(1).TooltipActive());
        wchar_t text[128] = L"";
        TOOLINFOW tool = {};
        // The size without the structure's last member, which older versions of the common
        // controls accept as well.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = Editor().Box(0).m_hWnd;
        // The control identifies a tool by window and id together. If either differs from what the
        // box registered, the text stays empty and the comparison fails.
        tool.uId = CKvoButtonBox::kToolId;
        tool.lpszText = text;
        SendMessageW(Editor().Box(0).Tooltip(), TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
        EXPECT_STREQ(wide.DisplayName().c_str(), text);
        wchar_t shown[128] = L"";
        GetWindowTextW(Editor().Box(1).m_hWnd, shown, 128);
        // The box puts a space before the name it shows.
        EXPECT_STREQ(L" Undo", shown);
    });
}

TEST_F(DialogTest, DragAndDropStartsAfterMoreThanThreePixelsAndOnlyABoxTakesTheCommand) {
    Connect();
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    // Gives the recorded cursor a known start, so that the return to it after a drag can be told
    // from no change at all.
    ui.cursorShape = arrow;
    Run(KVO_CMD_MAPPING_EDITOR, [&]() {
        SelectCategory(L"KvoViews");
        // Exactly 3 pixels is still a click. The release that follows ends this press, so the next
        // attempt measures its distance from a new starting point.
        PressAndMove(3);
        EXPECT_FALSE(Editor().Dragging());
        SendMessageW(Item(IDC_COMMANDS), WM_LBUTTONUP, 0, 0);
        PressAndMove(4);
        ASSERT_TRUE(Editor().Dragging());

        // Outside every box: the "no" cursor, and a drop changes nothing.
        const std::wstring before = Slot(2);
        SendMessageW(Editor().m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, Centre(Item(IDC_CATEGORIES)));
        EXPECT_EQ(LoadCursorW(nullptr, IDC_NO), ui.cursorShape);
        // A drop in the wrong place still has to finish the drag: the state is cleared and the
        // arrow comes back.
        SendMessageW(Editor().m_hWnd, WM_LBUTTONUP, 0, Centre(Item(IDC_CATEGORIES)));
        EXPECT_FALSE(Editor().Dragging());
        EXPECT_EQ(arrow, ui.cursorShape);
        EXPECT_EQ(before, Slot(2));

        // Onto the box of button 3: the first view in sorted order ("Back").
        Zi().ClearLog();
        // The drop before ended the first drag, so the command must be picked up again.
        PressAndMove(4);
        ASSERT_TRUE(Editor().Dragging());
        HWND box = Item(CKvoMappingEditorDlg::kBoxIds[2]);
        SendMessageW(Editor().m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, Centre(box));
        EXPECT_EQ(arrow, ui.cursorShape);
        SendMessageW(Editor().m_hWnd, WM_LBUTTONUP, 0, Centre(box));
        EXPECT_EQ(L"KvoBackView", Slot(2));
        // Just one name went out, for button 3, which is slot 2 counted from 1. Neither picking
        // the command up nor moving it over the box sent one.
        EXPECT_EQ(std::vector<std::string>{"ZiSyncSetButtonName 1 3 Back"}, ZiCalls("ZiSyncSetButtonName"));
    });
}

TEST_F(DialogTest, ThePopupUnassignsResetsAndRestoresFromTheConfigurationSwitchedTo) {
    Connect();
    Run(KVO_CMD_MAPPING_EDITOR, [&]() {
        HWND combo = Item(IDC_CONFIG_COMBO);
        // A new environment starts with two configurations, numbers 0 and 1, and the editor opens
        // on 0.
        ASSERT_EQ(2, SendMessageW(combo, CB_GETCOUNT, 0, 0));
        EXPECT_EQ(0, SendMessageW(combo, CB_GETCURSEL, 0, 0));
        SendMessageW(combo, CB_SETCURSEL, 1, 0);
        Command(Editor().m_hWnd, IDC_CONFIG_COMBO, CBN_SELCHANGE);
        EXPECT_EQ(1, addIn->Configuration().Number());
        EXPECT_EQ(L"PartShellCmd", Slot(0));

        Popup(0, ID_BUTTON_UNASSIGN);
        EXPECT_EQ(L"", Slot(0));
        Popup(0, ID_BUTTON_RESTORE);
        EXPECT_EQ(L"PartShellCmd", Slot(0));  // not configuration 0's PartNewSketchCmd
        // The slot is emptied first, so that the view found afterwards can only come from the
        // Default entry and not from what was there before.
        Popup(6, ID_BUTTON_UNASSIGN);
        Popup(6, ID_BUTTON_DEFAULT);
        EXPECT_EQ(L"KvoTopView", Slot(6));
    });
    // One menu for each of the four Popup calls. The records outlast the editor, so they can be
    // read after Run.
    ASSERT_EQ(4u, ui.PopupMenus().size());
    std::vector<std::wstring> texts;
    for (const uirecord::MenuItem& item : ui.PopupMenus()[0].items) texts.push_back(item.text);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<std::wstring>{L"Unassign", L"Default", L"Restore"}), texts);
    // The switch saved configuration 0; the one switched to becomes active at its own save.
    EXPECT_EQ(0u, RegDword(std::wstring(kConfigurations) + kPart, L"ActiveConfig"));
}

TEST_F(DialogTest, NewAndDeleteManageTheConfigurationsAndDeleteIsOffForTheFirstTwo) {
    Connect();
    Run(KVO_CMD_MAPPING_EDITOR, [&]() {
        // The editor opens on configuration 0, one of the two that can't be deleted.
        EXPECT_FALSE(IsWindowEnabled(Item(IDC_DELETE)));
        Command(Editor().m_hWnd, IDC_NEW);
        // The new configuration is selected at once. It has number 2 and the title "Part 3",
        // because titles count from 1.
        EXPECT_EQ(2, addIn->Configuration().Number());
        EXPECT_EQ(L"Part 3", addIn->Configuration().Title());
        EXPECT_EQ(3, SendMessageW(Item(IDC_CONFIG_COMBO), CB_GETCOUNT, 0, 0));
        EXPECT_TRUE(IsWindowEnabled(Item(IDC_DELETE)));
        Command(Editor().m_hWnd, IDC_DELETE);
        // After the deletion of number 2 the one before it, 1, is selected, and that turns the
        // button off again.
        EXPECT_EQ(1, addIn->Configuration().Number());
        EXPECT_EQ(2, SendMessageW(Item(IDC_CONFIG_COMBO), CB_GETCOUNT, 0, 0));
        EXPECT_FALSE(IsWindowEnabled(Item(IDC_DELETE)));
        // The message goes straight to the dialog, and a disabled button doesn't stop that. So the
        // handler itself has to refuse, not just the button's state.
        Command(Editor().m_hWnd, IDC_DELETE);  // disabled or not: 1 stays
        EXPECT_EQ(1, addIn->Configuration().Number());
    });
}

TEST_F(DialogTest, TheSameTitleAgainDoesNothingAndACaseChangeRenames) {
    Connect();
    Run(KVO_CMD_MAPPING_EDITOR, [&]() {
        HWND combo = Item(IDC_CONFIG_COMBO);
        Zi().ClearLog();
        // Setting the text only fills the edit field. The title is taken over when the combo box
        // reports that it lost the focus.
        SetWindowTextW(combo, L"Part 1");
        Command(Editor().m_hWnd, IDC_CONFIG_COMBO, CBN_KILLFOCUS);
        EXPECT_EQ("", InfoLines());
        // This differs from the old title in case alone, so a comparison that ignores case would
        // miss the change.
        SetWindowTextW(combo, L"PART 1");
        Command(Editor().m_hWnd, IDC_CONFIG_COMBO, CBN_KILLFOCUS);
        EXPECT_EQ(L"PART 1", addIn->Configuration().Title());
        EXPECT_EQ("ZiSyncSetInfoLine 1 0 Inventor PART 1\n", InfoLines());
        wchar_t entry[32] = L"";
        // CB_GETLBTEXT isn't told the buffer's size, so the array must be large enough for the
        // entry: 7 characters here with the terminator.
        SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
        EXPECT_STREQ(L"PART 1", entry);
        // The renamed entry keeps its place and still carries configuration number 0. With the
        // count of 2 below, this shows that it was replaced and not added a second time.
        EXPECT_EQ(0, SendMessageW(combo, CB_GETITEMDATA, 0, 0));
        EXPECT_EQ(2, SendMessageW(combo, CB_GETCOUNT, 0, 0));
    });
}

TEST_F(DialogTest, CancelLeavesTheChangesAtTheDriverAndCommandOneAgainSaves) {
    Connect();
    // The key must be there at the start, or its presence after Cancel and its absence after
    // saving would prove nothing.
    ASSERT_TRUE(RegSlot(0, L"06"));
    Run(KVO_CMD_MAPPING_EDITOR, [&]() {
        Popup(6, ID_BUTTON_UNASSIGN);
        Command(Editor().m_hWnd, IDCANCEL);
    });
    // Slot 6 is button 7. The text ends in a space because the name that follows it is empty.
    EXPECT_EQ(std::vector<std::string>{"ZiSyncSetButtonName 1 7 "}, ZiCalls("ZiSyncSetButtonName"));
    EXPECT_EQ(L"", Slot(6));
    EXPECT_TRUE(RegSlot(0, L"06"));  // nothing saved

    // The second editor starts from the unassigned slot still held in memory. The command given
    // while it is open closes it and saves, which removes the slot's key.
    Run(KVO_CMD_MAPPING_EDITOR, [&]() { EXPECT_EQ(S_OK, addIn->ExecuteCommand(KVO_CMD_MAPPING_EDITOR)); });
    EXPECT_FALSE(RegSlot(0, L"06"));
}

TEST_F(DialogTest, TheEditorShowsItsTextsAndTheWarningGrowsItWhenHostCategoriesAreUnusable) {
    Connect();
    int plain = 0, warned = 0;
    Run(KVO_CMD_MAPPING_EDITOR, [&]() {
        RECT client;
        GetClientRect(Editor().m_hWnd, &client);
        // A client rectangle starts at 0, so its bottom is the height. It is kept outside the body
        // to be compared with the second run.
        plain = client.bottom;
        EXPECT_FALSE(IsWindowVisible(Item(IDC_WARNING)));
        wchar_t text[128] = L"";
        GetWindowTextW(Editor().m_hWnd, text, 128);
        EXPECT_STREQ(L"Button Mapping Editor: Part", text);
        GetDlgItemTextW(Editor().m_hWnd, IDC_VERSION_LINE, text, 128);
        EXPECT_STREQ(L"KvoInventor, version 1.1.2", text);
        GetDlgItemTextW(Editor().m_hWnd, IDC_DEVICE_SETTINGS, text, 128);
        EXPECT_STREQ(L"Device Settings...", text);
        // The list has 4 entries, and the 1 added makes the 5.
        EXPECT_EQ(5, SendMessageW(Item(IDC_CATEGORIES), LB_GETCOUNT, 0, 0) + 1);  // no host category
    });
    // Added between the two runs, so that only the second editor finds it when it opens.
    host.AddAddIn(kAccelerator, true);
    Run(KVO_CMD_MAPPING_EDITOR, [&]() {
        RECT client;
        GetClientRect(Editor().m_hWnd, &client);
        warned = client.bottom;
        EXPECT_TRUE(IsWindowVisible(Item(IDC_WARNING)));
        wchar_t text[256] = L"";
        GetDlgItemTextW(Editor().m_hWnd, IDC_WARNING, text, 256);
        EXPECT_EQ(L" " + addIn->String(IDS_DESIGN_ACCELERATOR), text);
    });
    EXPECT_GT(warned, plain);
}

TEST_F(DialogTest, TheDeviceSettingsShowTheNearestStepAndSendOnlyWhatChanged) {
    const struct {
        float sensitivity;
        int position;
    } steps[] = {{0.2f, 4}, {1.5f, 6}, {64.5f, 12}, {1000.0f, 12}, {0.0f, 0}, {-3.0f, 0}, {0.01f, 0}, {2.0f, 7}};
    // Scale 1 shows at position 6 and 2 at 7, so 1.5, halfway between them, goes to the lower one.
    // Values beyond either end stop at 12 or 0, and zero and negative ones also give 0.
    for (const auto& s : steps) EXPECT_EQ(s.position, KvoNearestSensitivityStep(s.sensitivity)) << s.sensitivity;

    Connect();
    Run(KVO_CMD_DEVICE_SETTINGS, [&]() {
        HWND dialog = addIn->DeviceSettingsDialog()->m_hWnd;
        HWND trackbar = GetDlgItem(dialog, IDC_SENSITIVITY);
        // The script in SetUp reports scale 1 and filter 2 as on, which gives position 6 and the
        // checked rotation box.
        EXPECT_EQ(6, SendMessageW(trackbar, TBM_GETPOS, 0, 0));
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_ROTATION));
        // A copy of the current settings with one value changed, handed in the way a report from
        // the driver would be. The open dialog has to follow it.
        CKvoInvDeviceSettings reported = addIn->GetDeviceSettings();
        reported.sensitivity = 0.2f;
        addIn->OnDeviceSettings(reported);
        EXPECT_EQ(4, SendMessageW(trackbar, TBM_GETPOS, 0, 0));

        Zi().ClearLog();
        CheckDlgButton(dialog, IDC_ROTATION, BST_UNCHECKED);
        Command(dialog, IDC_ROTATION);
        // "ZiSyncSet" also finds the longer names that begin with it, so this shows that the
        // filter was the only thing set.
        EXPECT_EQ(std::vector<std::string>{"ZiSyncSetFilter 1 2 0"}, ZiCalls("ZiSyncSet"));
        Zi().ClearLog();
        SendMessageW(trackbar, TBM_SETPOS, TRUE, 8);
        // The high word, where a thumb message carries its position, is 0 here. The scale of 4
        // sent for position 8 therefore comes from asking the trackbar.
        SendMessageW(dialog, WM_HSCROLL, TB_THUMBTRACK, reinterpret_cast<LPARAM>(trackbar));
        SendMessageW(dialog, WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(trackbar));
        // Two scroll messages but a single call: a drag of the thumb doesn't send its scale over
        // and over.
        EXPECT_EQ(std::vector<std::string>{"ZiSyncSetScaleOverall 1 4"}, ZiCalls("ZiSyncSet"));
        wchar_t caption[64] = L"";
        GetWindowTextW(dialog, caption, 64);
        EXPECT_STREQ(L"Device Settings", caption);
    });
}

TEST_F(DialogTest, CommandTwoAgainClosesTheDeviceSettingsAndTheEditorOpensThem) {
    Connect();
    int nested = 0;
    Run(KVO_CMD_MAPPING_EDITOR, [&]() {
        std::function<void()> inner = [&]() {
            // Counts the inner run. Without it the test would also pass if the settings dialog
            // never opened.
            nested += addIn->DeviceSettingsDialog() != nullptr;
            EXPECT_EQ(S_OK, addIn->ExecuteCommand(KVO_CMD_DEVICE_SETTINGS));
        };
        // RunBody reads the globals at its tick, so they are pointed at the inner body and dialog
        // for the nested loop. The outer function is running at this moment and stays alive in
        // Run.
        std::function<void()>* outer = g_body;
        g_body = &inner;
        g_dialog = &SettingsWindow;
        SetTimer(nullptr, 0, 10, &RunBody);
        // Doesn't return until the settings dialog has closed, which the second command 2 in the
        // inner body brings about.
        Command(Editor().m_hWnd, IDC_DEVICE_SETTINGS);
        g_body = outer;
        EXPECT_EQ(nullptr, addIn->DeviceSettingsDialog());
    });
    EXPECT_EQ(1, nested);
}

TEST_F(DialogTest, WhileTheEditorShowsTheDriverAndTheHostRefreshIt) {
    host.AddEnvironment(L"DLxDrawingEnvironment", L"Drawing");
    Connect();
    Run(KVO_CMD_MAPPING_EDITOR, [&]() {
        // The driver assigns its function 2 to button 3: the box follows.
        Deliver(FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {3, 2}));
        // An ASSERT, because the next line dereferences the item. The name ends in 14, the code
        // that SetUp's script gives function 2.
        ASSERT_NE(nullptr, Editor().Box(2).Item());
        EXPECT_EQ(L"KvoDriver14", Editor().Box(2).Item()->InternalName());

        // The driver's functions again while their category is selected: the list follows.
        SelectCategory(L"Tarnvik");
        EXPECT_EQ(2, SendMessageW(Item(IDC_COMMANDS), LB_GETCOUNT, 0, 0));
        // The script already holds a third function, so the higher count makes the add-in fetch
        // it. The list grows from 2 to 3 without being selected again.
        Deliver(FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS, {3}));
        EXPECT_EQ(3, addIn->DriverFunctions().GetCount());
        EXPECT_EQ(3, SendMessageW(Item(IDC_COMMANDS), LB_GETCOUNT, 0, 0));

        // The next configuration: the combo box follows.
        EXPECT_EQ(S_OK, addIn->ExecuteCommand(KVO_CMD_NEXT_CONFIG));
        EXPECT_EQ(1, SendMessageW(Item(IDC_CONFIG_COMBO), CB_GETCURSEL, 0, 0));

        // The environment changes: the shown configuration is saved first, then the
        // editor shows the new environment.
        Popup(6, ID_BUTTON_UNASSIGN);
        host.EnvironmentEvent(L"DLxDrawingEnvironment", invhost::uievents::kKindB, invhost::kAfter);
        // The missing key proves the save: the change had been made in memory only.
        EXPECT_FALSE(RegSlot(1, L"06"));
        wchar_t caption[64] = L"";
        GetWindowTextW(Editor().m_hWnd, caption, 64);
        EXPECT_STREQ(L"Button Mapping Editor: Drawing", caption);
        EXPECT_EQ(L"DLxDrawingEnvironment", addIn->Configuration().Environment());
    });
}

TEST_F(DialogTest, DeactivateEndsAnOpenEditorWithoutSaving) {
    Connect();
    Run(KVO_CMD_MAPPING_EDITOR, [&]() {
        Popup(6, ID_BUTTON_UNASSIGN);
        EXPECT_EQ(S_OK, addIn->Deactivate());
        // Tells the fixture that Deactivate has already run. The test still holds its reference,
        // so Run can go on asking the add-in for its dialogs.
        active = false;
    });
    EXPECT_TRUE(RegSlot(0, L"06"));
}

TEST_F(DialogTest, ADeviceButtonThatOpensTheEditorOutlivesDeactivateInsideIt) {
    Connect();
    // Button 1 runs the editor's command through its host definition, button 3 opens a file.
    const CKvoAppCommand editor(L"Button Mapping Editor", kMappingEditor);
    const CKvoRUFCommand file(L"C:\\Parts\\b.ipt");
    // Slot 0 is button 1 and slot 2 is button 3, the two pressed together below.
    addIn->Configuration().SetItem(0, &editor);
    addIn->Configuration().SetItem(2, &file);
    // Read now, since the add-in can't be asked for it any more at the end.
    const HWND link = addIn->EventWindow()->Window();
    bool shown = false;
    // The host ends the add-in and lets it go while the editor shows.
    std::function<void()> body = [&]() {
        shown = true;
        EXPECT_EQ(S_OK, addIn->Deactivate());
        active = false;
        // Drops the test's reference. From here on the object lives only through references held
        // by the code that is still running below this call.
        addIn.Reset();
    };
    // Set up by hand and not through Run, which uses addIn after the body and would find it empty.
    g_body = &body;
    g_addIn = addIn.Get();
    g_dialog = &EditorWindow;
    SetTimer(nullptr, 0, 10, &RunBody);
    // Taken while the add-in is alive, so that a lower count at the end shows its objects are
    // gone.
    const LONG objects = comkit::ModuleLockCount();
    g_poisonFreed = true;
    // Button n is bit n, so 1 and 3 give 2 + 8 = 10. The first opens the editor and blocks in its
    // loop, and the second comes up only after the add-in was deactivated and let go in there.
    // Poisoning covers just this call.
    Deliver(FakeZiButtons((1u << 1) | (1u << 3)));
    g_poisonFreed = false;
    g_body = nullptr;
    g_addIn = nullptr;
    // Without this the checks below could pass although the editor never opened.
    EXPECT_TRUE(shown);
    // The event's later button did nothing; the window went with the add-in.
    EXPECT_TRUE(host.OpenedDocuments().empty());
    EXPECT_FALSE(IsWindow(link));
    EXPECT_EQ(1u, ZiCalls("UnregisterCallback").size());
    EXPECT_GT(objects, comkit::ModuleLockCount());
}

TEST(InventorTexts, BothLanguagesLoad) {
    comhost::Apartment apartment;
    tvt::RegistrySandbox sandbox;
    const struct {
        LONG language;
        UINT id;
        const wchar_t* text;
    } rows[] = {
        {0x409, IDS_DEVICE_SETTINGS, L"Device Settings"},
        {0x407, IDS_DEVICE_SETTINGS, L"Ger\u00e4teeinstellungen"},
        {0x409, IDS_EDITOR_CAPTION, L"Button Mapping Editor"},
        {0x407, IDS_EDITOR_CAPTION, L"Tastenbelegunseditor"},
        {0x407, IDS_UNASSIGN, L"L\u00f6schen"},
        {0x407, IDS_SENSITIVITY, L"Sensitivit\u00e4t"},
        {0x407, IDS_EDITOR_INSTRUCTION,
         L"Um einen Befehl auf eine Taste zu legen: W\u00e4hlen sie eine Kategorie und ziehen sie den Befehl auf die Taste"},
        {0x409, IDS_VERSION, L"version"},
        {0x407, IDS_VERSION, L"Version"},
        {0x407, IDS_RESTORE, L"Wiederherstellen"},
    };
    // Each row gets its own host and add-in, because the language has to be set before Activate.
    // 0x409 is US English and 0x407 German.
    for (const auto& r : rows) {
        FakeInventor host;
        host.SetLanguage(r.language);
        // The texts must be available even when the host hasn't finished starting.
        host.SetReady(false);
        comkit::ComPtr<CKvoInventor> addIn = comkit::Make<CKvoInventor>();
        ASSERT_EQ(S_OK, addIn->Activate(host.Site(), VARIANT_TRUE));
        EXPECT_EQ(r.text, addIn->String(r.id)) << r.id;
        addIn->Deactivate();
    }
}

// --- the banner

class BannerTest : public AddInTest {
protected:
    void SetUp() override {
        AddInTest::SetUp();
        // The system's picture loader finds its JPEG decoder among the prefix's registered
        // classes: only the current user's keys stay in the sandbox here.
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        // A null key ends the redirection. This must come after the fixture's SetUp, which would
        // otherwise put it back in place.
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        // A popup without a border covers exactly the rectangle given, and the expected banner
        // position is worked out from these numbers.
        main = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 100, 80, 900, 700, nullptr, nullptr, nullptr, nullptr);
        // Window handles have only 32 significant bits, so the cast to LONG loses nothing in a
        // 64-bit process either.
        host.SetMainWindow(static_cast<LONG>(reinterpret_cast<LONG_PTR>(main)));
    }
    // The window is destroyed last, because the host keeps its handle until the fixture is done.
    void TearDown() override {
        AddInTest::TearDown();
        DestroyWindow(main);
    }
    // Has to be called before Activate to have an effect.
    void ShowBannerSetting(DWORD value) {
        regvalue::Key key(regvalue::CreateKey(HKEY_CURRENT_USER, CKvoInventor::kSettingsKey));
        regvalue::WriteDword(key.Get(), L"ShowBanner", value);
    }
    HWND main = nullptr;
};

TEST_F(BannerTest, ShowBanner0ShowsNoneAndAnotherDeviceNone) {
    ShowBannerSetting(0);
    ASSERT_EQ(S_OK, Activate());
    EXPECT_EQ(nullptr, addIn->Banner());
    addIn->Deactivate();
    active = false;

    Zi().Script("device 6 15\n");
    comkit::ComPtr<CKvoInventor> other = comkit::Make<CKvoInventor>();
    // The setting is on this time, so the other device is the only reason left for the banner to
    // stay away.
    ShowBannerSetting(1);
    ASSERT_EQ(S_OK, other->Activate(host.Site(), VARIANT_TRUE));
    EXPECT_EQ(nullptr, other->Banner());
    other->Deactivate();
}

TEST_F(BannerTest, ABannerSitsCentredAtThePicturesSizeOnceAndHidesAfterItsTimer) {
    ASSERT_EQ(S_OK, Activate());  // ShowBanner missing: written with 1
    EXPECT_EQ(1u, RegDword(CKvoInventor::kSettingsKey, L"ShowBanner"));
    CKvoInvBannerDlg* banner = addIn->Banner();
    ASSERT_NE(nullptr, banner);
    // Both later steps of the start pass by again, and neither may create a second banner.
    addIn->InitializeDeferred();
    host.Ready(invhost::kAfter);
    EXPECT_EQ(banner, addIn->Banner());

    const SIZE size = banner->Picture().GetSize();
    EXPECT_EQ(400, size.cx);  // the baseline JPEG loaded (96 dots per inch)
    EXPECT_EQ(330, size.cy);
    RECT r;
    GetWindowRect(banner->m_hWnd, &r);
    // (900 - 400) / 2 = 250 puts the left edge at 350, and (700 - 330) / 2 = 185 puts the top at
    // 265.
    EXPECT_EQ(100 + (900 - 400) / 2, r.left);
    EXPECT_EQ(80 + (700 - 330) / 2, r.top);
    EXPECT_EQ(400, r.right - r.left);
    EXPECT_EQ(330, r.bottom - r.top);
    EXPECT_TRUE(IsWindowVisible(banner->m_hWnd));
    wchar_t text[32] = L"";
    GetDlgItemTextW(banner->m_hWnd, IDC_BANNER_TEXT, text, 32);
    EXPECT_STREQ(L"v. 1.1.2", text);
    // The banner's timer only fires while messages are pumped, so a plain sleep wouldn't hide it.
    Pump(2800);
    EXPECT_FALSE(IsWindowVisible(banner->m_hWnd));
    EXPECT_EQ(banner, addIn->Banner());  // kept until Deactivate
}

TEST_F(BannerTest, AClickHidesItAndDeactivateDestroysIt) {
    ASSERT_EQ(S_OK, Activate());
    CKvoInvBannerDlg* banner = addIn->Banner();
    ASSERT_NE(nullptr, banner);
    HWND window = banner->m_hWnd;
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_BANNER_PICTURE, STN_CLICKED), 0);
    EXPECT_FALSE(IsWindowVisible(window));
    // Shown again, so that Deactivate has a visible window to destroy and not one already hidden.
    ShowWindow(window, SW_SHOW);
    addIn->Deactivate();
    active = false;
    EXPECT_EQ(nullptr, addIn->Banner());
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
