// The factory button tables and the default mappings chosen for each NX application,
// with no device open (HKCU of this process is a scratch key).
#include <string>
#include <vector>
#include "fwtest.h"
#include "menutree.h"
#include "regdump.h"

namespace {

using Lines = std::vector<std::string>;

// "-", "fn N" or the NX command.
std::string Describe(const CKvoCommand& c)
{
    // The number is tested first, so a driver function shows as such whatever its identifier. Only
    // a command with neither number nor identifier counts as unassigned.
    if (c.m_nId != 0)
        return "fn " + std::to_string(c.m_nId);
    return c.m_strCommand.IsEmpty() ? "-" : fwtest::Narrow(c.m_strCommand);
}

TEST(Tables, EachHoldsFifteenDefaultsAndTheEndMarker)
{
    // Entries 6 to 14, for buttons 7 to 15, are the same in every table; the loop below subtracts
    // 6 to index this list.
    const Lines shared = {"UG_VIEW_POPUP_ORIENT_TOP", "UG_VIEW_POPUP_ORIENT_LEFT", "UG_VIEW_POPUP_ORIENT_RIGHT",
                          "UG_VIEW_POPUP_ORIENT_FRONT", "fn 78", "fn 62", "fn 60", "fn 61", "UG_VIEW_FIT"};
    for (int t = 0; t < NX_TABLE_COUNT; ++t) {
        SCOPED_TRACE(t);
        const CKvoCommand* table = NXDefaultCommandTables(static_cast<NXDefaultTable>(t));
        ASSERT_NE(nullptr, table);
        for (int b = 0; b < NX_TABLE_DEFAULTS; ++b) {
            EXPECT_FALSE(IsTableEnd(table[b])) << b;
            EXPECT_TRUE(table[b].m_strName.IsEmpty()) << b;   // names come from the catalogue or the driver
            EXPECT_EQ(0, table[b].m_nKind);
            EXPECT_EQ(0, table[b].m_nItem);
        }
        // The marker sits at index 15, right after the last default. Loading stops there and does
        // not count it, so a table without it would be read past its end.
        EXPECT_TRUE(IsTableEnd(table[NX_TABLE_DEFAULTS]));
        CKvoCommandList loaded;
        ASSERT_TRUE(loaded.LoadTable(table));
        EXPECT_EQ(NX_TABLE_DEFAULTS, loaded.GetCount());
        for (int b = 6; b < NX_TABLE_DEFAULTS; ++b)
            EXPECT_EQ(shared[b - 6], Describe(table[b])) << b;
    }
    // The count itself is accepted as an index and gives null, which the mapping test below uses
    // for "no second table".
    EXPECT_EQ(nullptr, NXDefaultCommandTables(NX_TABLE_COUNT));

    // Only the first six entries differ between tables, so these rows check just those. The base
    // table and the second general one leave all six unassigned.
    const struct {
        NXDefaultTable table;
        Lines first6;
    } spots[] = {
        {NX_TABLE_BASE, {"-", "-", "-", "-", "-", "-"}},
        {NX_TABLE_OTHER_1,
         {"fn 13", "UG_VIEW_POPUP_ORIENT_TFRISO", "UG_VIEW_POPUP_ORIENT_BACK", "UG_VIEW_POPUP_ORIENT_BOTTOM",
          "UG_VIEW_POPUP_ORIENT_TFRTRI", "fn 94"}},
        {NX_TABLE_OTHER_2, {"-", "-", "-", "-", "-", "-"}},
        {NX_TABLE_MODELING_1,
         {"UG_TOOLBOX_SKETCH", "UG_MODELING_EXTRUDED_FEATURE", "UG_MODELING_REVOLVED_FEATURE",
          "UG_MODELING_HOLE_FEATURE", "UG_MODELING_POCKET_FEATURE", "fn 94"}},
        {NX_TABLE_NOPART_2,
         {"UG_FILE_SAVE_PART", "UG_FILE_SAVE_ALL", "UG_FILE_SAVE_AS", "UG_FILE_SAVE_BOOKMARK",
          "UG_FILE_SAVE_WORK_ONLY", "PCFVIEWER"}},
        {NX_TABLE_SKETCH_2,
         {"UG_SKETCH_RECTANGLE", "UG_SKETCH_SPLINE", "UG_SKETCH_STUDIO_SPLINE", "UG_SKETCH_FILLET",
          "UG_SKETCH_CONSTRAINTS", "UG_SKETCH_ASSOCIATIVE_POINT"}},
    };
    for (const auto& s : spots) {
        SCOPED_TRACE(s.table);
        const CKvoCommand* table = NXDefaultCommandTables(s.table);
        Lines first6;
        for (int b = 0; b < 6; ++b)
            first6.push_back(Describe(table[b]));
        EXPECT_EQ(s.first6, first6);
    }
}

class Defaults : public ::testing::Test {
protected:
    void SetUp() override { SetResourceLanguage(KT("english")); }
    // One test switches to German; going back to English here keeps that from reaching tests
    // outside this fixture.
    void TearDown() override { SetResourceLanguage(KT("english")); }

    // Declared before the mapping so that the scratch key is in place before it is built and until
    // it is gone.
    tvt::RegistrySandbox sandbox;
    CKvoNXButtonMapping mapping;
};

TEST_F(Defaults, TheApplicationsNameChoosesKeysNamesAndTables)
{
    // Looking this value up gives a null table, so the check of the second table needs no special
    // case.
    const NXDefaultTable kNone = NX_TABLE_COUNT;
    struct Case {
        const char* name;   // null: no application selected
        const char* label;
        const char* subKey;
        const char* userName;   // the base of user mappings' names
        Lines keys, names;
        NXDefaultTable first, second;
    };
    // All rows share one mapping, so the row without an application has to come first, before
    // anything is selected. "Whatever" is ignored because No Part has a name of its own. Sheet
    // Metal has no tables of its own and gets the two general ones. "ug_app_modeling" finds
    // Modeling's tables in any case, but its keys keep the spelling given. Keys and tables are
    // checked apart since their numbers can differ: no application means two keys but one table
    // after the base.
    const Case cases[] = {
        {nullptr, nullptr, "Default", "Default", {"Default 1", "Default 2"}, {"Default 1", "Default 2"},
         NX_TABLE_OTHER_1, kNone},
        {"UG_APP_GATEWAY", "Gateway", "UG_APP_GATEWAY", "Gateway", {"UG_APP_GATEWAY 1"}, {"Gateway 1"},
         NX_TABLE_GATEWAY_1, kNone},
        {"UG_APP_ROUTE_MECH", nullptr, "UG_APP_ROUTE_MECH", "UG_APP_ROUTE_MECH", {"UG_APP_ROUTE_MECH 1"},
         {"UG_APP_ROUTE_MECH 1"}, NX_TABLE_ROUTE_MECH_1, kNone},
        {"UG_APP_NOPART", "Whatever", "UG_APP_NOPART", "No Part", {"UG_APP_NOPART 1", "UG_APP_NOPART 2"},
         {"No Part 1", "No Part 2"}, NX_TABLE_NOPART_1, NX_TABLE_NOPART_2},
        {"UG_APP_SHEETMETAL", "Sheet Metal", "UG_APP_SHEETMETAL", "Sheet Metal",
         {"UG_APP_SHEETMETAL 1", "UG_APP_SHEETMETAL 2"}, {"Sheet Metal 1", "Sheet Metal 2"}, NX_TABLE_OTHER_1,
         NX_TABLE_OTHER_2},
        {"ug_app_modeling", "&Modeling...", "ug_app_modeling", "Modeling", {"ug_app_modeling 1", "ug_app_modeling 2"},
         {"Modeling 1", "Modeling 2"}, NX_TABLE_MODELING_1, NX_TABLE_MODELING_2},
        {"UG_TOOLBOX_SKETCH", "Sketch", "UG_TOOLBOX_SKETCH", "Sketch", {"UG_TOOLBOX_SKETCH 1", "UG_TOOLBOX_SKETCH 2"},
         {"Sketch 1", "Sketch 2"}, NX_TABLE_SKETCH_1, NX_TABLE_SKETCH_2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "none");
        if (c.name) {
            const NXApplicationRecord record = Application(c.name, c.label);
            ASSERT_EQ(1, mapping.SelectApplication(&record));
        }
        NXDefaultMappings chosen;
        mapping.ChooseDefaultMappings(chosen);
        EXPECT_EQ(c.subKey, fwtest::Narrow(chosen.name));
        EXPECT_EQ(c.userName, fwtest::Narrow(chosen.baseName));
        EXPECT_EQ(c.keys, nxtest::Strings(chosen.keys));
        EXPECT_EQ(c.names, nxtest::Strings(chosen.names));
        // The base table takes the first place for every application, so an application's own
        // tables start at index 1.
        EXPECT_EQ(NXDefaultCommandTables(NX_TABLE_BASE), chosen.tables[0]);
        EXPECT_EQ(NXDefaultCommandTables(c.first), chosen.tables[1]);
        EXPECT_EQ(NXDefaultCommandTables(c.second), chosen.tables[2]);
        // The list ends with a null even when both of the application's tables are in use.
        EXPECT_EQ(nullptr, chosen.tables[3]);

        // what the mapping set stored and named
        const std::string location = "SOFTWARE\\Marovin\\KvoNX\\ButtonMapping\\" + std::string(c.subKey);
        // Selecting an application has already stored its mapping list; without one, the defaults
        // must be loaded by an explicit call.
        if (!c.name) {
            ASSERT_EQ(1, mapping.LoadDefaultMappings());
        }
        Lines stored;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            // Each mapping stores two values, its key and its shown name. Gateway gives
            // "Mapping0=UG_APP_GATEWAY 1" and "Mapping0Name=Gateway 1".
            stored.push_back("Mapping" + std::to_string(i) + "=" + c.keys[i]);
            stored.push_back("Mapping" + std::to_string(i) + "Name=" + c.names[i]);
        }
        // The whole dump is compared, so a further value left under the application's key fails as
        // well as a missing one.
        EXPECT_EQ(stored, fwtest::RegDump(location));
    }
}

TEST_F(Defaults, NoPartTakesItsNameFromTheResourcesInTheirLanguage)
{
    // Must come before the names are chosen, as the No Part name is read in the language selected
    // at that time.
    ASSERT_TRUE(SetResourceLanguage(KT("german")));
    const NXApplicationRecord record = Application("UG_APP_NOPART", "No Part");
    ASSERT_EQ(1, mapping.SelectApplication(&record));
    NXDefaultMappings chosen;
    mapping.ChooseDefaultMappings(chosen);
    // The record's label is the English "No Part", so the German names show that the resource is
    // used and the label is not. The numbers are appended as in English.
    EXPECT_EQ((Lines{"Kein Teil 1", "Kein Teil 2"}), nxtest::Strings(chosen.names));
}

}  // namespace
