// The command catalogue against the fake Solid Edge (menu bar, command bars, tooltips),
// the driver's function list and reports, and what a pressed and released button does.
#include "commandsfixture.h"
#include "sehost.h"
#include "uiseams/uiseams.h"

namespace {

using comhost::Kind;

// The catalogue as "group(kind): entry=id, ..." lines; the host bar kind shows as "bar".
std::vector<std::string> Groups(const CCommands& commands, HWND main) {
    // The whole catalogue as text lets a test compare order, names, kinds and ids at once.
    std::vector<std::string> out;
    for (const CToolsList& g : commands.Catalogue()) {
        // A host bar's kind is the main window's handle cut to a long, which differs on each run,
        // so it is replaced by a fixed word. The built-in groups have negative kinds from -2 to -5
        // and print as numbers.
        std::string line = comkit::Utf8(g.name) + "(" +
                           (g.kind >= 0 && g.kind == static_cast<int>(HandleToLong(main)) ? std::string("bar") : std::to_string(g.kind)) +
                           "):";
        for (const CToolCommand& c : g.commands) line += " " + comkit::Utf8(c.name) + "=" + std::to_string(c.cmdId);
        out.push_back(line);
    }
    return out;
}

// Each item stands for one rule of the menu walk. The tab before a shortcut becomes a space,
// ampersands are dropped even when doubled ("S&TEP && more" gives "STEP  more" with two spaces),
// and levels are joined by a backslash. The separator, the item without text and the whole submenu
// without text (104) are left out, while a plain command on the bar itself (103) is kept.
HMENU MenuBar() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 100, L"&Save\tCtrl+S");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, 102, L"");
    HMENU exportMenu = CreatePopupMenu();
    AppendMenuW(exportMenu, MF_STRING, 101, L"S&TEP && more");
    AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(exportMenu), L"&Export");
    HMENU unnamed = CreatePopupMenu();
    AppendMenuW(unnamed, MF_STRING, 104, L"Hidden");
    AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(unnamed), L"");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_STRING, 103, L"&Help");
    return bar;
}

// The numbers are Windows virtual-key codes, in rising order; the same code is what a pressed
// button sends as a key.
const std::string kKeyboard =
    "Keyboard(-1): Backspace=8 Tab=9 Esc=27 Spacebar=32 Page Up=33 Page Down=34 End=35 Home=36 Arrow Left=37 "
    "Arrow Up=38 Arrow Right=39 Arrow Down=40 Insert=45 Delete=46 Win Left=91 Win Right=92 Apps=93 Shift Left=160 "
    "Shift Right=161 Control Left=162 Control Right=163 Alt Left=164 Alt Right=165";
const std::string kHelmora =
    "Helmora Commands(-4): Top=1 Left=2 Right=3 Front=4 Next Configuration=5 Previous Configuration=6 Fit View=7";
const std::string kDevice = "Steerline Device(-5): Fit View=7";

class Catalogue : public CommandsFixture {
protected:
    Catalogue() {
        // The bars are looked up by the active environment's name. "Other" is made first, so
        // taking the first environment instead of the active one would fail the tests.
        main = host.CreateMainWindow(MenuBar());
        host.MakeEnvironment(L"Other");
        host.MakeEnvironment(L"Part");
        host.SetActiveEnvironment(L"Part");
    }
    HWND main;
};

// Of the bar's own controls, type 2 with an id and a name is taken and type 1 is entered as a
// popup, one level deep: 5003 is found, the nested popup 5004 is not. A control with id 0 is
// skipped on the bar but kept inside a popup. The bar of the inactive environment does not appear.
TEST_F(Catalogue, GroupsComeInOrderFromTheMenuKeysDriverBarsAndDevice) {
    host.AddCommandBar(L"Other", L"Elsewhere", {{9000, 2, L"Not active", {}}});
    host.AddCommandBar(L"Part", L"Views",
                       {{5000, 2, L"Iso", {}},
                        {0, 2, L"No id", {}},
                        {5001, 3, L"Other type", {}},
                        {5002, 2, L"", {}},
                        {0, 1, L"More", {{5003, 2, L"Top", {}}, {5004, 1, L"Nested", {}}, {0, 2, L"Zero in popup", {}}}},
                        {5005, 2, L"Last", {}}});
    // The announced count decides when the list is complete: with a count of 1 the first entry
    // already answers true. The entry is listed under its index 1, not its identifier 57.
    commands.SetDriverFunctionCount(1);
    EXPECT_TRUE(commands.AddDriverFunction(L"Zoom", 1, 57));
    EXPECT_EQ((std::vector<std::string>{"Menu(-2): File\\Save Ctrl+S=100 File\\Export\\STEP  more=101 Help=103", kKeyboard,
                                        "Tarnvik Functions(-3): Zoom=1",
                                        "Views(bar): Iso=5000 Top=5003 Zero in popup=0 Last=5005", kHelmora, kDevice}),
              Groups(commands, main));
}

// The button is stored with number 0, so it is found by group and full menu path, and takes number
// 100 and kind -2 from the catalogue. The strings from Button() read group, shown name, kind,
// command number and driver function.
TEST_F(Catalogue, AMenuCommandIsShownByItsLastLevel) {
    commands.Rebuild();
    commands.SetButton(1, 4, 0, L"Menu", L"File\\Save Ctrl+S", 0, 0);
    commands.PublishAll(false);
    EXPECT_EQ("Menu|Save Ctrl+S|-2|100|0", Button(1, 4));
}

// Below version 14 the name comes from the tooltip, and 5001, which has none, drops out of the
// list. From 14.0 on the control's own caption is used and both appear; 13.9 and 14.0 pin the
// boundary.
TEST_F(Catalogue, OlderHostsNameControlsByTheirTooltip) {
    struct Case {
        double version;
        const char* expected;
    } cases[] = {{13.0, "Views(bar): Tip of 5000"}, {13.9, "Views(bar): Tip of 5000"}, {14.0, "Views(bar): Iso=5000 Spin=5001"}};
    host.AddCommandBar(L"Part", L"Views", {{5000, 2, L"Iso", {}}, {5001, 2, L"Spin", {}}});
    host.tooltips[5000] = L"Tip of 5000";
    for (const Case& c : cases) {
        owner.version = c.version;
        commands.Rebuild();
        std::vector<std::string> groups = Groups(commands, main);
        std::string views;
        for (const std::string& g : groups)
            if (g.compare(0, 5, "Views") == 0) views = g;
        // The rows for older hosts leave out the id, which is added here.
        EXPECT_EQ(std::string(c.expected) + (c.version < 14 ? "=5000" : ""), views) << c.version;
    }
}

// The button has only a number, with no names and kind 0, so the catalogue supplies all the rest.
// Both bars list 5000 and the later entry wins.
TEST_F(Catalogue, TheSameCommandInTwoBarsTakesTheLaterBarsName) {
    host.AddCommandBar(L"Part", L"First", {{5000, 2, L"Alpha", {}}});
    host.AddCommandBar(L"Part", L"Second", {{5000, 2, L"Beta", {}}});
    commands.Rebuild();
    commands.SetButton(1, 2, 5000, L"", L"", 0, 0);
    commands.PublishAll(false);
    EXPECT_EQ("Second|Beta|" + std::to_string(HandleToLong(main)) + "|5000|0", Button(1, 2));
}

// Reading the second bar's name fails, so the walk stops there: "Good" stays, and neither "Broken"
// nor the bar after it is listed. The five groups are menu, keyboard, "Good" and the two fixed
// ones at the end; without driver functions there is no group for them.
TEST_F(Catalogue, AFailingHostCallEndsTheBarWalkAndKeepsWhatWasFound) {
    host.AddCommandBar(L"Part", L"Good", {{5000, 2, L"Iso", {}}});
    host.AddCommandBar(L"Part", L"Broken", {{5001, 2, L"Spin", {}}}).Add(sehost::bar::kName, Kind::Get, comhost::Fail(E_FAIL));
    host.AddCommandBar(L"Part", L"After", {{5002, 2, L"Roll", {}}});
    commands.Rebuild();
    std::vector<std::string> groups = Groups(commands, main);
    ASSERT_EQ(5u, groups.size());
    EXPECT_EQ("Good(bar): Iso=5000", groups[2]);
    EXPECT_EQ(kHelmora, groups[3]);

    host.SetActiveEnvironment(L"Nowhere");
    commands.Rebuild();
    EXPECT_EQ(4u, Groups(commands, main).size()) << "no environment of the active name: no bars";
}

// The identifier outlives a renumbering, the index does not. Button 6 was stored as index 3 with
// identifier 57; the new list has 57 at index 2, so the button takes index 2 and the new name
// "Fit".
TEST_F(Catalogue, ADriverFunctionIsFoundAgainByItsIdentifierAfterRenumbering) {
    commands.SetButton(1, 6, 3, CCommands::kDriverGroup, L"Old name", ToolKindDriverFunction, 57);
    // With identifier 0 and an index the new list lacks, this one cannot be matched. It keeps its
    // number 4 but loses its kind and is shown as unavailable.
    commands.SetButton(1, 7, 4, CCommands::kDriverGroup, L"Gone", 0, 0);
    commands.SetDriverFunctionCount(2);
    EXPECT_FALSE(commands.AddDriverFunction(L"Zoom", 1, 12));
    EXPECT_TRUE(commands.AddDriverFunction(L"Fit", 2, 57));
    commands.PublishAll(false);
    EXPECT_EQ("Tarnvik Functions|Fit|-3|2|2", Button(1, 6));
    EXPECT_EQ(57, commands.Buttons(1)[6].id);
    EXPECT_EQ("Tarnvik Functions|<Unavailable: Gone>|0|4|0", Button(1, 7));
    EXPECT_EQ(57, commands.FindDriverFunctionId(2));
    EXPECT_EQ(0, commands.FindDriverFunctionId(3));
}

// A report assigns the function if the list has it, and 0 clears a driver function; a report that
// changes nothing tells the owner nothing. The answer is true for button 21 alone, the last of a
// round, and that is when the refresh comes.
TEST_F(Catalogue, TheDriversButtonReportsAssignClearAndPublishAfterButton21) {
    ASSERT_TRUE(commands.Init(CCommands::kConfigDevice));
    commands.SetDriverFunctionCount(2);
    commands.AddDriverFunction(L"Zoom", 1, 12);
    commands.AddDriverFunction(L"Help", 2, 94);
    owner.Take();

    EXPECT_FALSE(commands.OnDriverButtonFunction(1, 3, 2));
    EXPECT_EQ((std::vector<std::string>{"name 3 ", "function 3 2"}), owner.Take());
    EXPECT_EQ("Tarnvik Functions|Help|-3|2|2", Button(1, 3));
    EXPECT_FALSE(commands.OnDriverButtonFunction(1, 4, 9)) << "not in the list";
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_FALSE(commands.OnDriverButtonFunction(1, 3, 0));
    EXPECT_EQ((std::vector<std::string>{"name 3 ", "function 3 0"}), owner.Take());
    EXPECT_EQ("||0|0|0", Button(1, 3));
    EXPECT_FALSE(commands.OnDriverButtonFunction(1, 5, 0)) << "nothing to clear";
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_FALSE(commands.OnDriverButtonFunction(1, 17, 1));
    // For buttons 16 to 21 the driver's function is remembered beside the add-in's own assignment,
    // which stays as it was.
    EXPECT_EQ(1, commands.ButtonDriverFunction(17));
    EXPECT_EQ("Steerline|Increase Sensitivity|0|0|0", Button(1, 17)) << "buttons above 15 are not assigned";
    EXPECT_FALSE(commands.OnDriverButtonFunction(1, 22, 1));
    EXPECT_TRUE(commands.OnDriverButtonFunction(1, 21, 0));
    EXPECT_EQ(std::vector<std::string>{"refresh"}, owner.Take());

    // A new count discards the old list: button 17 loses its function, and index 2 has no
    // identifier until new entries arrive.
    commands.SetDriverFunctionCount(1);
    EXPECT_EQ(0, commands.ButtonDriverFunction(17));
    EXPECT_EQ(0, commands.FindDriverFunctionId(2));
}

// One button for each kind of command, numbered 1 to 6, so that a test can press each and see
// where it goes.
class Buttons : public Catalogue {
protected:
    Buttons() {
        host.AddCommandBar(L"Part", L"Views", {{5000, 2, L"Iso", {}}});
        commands.Rebuild();
        commands.SetButton(1, 1, 100, L"Menu", L"File\\Save Ctrl+S", ToolKindMenu, 0);
        commands.SetButton(1, 2, 5000, L"Views", L"Iso", static_cast<int>(HandleToLong(main)), 0);
        commands.SetButton(1, 3, 2, L"Helmora Commands", L"Left", ToolKindDeviceView, 0);
        commands.SetButton(1, 4, 7, L"Steerline Device", L"Fit View", ToolKindDevice, 0);
        commands.SetButton(1, 5, VK_ESCAPE, L"Keyboard", L"Esc", ToolKindKey, 0);
        commands.SetButton(1, 6, 3, CCommands::kDriverGroup, L"Zoom", ToolKindDriverFunction, 12);
    }
    ~Buttons() override {
        // The held keys are process-wide, and some tests end with Esc still down; without this the
        // next test would start with a held key.
        for (uint16_t& key : HeldKeys) key = 0;
    }
    // One string for each recorded input call, so a key going down and coming up in separate calls
    // gives two entries.
    std::vector<std::string> Inputs() {
        std::vector<std::string> out;
        for (const uirecord::InputCall& call : ui.Inputs()) out.push_back(uirecord::DescribeInputs(call.inputs.data(), static_cast<UINT>(call.inputs.size())));
        return out;
    }
};

TEST_F(Buttons, EachKindRunsItsWay) {
    EXPECT_TRUE(commands.OnButtonPress(1, 1));
    EXPECT_TRUE(commands.OnButtonPress(1, 2));
    ASSERT_EQ(2u, host.mainCommands.size());
    EXPECT_EQ(100u, host.mainCommands[0].wParam);
    EXPECT_EQ(0, host.mainCommands[0].lParam);
    EXPECT_EQ(5000u, host.mainCommands[1].wParam);
    EXPECT_EQ(HandleToLong(main), host.mainCommands[1].lParam) << "a bar command carries its kind";
    EXPECT_TRUE(commands.OnButtonPress(1, 3));
    EXPECT_TRUE(commands.OnButtonPress(1, 4));
    EXPECT_EQ((std::vector<std::string>{"device 2", "device 7"}), owner.Take());
    EXPECT_TRUE(commands.OnButtonPress(1, 6)) << "the driver runs its function; the add-in sends a command";
    EXPECT_TRUE(commands.OnButtonPress(1, 5));
    // A press sends the key down alone. The code is kept under the button's number until the
    // release sends the matching key up.
    EXPECT_EQ(std::vector<std::string>{"key 27 down"}, Inputs());
    EXPECT_EQ(VK_ESCAPE, HeldKeys[5]);
    EXPECT_FALSE(commands.OnButtonPress(1, 7)) << "nothing assigned";
    EXPECT_FALSE(commands.OnButtonPress(5, 1)) << "no document";
    EXPECT_FALSE(commands.OnButtonPress(1, 22));
}

// Buttons 30, 31 and 21 reach the owner directly, and 21 does so even for type 5, for which an
// ordinary button is refused.
TEST_F(Buttons, SpecialButtonsAndADisabledHostWindow) {
    EXPECT_TRUE(commands.OnButtonPress(1, 30));
    EXPECT_TRUE(commands.OnButtonPress(1, 31));
    EXPECT_TRUE(commands.OnButtonPress(5, 21));
    EXPECT_EQ((std::vector<std::string>{"mapping", "fit", "next"}), owner.Take());
    // Windows disables the owner window while a modal dialog is open; in that state none of the
    // five kinds may run, whether it goes to the host, the owner or the keyboard.
    EnableWindow(main, FALSE);
    for (int b = 1; b <= 5; ++b) EXPECT_FALSE(commands.OnButtonPress(1, b)) << b;
    EXPECT_TRUE(host.mainCommands.empty());
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_TRUE(ui.Inputs().empty());
    host.SetMainWindow(nullptr);
    // Enabled again, so that the missing main window is the one reason left for the refusal.
    EnableWindow(main, TRUE);
    EXPECT_FALSE(commands.OnButtonPress(1, 1)) << "no main window";
}

// The key up is sent only with the host in front, since it would otherwise go to another program's
// window. The release still answers true and the key stays recorded as held, so a later release
// with the host in front sends it.
TEST_F(Buttons, AKeyReleasedWithAnotherWindowInFrontStaysDown) {
    ShowWindow(main, SW_SHOW);
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(main);
    // Windows may refuse a change of foreground window, and without it the rest of the test would
    // prove nothing.
    ASSERT_EQ(main, GetForegroundWindow());
    EXPECT_TRUE(commands.OnButtonPress(1, 5));
    SetForegroundWindow(other);
    ASSERT_EQ(other, GetForegroundWindow());
    EXPECT_TRUE(commands.OnButtonRelease(5));
    EXPECT_EQ(std::vector<std::string>{"key 27 down"}, Inputs());
    EXPECT_EQ(VK_ESCAPE, HeldKeys[5]);
    SetForegroundWindow(main);
    EXPECT_TRUE(commands.OnButtonRelease(5));
    EXPECT_EQ((std::vector<std::string>{"key 27 down", "key 27 up"}), Inputs());
    EXPECT_EQ(0, HeldKeys[5]);
    EXPECT_TRUE(commands.OnButtonRelease(5)) << "no key held";
    // Releasing a button that holds no key, such as a menu command, succeeds and sends nothing;
    // the count of 2 below covers this.
    EXPECT_TRUE(commands.OnButtonRelease(1));
    EXPECT_FALSE(commands.OnButtonRelease(22));
    EXPECT_EQ(2u, ui.Inputs().size());
    DestroyWindow(other);
}

// One run through the system's SendInput: the key reaches the host's main window.
TEST_F(Buttons, AKeyGoesDownAndUpInTheHostWindow) {
    // Takes the recorder out so that the real input functions run; it is put back before the
    // result is compared.
    uiseams::UiSeams* recorder = uiseams::SetUi(nullptr);
    ShowWindow(main, SW_SHOW);
    SetForegroundWindow(main);
    SetFocus(main);
    ASSERT_EQ(main, GetForegroundWindow());
    EXPECT_TRUE(commands.OnButtonPress(1, 5));
    // Real key input arrives through the message queue, so messages have to be pumped before the
    // release for the window to see the key go down first.
    comhost::PumpMessages(2000, [&] { return !host.mainKeys.empty(); });
    EXPECT_TRUE(commands.OnButtonRelease(5));
    comhost::PumpMessages(2000, [&] { return host.mainKeys.size() >= 2; });
    uiseams::SetUi(recorder);
    EXPECT_EQ((std::vector<std::string>{"down 27", "up 27"}), host.mainKeys);
}

}  // namespace
