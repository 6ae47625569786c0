// The Properties command's sheet as the host runs it (command 12), driven page by page
// from inside its modal loop: what the pages show, what OK stores and Cancel keeps, the
// collision controls, the hidden reverse option, context help through the seams and the
// About page's logo.
#include <windows.h>
#include <commctrl.h>
#include <functional>
#include "addinfixture.h"
#include "dialogscript.h"
#include "options.h"
#include "propsheet.h"
#include "resource.h"

namespace {

// Path below HKEY_CLASSES_ROOT of the key that SetUp creates and DisplayName reads. The display
// name is its value "409".
const wchar_t kClassKey[] = L"CLSID\\{F7303B90-FC2A-11D2-9258-00C04F79BE98}";
// These are the zero-based tab positions that PropSheet_SetCurSel takes, so they must follow the
// order in which the sheet adds its pages.
enum PageIndex { kOptionsPage = 0, kAdvancedPage = 1, kAboutPage = 2 };

// Ties a check box to the registry value and the COptions member behind it. The pointer to member
// lets one loop read the same option from two objects, such as the copy taken before the sheet and
// the live options after it.
struct OptionCheck {
    int page, control;
    const wchar_t* name;
    int32_t COptions::*field;
};
// The check boxes of the Options and Advanced pages with the options they edit.
const OptionCheck kChecks[] = {
    {kOptionsPage, 1059, L"KeepInView", &COptions::KeepInView},
    {kOptionsPage, 1053, L"AutoRot", &COptions::AutoRot},
    {kOptionsPage, 1052, L"PartMoving", &COptions::PartMoving},
    {kOptionsPage, 1054, L"Change", &COptions::Change},
    {kOptionsPage, 1058, L"MoveDrawingViewsOnSelect", &COptions::MoveDrawingViewsOnSelect},
    {kOptionsPage, 1043, L"ScaleConstant", &COptions::ScaleConstant},
    {kOptionsPage, 1050, L"DraftRefresh", &COptions::DraftRefresh},
    {kOptionsPage, 1055, L"OptionReverse", &COptions::OptionReverse},
    {kOptionsPage, 1056, L"Beep", &COptions::Beep},
    {kOptionsPage, 1057, L"Banner", &COptions::Banner},
    {kOptionsPage, 1051, L"ZoomToCursor", &COptions::ZoomToCursor},
    {kOptionsPage, 1060, L"ScrollTreeViews", &COptions::ScrollTreeViews},
    {kAdvancedPage, 1044, L"CheckCollision", &COptions::CheckCollision},
    {kAdvancedPage, 1045, L"StopOnCollision", &COptions::StopOnCollision},
    {kAdvancedPage, 1046, L"MoreAccurate", &COptions::MoreAccurate},
    {kAdvancedPage, 1047, L"MenuOnTop", &COptions::MenuOnTop},
};

// The page of that index, shown.
HWND ShowPage(HWND sheet, int index) {
    // With a null page handle the page is chosen by its index. A property sheet makes a page's
    // window when the page is first selected, so selecting must come before asking for the handle.
    // Both macros send their message, so the page exists by the time its handle is read.
    PropSheet_SetCurSel(sheet, nullptr, index);
    return PropSheet_GetCurrentPageHwnd(sheet);
}
// BM_CLICK is sent, not posted, so the page has handled the click when this returns and the next
// line of a script can read the result.
void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

// The buffer starts zeroed, so a null window gives an empty string. Text beyond 1099 characters is
// cut.
std::wstring Text(HWND window) {
    wchar_t text[1100] = {};
    GetWindowTextW(window, text, 1100);
    return text;
}

// Finds controls by their text where the tests use no identifier, such as group boxes. It looks at
// direct children only and compares the whole text, so "Assembly" does not find "Part / Assembly".
// The first match wins, and null means there is none.
HWND FindChild(HWND parent, const wchar_t* text) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (Text(child) == text) return child;
    return nullptr;
}

// WM_HELP as the system sends it to a control for the "?" button or F1; it passes it on
// to the page and the page to the sheet.
void AskHelp(HWND control) {
    // The context is read from the control itself, so a control without a help context asks with
    // 0. The mouse position stays zero.
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = GetDlgCtrlID(control);
    info.hItemHandle = control;
    info.dwContextId = GetWindowContextHelpId(control);
    SendMessageW(control, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// Show blocks until the sheet is closed, so the tests let their script write what it sees into
// local variables and check those afterwards. The scripts may capture by reference because the
// locals outlive the call.
class Properties : public AddInFixture {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // connected add-in.
        ASSERT_EQ(S_OK, Connect());
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, kClassKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        // The name starts without a leading line break. OK with menu on top ticked turns it into
        // "\nSteerline", which is how the tests see that the option was applied.
        const wchar_t name[] = L"Steerline";
        RegSetValueExW(key, L"409", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof name - sizeof(wchar_t));
        RegCloseKey(key);
    }
    // The sheet through the host's command 12, with the script run on it.
    void Show(std::function<void(HWND)> script) {
        // The script must be in place before the command is fired: OnCommand returns only after
        // the sheet has closed. For the same reason each script has to end with a click on OK or
        // Cancel, or the test would hang in the modal loop.
        DialogScript run(L"Properties", std::move(script));
        EXPECT_EQ(S_OK, host.FireAddIn([](ISeHostAddInEvents* s) { return s->OnCommand(12); }));
        EXPECT_TRUE(run.ran) << "the sheet never showed";
    }
    // Returns a reference, so assigning through it changes the add-in's live options, while "const
    // COptions before = Options()" takes a copy that later changes do not reach.
    COptions& Options() { return App().options; }
    // Every option set in memory and in the registry from the bits of the pattern.
    void StoreOptions(unsigned pattern) {
        // Bit i of the pattern goes to kChecks[i]; the index comes from the element's address, so
        // c must stay a reference. 0x5A5A has bits 1, 3, 4, 6, 9, 11, 12 and 14 set, which turns
        // on AutoRot (1) and CheckCollision (12) and leaves OptionReverse (7) and MenuOnTop (15)
        // off. Reordering the table changes what each test's pattern means.
        for (const OptionCheck& c : kChecks) Options().*c.field = (pattern >> (&c - kChecks)) & 1;
        ASSERT_TRUE(Options().Save());
    }
    DWORD Stored(const wchar_t* name) {
        // The options are stored as 0 or 1, so a 99 that survives the read shows that the value is
        // missing instead of passing for an unticked box.
        DWORD value = 99, size = sizeof value;
        RegGetValueW(HKEY_CURRENT_USER, COptions::kOptionsKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
        return value;
    }
    std::wstring DisplayName() {
        std::wstring text;
        tvt::RegReadString(HKEY_CLASSES_ROOT, kClassKey, L"409", &text);
        return text;
    }
};

TEST_F(Properties, ThreeTabsTheQuestionMarkButtonAndNeitherApplyNorHelp) {
    // Made before the sheet opens, so that there is a main window to own it.
    const HWND main = host.CreateMainWindow(nullptr);
    std::vector<std::wstring> tabs;
    HWND owner = nullptr;
    LONG_PTR exStyle = 0;
    // Both start as true, so the checks for false below can pass only if the script really ran and
    // looked.
    bool apply = true, help = true;
    Show([&](HWND sheet) {
        // A sheet is a top-level window, so its link to the host is the owner.
        owner = GetWindow(sheet, GW_OWNER);
        exStyle = GetWindowLongPtrW(sheet, GWL_EXSTYLE);
        HWND tab = PropSheet_GetTabControl(sheet);
        for (int i = 0; i < TabCtrl_GetItemCount(tab); ++i) {
            wchar_t text[64] = {};
            TCITEMW item = {};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 64;
            TabCtrl_GetItem(tab, i, &item);
            tabs.push_back(text);
        }
        // IsWindowVisible answers FALSE both for a hidden button and for the null handle of one
        // that does not exist, so either way of leaving a button out passes.
        apply = IsWindowVisible(GetDlgItem(sheet, 0x3021)) != FALSE;
        help = IsWindowVisible(GetDlgItem(sheet, IDHELP)) != FALSE;
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ((std::vector<std::wstring>{L"Options", L"Advanced", L"About..."}), tabs);
    EXPECT_EQ(main, owner) << "the host's main window owns the sheet";
    EXPECT_TRUE(exStyle & WS_EX_CONTEXTHELP);
    EXPECT_FALSE(apply);
    EXPECT_FALSE(help);
}

TEST_F(Properties, PagesShowTheOptionsAndOKStoresWhatWasChanged) {
    // Bit 12 is set, so collision detection starts ticked and its two refinements can be clicked.
    StoreOptions(0x5A5A);
    const COptions before = Options();
    // Box 1053 is disabled while the active document is unavailable, and this test has to click
    // it.
    App().ActiveDocumentUnavailable = 0;
    std::vector<bool> shown;
    Show([&](HWND sheet) {
        // Pushed in table order, so shown[i] belongs to kChecks[i] in the checks below.
        for (const OptionCheck& c : kChecks) shown.push_back(Checked(ShowPage(sheet, c.page), c.control));
        HWND options = ShowPage(sheet, kOptionsPage);
        for (const OptionCheck& c : kChecks)
            if (c.page == kOptionsPage && c.control != 1055) Click(options, c.control);
        // Collision detection (ticked) last, so that the two below it can be clicked.
        HWND advanced = ShowPage(sheet, kAdvancedPage);
        // 1044 starts ticked, so clicking it unticks it and disables 1045 and 1046. Clicked any
        // earlier, it would keep those two from changing.
        for (int id : {1047, 1045, 1046, 1044}) Click(advanced, id);
        Click(sheet, IDOK);
    });
    ASSERT_EQ(16u, shown.size());
    for (const OptionCheck& c : kChecks) {
        EXPECT_EQ(before.*c.field != 0, shown[&c - kChecks]) << "shown " << c.control;
        // Each clicked box must end up inverted. 1055 was not clicked, so its option has to come
        // through unchanged.
        const int32_t expected = c.control == 1055 ? before.*c.field : !(before.*c.field);
        EXPECT_EQ(expected, Options().*c.field) << "in memory " << c.control;
        EXPECT_EQ(static_cast<DWORD>(expected), Stored(c.name)) << "stored " << c.control;
    }
    // Bit 15 of 0x5A5A is 0, so the click on 1047 turned MenuOnTop on, and the leading line break
    // is the result.
    EXPECT_EQ(L"\nSteerline", DisplayName()) << "menu on top applied";
}

TEST_F(Properties, CancelAfterChangesKeepsEveryOptionInMemoryAndStored) {
    StoreOptions(0x0F0F);
    const COptions before = Options();
    Show([&](HWND sheet) {
        // The table lists 1044 before 1045 and 1046. Bit 12 of 0x0F0F is 0, so the click on 1044
        // ticks collision detection and enables the two before their own clicks come.
        for (const OptionCheck& c : kChecks) Click(ShowPage(sheet, c.page), c.control);
        Click(sheet, IDCANCEL);
    });
    for (const OptionCheck& c : kChecks) {
        EXPECT_EQ(before.*c.field, Options().*c.field) << c.control;
        EXPECT_EQ(static_cast<DWORD>(before.*c.field), Stored(c.name)) << c.control;
    }
    // 1047 was ticked too (bit 15 is 0), yet after Cancel the name must not have gained the line
    // break.
    EXPECT_EQ(L"Steerline", DisplayName());
}

TEST_F(Properties, TheCancelButtonClosesTheSheetTheHostOpened) {
    StoreOptions(0x1234);
    const COptions before = Options();
    // A watcher takes the place of a script here. It has to exist before the command, because the
    // call below comes back only once the sheet is closed.
    tvt::DialogWatcher cancel(GetCurrentProcessId(), L"Cancel");
    EXPECT_EQ(S_OK, host.FireAddIn([](ISeHostAddInEvents* s) { return s->OnCommand(12); }));
    const std::vector<tvt::DialogInfo> seen = cancel.Seen();
    // Fatal, because the next line reads the first element.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(L"Properties", seen[0].title);
    for (const OptionCheck& c : kChecks) EXPECT_EQ(before.*c.field, Options().*c.field) << c.control;
}

TEST_F(Properties, APageNeverShownKeepsTheValuesGivenToIt) {
    StoreOptions(0);
    // In memory only: what the sheet is given, not what is stored.
    Options().CheckCollision = 1;
    // With the registry at 0 and memory at 1, the stored values checked below can only be 1 if OK
    // wrote them.
    Options().StopOnCollision = 1;
    Show([&](HWND sheet) {
        // Only the Options page is shown, so the Advanced page never gets a window and there are
        // no boxes to read on OK. Taking the missing boxes as unticked would clear both collision
        // options.
        Click(ShowPage(sheet, kOptionsPage), 1056);
        Click(sheet, IDOK);
    });
    EXPECT_EQ(1, Options().Beep);
    EXPECT_EQ(1, Options().CheckCollision);
    EXPECT_EQ(1, Options().StopOnCollision);
    // OK saves the options of the page that was never shown along with the changed Beep.
    EXPECT_EQ(1u, Stored(L"CheckCollision"));
    EXPECT_EQ(1u, Stored(L"StopOnCollision"));
    EXPECT_EQ(L"Steerline", DisplayName()) << "menu on top stays off";
}

TEST_F(Properties, UntickingCollisionDisablesItsRefinementsWhichKeepTheirValues) {
    StoreOptions(0);
    Options().CheckCollision = 1;
    Options().StopOnCollision = 1;
    Options().MoreAccurate = 0;
    // Whether 1045 and 1046 are enabled: at first, after collision detection is unticked, and
    // after it is ticked again.
    struct State {
        bool stop, accurate;
    } before = {}, after = {}, again = {};
    bool stopTicked = false;
    Show([&](HWND sheet) {
        HWND page = ShowPage(sheet, kAdvancedPage);
        before = {Enabled(page, 1045), Enabled(page, 1046)};
        // The three clicks on 1044 take it from ticked to unticked, back to ticked, and to
        // unticked again, so OK is pressed while the refinements are disabled.
        Click(page, 1044);
        after = {Enabled(page, 1045), Enabled(page, 1046)};
        // Read while 1045 is disabled: disabling must grey the box without clearing its tick.
        stopTicked = Checked(page, 1045);
        Click(page, 1044);
        again = {Enabled(page, 1045), Enabled(page, 1046)};
        Click(page, 1044);
        Click(sheet, IDOK);
    });
    EXPECT_TRUE(before.stop && before.accurate);
    EXPECT_FALSE(after.stop || after.accurate) << "disabled at once";
    EXPECT_TRUE(again.stop && again.accurate);
    EXPECT_TRUE(stopTicked);
    EXPECT_EQ(0, Options().CheckCollision);
    // Disabled boxes are still stored with their own ticks: StopOnCollision stays 1 and
    // MoreAccurate stays 0 though CheckCollision went to 0.
    EXPECT_EQ(1, Options().StopOnCollision);
    EXPECT_EQ(0, Options().MoreAccurate);
    EXPECT_EQ(1u, Stored(L"StopOnCollision"));
    EXPECT_EQ(0u, Stored(L"MoreAccurate"));

    // Unticked from the start: the two are disabled when the page shows.
    Show([&](HWND sheet) {
        HWND page = ShowPage(sheet, kAdvancedPage);
        // CheckCollision is 0 in memory since the OK above, so the page has to disable the two
        // itself, with no click to trigger it.
        before = {Enabled(page, 1045), Enabled(page, 1046)};
        Click(sheet, IDCANCEL);
    });
    EXPECT_FALSE(before.stop || before.accurate);
}

TEST_F(Properties, AutoRotationCentreIsDisabledWhileTheActiveDocumentIsUnavailable) {
    for (int unavailable : {1, 0}) {
        App().ActiveDocumentUnavailable = unavailable;
        if (unavailable) Options().AutoRot = 0;   // as the document event leaves it
        bool enabled = !unavailable, checked = true;
        Show([&](HWND sheet) {
            HWND page = ShowPage(sheet, kOptionsPage);
            enabled = Enabled(page, 1053);
            checked = Checked(page, 1053);
            Click(sheet, IDCANCEL);
        });
        EXPECT_EQ(!unavailable, enabled) << unavailable;
        // With a document available only the enabling is checked. The tick then just mirrors
        // AutoRot, which that pass does not set.
        if (unavailable) {
            EXPECT_FALSE(checked);
        }
    }
}

TEST_F(Properties, TheHiddenReverseBoxCarriesItsOptionThrough) {
    for (int reverse : {1, 0}) {
        StoreOptions(0);
        // Set in memory only, after 0 was stored. In the pass with 1, the stored 1 checked below
        // must therefore have come through the sheet.
        Options().OptionReverse = reverse;
        // Both start as the opposite of what is expected, so a script that did not run cannot
        // pass.
        bool visible = true, checked = !reverse;
        Show([&](HWND sheet) {
            HWND page = ShowPage(sheet, kOptionsPage);
            visible = IsWindowVisible(GetDlgItem(page, 1055)) != FALSE;
            checked = Checked(page, 1055);
            // Beep is changed as well, so the hidden box is stored beside an ordinary edit.
            Click(page, 1056);
            Click(sheet, IDOK);
        });
        EXPECT_FALSE(visible);
        EXPECT_EQ(reverse != 0, checked);
        EXPECT_EQ(reverse, Options().OptionReverse);
        EXPECT_EQ(static_cast<DWORD>(reverse), Stored(L"OptionReverse"));
    }
}

TEST_F(Properties, ContextHelpPopsUpTheControlsTopicFromTheHelpFileBesideTheModule) {
    // A context of 0 is what GetWindowContextHelpId gives for a window that has none.
    struct Topic {
        int page, control;
        DWORD context;
    };
    const Topic topics[] = {
        {kOptionsPage, 1059, 0xC5680415}, {kOptionsPage, 1053, 0},          {kOptionsPage, 1052, 0xC5680404},
        {kOptionsPage, 1054, 0xC5680407}, {kOptionsPage, 1058, 0xC5680414}, {kOptionsPage, 1043, 0xC56803ED},
        {kOptionsPage, 1050, 0xC56803EE}, {kOptionsPage, 1055, 0},          {kOptionsPage, 1056, 0xC568040E},
        {kOptionsPage, 1057, 0xC568040F}, {kOptionsPage, 1051, 0xC56803F0}, {kOptionsPage, 1060, 0xC5680416},
        {kAdvancedPage, 1044, 0x80790410}, {kAdvancedPage, 1045, 0x80790411}, {kAdvancedPage, 1046, 0x80790412},
        {kAdvancedPage, 1047, 0x80790413}, {kAboutPage, 1040, 0x807B040D},   {kAboutPage, 1041, 0x807B03FD},
        {kAboutPage, 1042, 0x807B03EB},   {kAboutPage, 17790, 0},
    };
    std::vector<DWORD> carried;
    // None of these starting values is an expected answer, so each check needs the script to have
    // set its variable.
    LRESULT shown = -1, notShown = -1, noWindow = -1;
    DWORD groupContext = 99;
    // Kept after the sheet has closed only to be compared with the recorded owners. The windows
    // themselves are gone by then.
    HWND asked = nullptr, group = nullptr;
    Show([&](HWND sheet) {
        // Showing the page first matters: its controls do not exist before that.
        for (const Topic& t : topics) carried.push_back(GetWindowContextHelpId(GetDlgItem(ShowPage(sheet, t.page), t.control)));
        // From the control through its page to the sheet.
        asked = GetDlgItem(ShowPage(sheet, kAdvancedPage), 1044);
        AskHelp(asked);
        // The group box is found by its text and asks for help although it has no topic.
        group = FindChild(ShowPage(sheet, kOptionsPage), L"Part / Assembly");
        groupContext = GetWindowContextHelpId(group);
        AskHelp(group);
        // The sheet's answer is WinHelp's, and 0 without a window.
        HELPINFO info = {sizeof info, HELPINFO_WINDOW, 1044, asked, 0x80790410, {0, 0}};
        // The same message is sent twice with only the WinHelp answer changed, so the sheet's
        // result must follow that answer.
        ui.winHelpAnswer = TRUE;
        shown = SendMessageW(sheet, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        ui.winHelpAnswer = FALSE;
        notShown = SendMessageW(sheet, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        // Without a window the sheet must answer 0 and not call WinHelp at all.
        info.hItemHandle = nullptr;
        noWindow = SendMessageW(sheet, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        Click(sheet, IDCANCEL);
    });
    ASSERT_EQ(sizeof topics / sizeof topics[0], carried.size());
    for (size_t i = 0; i < carried.size(); ++i) EXPECT_EQ(topics[i].context, carried[i]) << topics[i].control;

    const std::wstring file = ModuleFolder() + L"se8.hlp";
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(0u, groupContext);
    EXPECT_EQ(TRUE, shown);
    EXPECT_EQ(FALSE, notShown);
    EXPECT_EQ(0, noWindow);
    // Two calls come from AskHelp and two from the direct messages with a window. The message with
    // a null handle adds none.
    ASSERT_EQ(4u, ui.Help().size()) << "none without a window";
    for (const uirecord::HelpCall& call : ui.Help()) {
        EXPECT_FALSE(call.html);
        EXPECT_EQ(file, call.file);
        EXPECT_EQ(static_cast<UINT>(HELP_CONTEXTPOPUP), call.command);
    }
    EXPECT_EQ(asked, ui.Help()[0].owner);
    EXPECT_EQ(0x80790410u, ui.Help()[0].data);
    EXPECT_EQ(group, ui.Help()[1].owner);
    EXPECT_EQ(0u, ui.Help()[1].data) << "a group box asks for context 0";
}

TEST_F(Properties, F1OnACheckBoxPopsUpItsTopic) {
    HWND box = nullptr;
    Show([&](HWND sheet) {
        box = GetDlgItem(ShowPage(sheet, kOptionsPage), 1056);
        // SendInput delivers to the window with the focus in the foreground, so the sheet must
        // come to the front and the box take the focus before the key is sent.
        SetForegroundWindow(sheet);
        SetFocus(box);
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = VK_F1;
        // Press and release are two separate events; without the release, F1 would stay down for
        // whatever runs next.
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, keys, sizeof keys[0]);
        // SendInput only queues the key. Messages have to be pumped until the help call is
        // recorded, or Cancel would close the sheet before F1 arrives.
        tvt::PumpUntil([&] { return !ui.Help().empty(); }, 5000);
        Click(sheet, IDCANCEL);
    });
    // One key press must give one help call, although the help message travels from the box
    // through the page to the sheet.
    ASSERT_EQ(1u, ui.Help().size());
    EXPECT_EQ(box, ui.Help()[0].owner);
    EXPECT_EQ(ModuleFolder() + L"se8.hlp", ui.Help()[0].file);
    EXPECT_EQ(static_cast<UINT>(HELP_CONTEXTPOPUP), ui.Help()[0].command);
    EXPECT_EQ(0xC568040Eu, ui.Help()[0].data);
}

TEST_F(Properties, ControlsShowTheirTextsInsideTheirGroupBoxes) {
    struct Control {
        int page, control;
        const wchar_t* text;
        const wchar_t* group;   // the innermost group box holding it; null: none
    };
    // The indentation checks at the end use rows 12, 13 and 14 by number (1044, 1045 and 1046), so
    // a row added above them shifts those indexes. A null text means that the text is not
    // compared.
    const Control controls[] = {
        {kOptionsPage, 1059, L"&Keep in View", L"Part / Assembly"},
        {kOptionsPage, 1053, L"&Auto rotation center", L"Assembly"},
        {kOptionsPage, 1052, L"&Parts moving on select", L"Assembly"},
        {kOptionsPage, 1054, L"Z / Y &Change", L"Draft"},
        {kOptionsPage, 1058, L"&Move Drawing Views on Select", L"Draft"},
        {kOptionsPage, 1043, L"&Keep scale constant", L"Draft"},
        {kOptionsPage, 1050, L"&Refresh on handle release", L"Draft"},
        {kOptionsPage, 1055, L"Reverse????", nullptr},
        {kOptionsPage, 1056, L"Device &beeps", nullptr},
        {kOptionsPage, 1057, L"&Show banner on start", nullptr},
        {kOptionsPage, 1051, L"&Zoom to Cursor", nullptr},
        {kOptionsPage, 1060, L"Scroll &tree and list views", nullptr},
        {kAdvancedPage, 1044, L"&Check for collision during sub-part movement", L"Collision Detection"},
        {kAdvancedPage, 1045, L"&Stop movement on collision", L"Collision Detection"},
        {kAdvancedPage, 1046, L"More &accurate collision detection", L"Collision Detection"},
        {kAdvancedPage, 1047, L"Steerline &menu on top", nullptr},
        {kAboutPage, 1040, nullptr, L"Marovin Add-In for Solid Edge"},
        {kAboutPage, 1042, nullptr, L"Marovin Add-In for Solid Edge"},
        {kAboutPage, 1041, L"Click on the logo to go to the Marovin web site.", L"Marovin Add-In for Solid Edge"},
    };
    struct Seen {
        std::wstring text;
        RECT rect;
        std::vector<std::wstring> groups;   // every group box whose rectangle holds it
    };
    std::vector<Seen> seen;
    bool restartNote = false, assemblyInside = false;
    Show([&](HWND sheet) {
        for (const Control& c : controls) {
            HWND page = ShowPage(sheet, c.page);
            Seen s = {Text(GetDlgItem(page, c.control)), {}, {}};
            GetWindowRect(GetDlgItem(page, c.control), &s.rect);
            // The walk meets an outer group box before the one nested in it, so for 1053 the list
            // is "Part / Assembly", then "Assembly", and its last entry is the innermost.
            for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                RECT box, both;
                GetWindowRect(child, &box);
                // A box holds the control when their intersection equals the control's own
                // rectangle. A control at (20,30)-(100,40) in a box at (10,10)-(200,80) passes; if
                // it stuck out below, the intersection would be smaller and fail. The control
                // itself is left out, since it would trivially hold itself.
                if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX && child != GetDlgItem(page, c.control) &&
                    IntersectRect(&both, &box, &s.rect) && EqualRect(&both, &s.rect))
                    s.groups.push_back(Text(child));
            }
            seen.push_back(s);
        }
        HWND advanced = ShowPage(sheet, kAdvancedPage);
        restartNote = FindChild(advanced, L"(Requires Solid Edge to be restarted.)") != nullptr;
        HWND options = ShowPage(sheet, kOptionsPage);
        RECT outer, inner, both;
        GetWindowRect(FindChild(options, L"Part / Assembly"), &outer);
        GetWindowRect(FindChild(options, L"Assembly"), &inner);
        // The same containment test, here for the inner group box in the outer one.
        assemblyInside = IntersectRect(&both, &outer, &inner) && EqualRect(&both, &inner);
        Click(sheet, IDCANCEL);
    });
    ASSERT_EQ(sizeof controls / sizeof controls[0], seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        const Control& c = controls[i];
        if (c.text) {
            EXPECT_EQ(c.text, seen[i].text) << c.control;
        }
        // Group boxes nest: the innermost holding the control was made last.
        if (c.group) {
            // Fatal, because back() on an empty vector is undefined.
            ASSERT_FALSE(seen[i].groups.empty()) << c.control;
            EXPECT_EQ(c.group, seen[i].groups.back()) << c.control;
        } else {
            EXPECT_TRUE(seen[i].groups.empty()) << c.control;
        }
    }
    EXPECT_GT(seen[13].rect.left, seen[12].rect.left) << "Stop movement on collision is indented under 1044";
    EXPECT_GT(seen[14].rect.left, seen[12].rect.left) << "More accurate collision detection is indented under 1044";
    EXPECT_TRUE(restartNote);
    EXPECT_TRUE(assemblyInside);
}

TEST_F(Properties, AboutShowsTheVersionTextAndItsLogoOpensTheWebSite) {
    std::wstring version;
    ASSERT_EQ(1, CSEApp::GetVersionText(&version));
    std::wstring text, link;
    // Stays invalid if the page has no logo, so the colour check fails instead of being skipped.
    COLORREF corner = CLR_INVALID;
    Show([&](HWND sheet) {
        HWND page = ShowPage(sheet, kAboutPage);
        text = Text(GetDlgItem(page, 1040));
        link = Text(GetDlgItem(page, 1041));
        // The bitmap still belongs to the control, so it is only looked at here and not deleted.
        HBITMAP logo = reinterpret_cast<HBITMAP>(SendDlgItemMessageW(page, 1042, STM_GETIMAGE, IMAGE_BITMAP, 0));
        if (logo) {
            HDC dc = CreateCompatibleDC(nullptr);
            // GetPixel needs the bitmap selected into a device context. The old one is put back
            // before the context is deleted, which releases the logo again.
            HGDIOBJ old = SelectObject(dc, logo);
            corner = GetPixel(dc, 0, 0);
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        // A click on the logo, then commands that are no click on it.
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(1042, STN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 1042)));
        // The right identifier and code but no control handle, and then a click on the text 1041:
        // neither may open the web site.
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(1042, STN_CLICKED), 0);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(1041, STN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 1041)));
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(version, text);
    EXPECT_EQ(L"Click on the logo to go to the Marovin web site.", link);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), corner) << "the logo's white shows as the button face";
    // Of the three commands only the first reaches the shell.
    ASSERT_EQ(1u, ui.ShellCalls().size());
    const uirecord::ShellCall& call = ui.ShellCalls()[0];
    EXPECT_EQ(nullptr, call.owner);
    EXPECT_EQ(L"open", call.verb);
    EXPECT_EQ(CPropPageAbout::kWebSite, call.file);
    EXPECT_EQ(L"", call.parameters);
    EXPECT_EQ(L"", call.directory);
    EXPECT_EQ(SW_SHOWNORMAL, call.show);
}

}  // namespace
