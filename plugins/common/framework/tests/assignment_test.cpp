// The buttons of one mapping in the registry (HKCU of this process is a scratch key).
// The test's mapping set is alive only to publish its command interface.
#include <memory>
#include <string>
#include <vector>
#include "fwtest.h"
#include "kvoframework/kvobuttonassignment.h"
#include "regdump.h"
#include "testmapping.h"

namespace {

using fwtest::RegDump;
using fwtest::RegPut;

const std::string kLocation = "SOFTWARE\\Marovin\\KvoFwAssign\\ButtonMapping";
const std::string kKey = kLocation + "\\Mine";

_Kvo::CString K(const std::string& s) { return _Kvo::CString(s.c_str()); }

// Twelve defaults: cmd.1 to cmd.9, driver function -5, absolute function 7 and a
// command the catalogue does not know.
const CKvoCommand* TwelveCommands()
{
    static std::vector<CKvoCommand> table;
    if (table.empty()) {
        for (int n = 1; n <= 9; ++n)
            table.push_back(CKvoCommand(K("cmd." + std::to_string(n)), KT("")));
        table.push_back(CKvoCommand(CKvoFunction(-5, KT(""))));
        table.push_back(CKvoCommand(CKvoFunction(7, KT(""))));
        table.push_back(CKvoCommand(KT("other.cmd"), KT("Other")));
        table.push_back(CKvoCommand(-1, -1, KT("")));
    }
    return table.data();
}

// The stored form of a catalogue command: name, id, item, kind, identifier.
std::string Stored(int n) { return "Label " + std::to_string(n) + "|0|0|0|cmd." + std::to_string(n); }

class Assignment : public ::testing::Test {
protected:
    void SetUp() override { Prepare(state); }

    // The mapping set's part: location, default name, defaults.
    static void Prepare(CKvoButtonAssignment& s)
    {
        CKvoCommandList defaults;
        defaults.LoadTable(TwelveCommands());
        s.SetLocation(K(kLocation));
        s.SetDefaultName(KT("_Kvo29Default1"));
        s.SetDefaults(defaults);
    }

    // The working command: id, name and [identifier].
    std::string Working(int index) { return Working(state, index); }
    static std::string Working(CKvoButtonAssignment& s, int index)
    {
        CKvoCommand c;
        if (!s.GetAssignment(index, c))
            return "<none>";
        return fwtest::CommandText(c) + " [" + fwtest::Narrow(c.m_strCommand) + "]";
    }
    // The same mapping loaded by another assignment state, as after a restart.
    static std::unique_ptr<CKvoButtonAssignment> Reloaded()
    {
        std::unique_ptr<CKvoButtonAssignment> again(new CKvoButtonAssignment);
        Prepare(*again);
        EXPECT_TRUE(again->Setup(KT("Mine"), 29, 15));
        return again;
    }
    static CKvoCommand Catalogue(int n) { return CKvoCommand(K("cmd." + std::to_string(n)), K("Label " + std::to_string(n))); }
    // The values of the mapping's key whose names contain the text.
    static std::vector<std::string> Values(const std::string& containing)
    {
        std::vector<std::string> out;
        for (const std::string& line : RegDump(kKey))
            if (line.substr(0, line.find('=')).find(containing) != std::string::npos)
                out.push_back(line);
        return out;
    }

    // One value of the mapping's key, "<missing>" when it has none of that name.
    static std::string Value(const std::string& name)
    {
        for (const std::string& line : RegDump(kKey))
            if (line.compare(0, name.size() + 1, name + "=") == 0)
                return line.substr(name.size() + 1);
        return "<missing>";
    }

    tvt::RegistrySandbox sandbox;
    TestMapping commands;
    CKvoButtonAssignment state;
};

TEST_F(Assignment, TwelveDefaultsBecomeFifteenCompletedByTheCommandInterface)
{
    EXPECT_FALSE(state.Setup(KT("Mine"), 29, 0));
    EXPECT_EQ("<none>", Working(0));   // nothing loaded
    ASSERT_TRUE(state.Setup(KT("Mine"), 29, 15));
    CKvoCommand c;
    ASSERT_TRUE(state.GetAssignment(0, c));
    EXPECT_EQ("Label 1", fwtest::Narrow(c.m_strName));
    EXPECT_EQ("Text 1", fwtest::Narrow(c.m_strText));
    EXPECT_EQ(101, c.m_nData);
    // a driver function: the label, and as text the label too (the interface gives none)
    ASSERT_TRUE(state.GetAssignment(9, c));
    EXPECT_EQ("-5 Function -5", fwtest::CommandText(c));
    EXPECT_EQ("Function -5", fwtest::Narrow(c.m_strText));
    EXPECT_EQ(0, c.m_nData);
    // unknown to the interface: no name
    EXPECT_EQ("0  [other.cmd]", Working(11));
    for (int i = 12; i < 15; ++i)
        EXPECT_EQ("0  []", Working(i)) << i;
    EXPECT_EQ("<none>", Working(15));
    EXPECT_EQ(0u, state.IsChanged(-1));
    EXPECT_TRUE(state.IsDefault(-1));
    // loading wrote nothing
    EXPECT_EQ(std::vector<std::string>{"<missing>"}, RegDump(kKey));
}

TEST_F(Assignment, FourMappableButtonsStillLoadAndSaveFifteen)
{
    RegPut(kKey, "Version", "#258");
    for (int i = 0; i < 15; ++i)
        RegPut(kKey, "Assignment" + std::to_string(i), Stored(i < 9 ? 9 - i : 1));
    RegPut(kKey, "Assignment14Temp", Stored(2));
    RegPut(kKey, "Assignment6Temp", Stored(5));
    ASSERT_TRUE(state.Setup(KT("Mine"), 18, 4));
    EXPECT_EQ("0 Label 9 [cmd.9]", Working(0));
    EXPECT_EQ("0 Label 1 [cmd.1]", Working(13));
    EXPECT_EQ("0 Label 2 [cmd.2]", Working(14));   // its unsaved change
    EXPECT_EQ("0 Label 5 [cmd.5]", Working(6));
    // the masks cover buttons 0 to 3: the unsaved changes of 6 and 14 do not show
    EXPECT_EQ(0u, state.IsChanged(-1));
    EXPECT_FALSE(state.IsDefault(0));
    EXPECT_TRUE(state.IsDefault(13));
    // an assignment beyond the mappable buttons is kept in memory, never as a Temp value
    ASSERT_TRUE(state.Assign(5, Catalogue(8)));
    EXPECT_EQ(0u, state.IsChanged(5));
    EXPECT_TRUE(Values("Assignment5Temp").empty());
    ASSERT_TRUE(state.Assign(1, Catalogue(2)));
    EXPECT_EQ(2u, state.IsChanged(-1));
    ASSERT_TRUE(state.Save());
    EXPECT_TRUE(Values("Temp").empty());
    size_t saved = 0;
    for (const std::string& line : RegDump(kKey))
        saved += line.compare(0, 10, "Assignment") == 0;
    EXPECT_EQ(15u, saved);
    EXPECT_EQ("_Kvo29Default1", Value("18DefaultAssignment"));
    EXPECT_EQ(Stored(2), Value("Assignment1"));
    EXPECT_EQ(Stored(2), Value("Assignment14"));
    EXPECT_EQ(Stored(8), Value("Assignment5"));
    EXPECT_EQ(Stored(5), Value("Assignment6"));
}

TEST_F(Assignment, AnEmptyCommandTakesBackTheUnsavedChange)
{
    ASSERT_TRUE(state.Setup(KT("Mine"), 29, 15));
    ASSERT_TRUE(state.Assign(2, Catalogue(7)));
    EXPECT_NE(0u, state.IsChanged(2));
    EXPECT_FALSE(state.IsDefault(2));
    // the key was created for it, with the version
    EXPECT_EQ((std::vector<std::string>{"Assignment2Temp=" + Stored(7), "Version=#258"}), RegDump(kKey));
    ASSERT_TRUE(state.Assign(2, CKvoCommand()));
    EXPECT_EQ("0 Label 3 [cmd.3]", Working(2));
    EXPECT_EQ(0u, state.IsChanged(-1));
    EXPECT_TRUE(state.IsDefault(-1));
    EXPECT_TRUE(Values("Temp").empty());
}

TEST_F(Assignment, AnEqualCommandWithAnotherIdentifierIsNoChange)
{
    ASSERT_TRUE(state.Setup(KT("Mine"), 29, 15));
    ASSERT_TRUE(state.Assign(2, Catalogue(7)));
    ASSERT_FALSE(Values("Assignment2Temp").empty());
    // same id, the saved name in other letters: equal
    ASSERT_TRUE(state.Assign(2, CKvoCommand(KT("another.id"), KT("LABEL 3"))));
    EXPECT_EQ(0u, state.IsChanged(2));
    EXPECT_TRUE(Values("Temp").empty());
    EXPECT_EQ("0 LABEL 3 [another.id]", Working(2));
    // a command without a name gets its label from the interface
    ASSERT_TRUE(state.Assign(4, CKvoCommand(KT("cmd.9"), KT(""))));
    EXPECT_EQ("0 Label 9 [cmd.9]", Working(4));
}

TEST_F(Assignment, SaveKeepsTheCommandsAndLeavesNoTemp)
{
    ASSERT_TRUE(state.Setup(KT("Mine"), 29, 15));
    ASSERT_TRUE(state.Assign(1, Catalogue(9)));
    ASSERT_TRUE(state.Assign(4, Catalogue(8)));
    EXPECT_EQ(2u, Values("Temp").size());
    ASSERT_TRUE(state.Save());
    EXPECT_EQ(0u, state.IsChanged(-1));
    EXPECT_FALSE(state.IsDefault(1));
    EXPECT_TRUE(Values("Temp").empty());
    EXPECT_EQ("_Kvo29Default1", Value("29DefaultAssignment"));
    EXPECT_EQ("#258", Value("Version"));
    EXPECT_EQ(Stored(9), Value("Assignment1"));
    // the empty defaults are stored as four strings, without an identifier
    EXPECT_EQ("|0|0|0", Value("Assignment13"));
    // loaded again: the saved commands, nothing changed
    std::unique_ptr<CKvoButtonAssignment> again = Reloaded();
    EXPECT_EQ("0 Label 8 [cmd.8]", Working(*again, 4));
    CKvoCommand c;
    ASSERT_TRUE(again->GetAssignment(4, c));
    EXPECT_EQ("Text 8", fwtest::Narrow(c.m_strText));
    EXPECT_EQ("0  []", Working(*again, 13));
    EXPECT_EQ(0u, again->IsChanged(-1));
    EXPECT_FALSE(again->IsDefault(4));
}

TEST_F(Assignment, AnUnsavedChangeSurvivesAReload)
{
    ASSERT_TRUE(state.Setup(KT("Mine"), 29, 15));
    ASSERT_TRUE(state.Assign(3, Catalogue(9)));
    std::unique_ptr<CKvoButtonAssignment> again = Reloaded();
    EXPECT_EQ("0 Label 9 [cmd.9]", Working(*again, 3));
    EXPECT_EQ(8u, again->IsChanged(-1));
    // Reset drops it for good
    ASSERT_TRUE(again->Reset());
    EXPECT_EQ(0u, again->IsChanged(-1));
    EXPECT_TRUE(Values("Temp").empty());
}

TEST_F(Assignment, AKeyOfAnOlderLayoutIsDeletedAtLoad)
{
    struct Case {
        const char* version;   // nullptr: none
        bool kept;
    };
    const Case cases[] = {{nullptr, false}, {"#257", false}, {"#258", true}, {"#300", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version ? c.version : "no version");
        if (c.version)
            RegPut(kKey, "Version", c.version);
        RegPut(kKey, "Assignment0", Stored(9));
        RegPut(kKey, "Assignment0Temp", Stored(8));
        RegPut(kKey + "\\Below", "x", "y");
        ASSERT_TRUE(state.Setup(KT("Mine"), 29, 15));
        EXPECT_EQ(c.kept, tvt::RegKeyExists(HKEY_CURRENT_USER, fwtest::Wide(kKey)));
        EXPECT_EQ(c.kept ? "0 Label 8 [cmd.8]" : "0 Label 1 [cmd.1]", Working(0));
        EXPECT_EQ(c.kept ? 1u : 0u, state.IsChanged(-1));
        ::RegDeleteTreeW(HKEY_CURRENT_USER, fwtest::Wide(kKey).c_str());
    }
}

TEST_F(Assignment, RestoreDefaults)
{
    ASSERT_TRUE(state.Setup(KT("Mine"), 29, 15));
    ASSERT_TRUE(state.RestoreDefaults());
    EXPECT_EQ(0u, state.IsChanged(-1));
    EXPECT_EQ(std::vector<std::string>{"<missing>"}, RegDump(kKey));
    // a saved command that is not its default: restoring it is an unsaved change
    RegPut(kKey, "Version", "#258");
    RegPut(kKey, "Assignment5", Stored(9));
    ASSERT_TRUE(state.Setup(KT("Mine"), 29, 15));
    EXPECT_FALSE(state.IsDefault(5));
    ASSERT_TRUE(state.RestoreDefaults());
    EXPECT_EQ(0x20u, state.IsChanged(-1));
    EXPECT_TRUE(state.IsDefault(-1));
    EXPECT_EQ(std::vector<std::string>{"Assignment5Temp=" + Stored(6)}, Values("Temp"));
    EXPECT_FALSE(state.RestoreDefault(15));
    EXPECT_FALSE(state.RestoreDefault(-1));
}

TEST_F(Assignment, ResetOneButtonOrAll)
{
    ASSERT_TRUE(state.Setup(KT("Mine"), 29, 15));
    ASSERT_TRUE(state.Assign(2, Catalogue(9)));
    ASSERT_TRUE(state.Assign(3, Catalogue(9)));
    ASSERT_TRUE(state.ResetButton(3));
    EXPECT_EQ("0 Label 4 [cmd.4]", Working(3));
    EXPECT_EQ(4u, state.IsChanged(-1));
    EXPECT_EQ(std::vector<std::string>{"Assignment2Temp=" + Stored(9)}, Values("Temp"));
    ASSERT_TRUE(state.Reset());
    EXPECT_EQ(0u, state.IsChanged(-1));
    EXPECT_TRUE(Values("Temp").empty());
    for (int bad : {-1, 15}) {
        EXPECT_FALSE(state.ResetButton(bad));
        EXPECT_FALSE(state.Assign(bad, Catalogue(1)));
    }
}

TEST_F(Assignment, AKeyThatCannotBeMadeKeepsTheChangesUnsaved)
{
    // Below a volatile key only volatile keys can be made; the mapping's key is not one.
    HKEY parent;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, fwtest::Wide(kLocation).c_str(), 0, NULL,
                                               REG_OPTION_VOLATILE, KEY_ALL_ACCESS, NULL, &parent, NULL));
    ::RegCloseKey(parent);
    ASSERT_TRUE(state.Setup(KT("Mine"), 29, 15));
    EXPECT_FALSE(state.Assign(1, Catalogue(9)));   // kept in memory only
    EXPECT_EQ("0 Label 9 [cmd.9]", Working(1));
    EXPECT_EQ(2u, state.IsChanged(-1));
    EXPECT_FALSE(state.Save());
    EXPECT_EQ(2u, state.IsChanged(-1));
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CURRENT_USER, fwtest::Wide(kKey)));
    // what was saved is still what Reset goes back to
    ASSERT_TRUE(state.Reset());
    EXPECT_EQ("0 Label 2 [cmd.2]", Working(1));
}

TEST_F(Assignment, AMappingKeyMustNameAKeyBelowTheLocation)
{
    // Separators only would name the location itself, holding every mapping.
    RegPut(kLocation, "Mapping0", "Mine");
    RegPut(kKey, "Version", "#1");
    for (const char* key : {"", "\\", "/\\"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(state.Setup(K(key), 29, 15));
        EXPECT_FALSE(state.Assign(0, Catalogue(9)));
        EXPECT_FALSE(state.Save());
        EXPECT_FALSE(state.DeleteMappingKey(K(key)));
        EXPECT_EQ(std::vector<std::string>{"Mapping0=Mine"}, RegDump(kLocation));
        EXPECT_TRUE(tvt::RegKeyExists(HKEY_CURRENT_USER, fwtest::Wide(kKey)));
    }
    EXPECT_TRUE(state.DeleteMappingKey(KT("Mine")));
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CURRENT_USER, fwtest::Wide(kKey)));
}

}  // namespace
