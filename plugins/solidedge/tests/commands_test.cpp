// The settings tree of the button assignments in a registry sandbox: the first start,
// the defaults as stored, the configuration operations, loading and what rebuilds it.
#include "commandsfixture.h"

namespace {

// Runs parallel to the codes below: the same index gives a type's registry key name and its
// number.
const wchar_t* const kTypes[] = {L"Part", L"Draft", L"Assembly", L"SheetMetal", L"Weldment"};
// There is no type 5, so Weldment is 6; the tests use 5 as the type without settings.
const int kCodes[] = {1, 2, 3, 4, 6};

// The number has two digits, so button 5 with the suffix ".ID" gives "Button05.ID".
std::wstring ButtonName(int button, const wchar_t* suffix = L"") {
    wchar_t name[32];
    swprintf(name, 32, L"Button%02d", button);
    return std::wstring(name) + suffix;
}

class Settings : public CommandsFixture {};

// The type key's default value is the marker 15, and a configuration key's default value repeats
// the configuration's own number. Each button needs three values (text, .ID and .CmdID) even if
// nothing is assigned, because loading treats an absent one as a broken tree.
TEST_F(Settings, AFirstStartLeavesConfigurationsZeroAndOneWithEveryButtonInEveryType) {
    ASSERT_TRUE(commands.Init(CCommands::kConfigDevice));
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE(comkit::Utf8(kTypes[t]));
        EXPECT_EQ(15, Dword(Key(kTypes[t]), nullptr));
        EXPECT_EQ(0, Dword(Key(kTypes[t]), L"CurrentConfiguration"));
        for (int n : {0, 1}) {
            const std::wstring key = Key(kTypes[t], n);
            EXPECT_EQ(n, Dword(key, nullptr));
            EXPECT_EQ(comkit::Utf8(std::wstring(L"Solid Edge ") + kTypes[t] + L" " + std::to_wstring(n)), Text(key, L"Title"));
            for (int b = 1; b <= 21; ++b) {
                EXPECT_NE("<missing>", Text(key, ButtonName(b))) << b;
                EXPECT_NE(-1, Dword(key, ButtonName(b, L".ID").c_str())) << b;
                EXPECT_NE(-1, Dword(key, ButtonName(b, L".CmdID").c_str())) << b;
            }
        }
        EXPECT_EQ(0, commands.GetCurrentConfiguration(kCodes[t]));
    }
    EXPECT_TRUE(owner.Take().empty()) << "the rebuild publishes without the driver";
}

// Stored values of the defaults: a host command by its number in .CmdID, the driver
// function by its identifier in .ID, names as they stand, a button no default names empty.
TEST_F(Settings, DefaultsAreStoredByNumberIdentifierOrName) {
    ASSERT_TRUE(commands.Init(CCommands::kConfigDevice));
    // At most one of the last three columns is set in a row: a command number (45002), an
    // identifier (94) or a text ("Helmora Commands\nTop"). A row with none set is a button without
    // a default, such as button 7 in Draft, although Part has a view command there.
    struct Case {
        const wchar_t* type;
        int configuration;
        int button;
        const char* name;
        long long id, cmdId;
    } cases[] = {
        {L"Part", 0, 1, "", 0, 45002},
        {L"Draft", 0, 5, "", 0, 32921},
        {L"Assembly", 0, 5, "", 0, 40256},
        {L"SheetMetal", 0, 1, "", 0, 57700},
        {L"Weldment", 0, 1, "", 0, 0},
        {L"Part", 0, 6, "", 94, 0},
        {L"Weldment", 0, 6, "", 94, 0},
        {L"Part", 0, 7, "Helmora Commands\nTop", 0, 0},
        {L"Draft", 0, 7, "", 0, 0},
        {L"Draft", 0, 11, "Keyboard\nEsc", 0, 0},
        {L"Part", 0, 14, "Keyboard\nControl Left", 0, 0},
        {L"Part", 0, 15, "Helmora Commands\nFit View", 0, 0},
        {L"Part", 0, 16, "Steerline\nShow Mapping Panel", 0, 0},
        {L"Part", 0, 18, "Steerline\nDecrease Sensitivity", 0, 0},
        {L"Part", 0, 19, "", 0, 0},
        {L"Part", 1, 1, "", 0, 45018},
        {L"Draft", 1, 3, "", 0, 10914},
        {L"Part", 1, 5, "Steerline\nSelect Rotation Point", 0, 0},
        {L"Draft", 1, 5, "", 0, 0},
        {L"Weldment", 1, 6, "Steerline\nSelect Rotation Axis", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(comkit::Utf8(c.type) + " " + std::to_string(c.configuration) + " button " + std::to_string(c.button));
        const std::wstring key = Key(c.type, c.configuration);
        std::string name = Text(key, ButtonName(c.button));
        // The keyboard group resolves stored key names: their codes are not stored.
        EXPECT_EQ(c.name, name);
        EXPECT_EQ(c.id, Dword(key, ButtonName(c.button, L".ID").c_str()));
        EXPECT_EQ(c.cmdId, Dword(key, ButtonName(c.button, L".CmdID").c_str()));
    }
}

// The fit-view default sits on button 12 or button 8 depending on the device, and device 7 has it
// on neither. Rotation picks are not given to Draft, so its button 3 is empty where Part has the
// axis.
TEST_F(Settings, OtherDevicesGetNamedDefaultsAndTheirFitViewButton) {
    struct Case {
        int device;
        int fitButton;
    } cases[] = {{13, 12}, {21, 12}, {27, 12}, {14, 8}, {15, 8}, {16, 8}, {19, 8}, {25, 8}, {26, 8}, {7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // Defaults are written only when the tree is built, so without this deletion the second
        // device would load the first one's buttons.
        RegDeleteTreeW(HKEY_CURRENT_USER, CCommands::kRootKey);
        CCommands model(&owner);
        ASSERT_TRUE(model.Init(c.device));
        for (int b : {8, 12})
            EXPECT_EQ(b == c.fitButton ? "Steerline Device\nFit View" : "", Text(Key(L"Assembly", 0), ButtonName(b)));
        EXPECT_EQ("Steerline\nShow Button Mapping", Text(Key(L"Draft", 0), ButtonName(1)));
        EXPECT_EQ("", Text(Key(L"Draft", 0), ButtonName(3)));
        EXPECT_EQ("Steerline\nSelect Rotation Axis", Text(Key(L"Part", 0), ButtonName(3)));
        EXPECT_EQ("", Text(Key(L"Part", 0), ButtonName(11))) << "keys only for the device with configurations";
        EXPECT_EQ("Helmora Commands\nFit View", Text(Key(L"Part", 0), ButtonName(15)));
    }
}

// The stored text is group, line feed, name, so two empty parts leave just the line feed. That
// differs from a button without a default, whose text is empty.
TEST_F(Settings, AClearedButtonIsStoredAsALineFeedWithZeros) {
    ASSERT_TRUE(commands.Init(CCommands::kConfigDevice));
    commands.AssignButton(1, 1, 0, L"", L"", 0);
    commands.SaveAll();
    EXPECT_EQ("\n", Text(Key(L"Part", 0), ButtonName(1)));
    EXPECT_EQ(0, Dword(Key(L"Part", 0), ButtonName(1, L".ID").c_str()));
    EXPECT_EQ(0, Dword(Key(L"Part", 0), ButtonName(1, L".CmdID").c_str()));
}

// A new configuration gets the next number and becomes current. With 0, 1 and 2 present, the one
// after 2 is 0 and the one before 0 is 2.
TEST_F(Settings, NextAndPreviousWrapOverTheConfigurations) {
    ASSERT_TRUE(commands.Init(CCommands::kConfigDevice));
    std::wstring title;
    ASSERT_EQ(2, commands.NewConfiguration(1, &title));
    EXPECT_EQ(L"Solid Edge Part 2", title);
    EXPECT_EQ(2, commands.GetCurrentConfiguration(1));
    EXPECT_EQ(0, commands.GetNextConfiguration(1));
    EXPECT_EQ(1, commands.GetPreviousConfiguration(1));
    ASSERT_TRUE(commands.SwitchConfiguration(1, 0));
    EXPECT_EQ(1, commands.GetNextConfiguration(1));
    EXPECT_EQ(2, commands.GetPreviousConfiguration(1));
    ASSERT_TRUE(commands.SwitchConfiguration(1, 1));
    EXPECT_EQ(2, commands.GetNextConfiguration(1));
    EXPECT_EQ(0, commands.GetPreviousConfiguration(1));
    EXPECT_EQ(L"Solid Edge Part 1", commands.GetTitle(1));
    EXPECT_EQ(0, commands.GetNextConfiguration(5)) << "no settings for type 5";
}

// The switch is still written to the registry, but reading the current configuration ignores it
// for such a device. Next and previous are both 1, because they count from 0 over just two
// configurations.
TEST_F(Settings, WithoutTheConfigurationDeviceTheCurrentConfigurationIsAlwaysZero) {
    ASSERT_TRUE(commands.Init(13));
    ASSERT_TRUE(commands.SwitchConfiguration(1, 1));
    EXPECT_EQ(1, Dword(Key(L"Part"), L"CurrentConfiguration"));
    EXPECT_EQ(0, commands.GetCurrentConfiguration(1));
    EXPECT_EQ(L"Solid Edge Part 0", commands.GetTitle(1));
    EXPECT_EQ(1, commands.GetNextConfiguration(1));
    EXPECT_EQ(1, commands.GetPreviousConfiguration(1));
    // Part has different defaults in configurations 0 and 1, so this would show if the stored 1
    // were used for the reset.
    commands.ResetToDefaults(1);
    EXPECT_EQ("Steerline|Show Button Mapping|0|0|0", Button(1, 1)) << "the defaults of configuration 0";
}

// Part's button 9 is changed first so that a mix-up of types would show: the Weldment
// configuration has to hold its own default "Right" and a command number of 0, not 777.
TEST_F(Settings, ANewConfigurationStoresItsOwnDocumentTypesButtons) {
    ASSERT_TRUE(commands.Init(CCommands::kConfigDevice));
    commands.SetButton(1, 9, 777, L"Part only", L"Command", 0, 0);
    std::wstring title;
    ASSERT_EQ(2, commands.NewConfiguration(6, &title));
    EXPECT_EQ(L"Solid Edge Weldment 2", title);
    EXPECT_EQ("Solid Edge Weldment 2", Text(Key(L"Weldment", 2), L"Title"));
    EXPECT_EQ(2, Dword(Key(L"Weldment"), L"CurrentConfiguration"));
    EXPECT_EQ("Helmora Commands\nRight", Text(Key(L"Weldment", 2), ButtonName(9)));
    EXPECT_EQ(0, Dword(Key(L"Weldment", 2), ButtonName(9, L".CmdID").c_str()));
    EXPECT_EQ("", Text(Key(L"Weldment", 2), ButtonName(1))) << "no host commands beyond configuration 1";
    // Creating a configuration asks for one refresh and does not report the buttons one by one.
    EXPECT_EQ(std::vector<std::string>{"refresh"}, owner.Take());
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CURRENT_USER, Key(L"Part", 2)));
}

// Configuration 2 is created first to show that the refusal depends on the number. The new one is
// current when it is deleted, which does not prevent the deletion.
TEST_F(Settings, ConfigurationsZeroAndOneCannotBeDeleted) {
    ASSERT_TRUE(commands.Init(CCommands::kConfigDevice));
    std::wstring title;
    ASSERT_EQ(2, commands.NewConfiguration(3, &title));
    EXPECT_FALSE(commands.DeleteConfiguration(3, 0));
    EXPECT_FALSE(commands.DeleteConfiguration(3, 1));
    EXPECT_FALSE(commands.DeleteConfiguration(5, 2));
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CURRENT_USER, Key(L"Assembly", 1)));
    EXPECT_TRUE(commands.DeleteConfiguration(3, 2));
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CURRENT_USER, Key(L"Assembly", 2)));
}

// The title goes to the current configuration, which is 0 after a first start. The enumeration
// index counts from 0 and the first failing call ends the loop.
TEST_F(Settings, EnumerationAndTitlesFollowTheTree) {
    ASSERT_TRUE(commands.Init(CCommands::kConfigDevice));
    EXPECT_TRUE(commands.SetTitle(4, L"Mine"));
    EXPECT_EQ(L"Mine", commands.GetTitle(4));
    std::vector<std::string> seen;
    int number = 0;
    std::wstring title;
    for (DWORD i = 0; commands.EnumConfiguration(4, i, &number, &title); ++i)
        seen.push_back(std::to_string(number) + " " + comkit::Utf8(title));
    EXPECT_EQ((std::vector<std::string>{"0 Mine", "1 Solid Edge SheetMetal 1"}), seen);
    EXPECT_FALSE(commands.EnumConfiguration(5, 0, &number, &title));
}

// A wrong number is not a missing one. The value is there, so the tree is not rebuilt, but 7 does
// not match the key "0" and that type's buttons stay empty.
TEST_F(Settings, ACurrentConfigurationWhoseNumberDiffersLoadsEmptyWithoutAReset) {
    ASSERT_TRUE(commands.Init(CCommands::kConfigDevice));
    std::wstring title;
    // Configuration 2 serves as a witness, since a rebuild would delete it. The switch back to 0
    // matters because the damage below is done to configuration 0, and loading reads the current
    // one.
    ASSERT_EQ(2, commands.NewConfiguration(1, &title));
    ASSERT_TRUE(commands.SwitchConfiguration(1, 0));
    SetDword(Key(L"Part", 0), nullptr, 7);
    CCommands again(&owner);
    ASSERT_TRUE(again.Init(CCommands::kConfigDevice));
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CURRENT_USER, Key(L"Part", 2))) << "no reset";
    for (int b = 1; b <= 21; ++b) EXPECT_TRUE(again.Buttons(1)[b].name.empty() && again.Buttons(1)[b].cmdId == 0) << b;
    EXPECT_EQ(33091, again.Buttons(3)[1].cmdId) << "the other types loaded";
}

// Any missing part of a current configuration rebuilds the whole tree: the user's
// configuration 2 is gone afterwards and the broken value is back.
TEST_F(Settings, OneMissingValueRebuildsTheWholeTree) {
    // Each case damages Draft or Weldment while the checks also look at Part, which shows that the
    // rebuild is not limited to the damaged type. The marker case stores 14 in place of 15, and
    // the pointer case names a configuration 9 that does not exist.
    struct Case {
        const char* what;
        std::function<void()> breakIt;
    } cases[] = {
        {"marker", [] { SetDword(Key(L"Draft"), nullptr, 14); }},
        {"current points nowhere", [] { SetDword(Key(L"Draft"), L"CurrentConfiguration", 9); }},
        {"configuration number", [] { DeleteValue(Key(L"Draft", 0), nullptr); }},
        {"title", [] { DeleteValue(Key(L"Draft", 0), L"Title"); }},
        {"button text", [] { DeleteValue(Key(L"Draft", 0), L"Button21"); }},
        {"button id", [] { DeleteValue(Key(L"Weldment", 0), L"Button05.ID"); }},
        {"button command", [] { DeleteValue(Key(L"Weldment", 0), L"Button21.CmdID"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty tree, so that the first object builds a complete one and
        // the damage is the only thing wrong with it.
        RegDeleteTreeW(HKEY_CURRENT_USER, CCommands::kRootKey);
        CCommands first(&owner);
        ASSERT_TRUE(first.Init(CCommands::kConfigDevice));
        std::wstring title;
        ASSERT_EQ(2, first.NewConfiguration(1, &title));
        c.breakIt();
        // A second object is needed because the damage is noticed while loading in Init.
        CCommands again(&owner);
        ASSERT_TRUE(again.Init(CCommands::kConfigDevice));
        EXPECT_FALSE(tvt::RegKeyExists(HKEY_CURRENT_USER, Key(L"Part", 2)));
        // Creating configuration 2 had made it current, so a 0 here comes from the rebuild.
        EXPECT_EQ(0, Dword(Key(L"Part"), L"CurrentConfiguration"));
        EXPECT_EQ(15, Dword(Key(L"Draft"), nullptr));
        EXPECT_EQ("Solid Edge Draft 0", Text(Key(L"Draft", 0), L"Title"));
        EXPECT_EQ(0, Dword(Key(L"Weldment", 0), L"Button21.CmdID"));
        EXPECT_EQ(94, Dword(Key(L"Weldment", 0), L"Button06.ID"));
    }
}

// The options share the root key with the button settings. With no type keys present, Init builds
// the tree, and it must do so without clearing the whole root.
TEST_F(Settings, TheOptionsKeySurvivesARebuild) {
    ASSERT_TRUE(tvt::RegWriteString(HKEY_CURRENT_USER, std::wstring(CCommands::kRootKey) + L"\\Options", L"Kept", L"yes"));
    ASSERT_TRUE(commands.Init(CCommands::kConfigDevice));
    std::wstring kept;
    EXPECT_TRUE(tvt::RegReadString(HKEY_CURRENT_USER, std::wstring(CCommands::kRootKey) + L"\\Options", L"Kept", &kept));
}

// 0 and 16 lie just outside the assignable range, and 21 is a real button that still cannot be
// assigned. Those calls and the one for type 5 leave the owner's record empty.
TEST_F(Settings, OnlyButtonsOneToFifteenAreAssignedAndTheDriverIsTold) {
    ASSERT_TRUE(commands.Init(CCommands::kConfigDevice));
    owner.Take();
    for (int b : {0, 16, 21, 22}) commands.AssignButton(1, b, 10, L"Menu", L"File\\Open", ToolKindMenu);
    commands.AssignButton(5, 1, 10, L"Menu", L"File\\Open", ToolKindMenu);
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_EQ("Steerline|Show Mapping Panel|0|0|0", Button(1, 16));

    // The driver gets the shown name, which is the last menu level, and function 0, which says
    // that the add-in runs the command itself.
    commands.AssignButton(1, 2, 10, L"Menu", L"File\\Open", ToolKindMenu);
    EXPECT_EQ((std::vector<std::string>{"name 2 Open", "function 2 0"}), owner.Take());
    EXPECT_EQ("Menu|Open|-2|10|0", Button(1, 2));

    commands.SetDriverFunctionCount(1);
    commands.AddDriverFunction(L"Zoom", 4, 57);
    // For a driver function the name sent is empty and the index 4 goes along instead. The
    // identifier 57 is not passed in; it is looked up in the driver's list, and it is what finds
    // the function again after a renumbering.
    commands.AssignButton(1, 3, 4, CCommands::kDriverGroup, L"Zoom", ToolKindDriverFunction);
    EXPECT_EQ((std::vector<std::string>{"name 3 ", "function 3 4"}), owner.Take());
    EXPECT_EQ(57, commands.Buttons(1)[3].id);
    EXPECT_EQ("Tarnvik Functions|Zoom|-3|4|4", Button(1, 3));
}

// The first line feed alone separates group from name, so "A\nB\nC" gives "A" and "B\nC". The
// shown name is then what follows the last backslash, which is nothing for "Trailing\". Text
// without a line feed is all name, and an empty text still answers true.
TEST_F(Settings, NamesSplitIntoGroupAndTheLastMenuLevel) {
    struct Case {
        const wchar_t* name;
        const char* group;
        const char* display;
    } cases[] = {
        {L"Menu\nFile\\Save Ctrl+S", "Menu", "Save Ctrl+S"},
        {L"Keyboard\nEsc", "Keyboard", "Esc"},
        {L"no group", "", "no group"},
        {L"\n", "", ""},
        {L"", "", ""},
        {L"A\nB\nC", "A", "B\nC"},
        {L"Menu\nTrailing\\", "Menu", ""},
    };
    for (const Case& c : cases) {
        std::wstring group, display;
        EXPECT_TRUE(CCommands::SplitName(c.name, &group, &display));
        EXPECT_EQ(c.group, comkit::Utf8(group)) << comkit::Utf8(c.name);
        EXPECT_EQ(c.display, comkit::Utf8(display)) << comkit::Utf8(c.name);
    }
}

}  // namespace
