// The button mapping editor over a recording mapping set, with the device described by
// a CKvoDeviceInfo of the test's choice. Message boxes and popup menus are answered by
// the recorder of the user-interface seams; drags are carried by mouse messages to the
// dialog (the drag source's own start is tested with the class library).
#include <string>
#include <thread>
#include <vector>
#include "hostwindow.h"
#include "recordingmapping.h"
#include "testeditor.h"
#include "uirecorder.h"

namespace {

const char* const kDisplayLabels[15] = {"1", "2", "3", "4", "5", "6", "T", "L", "R", "F", "Esc", "Alt", "Shift",
                                        "Ctrl", "Fit"};

std::string MenuText(const uirecord::MenuItem& item)
{
    if (item.separator)
        return "-";
    return TestEditor::Utf8(item.text) + ((item.state & MFS_GRAYED) ? " (grayed)" : "");
}

std::vector<std::string> MenuTexts(const std::vector<uirecord::MenuItem>& items)
{
    std::vector<std::string> texts;
    for (const uirecord::MenuItem& item : items)
        texts.push_back(MenuText(item));
    return texts;
}

class Editor : public ::testing::Test {
protected:
    void SetUp() override { SetResourceLanguage(KT("english")); }
    void TearDown() override { SetResourceLanguage(KT("english")); }

    void Open(int type)
    {
        device.SetType(type);
        editor.UseDeviceInfo(&device);
        ASSERT_TRUE(editor.Create(owner.hwnd, &mapping));
        ASSERT_NE((HWND)NULL, editor.m_hWnd);
    }
    // The context menu of a window of the editor, opened with the mouse in the middle
    // of the dialog; answered with `choice` (0: dismissed).
    std::vector<uirecord::MenuItem> ContextMenu(HWND window, UINT choice = 0)
    {
        RECT client;
        ::GetClientRect(editor.m_hWnd, &client);
        POINT middle = {client.right / 2, client.bottom / 2};
        ::ClientToScreen(editor.m_hWnd, &middle);
        const size_t before = ui.PopupMenus().size();
        ui.AnswerPopupMenu(choice);
        ::SendMessageW(editor.m_hWnd, WM_CONTEXTMENU, (WPARAM)window, MAKELPARAM(middle.x, middle.y));
        fwtest::Pump();
        if (ui.PopupMenus().size() != before + 1)
            return {};
        return ui.PopupMenus().back().items;
    }
    void Command(int id, int code = BN_CLICKED)
    {
        ::SendMessageW(editor.m_hWnd, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)editor.Item(id));
    }
    std::vector<std::string> ComboEntries()
    {
        std::vector<std::string> entries;
        HWND combo = editor.Item(IDC_KVO_MAPPINGS);
        const int count = (int)::SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            wchar_t text[128] = L"";
            ::SendMessageW(combo, CB_GETLBTEXT, i, (LPARAM)text);
            entries.push_back(TestEditor::Utf8(text));
        }
        return entries;
    }
    int ComboSelection() { return (int)::SendMessageW(editor.Item(IDC_KVO_MAPPINGS), CB_GETCURSEL, 0, 0); }

    HostWindow owner;
    CKvoDeviceInfo device;
    RecordingMapping mapping;
    uirecord::UiRecorder ui;
    TestEditor editor;
};

TEST_F(Editor, TheDisplayModelShowsFifteenLabelledRowsAndTheMappingRowWithoutAPicture)
{
    mapping.buttons[0] = RecordingMapping::Command(3);
    mapping.buttons[14] = RecordingMapping::Command(9);
    ASSERT_NO_FATAL_FAILURE(Open(29));
    EXPECT_EQ(15, editor.Fields());
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(editor.Visible(IDC_KVO_FIELD_FIRST + i));
        EXPECT_TRUE(editor.Visible(IDC_KVO_LABEL_FIRST + i));
        EXPECT_EQ(kDisplayLabels[i], editor.Text(IDC_KVO_LABEL_FIRST + i));
    }
    EXPECT_EQ("Label 3", editor.Text(IDC_KVO_FIELD_FIRST));
    EXPECT_EQ("", editor.Text(IDC_KVO_FIELD_FIRST + 1));
    EXPECT_EQ("Label 9", editor.Text(IDC_KVO_FIELD_LAST));
    for (int id : {IDC_KVO_MAPPINGS, IDC_KVO_MAPPING_LABEL, IDC_KVO_ASSIGNMENT_TITLE, IDC_KVO_NEW, IDC_KVO_DELETE})
        EXPECT_TRUE(editor.Visible(id)) << id;
    EXPECT_FALSE(editor.Visible(IDC_KVO_DEVICE_PICTURE));
    // the rows stay in their places, below "Button Assignment"
    EXPECT_GT(editor.Place(IDC_KVO_LABEL_FIRST).top, editor.Place(IDC_KVO_ASSIGNMENT_TITLE).bottom - 1);
    EXPECT_EQ((std::vector<std::string>{"Mapping A", "Mapping B"}), ComboEntries());
    EXPECT_EQ(0, ComboSelection());

    // the texts come from the strings, the catalogue from the mapping set
    EXPECT_EQ("Kvo Button Mapping Editor", TestEditor::Text(editor.m_hWnd));
    EXPECT_EQ("Command Categories", editor.Text(IDC_KVO_CATEGORIES_TITLE));
    EXPECT_EQ("Default", editor.Text(IDC_KVO_RESTORE_DEFAULTS));
    EXPECT_EQ("Edit", editor.Selected(IDC_KVO_CATEGORIES));
    EXPECT_EQ("Label 1", editor.Selected(IDC_KVO_COMMANDS));
    EXPECT_EQ(5, ::SendMessageW(editor.Item(IDC_KVO_COMMANDS), LB_GETCOUNT, 0, 0));
    EXPECT_EQ(editor.Item(IDC_KVO_CATEGORIES), ::GetFocus());

    // "Assign to" has one item per button
    const std::vector<uirecord::MenuItem> menu = ContextMenu(editor.Item(IDC_KVO_COMMANDS));
    ASSERT_EQ(1u, menu.size());
    EXPECT_EQ("Assign to", MenuText(menu[0]));
    ASSERT_EQ(15u, menu[0].submenu.size());
    EXPECT_EQ("Button 1", MenuText(menu[0].submenu[0]));
    EXPECT_EQ("Button Fit", MenuText(menu[0].submenu[14]));
    EXPECT_EQ((UINT)IDM_KVO_ASSIGN_TO_FIRST + 14, menu[0].submenu[14].id);
}

TEST_F(Editor, FourButtonsMoveUpUnderTheHeadingAndThePictureIsCentredInTheFreeArea)
{
    ASSERT_NO_FATAL_FAILURE(Open(18));
    EXPECT_EQ(4, editor.Fields());
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(i < 4, editor.Visible(IDC_KVO_FIELD_FIRST + i)) << i;
        EXPECT_EQ(i < 4, editor.Visible(IDC_KVO_LABEL_FIRST + i)) << i;
    }
    for (int id : {IDC_KVO_MAPPINGS, IDC_KVO_MAPPING_LABEL, IDC_KVO_ASSIGNMENT_TITLE, IDC_KVO_NEW, IDC_KVO_DELETE})
        EXPECT_FALSE(editor.Visible(id)) << id;
    EXPECT_EQ("4", editor.Text(IDC_KVO_LABEL_FIRST + 3));

    // Rows 4 and up stay where the template put them; the shown ones moved by the
    // distance from "Button Assignment" up to "Button Mapping".
    const RECT heading = editor.Place(IDC_KVO_MAPPING_TITLE), title = editor.Place(IDC_KVO_ASSIGNMENT_TITLE);
    const POINT offset = {heading.left - title.left, heading.top - title.top};
    EXPECT_LT(offset.y, 0);
    const RECT row4 = editor.Place(IDC_KVO_LABEL_FIRST + 4);
    const int pitch = editor.Place(IDC_KVO_LABEL_FIRST + 5).top - row4.top;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row4.left + offset.x, editor.Place(IDC_KVO_LABEL_FIRST + i).left);
        EXPECT_EQ(row4.top - (4 - i) * pitch + offset.y, editor.Place(IDC_KVO_LABEL_FIRST + i).top);
        EXPECT_EQ(editor.Place(IDC_KVO_LABEL_FIRST + i).top, editor.Place(IDC_KVO_FIELD_FIRST + i).top);
    }

    // The picture of the type, centred between row 4 (moved up) and the last field.
    ASSERT_TRUE(editor.Visible(IDC_KVO_DEVICE_PICTURE));
    RECT area = row4;
    ::OffsetRect(&area, offset.x, offset.y);
    area.right = editor.Place(IDC_KVO_FIELD_LAST).right;
    area.bottom = editor.Place(IDC_KVO_FIELD_LAST).bottom;
    const RECT picture = editor.Place(IDC_KVO_DEVICE_PICTURE);
    EXPECT_EQ(160, picture.right - picture.left);
    EXPECT_EQ(112, picture.bottom - picture.top);
    EXPECT_NEAR(area.left + area.right, picture.left + picture.right, 1);
    EXPECT_NEAR(area.top + area.bottom, picture.top + picture.bottom, 1);
    // its magenta background took the dialog's colour
    HBITMAP bitmap = (HBITMAP)::SendMessageW(editor.Item(IDC_KVO_DEVICE_PICTURE), STM_GETIMAGE, IMAGE_BITMAP, 0);
    ASSERT_NE((HBITMAP)NULL, bitmap);
    HDC dc = ::CreateCompatibleDC(NULL);
    HGDIOBJ before = ::SelectObject(dc, bitmap);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), ::GetPixel(dc, 0, 0));
    ::SelectObject(dc, before);
    ::DeleteDC(dc);
}

TEST_F(Editor, WithoutMappableButtonsThereAreNoRowsAndAnEmptyAssignToMenu)
{
    struct Case {
        int type;
        bool picture;
    };
    const Case cases[] = {{17, true}, {1, true}, {0, false}, {22, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_NO_FATAL_FAILURE(Open(c.type));
        EXPECT_EQ(0, editor.Fields());
        for (int i = 0; i < 15; ++i)
            EXPECT_FALSE(editor.Visible(IDC_KVO_FIELD_FIRST + i)) << i;
        EXPECT_EQ(c.picture, editor.Visible(IDC_KVO_DEVICE_PICTURE));
        const std::vector<uirecord::MenuItem> menu = ContextMenu(editor.Item(IDC_KVO_COMMANDS));
        ASSERT_EQ(1u, menu.size());
        EXPECT_EQ("Assign to", MenuText(menu[0]));
        EXPECT_TRUE(menu[0].submenu.empty());
        ::DestroyWindow(editor.m_hWnd);
        EXPECT_EQ((HWND)NULL, editor.m_hWnd);
    }
}

TEST_F(Editor, AButtonFieldsMenuOffersWhatAppliesToItsButton)
{
    mapping.buttons[1] = RecordingMapping::Command(2);
    mapping.changed = 1u << 1;
    mapping.notDefault = 1u << 1;
    ASSERT_NO_FATAL_FAILURE(Open(29));
    // button 0 holds its default and no change
    EXPECT_EQ((std::vector<std::string>{"Assign here", "Unassign", "-", "Reset (grayed)", "Restore Default (grayed)"}),
              MenuTexts(ContextMenu(editor.Item(IDC_KVO_FIELD_FIRST))));
    // button 1 has an unsaved change away from its default
    EXPECT_EQ((std::vector<std::string>{"Assign here", "Unassign", "-", "Reset", "Restore Default"}),
              MenuTexts(ContextMenu(editor.Item(IDC_KVO_FIELD_FIRST + 1))));

    // The choices act on the button whose menu was opened.
    mapping.buttons[1] = RecordingMapping::Command(4);
    ContextMenu(editor.Item(IDC_KVO_FIELD_FIRST + 1), IDM_KVO_RESET_BUTTON);
    EXPECT_EQ("Label 4", editor.Text(IDC_KVO_FIELD_FIRST + 1));
    mapping.changed = 1u << 1;
    ContextMenu(editor.Item(IDC_KVO_FIELD_FIRST + 1), IDM_KVO_UNASSIGN);
    EXPECT_EQ("Unassigned", editor.Text(IDC_KVO_FIELD_FIRST + 1));
    ASSERT_TRUE(editor.Choose(IDC_KVO_COMMANDS, "Label 5"));
    ContextMenu(editor.Item(IDC_KVO_FIELD_FIRST + 1), IDM_KVO_ASSIGN_HERE);
    EXPECT_EQ("Label 5", editor.Text(IDC_KVO_FIELD_FIRST + 1));
    ContextMenu(editor.Item(IDC_KVO_FIELD_FIRST + 1), IDM_KVO_RESTORE_DEFAULT);
    // the command list's "Assign to" picks the button by its item
    ASSERT_TRUE(editor.Choose(IDC_KVO_COMMANDS, "Label 2"));
    ContextMenu(editor.Item(IDC_KVO_COMMANDS), IDM_KVO_ASSIGN_TO_FIRST + 6);
    EXPECT_EQ("Label 2", editor.Text(IDC_KVO_FIELD_FIRST + 6));
    EXPECT_EQ((std::vector<std::string>{"ResetButton 1", "Assign 1 Unassigned Unassigned", "Assign 1 cmd.5 Label 5",
                                        "RestoreDefault 1", "Assign 6 cmd.2 Label 2"}),
              mapping.calls);
    // a label or a heading has no menu
    const size_t menus = ui.PopupMenus().size();
    ContextMenu(editor.Item(IDC_KVO_LABEL_FIRST));
    EXPECT_EQ(menus, ui.PopupMenus().size());
}

TEST_F(Editor, TheButtonsAndTheMappingMenuFollowTheMappingSet)
{
    struct Case {
        int type;
        UINT changed, notDefault;
        bool user;
        bool save, restore, remove;
        std::vector<std::string> menu;
    };
    const Case cases[] = {
        {29, 0, 0, false, false, false, false,
         {"New", "Delete (grayed)", "-", "Reset (grayed)", "Restore Defaults (grayed)", "-", "Save (grayed)"}},
        {29, 4, 4, true, true, true, true, {"New", "Delete", "-", "Reset", "Restore Defaults", "-", "Save"}},
        {29, 0, 1, false, false, true, false,
         {"New", "Delete (grayed)", "-", "Reset (grayed)", "Restore Defaults", "-", "Save (grayed)"}},
        {18, 2, 0, true, true, false, false,
         {"New (grayed)", "Delete (grayed)", "-", "Reset", "Restore Defaults (grayed)", "-", "Save"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.changed << " " << c.notDefault << " " << c.user);
        mapping.changed = c.changed;
        mapping.notDefault = c.notDefault;
        mapping.user = c.user;
        ASSERT_NO_FATAL_FAILURE(Open(c.type));
        EXPECT_EQ(c.save, editor.Enabled(IDC_KVO_SAVE));
        EXPECT_EQ(c.save, editor.Enabled(IDC_KVO_RESET));
        EXPECT_EQ(c.restore, editor.Enabled(IDC_KVO_RESTORE_DEFAULTS));
        EXPECT_EQ(c.remove, editor.Enabled(IDC_KVO_DELETE));
        EXPECT_EQ(c.menu, MenuTexts(ContextMenu(editor.m_hWnd)));
        ::DestroyWindow(editor.m_hWnd);
    }

    // Save and Reset leave nothing to save; Restore Defaults nothing to restore.
    mapping.changed = mapping.notDefault = 3;
    mapping.calls.clear();
    ASSERT_NO_FATAL_FAILURE(Open(29));
    Command(IDC_KVO_SAVE);
    EXPECT_FALSE(editor.Enabled(IDC_KVO_SAVE));
    EXPECT_FALSE(editor.Enabled(IDC_KVO_RESET));
    mapping.changed = 1;
    mapping.buttons[0] = RecordingMapping::Command(1);
    editor.UpdateButtonField(0);
    EXPECT_EQ("Label 1", editor.Text(IDC_KVO_FIELD_FIRST));
    EXPECT_TRUE(editor.Enabled(IDC_KVO_RESET));
    Command(IDC_KVO_RESET);
    EXPECT_FALSE(editor.Enabled(IDC_KVO_SAVE));
    Command(IDC_KVO_RESTORE_DEFAULTS);
    EXPECT_FALSE(editor.Enabled(IDC_KVO_RESTORE_DEFAULTS));
    EXPECT_EQ((std::vector<std::string>{"Save", "Reset", "RestoreDefaults"}), mapping.calls);
    // buttons the device does not have are not updated
    EXPECT_FALSE(editor.UpdateButtonField(15));
    EXPECT_FALSE(editor.UpdateButtonField(-1));
}

TEST_F(Editor, DeletingABuiltInMappingShowsWhyAndLeavesTheList)
{
    ASSERT_NO_FATAL_FAILURE(Open(29));
    Command(IDC_KVO_DELETE);
    ASSERT_EQ(1u, ui.MessageBoxes().size());
    const uirecord::MessageBoxCall& box = ui.MessageBoxes()[0];
    EXPECT_EQ("Cannot delete internal button mapping", TestEditor::Utf8(box.text));
    EXPECT_EQ((UINT)MB_ICONERROR, box.style & MB_ICONMASK);
    EXPECT_EQ(editor.m_hWnd, box.owner);
    EXPECT_EQ((std::vector<std::string>{"Mapping A", "Mapping B"}), ComboEntries());
    EXPECT_EQ(0, ComboSelection());

    // a user mapping goes, and the one before it is shown
    mapping.user = true;
    mapping.current = 1;
    editor.RefreshMappings();
    EXPECT_EQ(1, ComboSelection());
    Command(IDC_KVO_DELETE);
    EXPECT_EQ((std::vector<std::string>{"Mapping A"}), ComboEntries());
    EXPECT_EQ(0, ComboSelection());
    EXPECT_EQ(1u, ui.MessageBoxes().size());
    EXPECT_EQ((std::vector<std::string>{"Delete", "Delete"}), mapping.calls);
}

TEST_F(Editor, ANewMappingIsInsertedAndSelected)
{
    ASSERT_NO_FATAL_FAILURE(Open(29));
    ContextMenu(editor.m_hWnd, IDM_KVO_NEW_MAPPING);
    EXPECT_EQ((std::vector<std::string>{"Mapping A", "Mapping B", "User 2"}), ComboEntries());
    EXPECT_EQ(2, ComboSelection());
    EXPECT_EQ("User 2", editor.Text(IDC_KVO_MAPPINGS));
    // choosing another entry selects that mapping
    ::SendMessageW(editor.Item(IDC_KVO_MAPPINGS), CB_SETCURSEL, 1, 0);
    Command(IDC_KVO_MAPPINGS, CBN_SELCHANGE);
    EXPECT_EQ(1, mapping.current);
    EXPECT_EQ((std::vector<std::string>{"New", "Select Mapping B"}), mapping.calls);
}

TEST_F(Editor, ANameTypedInTheComboRenamesTheMappingWhenTheListCloses)
{
    ASSERT_NO_FATAL_FAILURE(Open(29));
    HWND combo = editor.Item(IDC_KVO_MAPPINGS);
    HWND text = ::FindWindowExW(combo, NULL, L"Edit", NULL);
    ASSERT_NE((HWND)NULL, text);
    ::SendMessageW(combo, CB_SETCURSEL, 1, 0);
    Command(IDC_KVO_MAPPINGS, CBN_SELCHANGE);
    auto type = [&](const std::wstring& keys) { TestEditor::Type(text, keys); };
    type(L"Mine");
    EXPECT_EQ("Mine", editor.Text(IDC_KVO_MAPPINGS));
    // opening the list shows the new name; the mapping keeps its own until the list closes
    Command(IDC_KVO_MAPPINGS, CBN_DROPDOWN);
    EXPECT_EQ((std::vector<std::string>{"Mapping A", "Mine"}), ComboEntries());
    EXPECT_EQ("Mapping B", mapping.names[1]);
    Command(IDC_KVO_MAPPINGS, CBN_SELENDOK);
    EXPECT_EQ("Mine", mapping.names[1]);
    EXPECT_EQ(1, ComboSelection());

    // an empty text gives no name: the entry shows its name again
    type(L"");
    EXPECT_EQ("", editor.Text(IDC_KVO_MAPPINGS));
    Command(IDC_KVO_MAPPINGS, CBN_SELENDCANCEL);
    EXPECT_EQ((std::vector<std::string>{"Mapping A", "Mine"}), ComboEntries());
    EXPECT_EQ(1, ComboSelection());
    EXPECT_EQ("Mine", editor.Text(IDC_KVO_MAPPINGS));
    EXPECT_EQ((std::vector<std::string>{"Select Mapping B", "Rename Mine"}), mapping.calls);
    // keys typed there stay with the combo
    EXPECT_TRUE(mapping.shortcutsAsked.empty());
}

TEST_F(Editor, AChangeTheMappingSetRefusesLeavesTheDisplayAsItWas)
{
    mapping.buttons[0] = RecordingMapping::Command(1);
    mapping.current = 1;
    mapping.changed = mapping.notDefault = 1;   // all of button 0's menu applies
    ASSERT_NO_FATAL_FAILURE(Open(29));
    mapping.refuse = true;
    auto unchanged = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ("Label 1", editor.Text(IDC_KVO_FIELD_FIRST));
        EXPECT_EQ((std::vector<std::string>{"Mapping A", "Mapping B"}), ComboEntries());
        EXPECT_EQ(1, ComboSelection());
        EXPECT_EQ("Mapping B", editor.Text(IDC_KVO_MAPPINGS));
        EXPECT_TRUE(editor.Enabled(IDC_KVO_SAVE));
    };
    ASSERT_TRUE(editor.Choose(IDC_KVO_COMMANDS, "Label 3"));
    for (UINT choice : {IDM_KVO_ASSIGN_HERE, IDM_KVO_UNASSIGN, IDM_KVO_RESET_BUTTON, IDM_KVO_RESTORE_DEFAULT})
        ContextMenu(editor.Item(IDC_KVO_FIELD_FIRST), choice);
    unchanged("button operations");
    editor.BeginDrag(MK_LBUTTON);
    editor.Mouse(WM_MOUSEMOVE, MK_LBUTTON, editor.Centre(IDC_KVO_FIELD_FIRST));
    editor.Mouse(WM_LBUTTONUP, 0, editor.Centre(IDC_KVO_FIELD_FIRST));
    EXPECT_EQ(nullptr, editor.GetHeldCommand());
    unchanged("a drop");
    ContextMenu(editor.m_hWnd, IDM_KVO_NEW_MAPPING);
    unchanged("a new mapping");
    ::SendMessageW(editor.Item(IDC_KVO_MAPPINGS), CB_SETCURSEL, 0, 0);
    Command(IDC_KVO_MAPPINGS, CBN_SELCHANGE);
    unchanged("another mapping chosen");
    // a new name typed, shown in the opened list, then refused
    HWND text = ::FindWindowExW(editor.Item(IDC_KVO_MAPPINGS), NULL, L"Edit", NULL);
    ::SendMessageW(text, EM_SETSEL, 0, -1);
    for (wchar_t k : std::wstring(L"Mine"))
        ::SendMessageW(text, WM_CHAR, k, 1);
    fwtest::Pump();
    Command(IDC_KVO_MAPPINGS, CBN_DROPDOWN);
    Command(IDC_KVO_MAPPINGS, CBN_SELENDOK);
    unchanged("a new name");
    EXPECT_EQ((std::vector<std::string>{"Assign 0 cmd.3 Label 3", "Assign 0 Unassigned Unassigned", "ResetButton 0",
                                        "RestoreDefault 0", "Assign 0 cmd.3 Label 3", "New", "Select Mapping A",
                                        "Rename Mine"}),
              mapping.calls);
}

TEST_F(Editor, ADraggedCommandIsAssignedWhereItIsDropped)
{
    struct Case {
        const char* what;
        DWORD button;
        int target;
        UINT release;
        DWORD keys;   // with the release
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"left drag onto field 2151", MK_LBUTTON, IDC_KVO_FIELD_FIRST, WM_LBUTTONUP, 0, {"Assign 0 cmd.7 Label 7"}},
        {"right drag onto field 2154", MK_RBUTTON, IDC_KVO_FIELD_FIRST + 3, WM_RBUTTONUP, 0, {"Assign 3 cmd.7 Label 7"}},
        {"onto the category list", MK_LBUTTON, IDC_KVO_CATEGORIES, WM_LBUTTONUP, 0, {}},
        {"onto a label", MK_LBUTTON, IDC_KVO_LABEL_FIRST, WM_LBUTTONUP, 0, {}},
        {"the other button cancels", MK_LBUTTON, IDC_KVO_FIELD_FIRST, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, {}},
    };
    ASSERT_NO_FATAL_FAILURE(Open(29));
    ASSERT_TRUE(editor.Choose(IDC_KVO_CATEGORIES, "View"));
    ASSERT_TRUE(editor.Choose(IDC_KVO_COMMANDS, "Label 7"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mapping.calls.clear();
        editor.BeginDrag(c.button);
        ASSERT_TRUE(editor.Dragging());
        ASSERT_NE(nullptr, editor.GetHeldCommand());
        EXPECT_EQ("Label 7", fwtest::Narrow(editor.GetHeldCommand()->m_strName));
        EXPECT_EQ(editor.m_hWnd, ::GetCapture());
        editor.Mouse(WM_MOUSEMOVE, c.button, editor.Centre(IDC_KVO_COMMANDS));
        editor.Mouse(WM_MOUSEMOVE, c.button, editor.Centre(c.target));
        EXPECT_TRUE(editor.Dragging());
        editor.Mouse(c.release, c.keys, editor.Centre(c.target));
        EXPECT_EQ(c.calls, mapping.calls);
        EXPECT_FALSE(editor.Dragging());
        EXPECT_EQ(nullptr, editor.GetHeldCommand());
        EXPECT_NE(editor.m_hWnd, ::GetCapture());
    }
    EXPECT_EQ("Label 7", editor.Text(IDC_KVO_FIELD_FIRST));
    EXPECT_EQ("Label 7", editor.Text(IDC_KVO_FIELD_FIRST + 3));
    EXPECT_TRUE(editor.Enabled(IDC_KVO_SAVE));

    // Losing the mouse to another window ends a drag without a drop.
    mapping.calls.clear();
    editor.BeginDrag(MK_LBUTTON);
    ::SetCapture(editor.Item(IDC_KVO_CATEGORIES));
    EXPECT_FALSE(editor.Dragging());
    ::ReleaseCapture();
    editor.Mouse(WM_LBUTTONUP, 0, editor.Centre(IDC_KVO_FIELD_FIRST + 5));
    EXPECT_TRUE(mapping.calls.empty());
    // closing the editor during a drag ends it
    editor.BeginDrag(MK_LBUTTON);
    Command(IDOK);
    EXPECT_EQ(nullptr, editor.GetHeldCommand());
    EXPECT_EQ((HWND)NULL, editor.m_hWnd);
}

TEST_F(Editor, AHostShortcutFindsItsCommandAndAssignsNothing)
{
    mapping.shortcuts['K'] = {FVIRTKEY | FNOINVERT | FCONTROL, 8};
    ASSERT_NO_FATAL_FAILURE(Open(29));
    HWND field = editor.Item(IDC_KVO_FIELD_FIRST + 2);
    ui.SetKeyState(VK_CONTROL, (SHORT)0x8000);
    // a repeat and the modifier itself are no shortcuts
    ::SendMessageW(field, WM_KEYDOWN, 'K', 0x40000001);
    ::SendMessageW(field, WM_KEYDOWN, VK_CONTROL, 1);
    EXPECT_TRUE(mapping.shortcutsAsked.empty());
    ::SendMessageW(field, WM_KEYDOWN, 'K', 1);
    EXPECT_EQ((std::vector<std::string>{std::to_string('K') + " " + std::to_string(FVIRTKEY | FNOINVERT | FCONTROL)}),
              mapping.shortcutsAsked);
    EXPECT_EQ("View", editor.Selected(IDC_KVO_CATEGORIES));
    EXPECT_EQ("Label 8", editor.Selected(IDC_KVO_COMMANDS));
    EXPECT_EQ("", editor.Text(IDC_KVO_FIELD_FIRST + 2));
    EXPECT_TRUE(mapping.calls.empty());

    // In the lists a key is a shortcut too, and its character does not move the list.
    ui.SetKeyState(VK_CONTROL, 0);
    HWND categories = editor.Item(IDC_KVO_CATEGORIES);
    ::SendMessageW(categories, WM_KEYDOWN, 'E', 1);
    ::SendMessageW(categories, WM_CHAR, 'e', 1);
    EXPECT_EQ("View", editor.Selected(IDC_KVO_CATEGORIES));
    EXPECT_EQ(std::to_string('E') + " " + std::to_string(FVIRTKEY | FNOINVERT), mapping.shortcutsAsked.back());
}

TEST_F(Editor, WithTheGermanResourceLanguageTheGermanTextsShow)
{
    ASSERT_TRUE(SetResourceLanguage(KT("german")));
    ASSERT_NO_FATAL_FAILURE(Open(29));
    EXPECT_EQ("Kvo Tastenbelegungs-Editor", TestEditor::Text(editor.m_hWnd));
    const struct {
        int id;
        const char* text;
    } texts[] = {
        {IDC_KVO_CATEGORIES_TITLE, "Befehlkategorien"}, {IDC_KVO_COMMANDS_TITLE, "Verfügbare Befehle"},
        {IDC_KVO_MAPPING_TITLE, "Tastenabbildung"},     {IDC_KVO_MAPPING_LABEL, "Abbild"},
        {IDC_KVO_ASSIGNMENT_TITLE, "Tastenbelegung"},   {IDC_KVO_SAVE, "Speichern"},
        {IDC_KVO_NEW, "Neu"},                           {IDC_KVO_DELETE, "Löschen"},
        {IDC_KVO_RESET, "Rücksetzen"},                  {IDC_KVO_RESTORE_DEFAULTS, "Standardwerte"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.text, editor.Text(t.id)) << t.id;
    EXPECT_EQ((std::vector<std::string>{"Neu", "Löschen (grayed)", "-", "Zurücksetzen (grayed)",
                                        "Standardwerte (grayed)", "-", "Speichern (grayed)"}),
              MenuTexts(ContextMenu(editor.m_hWnd)));
    const std::vector<uirecord::MenuItem> assign = ContextMenu(editor.Item(IDC_KVO_COMMANDS));
    ASSERT_EQ(1u, assign.size());
    EXPECT_EQ("Zuordnen zu", MenuText(assign[0]));
    ASSERT_EQ(15u, assign[0].submenu.size());
    EXPECT_EQ("Taste Esc", MenuText(assign[0].submenu[10]));
    ContextMenu(editor.Item(IDC_KVO_FIELD_FIRST), IDM_KVO_UNASSIGN);
    EXPECT_EQ("Keine Zuordnung", editor.Text(IDC_KVO_FIELD_FIRST));
    Command(IDC_KVO_DELETE);
    ASSERT_EQ(1u, ui.MessageBoxes().size());
    EXPECT_EQ("Standard Konfiguration kann nicht gelöscht werden", TestEditor::Utf8(ui.MessageBoxes()[0].text));
}

TEST_F(Editor, ClosingDestroysTheWindowAndTheEditorOpensAgain)
{
    ASSERT_NO_FATAL_FAILURE(Open(29));
    EXPECT_FALSE(editor.Create(owner.hwnd, &mapping));   // one window at a time
    HWND first = editor.m_hWnd;
    Command(IDCANCEL);
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_EQ((HWND)NULL, editor.m_hWnd);
    EXPECT_EQ(0, editor.Fields());
    EXPECT_FALSE(editor.RefreshMappings());
    // nothing was saved on closing
    EXPECT_TRUE(mapping.calls.empty());
    ASSERT_NO_FATAL_FAILURE(Open(18));
    EXPECT_EQ(4, editor.Fields());
    EXPECT_EQ("Label 1", editor.Selected(IDC_KVO_COMMANDS));
    Command(IDOK);
    EXPECT_EQ((HWND)NULL, editor.m_hWnd);
    // destroying the object destroys its window
    {
        TestEditor other;
        other.UseDeviceInfo(&device);
        ASSERT_TRUE(other.Create(owner.hwnd, &mapping));
        first = other.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(first));
}

}  // namespace

namespace {

// The mouse itself, through the system's input: the command list's drag source starts
// the drag, the dialog's loop ends it.
class EditorWithTheMouse : public Editor {
protected:
    void SetUp() override
    {
        Editor::SetUp();
        ASSERT_NO_FATAL_FAILURE(Open(29));
        ::SetWindowPos(editor.m_hWnd, HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE);
        ::SetForegroundWindow(editor.m_hWnd);
        ASSERT_TRUE(editor.Choose(IDC_KVO_COMMANDS, "Label 3"));
    }
    // The middle of an item of the command list, or of a control, on the screen.
    POINT ItemPoint(int item)
    {
        RECT r;
        ::SendMessageW(editor.Item(IDC_KVO_COMMANDS), LB_GETITEMRECT, item, (LPARAM)&r);
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(editor.Item(IDC_KVO_COMMANDS), &p);
        return p;
    }
    POINT ControlPoint(int id)
    {
        const LPARAM centre = editor.Centre(id);
        POINT p = {(short)LOWORD(centre), (short)HIWORD(centre)};
        ::ClientToScreen(editor.m_hWnd, &p);
        return p;
    }
    static INPUT Mouse(DWORD flags, POINT at = POINT{-1, -1})
    {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = flags;
        if (at.x >= 0) {
            in.mi.dwFlags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
            in.mi.dx = (LONG)((at.x * 65536 + ::GetSystemMetrics(SM_CXSCREEN) - 1) / ::GetSystemMetrics(SM_CXSCREEN));
            in.mi.dy = (LONG)((at.y * 65536 + ::GetSystemMetrics(SM_CYSCREEN) - 1) / ::GetSystemMetrics(SM_CYSCREEN));
        }
        return in;
    }
    // Presses the button over `from`, then (from another thread, while the drag source
    // waits for the mouse) moves to `to` and releases it there.
    bool Drag(DWORD down, DWORD up, POINT from, POINT to)
    {
        if (::WindowFromPoint(from) != editor.Item(IDC_KVO_COMMANDS))
            return false;
        INPUT press[] = {Mouse(0, from), Mouse(down)};
        if (::SendInput(2, press, sizeof(INPUT)) != 2)
            return false;
        std::thread hand([=] {
            ::Sleep(100);
            INPUT move[] = {Mouse(0, to)};
            ::SendInput(1, move, sizeof(INPUT));
            ::Sleep(100);
            INPUT release[] = {Mouse(up, to)};
            ::SendInput(1, release, sizeof(INPUT));
        });
        fwtest::PumpFor(500);
        hand.join();
        fwtest::PumpFor(100);
        return true;
    }
};

TEST_F(EditorWithTheMouse, ACommandDraggedOntoAFieldIsAssignedToItsButton)
{
    // left: from item "Label 4" onto the field of button 0
    if (!Drag(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, ItemPoint(3), ControlPoint(IDC_KVO_FIELD_FIRST)))
        GTEST_SKIP() << "no mouse input into this window here";
    ASSERT_EQ((std::vector<std::string>{"Assign 0 cmd.4 Label 4"}), mapping.calls);
    EXPECT_EQ("Label 4", editor.Text(IDC_KVO_FIELD_FIRST));
    // right: the item under the press becomes the selection and is dragged
    ASSERT_TRUE(Drag(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, ItemPoint(1), ControlPoint(IDC_KVO_FIELD_FIRST + 4)));
    ASSERT_EQ(2u, mapping.calls.size());
    EXPECT_EQ("Assign 4 cmd.2 Label 2", mapping.calls[1]);
    EXPECT_EQ("Label 2", editor.Selected(IDC_KVO_COMMANDS));
    // released over the category list: nothing
    ASSERT_TRUE(Drag(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, ItemPoint(0), ControlPoint(IDC_KVO_CATEGORIES)));
    EXPECT_EQ(2u, mapping.calls.size());
    EXPECT_EQ(nullptr, editor.GetHeldCommand());
    EXPECT_FALSE(editor.Dragging());
    EXPECT_TRUE(ui.PopupMenus().empty());
}

TEST_F(EditorWithTheMouse, AClickSelectsAndARightClickOpensAssignTo)
{
    const POINT item = ItemPoint(4);
    if (!Drag(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, item, item))
        GTEST_SKIP() << "no mouse input into this window here";
    EXPECT_EQ("Label 5", editor.Selected(IDC_KVO_COMMANDS));
    EXPECT_TRUE(ui.PopupMenus().empty());
    ui.AnswerPopupMenu(IDM_KVO_ASSIGN_TO_FIRST + 2);
    ASSERT_TRUE(Drag(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, ItemPoint(2), ItemPoint(2)));
    ASSERT_EQ(1u, ui.PopupMenus().size());
    EXPECT_EQ("Assign to", MenuText(ui.PopupMenus()[0].items.at(0)));
    EXPECT_EQ((std::vector<std::string>{"Assign 2 cmd.3 Label 3"}), mapping.calls);
    EXPECT_FALSE(editor.Dragging());
}

}  // namespace
