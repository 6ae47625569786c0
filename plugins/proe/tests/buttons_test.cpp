// The plug-in object in this process on a Helmora (type 29) of the scriptable client
// library, with a recording host toolkit, a visible host window and HKEY_CURRENT_USER in
// a scratch key: the factory mappings of the host's modes, device buttons 1 to 15 by the
// kind of their command, the editor buttons 16 and 30, the next mapping (21), and the
// editor's own controls.
#include <memory>
#include <string>
#include <vector>
#include "commandtext.h"
#include "fakezi.h"
#include "fwtest.h"
#include "kvoframework/kvoframeworkres.h"
#include "kvoproe.h"
#include "proekinds.h"
#include "proetest.h"
#include "recordinghost.h"
#include "resource.h"

namespace {

using fwtest::Narrow;
using Lines = std::vector<std::string>;

// One fake serves all tests in the process and is bound on the first call. The result is kept, so
// a failed binding is reported at every later use too.
FakeZiControl& Fake()
{
    static FakeZiControl fake;
    static bool bound = fake.Bind();
    EXPECT_TRUE(bound);
    return fake;
}

using proetest::Describe;

// The buffer starts zeroed, so a control without text gives an empty string; longer texts are cut
// at 255 characters.
std::string WindowText(HWND window)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return FakeZiUtf8(text);
}

// Members are destroyed in reverse order, so the plug-in, declared last, goes before the host, the
// configuration tree and the registry sandbox it works with. Keep it last when adding members.
class PluginObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests compare English labels, so the language is set before anything is created.
        SetResourceLanguage(KT("english"));
        window = proetest::CreateHostWindow();
        ASSERT_NE(nullptr, window);
    }
    void TearDown() override
    {
        // The plug-in goes while its host window still exists; the messages left over are pumped
        // afterwards.
        plugin.reset();
        ::DestroyWindow(window);
        fwtest::Pump();
    }

    // The plug-in started in this host mode; the driver answers as soon as the device is
    // open.
    void Start(int mode)
    {
        // The mode and the device script have to be in place before Init, which picks the mappings
        // by mode and opens the device. Clearing the driver log first leaves in it just what this
        // start causes.
        host.mode = mode;
        Fake().Script("device 29 21\ncount 1\nfunction 1 94 Panel\n");
        Fake().ClearLog();
        int started = 0;
        {
            // The answer object lives exactly as long as construction and Init, and is gone before
            // the result is checked.
            proetest::DriverAnswer answer(Fake());
            plugin.reset(new CKvoProE(::GetModuleHandleW(NULL)));
            started = plugin->Init();
        }
        // A failed assertion leaves only Start, not the test that called it, which is why callers
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(1, started);
        // Calls made while starting are dropped, so tests see just those of their own presses.
        host.calls.clear();
    }
    // Reading a mapping also selects it, so the current mapping is changed afterwards. Assignments
    // count from 0 while device buttons count from 1: index 6 is button 7.
    Lines Buttons(int mapping)
    {
        CKvoProEButtonMapping& m = plugin->GetButtonMapping();
        EXPECT_TRUE(m.SelectMappingByIndex(mapping));
        Lines out;
        for (int i = 0; i < 15; ++i) {
            CKvoCommand c;
            EXPECT_TRUE(m.GetAssignment(i, c)) << i;
            out.push_back(Describe(c));
        }
        return out;
    }
    // Sends a press, not a release, and returns 1 if the plug-in handled it, 0 if not.
    int Press(int button)
    {
        CKvoEvent event(button, true);
        return plugin->OnButton(event);
    }
    std::string Current()
    {
        _Kvo::CString name;
        plugin->GetButtonMapping().GetCurrentMappingName(name);
        return Narrow(name);
    }
    void Config(const std::string& text) { ASSERT_TRUE(tree.Config(text)); }

    tvt::RegistrySandbox sandbox;
    RecordingHost host;
    proetest::HostTree tree;
    HWND window = NULL;
    std::unique_ptr<CKvoProE> plugin;
};

TEST_F(PluginObject, EachModeStartsFromItsFactoryMappings)
{
    // Buttons 7 to 15, alike in every mapping of the cases below. With the six in front of them
    // they make the fifteen entries that Buttons returns.
    const Lines common = {"view 670", "view 679", "view 671", "view 678", "fn 78", "fn 62", "fn 60", "fn 61", "view 685"};
    // Takes the six by value, so appending changes just the copy.
    auto with = [&](Lines first6) {
        first6.insert(first6.end(), common.begin(), common.end());
        return first6;
    };
    const struct {
        int mode;
        const char* first;
        Lines one, two;
    } cases[] = {
        {1, "Part 1",
         with({"ProCmdDatumSketCurve", "ProCmdFtExtrude", "ProCmdFtRevolve", "ProCmdFtLoft", "ProCmdFtBndBlend", "fn 94"}),
         with({"ProCmdHole", "ProCmdShell", "ProCmdRib", "ProCmdDraft", "ProCmdRound", "ProCmdChamferEdge"})},
        {3, "Composite 1", with({"fn 13", "view 608", "view 683", "view 684", "view 610", "fn 94"}),
         with({"-", "-", "-", "-", "-", "-"})},
        {14, "Markup 1", with({"pick 611", "pick 612", "pick 613", "pick 614", "pick 615", "fn 94"}),
         with({"pick 616", "pick 617", "pick 618", "pick 619", "-", "pick 620"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_NO_FATAL_FAILURE(Start(c.mode));
        // Must be asked before Buttons, which selects a mapping itself.
        EXPECT_EQ(c.first, Current());
        EXPECT_EQ(c.one, Buttons(0));
        EXPECT_EQ(c.two, Buttons(1));
        // Start would build the new object before its reset deletes the old one; dropping it here
        // keeps two plug-ins from being alive at once.
        plugin.reset();
    }
    // The driver heard the mapping's name and its buttons.
    EXPECT_NE(std::string::npos, Fake().Log().find("ZiSyncSetInfoLine 1")) << Fake().Log();
    // Start cleared the log, so it covers the last case alone: mode 14, where Buttons(1) had
    // selected the second mapping.
    EXPECT_NE(std::string::npos, Fake().Log().find("Pro/ENGINEER Markup 2")) << Fake().Log();
}

// A disabled host window counts as busy. Then a command sent by its own identifier is held back
// with result 0, while mapkeys, display styles, menu picks and views still run.
TEST_F(PluginObject, ButtonsRunTheirCommandsByKindAndABusyHostOnlyHostCommandsByName)
{
    // Written before the start, so the mapkey is already known when it is assigned.
    Config("mapkey zz @MAPKEY_LABELZoom;~ Command `ProCmdViewZoomIn`;\n");
    ASSERT_NO_FATAL_FAILURE(Start(0));   // Sketcher 1: button 1 ProCmdSketLine, 7 the top view
    CKvoProEButtonMapping& mapping = plugin->GetButtonMapping();
    CKvoCommand mapkey(KT("zz"), KT(""));
    mapkey.m_nKind = KVO_KIND_MACRO;
    // Index 1 is button 2, so these three assignments are pressed below as buttons 2, 3 and 4.
    ASSERT_TRUE(mapping.Assign(1, mapkey));
    ASSERT_TRUE(mapping.Assign(2, CKvoCommand(KT("ProCmdViewShaded"), KT(""))));
    ASSERT_TRUE(mapping.Assign(3, CKvoCommand(IDS_PICK_NOTE, KVO_KIND_MENU_PICK, KT(""))));

    // An ordinary host command is looked up by identifier first, then sent as a macro. The display
    // style below skips the lookup, although it is also given by identifier.
    const Lines sketLine = {"ProCmdCmdIdFind ProCmdSketLine", "ProMacroLoad ~ Command `ProCmdSketLine`"};
    // The mapkey's label part, up to its semicolon, is not sent; the rest goes out unchanged.
    const Lines zoom = {"ProMacroLoad ~ Command `ProCmdViewZoomIn`;"};
    const Lines shaded = {"ProMacroLoad ~ Command `ProCmdEnvMdlDisp` `Shading`;~ Command `ProCmdViewRepaint`"};
    const Lines note = {"ProMacroLoad #NOTE"};
    const struct {
        int button;
        Lines idle, busy;
    } cases[] = {
        {1, sketLine, {}}, {2, zoom, zoom}, {3, shaded, shaded}, {4, note, note},
    };
    for (BOOL enabled : {TRUE, FALSE}) {
        ::EnableWindow(window, enabled);
        for (const auto& c : cases) {
            host.calls.clear();
            const int result = Press(c.button);
            const Lines& expected = enabled ? c.idle : c.busy;
            EXPECT_EQ(expected, host.calls) << c.button << " enabled " << enabled;
            EXPECT_EQ(expected.empty() ? 0 : 1, result) << c.button << " enabled " << enabled;
        }
        host.calls.clear();
        // Button 7 is view 670 and runs in both rounds. Just the start of the matrix call is
        // compared, its values being left out.
        EXPECT_EQ(1, Press(7));
        ASSERT_EQ(2u, host.calls.size());
        EXPECT_EQ(0u, host.calls[0].find("ProViewMatrixSet"));
        EXPECT_EQ("ProViewRefit", host.calls[1]);
        // The editor is left alone while the host is busy.
        EXPECT_EQ(enabled ? 1 : 0, Press(16));
        // Button 16 opens the editor and 30 closes it. When busy, both return 0 and no window
        // appears.
        EXPECT_EQ(enabled != FALSE, plugin->GetEditor().m_hWnd != NULL);
        EXPECT_EQ(enabled ? 1 : 0, Press(30));
        // Holds in both rounds, so the busy round also begins without an editor.
        EXPECT_EQ(nullptr, plugin->GetEditor().m_hWnd);
    }
    ::EnableWindow(window, TRUE);

    // A mapkey gone from "config.pro" hands the host an empty macro.
    Config("mapkey yy ~ Command `ProCmdViewRefit`;\n");
    // The poll comes between the new file and the press, so that the press meets the changed
    // mapkeys.
    ASSERT_EQ(1, plugin->OnTimer());
    host.calls.clear();
    // Button 2 still holds "zz", which now has no text; the press counts as handled all the same.
    EXPECT_EQ(1, Press(2));
    EXPECT_EQ((Lines{"ProMacroLoad"}), host.calls);   // no text after the call's name
    // Buttons without a function.
    host.calls.clear();
    for (int button : {22, 29, 32})
        EXPECT_EQ(0, Press(button));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PluginObject, Button21SelectsTheNextMappingAfterTheLastTheFirst)
{
    // One mapping only: nothing changes.
    ASSERT_TRUE(tvt::RegWriteString(HKEY_CURRENT_USER, L"SOFTWARE\\Marovin\\KvoProE\\ButtonMapping\\Part",
                                    L"Mapping0", L"Part 1"));
    // The saved list, written before the start, has a single name and takes the place of the two
    // factory mappings.
    ASSERT_NO_FATAL_FAILURE(Start(1));
    ASSERT_EQ(1, plugin->GetButtonMapping().GetMappingCount());
    // NextMapping reports 0 because there is nowhere to go, yet the button itself counts as
    // handled and returns 1.
    EXPECT_EQ(0, plugin->NextMapping());
    EXPECT_EQ(1, Press(21));
    EXPECT_EQ("Part 1", Current());

    // Three, the last one current: the first follows.
    plugin.reset();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\Marovin\\KvoProE\\ButtonMapping\\Part");
    // With the saved list deleted, the mode has its two factory mappings again.
    ASSERT_NO_FATAL_FAILURE(Start(1));
    _Kvo::CString added;
    // The new mapping becomes the third and the current one. The next press therefore wraps round
    // to "Part 1", and the one after moves on to "Part 2".
    ASSERT_TRUE(plugin->GetButtonMapping().NewMapping(added));
    EXPECT_EQ("Part 3", Narrow(added));   // the mode's display name
    ASSERT_EQ(3, plugin->GetButtonMapping().GetMappingCount());
    EXPECT_EQ(1, Press(21));
    EXPECT_EQ("Part 1", Current());
    EXPECT_EQ(1, Press(21));
    EXPECT_EQ("Part 2", Current());
}

TEST_F(PluginObject, TheEditorShowsTheCommandsIdentifierAndOpensTheDeviceSettings)
{
    ASSERT_TRUE(tree.Resource(L"procmdsketline.res", "ProCmdSketLine", "Line"));
    ASSERT_NO_FATAL_FAILURE(Start(0));
    plugin->ShowButtonMappingEditor();
    HWND editor = plugin->GetEditor().m_hWnd;
    ASSERT_NE(nullptr, editor);
    // GA_ROOTOWNER follows parents and owners to the top, so this shows that the editor belongs to
    // the host window.
    EXPECT_EQ(window, ::GetAncestor(editor, GA_ROOTOWNER));
    EXPECT_EQ("Pro/ENGINEER Command", WindowText(::GetDlgItem(editor, IDC_PROE_COMMAND_CAPTION)));
    EXPECT_EQ("Device Settings...", WindowText(::GetDlgItem(editor, IDC_KVO_DEVICE_SETTINGS)));

    // A host command selected: its identifier; a view: nothing.
    const HWND categories = ::GetDlgItem(editor, IDC_KVO_CATEGORIES);
    const HWND commands = ::GetDlgItem(editor, IDC_KVO_COMMANDS);
    const HWND field = ::GetDlgItem(editor, IDC_PROE_COMMAND_ID);
    // The view comes second on purpose: the field then still holds ProCmdSketLine and has to be
    // emptied.
    const struct {
        const wchar_t* category;
        const char* identifier;
    } cases[] = {{L"Sketch", "ProCmdSketLine"}, {L"KvoViews", ""}};
    for (const auto& c : cases) {
        // Selecting by message sends the parent no notification, so LBN_SELCHANGE is sent by hand
        // each time. Starting at -1 searches the list from its top.
        ASSERT_NE(LB_ERR, ::SendMessageW(categories, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)c.category));
        ::SendMessageW(editor, WM_COMMAND, MAKEWPARAM(IDC_KVO_CATEGORIES, LBN_SELCHANGE), (LPARAM)categories);
        // The category change must have filled the command list before its first row is selected.
        ASSERT_GT(::SendMessageW(commands, LB_GETCOUNT, 0, 0), 0);
        ::SendMessageW(commands, LB_SETCURSEL, 0, 0);
        ::SendMessageW(editor, WM_COMMAND, MAKEWPARAM(IDC_KVO_COMMANDS, LBN_SELCHANGE), (LPARAM)commands);
        EXPECT_EQ(c.identifier, WindowText(field)) << FakeZiUtf8(c.category);
    }
    ::SendMessageW(commands, LB_SETCURSEL, (WPARAM)-1, 0);
    ::SendMessageW(editor, WM_COMMAND, MAKEWPARAM(IDC_KVO_COMMANDS, LBN_SELCHANGE), (LPARAM)commands);
    // Index -1 removed the selection; the handler has to cope with having no command and leave the
    // field empty.
    EXPECT_EQ("", WindowText(field));

    ASSERT_EQ(nullptr, plugin->GetSettingsDialog());
    ::SendMessageW(editor, WM_COMMAND, MAKEWPARAM(IDC_KVO_DEVICE_SETTINGS, BN_CLICKED),
                   (LPARAM)::GetDlgItem(editor, IDC_KVO_DEVICE_SETTINGS));
    ASSERT_NE(nullptr, plugin->GetSettingsDialog());
    // The click returns with the dialog still open and the editor alive, so the dialog is
    // modeless.
    EXPECT_TRUE(::IsWindowVisible(plugin->GetSettingsDialog()->m_hWnd));
    EXPECT_TRUE(::IsWindow(editor));

    // Shown again, the editor stays the same window.
    plugin->ShowButtonMappingEditor();
    EXPECT_EQ(editor, plugin->GetEditor().m_hWnd);

    // The host changes its mode: the poll loads that mode's mappings into the editor.
    const HWND combo = ::GetDlgItem(editor, IDC_KVO_MAPPINGS);
    // The editor stays open through the change from mode 0 to mode 1, and its list then holds the
    // two Part mappings.
    host.mode = 1;
    ASSERT_EQ(1, plugin->OnTimer());
    EXPECT_EQ("Part 1", Current());
    EXPECT_EQ("Part 1", WindowText(combo));
    EXPECT_EQ(2, ::SendMessageW(combo, CB_GETCOUNT, 0, 0));

    // The driver's functions known again: the current mapping goes to the driver once more.
    Fake().ClearLog();
    EXPECT_EQ(1, plugin->OnFunctionsChanged());
    // The log was cleared just before, so this line can only come from the call above. It names
    // button 7, counted from 1, whose view is 670.
    EXPECT_NE(std::string::npos, Fake().Log().find("ZiSyncSetButtonName 1 7 Top View (Kvo)")) << Fake().Log();
    EXPECT_EQ(editor, plugin->GetEditor().m_hWnd);
    // A new connection: the editor is made again for the device.
    EXPECT_EQ(1, plugin->OnConnected());
    const HWND again = plugin->GetEditor().m_hWnd;
    ASSERT_NE(nullptr, again);
    EXPECT_FALSE(::IsWindow(editor));
    // From here on the new window is watched, so the last check proves that deleting the plug-in
    // destroys the editor made for the new connection.
    editor = again;
    plugin.reset();
    EXPECT_FALSE(::IsWindow(editor));
}

}  // namespace
