// The properties sheet from its menu item in the fake SolidWorks, driven page by page
// from inside its modal loop: what it copies in and back, the collision options' states,
// the About page, the help pop-ups.
#include "hostfixture.h"
#include <commctrl.h>
#include "sheetres.h"

namespace {

using namespace swtest;

const wchar_t kOptionsKey[] = L"Software\\Marovin\\Marovin Add-In for SolidWorks\\Options";

// The check boxes and the options they edit, page by page.
struct Check {
    int page, control;
    const wchar_t* option;
};
// Row order matters to Pattern, which picks its values by position, so moving or inserting a row
// changes which options start at 1.
const Check kChecks[] = {
    {0, IDC_OPT_AUTO_ROT, L"AutoRot"},
    {0, IDC_OPT_KEEP_IN_VIEW, L"KeepInView"},
    {0, IDC_OPT_PART_MOVING, L"PartMoving"},
    {0, IDC_OPT_STOP_DETACH, L"StopPartDetach"},
    {0, IDC_OPT_CHANGE, L"Change"},
    {0, IDC_OPT_MOVE_ON_SELECT, L"MoveDrawingViewsOnSelect"},
    {0, IDC_OPT_SCALE_CONSTANT, L"ScaleConstant"},
    {0, IDC_OPT_BEEP, L"Beep"},
    {0, IDC_OPT_BANNER, L"Banner"},
    {0, IDC_OPT_ZOOM_TO_CURSOR, L"ZoomToCursor"},
    {0, IDC_OPT_SCROLL_TREES, L"ScrollTreeViews"},
    {1, IDC_ADV_CHECK_COLLISION, L"CheckCollision"},
    {1, IDC_ADV_STOP_ON_COLLISION, L"StopOnCollision"},
    {1, IDC_ADV_HEAR_CLASHES, L"HearClashes"},
    {1, IDC_ADV_MORE_ACCURATE, L"MoreAccurate"},
    {1, IDC_ADV_SMART_MATES, L"SmartMates"},
};

// A pattern of the sixteen options: no banner and no beep, the rest mixed, collision on.
std::map<std::wstring, DWORD> Pattern() {
    std::map<std::wstring, DWORD> values;
    int i = 0;
    // Every third row gets 1, counting from row 0: AutoRot, StopPartDetach, ScaleConstant,
    // ZoomToCursor, StopOnCollision and SmartMates.
    for (const Check& c : kChecks) values[c.option] = i++ % 3 == 0;
    values[L"Banner"] = 0;
    values[L"Beep"] = 0;
    // Row 11 would get 0 from the loop. It has to be 1, as the collision test expects the four
    // dependent boxes enabled when the sheet opens.
    values[L"CheckCollision"] = 1;
    return values;
}

std::map<std::wstring, DWORD> ReadOptions() {
    std::map<std::wstring, DWORD> values;
    for (const Check& c : kChecks) {
        // The call's result is not checked. A missing value leaves 0xFFFF, which is neither 0 nor
        // 1, so a comparison with a pattern fails.
        DWORD value = 0xFFFF, size = sizeof value;
        RegGetValueW(HKEY_CURRENT_USER, kOptionsKey, c.option, RRF_RT_REG_DWORD, nullptr, &value, &size);
        values[c.option] = value;
    }
    return values;
}

void WriteOptions(const std::map<std::wstring, DWORD>& values) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &key, nullptr));
    for (const auto& v : values)
        RegSetValueExW(key, v.first.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.second), sizeof v.second);
    RegCloseKey(key);
}

// Enumeration callback: the LPARAM is the address of an HWND that is set on a match and otherwise
// left as it was. The title is needed because #32770 is the class of ordinary dialogs too. FALSE
// ends the enumeration.
BOOL CALLBACK FindSheetWindow(HWND window, LPARAM found) {
    wchar_t name[32] = {}, title[64] = {};
    GetClassNameW(window, name, 32);
    GetWindowTextW(window, title, 64);
    if (lstrcmpW(name, L"#32770") != 0 || lstrcmpW(title, L"Steerline Properties") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// A timer callback has no parameter for user data, so Run hands its body over through these
// globals.
std::function<void(HWND)>* g_body = nullptr;
int g_waits = 0;

// Runs the body once the sheet is up; Cancel ends a sheet the body left open.
void CALLBACK RunBody(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND sheet = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindSheetWindow, reinterpret_cast<LPARAM>(&sheet));
    // The timer can fire before the sheet exists. Ticks without a sheet are counted, and the 300th
    // gives up, about three seconds or more at 10 ms each; the body then does not run and Run
    // reports it.
    if (!sheet && ++g_waits < 300) return;
    KillTimer(nullptr, timer);
    if (!sheet || !g_body) return;
    std::function<void(HWND)>* body = g_body;
    // Cleared before the call, so that the body is taken once even if a tick comes while it runs.
    g_body = nullptr;
    (*body)(sheet);
    // The macro posts its message, so an OK or Cancel that the body pressed is ahead of this one
    // in the queue and decides how the sheet ends.
    if (IsWindow(sheet)) PropSheet_PressButton(sheet, PSBTN_CANCEL);
}

class Sheet : public Host {
protected:
    void SetUp() override {
        Host::SetUp();
        // Written before Start because the add-in takes its options at start-up; ToggleAll later
        // expects the sheet to show these values.
        WriteOptions(Pattern());
        ASSERT_GT(Start(), 0);
        host->OpenDocument(SW_DOC_PART, L"Part1");
    }
    // The sheet from its menu item, with body run inside its loop.
    void Run(std::function<void(HWND)> body) {
        bool ran = false;
        // The wrapper lives on this stack frame. That is long enough, since the menu click returns
        // after the sheet's modal loop has ended.
        std::function<void(HWND)> wrapped = [&](HWND sheet) {
            ran = true;
            body(sheet);
        };
        g_body = &wrapped;
        g_waits = 0;
        // A timer without a window is dispatched by whichever message loop runs on this thread,
        // here the sheet's own modal loop.
        SetTimer(nullptr, 0, 10, RunBody);
        ASSERT_TRUE(host->ClickMenu(L"&Properties..."));
        // If RunBody gave up before the sheet came, the pointer is still set and would outlive the
        // wrapper.
        g_body = nullptr;
        // Without this check a sheet that did not appear would skip the expectations in the body
        // and the test would still pass.
        EXPECT_TRUE(ran);
    }
    static HWND Page(HWND sheet, int index) {
        // The sheet creates a page's window when the page is first selected, so the selection has
        // to come before the handle is asked for.
        PropSheet_SetCurSel(sheet, nullptr, index);
        return PropSheet_IndexToHwnd(sheet, index);
    }
    // A click on a check box as its page sees it.
    static void Click(HWND page, int control) {
        // CheckDlgButton changes the box without notifying the page, so the state is flipped first
        // and BN_CLICKED is sent by hand. This also works on a disabled or hidden box.
        CheckDlgButton(page, control, IsDlgButtonChecked(page, control) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, control)));
    }
    // Every check box of the pages given toggled, after checking it shows the pattern.
    static void ToggleAll(HWND sheet, std::initializer_list<int> pages) {
        const std::map<std::wstring, DWORD> pattern = Pattern();
        for (int index : pages) {
            HWND page = Page(sheet, index);
            ASSERT_TRUE(page);
            for (const Check& c : kChecks) {
                if (c.page != index) continue;
                // BST_CHECKED is 1 and BST_UNCHECKED is 0, so the state compares directly with the
                // stored DWORD.
                EXPECT_EQ(pattern.at(c.option), (DWORD)IsDlgButtonChecked(page, c.control)) << Narrow(c.option);
                Click(page, c.control);
            }
        }
    }
    // The registry values expected after ToggleAll on the same pages and OK; the other pages keep
    // the pattern.
    static std::map<std::wstring, DWORD> Toggled(std::initializer_list<int> pages) {
        std::map<std::wstring, DWORD> values = Pattern();
        for (const Check& c : kChecks)
            if (std::find(pages.begin(), pages.end(), c.page) != pages.end()) values[c.option] = !values[c.option];
        return values;
    }
};

TEST_F(Sheet, CancelKeepsEveryOption) {
    Run([](HWND sheet) {
        ToggleAll(sheet, {0, 1});
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
    });
    // The options are saved by the unload, not when the sheet closes. Reading earlier would find
    // the pattern even if Cancel had copied the changes.
    Unload();
    EXPECT_EQ(Pattern(), ReadOptions());
}

TEST_F(Sheet, OkCopiesAllSixteenWhichAreSavedLater) {
    // A page never shown gives back what it was given.
    Run([](HWND sheet) {
        ToggleAll(sheet, {0});
        PropSheet_PressButton(sheet, PSBTN_OK);
    });
    EXPECT_EQ(Pattern(), ReadOptions());   // not yet saved
    Run([](HWND sheet) {
        // The second run starts from what the first one took.
        HWND page = Page(sheet, 0);
        EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(page, IDC_OPT_AUTO_ROT));
        Click(page, IDC_OPT_AUTO_ROT);
        page = Page(sheet, 1);
        for (const Check& c : kChecks)
            if (c.page == 1) Click(page, c.control);
        PropSheet_PressButton(sheet, PSBTN_OK);
    });
    Unload();
    // Each option was toggled once over the two runs, except AutoRot, which went 1, 0, 1 and so is
    // back at its pattern value.
    std::map<std::wstring, DWORD> expected = Toggled({0, 1});
    expected[L"AutoRot"] = Pattern()[L"AutoRot"];
    EXPECT_EQ(expected, ReadOptions());
}

TEST_F(Sheet, CollisionCheckingEnablesItsFourOptions) {
    Run([](HWND sheet) {
        HWND page = Page(sheet, 1);
        const int four[] = {IDC_ADV_STOP_ON_COLLISION, IDC_ADV_MORE_ACCURATE, IDC_ADV_HEAR_CLASHES,
                            IDC_ADV_SMART_MATES};
        // IsWindowVisible is also false when a parent is hidden. The visible HearClashes box shows
        // that the page itself is up, so the two boxes before it are hidden in their own right.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_ADV_MORE_ACCURATE)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_ADV_SMART_MATES)));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_ADV_HEAR_CLASHES)));
        for (int control : four) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, control))) << control;
        // The pattern has collision checking on, so this first click turns it off and the one
        // further down turns it on again.
        Click(page, IDC_ADV_CHECK_COLLISION);
        for (int control : four) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, control))) << control;
        // Another page and back: the states follow the box.
        Page(sheet, 0);
        page = Page(sheet, 1);
        for (int control : four) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, control))) << control;
        Click(page, IDC_ADV_CHECK_COLLISION);
        for (int control : four) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, control))) << control;
    });
}

TEST_F(Sheet, TheAboutPageShowsTheVersionAndItsLogoOpensTheSite) {
    Run([&](HWND sheet) {
        EXPECT_TRUE(GetWindowLongW(sheet, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
        // For a popup window GetParent returns the owner, so null means that no window owns the
        // sheet.
        EXPECT_EQ(nullptr, GetParent(sheet));
        for (int button : {IDHELP, 0x3021 /* Apply */}) {
            // The button may be absent or merely hidden; both are accepted.
            HWND found = GetDlgItem(sheet, button);
            EXPECT_TRUE(!found || !IsWindowVisible(found)) << button;
        }
        wchar_t caption[3][64] = {};
        for (int i = 0; i < 3; ++i) GetWindowTextW(Page(sheet, i), caption[i], 64);
        EXPECT_STREQ(L"Options", caption[0]);
        EXPECT_STREQ(L"Advanced", caption[1]);
        EXPECT_STREQ(L"About...", caption[2]);

        HWND page = Page(sheet, 2);
        wchar_t text[1100] = {};
        GetDlgItemTextW(page, IDC_ABOUT_VERSION, text, 1100);
        const std::wstring about = text;
        // Position 0 means that the text starts with this. The date after it is left open, and the
        // next check fixes the end of the text.
        EXPECT_EQ(0u, about.find(L"Version:\t4.2.1\r\n\r\nDate:\t")) << Narrow(about);
        const std::wstring tail = L"\r\n\r\nCopyright:\tCopyright (C) Marovin";
        EXPECT_EQ(about.size() - tail.size(), about.rfind(tail)) << Narrow(about);
        EXPECT_NE(0, SendDlgItemMessageW(page, IDC_ABOUT_LOGO, STM_GETIMAGE, IMAGE_BITMAP, 0));

        SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_ABOUT_LOGO, STN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_ABOUT_LOGO)));
        // Stops here when nothing was recorded, because the next lines index the first call.
        ASSERT_EQ(1u, ui->ShellCalls().size());
        EXPECT_EQ(L"open", ui->ShellCalls()[0].verb);
        EXPECT_EQ(0u, ui->ShellCalls()[0].file.find(L"https://"));
    });
}

TEST_F(Sheet, HelpOnAControlOpensItsPopup) {
    Run([&](HWND sheet) {
        HWND page = Page(sheet, 0);
        HWND control = GetDlgItem(page, IDC_OPT_KEEP_IN_VIEW);
        HELPINFO info = {};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = IDC_OPT_KEEP_IN_VIEW;
        info.hItemHandle = control;
        info.dwContextId = GetWindowContextHelpId(control);
        // The pop-up is looked up by context id, and the dialog gives each control its own id for
        // that; the last help check relies on it.
        EXPECT_EQ(static_cast<DWORD>(IDC_OPT_KEEP_IN_VIEW), info.dwContextId);
        // The control hands the request to its page, the page to the sheet.
        SendMessageW(control, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        ASSERT_EQ(1u, ui->Help().size());
        const uirecord::HelpCall& help = ui->Help()[0];
        EXPECT_FALSE(help.html);
        EXPECT_EQ(control, help.owner);
        EXPECT_EQ(tvt::TestDir() + L"\\swaddin\\sw2000.hlp", help.file);
        EXPECT_EQ(static_cast<UINT>(HELP_CONTEXTPOPUP), help.command);
        EXPECT_EQ(static_cast<ULONG_PTR>(IDC_OPT_KEEP_IN_VIEW), help.data);

        // A request that names no control: nothing.
        info.iContextType = HELPINFO_MENUITEM;
        // The control id and handle are still filled in from before, so the context type alone
        // makes the difference.
        SendMessageW(sheet, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(1u, ui->Help().size());
    });
}

}  // namespace
