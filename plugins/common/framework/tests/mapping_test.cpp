// The button-mapping set in the registry (HKCU of this process is a scratch key), with
// the process's device open at the fake driver for its type and button count.
#include <memory>
#include <string>
#include <vector>
#include "driverfixture.h"
#include "kvoframework/kvodevice.h"
#include "kvoframework/kvodeviceinterface.h"
#include "regdump.h"
#include "testmapping.h"

namespace {

using fwtest::RegDump;
using fwtest::RegPut;
using fwtest::RegSubKeys;

// The list itself is the value pairs MappingN and MappingNName directly in this key. A mapping
// that was saved also has a subkey below it, such as U0 or Key A, with its assignments.
const std::string kLocation = "SOFTWARE\\Marovin\\KvoFwTest\\ButtonMapping";

_Kvo::CString K(const std::string& s) { return _Kvo::CString(s.c_str()); }

// Default tables: table t holds catalogue commands 3t+1 to 3t+3 (table 0: cmd.1 to cmd.3).
const CKvoCommand* Table(int t)
{
    // Each table is filled at its first use and then stays as it is for the whole process, so the
    // pointer handed out remains valid between tests. t must be 0 to 2; table 1, for example,
    // holds cmd.4, cmd.5 and cmd.6.
    static std::vector<CKvoCommand> tables[3];
    std::vector<CKvoCommand>& table = tables[t];
    if (table.empty()) {
        for (int n = 3 * t + 1; n <= 3 * t + 3; ++n)
            table.push_back(CKvoCommand(K("cmd." + std::to_string(n)), KT("")));
        // The table is passed on as a bare pointer without a length, so this entry of -1, -1 has
        // to stay last to mark its end.
        table.push_back(CKvoCommand(-1, -1, KT("")));
    }
    return table.data();
}

// Keeps the order of the items, which matters: a key's position among the built-in keys decides
// which default table it gets on the display model.
_Kvo::CStringList List(const std::vector<std::string>& items)
{
    _Kvo::CStringList list;
    for (const std::string& s : items)
        list.Add(K(s));
    return list;
}

// Puts one mapping set on top of a running fake driver and a scratch registry. A test first calls
// Open, so that the device type is known, then optionally Store, then Initialize, and compares the
// recorded calls and the registry with what it expects.
class Mapping : public DriverFixture {
protected:
    Mapping() : DriverFixture(L"mapping") {}
    void TearDown() override
    {
        // The set goes before the device is closed, because it works with that device's type and
        // button count. Both go here, while the driver and the host window of the base class still
        // exist.
        mapping.reset();
        CKvoDeviceInterface::Close();
    }

    // The process's device, at a driver that reports this device type.
    void Open(int type = 29)
    {
        // The type is set before the driver starts, so that the first answer already carries it. A
        // failed ASSERT only leaves this helper, which is why the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        driver.Set(L"device_type", type);
        ASSERT_NO_FATAL_FAILURE(StartDriver());
        ASSERT_TRUE(CKvoDeviceInterface::Open<CKvoDevice>(::GetModuleHandleW(NULL), host.hwnd, NULL));
        // The type comes as a message to this thread, so the wait has to pump. Without it a test
        // could initialize the mappings before the type and with it the number of buttons are
        // known.
        ASSERT_TRUE(fwtest::PumpUntil([&] { return CKvoDeviceInterface::GetDeviceType() == type; }, 5000));
    }
    // Initialize with these keys, display names and the first `tables` tables.
    BOOL Initialize(const std::vector<std::string>& keys, const std::vector<std::string>& names, int tables = 3)
    {
        // The unused places stay null and end the array: with tables = 2 it is table 0, table 1,
        // null, null. At most 3 may be asked for, as a fourth would leave no null at the end.
        const CKvoCommand* given[4] = {};
        for (int t = 0; t < tables; ++t)
            given[t] = Table(t);
        return mapping->Initialize(List(keys), List(names), given);
    }
    // A stored mapping list: key and display name of each entry.
    static void Store(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        // The position in the list becomes the number in the value names: {"Base 1", "Modeling 1"}
        // in first place gives Mapping0=Base 1 and Mapping0Name=Modeling 1. Values of an earlier,
        // longer list are not removed, so tests that store several lists delete the key in
        // between.
        for (size_t i = 0; i < entries.size(); ++i) {
            RegPut(kLocation, "Mapping" + std::to_string(i), entries[i].first);
            RegPut(kLocation, "Mapping" + std::to_string(i) + "Name", entries[i].second);
        }
    }
    // Counts up until GetMappingName refuses an index, so the result is in list order and its
    // length is the number of mappings in memory, whatever the registry holds.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        _Kvo::CString name;
        for (int i = 0; mapping->GetMappingName(i, name); ++i)
            names.push_back(fwtest::Narrow(name));
        return names;
    }
    std::string Current()
    {
        _Kvo::CString name;
        return mapping->GetCurrentMappingName(name) ? fwtest::Narrow(name) : "<none>";
    }
    std::string Assignment(int index)
    {
        CKvoCommand c;
        return mapping->GetAssignment(index, c) ? fwtest::CommandText(c) : "<none>";
    }
    // What ApplyMapping tells on the display model: the name, buttons 20 and 15, then
    // the 15 mappable buttons from the last, of which the first three have commands.
    static std::vector<std::string> Applied(const std::string& name, int firstCommand, int buttons = 15,
                                            bool displayModel = true)
    {
        // The order counts, since tests compare whole lists. Applied("Key A", 4) has 19 entries:
        // the two here, two for buttons 20 and 15, then buttons 14 down to 3 without a label and
        // 2, 1 and 0 with Label 6, Label 5 and Label 4. For default table t, firstCommand is 3t +
        // 1.
        std::vector<std::string> calls = {"ApplyMapping", "OnMappingRenamed " + name};
        if (displayModel) {
            calls.push_back("OnAssignmentChanged 20 0 ");
            calls.push_back("OnAssignmentChanged 15 58 ");
        }
        // Counting down leaves button 0 as the last entry; ButtonChangesTellThePlugin relies on
        // that when it replaces the last one.
        for (int i = buttons - 1; i >= 0; --i)
            calls.push_back("OnAssignmentChanged " + std::to_string(i) + " 0 " +
                            (i < 3 ? "Label " + std::to_string(firstCommand + i) : ""));
        return calls;
    }

    // Declared before the mapping set, so it is constructed earlier and destroyed later: the set
    // does its registry work inside the sandbox.
    tvt::RegistrySandbox sandbox;
    std::unique_ptr<TestMapping> mapping{new TestMapping};
};

TEST_F(Mapping, TheFirstRunStoresTheBuiltInMappingsAndAppliesTheFirst)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The casts are needed for the comparison, as each interface is a base of the same object and
    // may lie at an address of its own within it.
    EXPECT_EQ(static_cast<CKvoButtonMappingInterface*>(mapping.get()), KvoGetButtonMappingInterface());
    EXPECT_EQ(static_cast<CKvoCommandInterface*>(mapping.get()), KvoGetCommandInterface());
    // This form of Initialize takes no display names, so the keys serve as names too, as the dump
    // below shows. Both arrays end with a null.
    const _Kvo::KCHAR* keys[] = {KT("Key A"), KT("Key B"), NULL};
    const CKvoCommand* tables[] = {Table(0), Table(1), Table(2), NULL};
    ASSERT_TRUE(mapping->Initialize(keys, tables));
    EXPECT_EQ((std::vector<std::string>{"Mapping0=Key A", "Mapping0Name=Key A", "Mapping1=Key B",
                                        "Mapping1Name=Key B"}),
              RegDump(kLocation));
    EXPECT_EQ(0, mapping->GetCurrentMappingIndex());
    EXPECT_FALSE(mapping->IsUserMapping());
    // default key 0 on the display model: table 1
    EXPECT_EQ(Applied("Key A", 4), mapping->calls);
    EXPECT_EQ("0 Label 4", Assignment(0));
    // the interface's slot 15 does nothing
    EXPECT_FALSE(mapping->ReloadMappings());
    // gone with the set
    mapping.reset();
    EXPECT_EQ(nullptr, KvoGetButtonMappingInterface());
    EXPECT_EQ(nullptr, KvoGetCommandInterface());
}

TEST_F(Mapping, TheStoredListIsReadUpToItsFirstGap)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> stored;
        std::vector<std::string> more;   // further values "name=value"
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"entry 1 without a name shows its key and ends the list",
         {{"K0", "N0"}},
         {"Mapping1=K1", "Mapping2=K2", "Mapping2Name=N2"},
         {"N0", "K1"}},
        {"an empty key ends the list", {{"K0", "N0"}}, {"Mapping1=", "Mapping1Name=N1", "Mapping2=K2"}, {"N0"}},
        {"an empty first key: the built-in list instead", {}, {"Mapping0=", "Mapping0Name=N0"}, {"Key A", "Key B"}},
    };
    // The same set is initialized again for each case. That Names() then holds exactly the
    // expected entries also shows that a new list replaces the old one and is not added to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, fwtest::Wide(kLocation).c_str());
        Store(c.stored);
        // Splits at the first '='. "Mapping1=" therefore writes a value that exists but is empty,
        // which is not the same as a missing one.
        for (const std::string& v : c.more)
            RegPut(kLocation, v.substr(0, v.find('=')), v.substr(v.find('=') + 1));
        const std::vector<std::string> before = RegDump(kLocation);
        ASSERT_TRUE(Initialize({"Key A", "Key B"}, {"Key A", "Key B"}));
        EXPECT_EQ(c.names, Names());
        EXPECT_EQ(c.names[0], Current());
        // The case with nothing stored is left out, because there the built-in list is written. It
        // must remain the last case: the check after the loop looks at what it left in the
        // registry.
        if (!c.stored.empty()) {
            EXPECT_EQ(before, RegDump(kLocation));   // a list that was read is not written
        }
    }
    // the built-in list took the place of the empty entry
    EXPECT_EQ((std::vector<std::string>{"Mapping0=Key A", "Mapping0Name=Key A", "Mapping1=Key B",
                                        "Mapping1Name=Key B"}),
              RegDump(kLocation));
}

TEST_F(Mapping, ANewMappingCountsOnFromTheLastName)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(mapping->SetUserMappingName(KT("Modeling")));
    // The empty name is refused and the earlier one stays in force, since the cases below still
    // get names that begin with "Modeling".
    EXPECT_FALSE(mapping->SetUserMappingName(KT("")));
    struct Case {
        std::vector<std::pair<std::string, std::string>> stored;
        std::string created;
    };
    // The number after the last display name is the first candidate, and it goes up while a key or
    // name has it already. In the second case "Modeling 2" leads to 3, which is a key, so the
    // result is 4. Blanks at the end do not disturb the number, and a last name of another form
    // starts again at 1.
    const Case cases[] = {
        {{{"Base 1", "Modeling 1"}, {"Base 2", "Modeling 2"}}, "Modeling 3"},
        {{{"Base 1", "Modeling 1"}, {"Modeling 3", "Modeling 2"}}, "Modeling 4"},   // a key has that name
        {{{"Base 1", "Modeling 7  "}}, "Modeling 8"},
        {{{"Base 1", "Mine"}}, "Modeling 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.created);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, fwtest::Wide(kLocation).c_str());
        Store(c.stored);
        ASSERT_TRUE(Initialize({"Base 1", "Base 2"}, {"Base 1", "Base 2"}));
        mapping->calls.clear();
        _Kvo::CString name;
        ASSERT_TRUE(mapping->NewMapping(name));
        EXPECT_EQ(c.created, fwtest::Narrow(name));
        // A new mapping is appended and becomes the current one, so its index is the former length
        // of the list. It counts as a user mapping because its key is not among the built-in keys
        // given to Initialize.
        const int index = (int)c.stored.size();
        EXPECT_EQ(index, mapping->GetCurrentMappingIndex());
        EXPECT_EQ(c.created, Current());
        EXPECT_TRUE(mapping->IsUserMapping());
        // stored at once, key and name alike; a user mapping starts from table 0
        const std::string n = std::to_string(index);
        EXPECT_TRUE(tvt::HasLine(RegDump(kLocation), "Mapping" + n + "=" + c.created));
        EXPECT_TRUE(tvt::HasLine(RegDump(kLocation), "Mapping" + n + "Name=" + c.created));
        EXPECT_EQ(Applied(c.created, 1), mapping->calls);
    }
}

TEST_F(Mapping, ANewMappingOnAnEmptyListIsNamedOneButNotStored)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(mapping->SetUserMappingName(KT("Modeling")));
    EXPECT_FALSE(Initialize({}, {}));
    EXPECT_FALSE(mapping->IsReady());
    _Kvo::CString name;
    // FALSE does not mean that nothing happened here: the name is filled in and the mapping is in
    // the list in memory. Only storing and applying it are left out.
    EXPECT_FALSE(mapping->NewMapping(name));
    EXPECT_EQ("Modeling 1", fwtest::Narrow(name));
    EXPECT_EQ((std::vector<std::string>{"Modeling 1"}), Names());
    EXPECT_EQ(std::vector<std::string>{"<missing>"}, RegDump(kLocation));
    EXPECT_TRUE(mapping->calls.empty());
}

TEST_F(Mapping, DeletingAUserMappingSelectsTheOneBefore)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The keys given to Initialize, not the positions in the list, decide what is built in: D0 and
    // D1 are, while U0, U3 and U4 are the user's and may be deleted.
    Store({{"U0", "U0"}, {"D0", "D0"}, {"D1", "D1"}, {"U3", "U3"}, {"U4", "U4"}});
    ASSERT_TRUE(Initialize({"D0", "D1"}, {"D0", "D1"}));
    ASSERT_EQ("U0", Current());
    ASSERT_TRUE(mapping->IsUserMapping());
    // Saving a changed assignment creates the subkey U0, so that the test can see the deletion
    // remove it together with the list entry.
    ASSERT_TRUE(mapping->Assign(0, CKvoCommand(KT("cmd.9"), KT(""))));
    ASSERT_TRUE(mapping->Save());
    ASSERT_TRUE(tvt::HasLine(RegSubKeys(kLocation), "U0"));
    // mapping 0: the new mapping 0
    mapping->calls.clear();
    ASSERT_TRUE(mapping->DeleteMapping());
    EXPECT_EQ((std::vector<std::string>{"D0", "D1", "U3", "U4"}), Names());
    EXPECT_EQ("D0", Current());
    EXPECT_EQ(Applied("D0", 4), mapping->calls);
    EXPECT_FALSE(tvt::HasLine(RegSubKeys(kLocation), "U0"));
    // The entries behind the deleted one move down by one, U3 from Mapping3 to Mapping2. The
    // former last pair has to go as well, or the next read, which runs to the first gap, would
    // find U4 twice.
    EXPECT_EQ((std::vector<std::string>{"Mapping0=D0", "Mapping0Name=D0", "Mapping1=D1", "Mapping1Name=D1",
                                        "Mapping2=U3", "Mapping2Name=U3", "Mapping3=U4", "Mapping3Name=U4"}),
              RegDump(kLocation));
    // a built-in mapping stays
    EXPECT_FALSE(mapping->IsUserMapping());
    EXPECT_FALSE(mapping->DeleteMapping());
    EXPECT_EQ(4, mapping->GetMappingCount());
    // mapping 3: mapping 2
    ASSERT_TRUE(mapping->SelectMappingByIndex(3));
    ASSERT_TRUE(mapping->DeleteMapping());
    EXPECT_EQ((std::vector<std::string>{"D0", "D1", "U3"}), Names());
    EXPECT_EQ(2, mapping->GetCurrentMappingIndex());
    EXPECT_FALSE(tvt::HasLine(RegDump(kLocation), "Mapping3=U4"));
}

TEST_F(Mapping, RenamingChangesTheDisplayNameOnly)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Keys and names differ here on purpose, so that the registry shows which of the two a rename
    // touches.
    ASSERT_TRUE(Initialize({"Key A", "Key B"}, {"Name A", "Name B"}));
    ASSERT_TRUE(mapping->SelectMapping(KT("name b")));   // any case
    mapping->calls.clear();
    ASSERT_TRUE(mapping->RenameMapping(KT("Other")));
    EXPECT_EQ((std::vector<std::string>{"OnMappingRenamed Other"}), mapping->calls);
    EXPECT_EQ((std::vector<std::string>{"Mapping0=Key A", "Mapping0Name=Name A", "Mapping1=Key B",
                                        "Mapping1Name=Other"}),
              RegDump(kLocation));
    // Names are found by the current display name in any case; the old name is free again,
    // although the key is still Key B.
    EXPECT_EQ(1, mapping->FindMapping(KT("OTHER")));
    EXPECT_EQ(-1, mapping->FindMapping(KT("Name B")));
    // an unknown name selects nothing
    EXPECT_FALSE(mapping->SelectMapping(KT("Name B")));
    // A selection that fails leaves the current mapping as it was. With two mappings only the
    // indexes 0 and 1 are valid.
    EXPECT_EQ(1, mapping->GetCurrentMappingIndex());
    EXPECT_FALSE(mapping->SelectMappingByIndex(2));
    EXPECT_FALSE(mapping->SelectMappingByIndex(-1));
}

TEST_F(Mapping, TheDisplayModelsDefaultTablesAndNames)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case {
        int tables;
        const char* select;
        const char* first;         // the first button's default
        const char* defaultName;   // stored by Save
    };
    // On the display model, built-in key n asks for table n + 1 and a user mapping for table 0. If
    // the table was not given, table 0 takes its place, but the stored name keeps the number asked
    // for: with 2 tables, Key B wants table 2, gets Label 1 from table 0 and still stores
    // _Kvo29Default2. Without tables the button stays empty.
    const Case cases[] = {
        {3, "Key A", "0 Label 4", "_Kvo29Default1"}, {3, "Key B", "0 Label 7", "_Kvo29Default2"},
        {3, "Mine", "0 Label 1", "_Kvo29Default0"},  {2, "Key A", "0 Label 4", "_Kvo29Default1"},
        {2, "Key B", "0 Label 1", "_Kvo29Default2"}, {1, "Key A", "0 Label 1", "_Kvo29Default1"},
        {0, "Key A", "0 ", "_Kvo29Default1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tables) + " " + c.select);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, fwtest::Wide(kLocation).c_str());
        Store({{"Key A", "Key A"}, {"Key B", "Key B"}, {"Mine", "Mine"}});
        ASSERT_TRUE(Initialize({"Key A", "Key B"}, {"Key A", "Key B"}, c.tables));
        ASSERT_TRUE(mapping->SelectMapping(K(c.select)));
        EXPECT_EQ(c.first, Assignment(0));
        ASSERT_TRUE(mapping->Save());
        EXPECT_TRUE(tvt::HasLine(RegDump(kLocation + "\\" + c.select), std::string("29DefaultAssignment=") +
                                                                            c.defaultName));
    }
}

TEST_F(Mapping, OtherDeviceTypesUseTableZero)
{
    ASSERT_NO_FATAL_FAILURE(Open(25));   // eight mappable buttons
    ASSERT_TRUE(Initialize({"Key A", "Key B"}, {"Key A", "Key B"}));
    // The key that gets Label 4 on the display model starts with Label 1 here, and the calls for
    // buttons 20 and 15 are missing: ten calls in all.
    EXPECT_EQ(Applied("Key A", 1, 8, false), mapping->calls);
    ASSERT_TRUE(mapping->Save());
    // The value's name carries the real type, 25, while the name of the default has 0 in both
    // places.
    EXPECT_TRUE(tvt::HasLine(RegDump(kLocation + "\\Key A"), "25DefaultAssignment=_Kvo0Default0"));
}

TEST_F(Mapping, ReloadForDeviceTakesTheNewTypeAndCount)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(Initialize({"Key A", "Key B"}, {"Key A", "Key B"}));
    ASSERT_EQ("ok", driver.Command("post CommandEvent 27705 25"));
    ASSERT_TRUE(fwtest::PumpUntil([] { return CKvoDeviceInterface::GetDeviceType() == 25; }, 5000));
    mapping->calls.clear();
    // Only the type and the number of buttons are taken anew. The defaults still come from table
    // 1, chosen while the type was 29; an Initialize at type 25 would have given Label 1 instead.
    ASSERT_TRUE(mapping->ReloadForDevice());
    // the same defaults as before, for eight buttons
    EXPECT_EQ(Applied("Key A", 4, 8, false), mapping->calls);
    // a device without mappable buttons: nothing to load
    ASSERT_EQ("ok", driver.Command("post CommandEvent 27705 77"));
    ASSERT_TRUE(fwtest::PumpUntil([] { return CKvoDeviceInterface::GetDeviceType() == 77; }, 5000));
    mapping->calls.clear();
    // The failure comes before anything is applied, so the plug-in hears nothing, not even
    // ApplyMapping.
    EXPECT_FALSE(mapping->ReloadForDevice());
    EXPECT_TRUE(mapping->calls.empty());
}

TEST_F(Mapping, ButtonChangesTellThePlugin)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // nothing works before a list exists
    CKvoCommand nine(KT("cmd.9"), KT(""));
    EXPECT_FALSE(mapping->Assign(0, nine));
    EXPECT_FALSE(mapping->Save());
    EXPECT_FALSE(mapping->Reset());
    EXPECT_FALSE(mapping->ResetButton(0));
    EXPECT_FALSE(mapping->RestoreDefaults());
    EXPECT_FALSE(mapping->RestoreDefault(0));
    EXPECT_FALSE(mapping->SelectMappingByIndex(0));
    EXPECT_FALSE(mapping->ReloadForDevice());
    EXPECT_FALSE(mapping->ApplyMapping());
    EXPECT_FALSE(mapping->IsUserMapping());
    EXPECT_FALSE(mapping->RenameMapping(KT("x")));
    EXPECT_EQ(-1, mapping->GetCurrentMappingIndex());
    EXPECT_EQ(-1, mapping->FindMapping(KT("x")));
    mapping->calls.clear();

    ASSERT_TRUE(Initialize({"Key A", "Key B"}, {"Key A", "Key B"}));
    mapping->calls.clear();
    // the command as given goes to the plug-in; the set keeps it completed
    ASSERT_TRUE(mapping->Assign(2, nine));
    ASSERT_TRUE(mapping->ResetButton(2));
    ASSERT_TRUE(mapping->Assign(1, nine));
    ASSERT_TRUE(mapping->RestoreDefault(1));
    ASSERT_TRUE(mapping->Assign(0, nine));
    // The new command has no label of its own, hence the empty one in the calls for it. Nothing
    // has been saved yet, so ResetButton and RestoreDefault both lead back to table 1: Label 6 for
    // button 2 and Label 5 for button 1.
    EXPECT_EQ((std::vector<std::string>{"OnAssignmentChanged 2 0 ", "OnAssignmentChanged 2 0 Label 6",
                                        "OnAssignmentChanged 1 0 ", "OnAssignmentChanged 1 0 Label 5",
                                        "OnAssignmentChanged 0 0 "}),
              mapping->calls);
    EXPECT_EQ("0 Label 9", Assignment(0));
    // -1 asks about all buttons. Buttons 2 and 1 were taken back, so only button 0 still differs
    // from the saved state.
    EXPECT_EQ(1u, mapping->IsChanged(-1));
    EXPECT_FALSE(mapping->IsDefault(0));
    mapping->calls.clear();
    ASSERT_TRUE(mapping->Save());
    EXPECT_TRUE(mapping->calls.empty());
    EXPECT_EQ(0u, mapping->IsChanged(-1));
    // IsChanged compares with what was saved and IsDefault with the default table. Restoring after
    // the Save therefore makes the set both default and changed.
    ASSERT_TRUE(mapping->RestoreDefaults());
    EXPECT_EQ(1u, mapping->IsChanged(-1));
    EXPECT_TRUE(mapping->IsDefault(-1));
    // Goes back to the saved state rather than to the defaults, so button 0 has cmd.9 again.
    ASSERT_TRUE(mapping->Reset());
    EXPECT_EQ("0 Label 9", Assignment(0));
    // RestoreDefaults and Reset each apply the whole mapping, 19 calls apiece. The second run
    // differs only in its last entry, button 0, which now comes with the completed label of cmd.9.
    std::vector<std::string> twice = Applied("Key A", 4);
    twice[twice.size() - 1] = "OnAssignmentChanged 0 0 Label 9";
    std::vector<std::string> expected = Applied("Key A", 4);
    expected.insert(expected.end(), twice.begin(), twice.end());
    EXPECT_EQ(expected, mapping->calls);
}

}  // namespace
