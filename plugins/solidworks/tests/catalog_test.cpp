// The command catalog built from a frame of this thread (menu bar and toolbars), the
// driver's functions, record matching, assignments by the driver, and what presses and
// releases do (keys through the recording seams, commands posted to the frame).
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <map>
#include <memory>
#include "commands.h"
#include "fakesw.h"
#include "swapp.h"
#include "treetext.h"
#include "tvtest.h"
#include "uirecorder.h"

// The module's add-in object lives in the DLL's entry; these tests make their own.
namespace vlnsw {
// Each test makes a frame that is not shown, with a real menu bar and common-control toolbars, and
// lets CCommands::Rebuild read it back as groups of named commands. The Catalog fixture owns the
// windows; Actions builds on it by adding one driver function, filling records of table 1 by text,
// id or code, and calling Resolve to match them with the groups. Presses are then judged by the
// WM_COMMAND messages waiting in this thread's queue and by the inputs the recorder kept. Rebuild
// sees only windows that already exist, so it has to follow their creation and run again after a
// toolbar is added.
CSwtestApp* TheApp() { return nullptr; }
}  // namespace vlnsw

namespace {

using vlnsw::CCommands;
using vlnsw::CToolsList;

// A toolbar that supplies its own tooltip texts. It answers in the two ways the request allows:
// 700 is written through lpszText, which must already point at a writable buffer, and 701 into the
// szText array inside the structure. A catalog that read only one of the two would lose a name.
LRESULT CALLBACK AnswerTips(HWND window, UINT message, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == TTN_GETDISPINFOW) {
        NMTTDISPINFOW* info = reinterpret_cast<NMTTDISPINFOW*>(lp);
        if (info->hdr.idFrom == 700) lstrcpyW(info->lpszText, L"Rebuild");
        if (info->hdr.idFrom == 701) lstrcpyW(info->szText, L"Inline");
        return 0;
    }
    // Everything else must go on to the toolbar's own procedure, or the control would stop
    // answering the TB_ messages it is filled and read with.
    return DefSubclassProc(window, message, wp, lp);
}

class Catalog : public ::testing::Test {
protected:
    void SetUp() override {
        // The toolbar, tooltip and tree classes have to be registered before CreateWindowExW can
        // make windows of them.
        INITCOMMONCONTROLSEX init = {sizeof init, ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&init);
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        // The catalog's name for this item is "File\Open Ctrl+O": the pop-up's text comes first,
        // the ampersand is dropped and the tab before the shortcut becomes a space.
        AppendMenuW(file, MF_STRING, 101, L"&Open\tCtrl+O");
        // A separator has no command; the expected Menu group has three names, so it must be
        // skipped.
        AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
        HMENU recent = CreatePopupMenu();
        AppendMenuW(recent, MF_STRING, 102, L"First");
        AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), L"Re&cent");
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
        // A command directly on the bar, without a pop-up, so its name has no path: just "Help".
        AppendMenuW(bar, MF_STRING, 103, L"&Help");
        // The window takes the menu over and destroys it, pop-ups included, when it is destroyed
        // itself.
        frame_ = CreateWindowExW(0, L"STATIC", L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, bar, nullptr, nullptr);
        ASSERT_TRUE(frame_);
        // A toolbar with a tooltip control of its own: tool i + 1 for button i.
        standard_ = Toolbar(L"Standard", {500, 38281, 501, 38295}, true);
        // TB_ENABLEBUTTON takes the command id, not the index. 501 stays listed in the catalog,
        // but a press on it must post nothing.
        SendMessageW(standard_, TB_ENABLEBUTTON, 501, FALSE);
        // One answering the tooltip request itself.
        HWND view = Toolbar(L"View", {700, 701}, false);
        SetWindowSubclass(view, AnswerTips, 1, 0);
        Toolbar(L"", {800}, true);  // untitled
    }
    // Destroying the frame takes its child toolbars and the tooltip windows it owns along.
    void TearDown() override { DestroyWindow(frame_); }

    // Makes a toolbar under the frame with one enabled button per id. With tips, the tooltip tools
    // are numbered by position from 1 and not by command id: on "Standard" button 501 is the
    // third, so its text "Standard 501" belongs to tool 3. A reader that asked for tool 501 would
    // find nothing.
    HWND Toolbar(const wchar_t* title, std::initializer_list<int> ids, bool tips) {
        HWND bar = CreateWindowExW(0, TOOLBARCLASSNAMEW, title, WS_CHILD | CCS_NOPARENTALIGN, 0, 0, 300, 30, frame_,
                                   nullptr, nullptr, nullptr);
        // The toolbar has to know the size of TBBUTTON before the first button is added.
        SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        HWND tooltip = nullptr;
        if (tips) {
            tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, 0, 0, 0, 0, frame_, nullptr, nullptr, nullptr);
            // Ties the control to the toolbar, through which a reader can get from the toolbar to
            // its texts.
            SendMessageW(bar, TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(tooltip), 0);
        }
        int index = 0;
        for (int id : ids) {
            TBBUTTON button = {};
            button.iBitmap = I_IMAGENONE;
            button.idCommand = id;
            button.fsState = TBSTATE_ENABLED;
            SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
            if (tooltip) {
                std::wstring text = std::wstring(title) + L" " + std::to_wstring(id);
                TTTOOLINFOW info = {};
                info.cbSize = sizeof info;
                info.hwnd = bar;
                info.uId = static_cast<UINT_PTR>(++index);
                info.lpszText = const_cast<wchar_t*>(text.c_str());
                // The tooltip control copies the text here, so the local string may end with this
                // pass of the loop.
                SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
            }
        }
        return bar;
    }

    // Null when no group has exactly this name. The pointer leads into the catalog's own list, so
    // look the group up again after each Rebuild.
    const CToolsList* Group(const CCommands& commands, const std::wstring& name) {
        for (const CToolsList& group : commands.Groups())
            if (group.name == name) return &group;
        return nullptr;
    }
    // A missing group gives an empty list, so a comparison fails with a readable message instead
    // of a crash.
    std::vector<std::wstring> Names(const CToolsList* group) {
        std::vector<std::wstring> names;
        if (group)
            for (const auto& command : group->commands) names.push_back(command.name);
        return names;
    }

    tvt::RegistrySandbox sandbox_;
    HWND frame_ = nullptr;
    HWND standard_ = nullptr;
};

TEST_F(Catalog, GroupsFromTheMenuBarToolbarsKeysAndTools) {
    CCommands commands(nullptr);
    commands.Rebuild();
    // The list runs against the order of the walk: Help stands last on the bar and comes first
    // here, and Open, the first item, comes last.
    EXPECT_EQ((std::vector<std::wstring>{L"Help", L"File\\Recent\\First", L"File\\Open Ctrl+O"}),
              Names(Group(commands, L"Menu")));
    EXPECT_EQ(vlnsw::kKindMenu, Group(commands, L"Menu")->kind);
    ASSERT_TRUE(Group(commands, L"Keyboard"));
    EXPECT_EQ(24u, Group(commands, L"Keyboard")->commands.size());
    EXPECT_EQ(L"Alt Right", Group(commands, L"Keyboard")->commands.front().name);
    // Four buttons were added but two are expected: 38281 and 38295 must be left out, while the
    // disabled 501 stays in.
    EXPECT_EQ((std::vector<std::wstring>{L"Standard 501", L"Standard 500"}), Names(Group(commands, L"Standard")));
    // For a toolbar's group the kind is the window handle itself; menu and tools have constants
    // instead.
    EXPECT_EQ(reinterpret_cast<intptr_t>(standard_), Group(commands, L"Standard")->kind);
    EXPECT_EQ((std::vector<std::wstring>{L"Inline", L"Rebuild"}), Names(Group(commands, L"View")));
    // The untitled toolbar has button 800, yet it must not give a group without a name.
    EXPECT_FALSE(Group(commands, L""));
    ASSERT_TRUE(Group(commands, L"Steerline"));
    EXPECT_EQ(vlnsw::kKindTool, Group(commands, L"Steerline")->kind);
    EXPECT_EQ(8u, Group(commands, L"Steerline")->commands.size());
    EXPECT_FALSE(Group(commands, vlnsw::kDriverGroup));

    // The add-in's own toolbar shown by the host: its buttons stand for the tools.
    HWND own = Toolbar(L"Steerline", {9000}, true);
    commands.Rebuild();
    // Counts the groups of this name because Group would return the first and hide a second. The
    // toolbar's group must replace the built-in one, which shows in its kind: the window handle
    // instead of kKindTool.
    int steerline = 0;
    for (const CToolsList& group : commands.Groups()) steerline += group.name == L"Steerline";
    EXPECT_EQ(1, steerline);
    EXPECT_EQ(reinterpret_cast<intptr_t>(own), Group(commands, L"Steerline")->kind);
}

TEST_F(Catalog, DriverFunctionsRebuildOnceAfterTheLast) {
    CCommands commands(nullptr);
    commands.SetFunctionCount(3);
    EXPECT_EQ(0, commands.AddDriverFunction(L"Fit", 1, 78));
    // A second count starts over.
    commands.SetFunctionCount(3);
    // Had the second SetFunctionCount not reset the count, this would be the second function and
    // "Top" the third, and "Top" would already return 1. The list below would also hold "Fit"
    // twice if the first one had been kept.
    EXPECT_EQ(0, commands.AddDriverFunction(L"Fit", 1, 78));
    EXPECT_EQ(0, commands.AddDriverFunction(L"Top", 2, 62));
    EXPECT_FALSE(Group(commands, vlnsw::kDriverGroup));
    EXPECT_EQ(1, commands.AddDriverFunction(L"Front", 3, 60));
    EXPECT_EQ((std::vector<std::wstring>{L"Front", L"Top", L"Fit"}), Names(Group(commands, vlnsw::kDriverGroup)));
    // Looks up the driver code by function number: 2 was added with code 62. An unknown number
    // gives 0.
    EXPECT_EQ(62u, commands.DriverCodeOf(2));
    EXPECT_EQ(0u, commands.DriverCodeOf(9));
}

TEST_F(Catalog, TreeShowsGroupsAndCommandsSorted) {
    CCommands commands(nullptr);
    commands.Rebuild();
    HWND tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD, 0, 0, 100, 100, frame_, nullptr, nullptr, nullptr);
    // Groups come out in alphabetical order, unlike the commands in Names. There is no driver
    // group, since no function was added.
    EXPECT_EQ(1, commands.FillTree(tree));
    EXPECT_EQ((std::vector<std::wstring>{L"Keyboard", L"Menu", L"Standard", L"Steerline", L"View"}),
              swtest::TreeTexts(tree, TVI_ROOT));
}

class Actions : public Catalog {
protected:
    void SetUp() override {
        Catalog::SetUp();
        app_.reset(new vlnsw::CSwtestApp(nullptr, GetModuleHandleW(nullptr)));
        // The catalog keeps working with the app object it is given, so the app is made first and,
        // in TearDown, released last.
        commands_.reset(new CCommands(app_.get()));
        commands_->Rebuild();
        // With a count of one the next function is also the last, so "Fit" is in the groups before
        // Resolve looks for code 78.
        commands_->SetFunctionCount(1);
        commands_->AddDriverFunction(L"Fit", 4, 78);
        vlnsw::ButtonRecord* part = commands_->Table(1);
        // A record's text is the group's name, a line feed and the command's name. The index is
        // the button number itself.
        part[1].text = L"Keyboard\nEnter";
        part[2].text = L"Menu\nFile\\Open Ctrl+O";
        part[3].id = 500;  // a toolbar button by command id
        part[4].id = 501;  // disabled
        part[5].code = 78;
        // Has to come after both the groups and the records are filled: it gives the records their
        // kind, and the one with only id 500 its text.
        commands_->Resolve(false);
    }
    void TearDown() override {
        commands_.reset();
        app_.reset();
        Catalog::TearDown();
    }
    // Takes the commands out of the queue without dispatching them, so each call returns just what
    // was posted since the last one.
    std::vector<WPARAM> Posted() {
        std::vector<WPARAM> commands;
        MSG msg;
        while (PeekMessageW(&msg, frame_, WM_COMMAND, WM_COMMAND, PM_REMOVE)) commands.push_back(msg.wParam);
        return commands;
    }
    uirecord::UiRecorder ui_;
    std::unique_ptr<vlnsw::CSwtestApp> app_;
    std::unique_ptr<CCommands> commands_;
};

TEST_F(Actions, PressAndReleaseByKind) {
    EXPECT_EQ(vlnsw::kKindKey, commands_->Table(1)[1].kind);
    EXPECT_EQ(1, commands_->ExecuteButton(1, 1));
    EXPECT_EQ(1, commands_->ReleaseButton(1, 1));
    // One input for the press and one for the release. 13 is the virtual key of Enter; flags of 0
    // mean key down.
    ASSERT_EQ(2u, ui_.Inputs().size());
    EXPECT_EQ(13, ui_.Inputs()[0].inputs.at(0).ki.wVk);
    EXPECT_EQ(0u, ui_.Inputs()[0].inputs.at(0).ki.dwFlags);
    EXPECT_EQ(static_cast<DWORD>(KEYEVENTF_KEYUP), ui_.Inputs()[1].inputs.at(0).ki.dwFlags);

    EXPECT_EQ(1, commands_->ExecuteButton(1, 2));
    EXPECT_EQ(1, commands_->ReleaseButton(1, 2));
    // A single 101: the release returns 1 as well but posts nothing.
    EXPECT_EQ(std::vector<WPARAM>{101}, Posted());

    EXPECT_EQ(L"Standard\nStandard 500", commands_->Table(1)[3].text);
    EXPECT_EQ(1, commands_->ExecuteButton(1, 3));
    EXPECT_EQ(std::vector<WPARAM>{500}, Posted());
    // The result is 1 although nothing is posted, so it does not tell whether a command went out.
    EXPECT_EQ(1, commands_->ExecuteButton(1, 4));  // disabled on its toolbar
    EXPECT_TRUE(Posted().empty());

    EXPECT_EQ(vlnsw::kKindDriver, commands_->Table(1)[5].kind);
    EXPECT_EQ(1, commands_->ExecuteButton(1, 5));
    EXPECT_EQ(1, commands_->ReleaseButton(1, 5));
    EXPECT_EQ(0, commands_->ExecuteButton(1, 6));  // empty
    EXPECT_EQ(0, commands_->ExecuteButton(1, 22));
    EXPECT_TRUE(Posted().empty());
    // Still the two inputs of the Enter key: the menu, toolbar and driver records send no keys.
    EXPECT_EQ(2u, ui_.Inputs().size());

    EXPECT_EQ(1, commands_->ExecuteButton(2, 31));  // no record needed
    EXPECT_EQ(std::vector<WPARAM>{34100}, Posted());

    // A disabled frame is refused with 0, even for button 31, whereas the disabled toolbar button
    // above returned 1.
    EnableWindow(frame_, FALSE);
    EXPECT_EQ(0, commands_->ExecuteButton(1, 2));
    EXPECT_EQ(0, commands_->ExecuteButton(1, 31));
    EXPECT_TRUE(Posted().empty());
}

TEST_F(Actions, DriverAssignments) {
    EXPECT_EQ(0, commands_->SetDriverAssignment(1, 5, 4));
    EXPECT_EQ(L"Tarnvik Functions\nFit", commands_->Table(1)[5].text);
    // Function 0 clears the record. Its text is then the bare line feed, with both group and name
    // empty, and not an empty string.
    EXPECT_EQ(0, commands_->SetDriverAssignment(1, 5, 0));
    EXPECT_EQ(L"\n", commands_->Table(1)[5].text);
    EXPECT_EQ(0u, commands_->Table(1)[5].code);
    EXPECT_EQ(0u, commands_->GetButtonAssignment(1, 5).function);
    EXPECT_EQ(L"", commands_->GetButtonAssignment(1, 5).name);

    const vlnsw::ButtonRecord before = commands_->Table(1)[18];
    // Button 18 keeps its record. The result is 0 here and also for button 5, which was changed,
    // so only the record shows what happened.
    EXPECT_EQ(0, commands_->SetDriverAssignment(1, 18, 4));
    EXPECT_EQ(before.text, commands_->Table(1)[18].text);
    EXPECT_EQ(before.kind, commands_->Table(1)[18].kind);
    EXPECT_EQ(1, commands_->SetDriverAssignment(1, 21, 0));
    EXPECT_EQ(0, commands_->SetDriverAssignment(1, 22, 4));

    // A record of a function that no longer exists.
    commands_->Table(1)[7].text = L"Tarnvik Functions\nGone";
    // The missing function's name is kept and shown in brackets, so the user can still see what
    // was assigned.
    EXPECT_EQ(L"<Unavailable: Gone>", commands_->GetButtonAssignment(1, 7).name);
    commands_->Table(1)[8].text = L"Menu\nFile\\Recent\\First";
    // Of the path "File\Recent\First" only the last part is the name; the group is what stands
    // before the line feed.
    EXPECT_EQ(L"First", commands_->GetButtonAssignment(1, 8).name);
    EXPECT_EQ(L"Menu", commands_->GetButtonAssignment(1, 8).group);
}

}  // namespace

namespace {

// The catalog over the fake SolidWorks's frame: its menu bar and its toolbars.
TEST(CatalogOfTheFakeHost, MenusAndToolbarsAsTheRulesName) {
    fakesw::FakeSolidWorks host;
    CCommands commands(nullptr);
    commands.Rebuild();
    std::map<std::wstring, std::vector<std::wstring>> groups;
    for (const CToolsList& group : commands.Groups())
        for (const auto& command : group.commands) groups[group.name].push_back(command.name);
    const std::vector<std::wstring>& menu = groups[L"Menu"];
    for (const wchar_t* name : {L"File\\Open... Ctrl+O", L"File\\More\\First Alt+1", L"Help\\More\\Second"})
        EXPECT_EQ(1, std::count(menu.begin(), menu.end(), name)) << std::string(name, name + wcslen(name));
    EXPECT_EQ(21u, menu.size());   // three commands under each of the seven pop-ups
    EXPECT_EQ((std::vector<std::wstring>{L"Rotate View", L"Zoom to Area", L"Zoom to Fit"}), groups[L"Standard"]);
    EXPECT_EQ((std::vector<std::wstring>{L"Top", L"Front"}), groups[L"View"]);
    EXPECT_EQ(std::vector<std::wstring>{L"Filter Faces"}, groups[L"Selection Filter"]);
    // Asks with count because operator[] would itself add the empty name.
    EXPECT_EQ(0u, groups.count(L""));
    EXPECT_EQ(8u, groups[L"Steerline"].size());   // the add-in's tools: no toolbar of its own yet
}

}  // namespace
