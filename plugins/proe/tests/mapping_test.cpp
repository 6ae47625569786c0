// The button mappings that follow the host's mode, the factory tables, and the command
// catalogue from a host tree of resource files, "config.pro" and the built-ins; with a
// recording host toolkit and HKEY_CURRENT_USER in a scratch key, and without a device.
#include <algorithm>
#include <string>
#include <vector>
#include "defaulttables.h"
#include "commandtext.h"
#include "fwtest.h"
#include "hostmodes.h"
#include "proekinds.h"
#include "proemapping.h"
#include "proetest.h"
#include "recordinghost.h"
#include "regdump.h"
#include "resource.h"

namespace {

using fwtest::Narrow;
using Lines = std::vector<std::string>;

using proetest::Describe;

Lines Strings(_Kvo::CStringList& list)
{
    // A plain vector of narrow strings lets the checks compare and print a whole list at once.
    Lines out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(Narrow(list[i]));
    return out;
}

TEST(ProETables, EachHoldsFifteenAssignmentsTheCommonRowsAndTheEnd)
{
    // The rows at index 6 to 14, the same in each table. The loop below indexes this list with b -
    // 6, so a larger PROE_TABLE_DEFAULTS needs more strings here.
    const Lines common = {"view 670", "view 679", "view 671", "view 678", "fn 78",
                          "fn 62",    "fn 60",    "fn 61",    "view 685"};
    for (int t = 0; t < PROE_TABLE_COUNT; ++t) {
        SCOPED_TRACE(t);
        const CKvoCommand* table = ProEDefaultCommandTables(static_cast<ProETable>(t));
        ASSERT_NE(nullptr, table);
        for (int b = 0; b < PROE_TABLE_DEFAULTS; ++b) {
            // An end mark among the assignments would cut the table short for LoadTable. An
            // unassigned button, "-" in the spots below, must therefore still differ from the end.
            EXPECT_FALSE(IsTableEnd(table[b])) << b;
            EXPECT_TRUE(table[b].m_strName.IsEmpty()) << b;
        }
        // The end mark sits directly behind the last assignment, and the count that LoadTable
        // reaches confirms it.
        EXPECT_TRUE(IsTableEnd(table[PROE_TABLE_DEFAULTS]));
        CKvoCommandList loaded;
        ASSERT_TRUE(loaded.LoadTable(table));
        EXPECT_EQ(PROE_TABLE_DEFAULTS, loaded.GetCount());
        for (int b = 6; b < PROE_TABLE_DEFAULTS; ++b)
            EXPECT_EQ(common[b - 6], Describe(table[b])) << b;
    }
    // The count itself is no table. The mode rows use this same value for "no second table", so
    // asking for it must give null.
    EXPECT_EQ(nullptr, ProEDefaultCommandTables(PROE_TABLE_COUNT));

    // Only the first six buttons differ between tables; the loop above has covered the rest.
    const struct {
        ProETable table;
        Lines first6;
    } spots[] = {
        {PROE_TABLE_BASE, {"-", "-", "-", "-", "-", "-"}},
        {PROE_TABLE_DEFAULT_1, {"fn 13", "view 608", "view 683", "view 684", "view 610", "fn 94"}},
        {PROE_TABLE_SKETCHER_1,
         {"ProCmdSketLine", "ProCmdSketRectangle", "ProCmdSketCenterPoint", "ProCmdSket3Point", "ProCmdSketCircular",
          "fn 94"}},
        {PROE_TABLE_PART_2, {"ProCmdHole", "ProCmdShell", "ProCmdRib", "ProCmdDraft", "ProCmdRound", "ProCmdChamferEdge"}},
        {PROE_TABLE_MARKUP_1, {"pick 611", "pick 612", "pick 613", "pick 614", "pick 615", "fn 94"}},
        {PROE_TABLE_MARKUP_2, {"pick 616", "pick 617", "pick 618", "pick 619", "-", "pick 620"}},
        {PROE_TABLE_DIAGRAM_2,
         {"ProCmdDgmCrWire", "ProCmdDgmCrCable", "ProCmdDgmCrHway", "ProCmdDgmCrRail", "ProCmdDgmCrLadder",
          "ProCmdDwgShtAdd"}},
    };
    for (const auto& s : spots) {
        SCOPED_TRACE(s.table);
        // The loop above has already stopped the test if one of the tables is null, so the rows
        // can be read directly.
        const CKvoCommand* table = ProEDefaultCommandTables(s.table);
        Lines first6;
        for (int b = 0; b < 6; ++b)
            first6.push_back(Describe(table[b]));
        EXPECT_EQ(s.first6, first6);
    }
}

TEST(ProEModes, EveryModeHasItsNameDisplayNameAndTables)
{
    // Stands in the second column for a mode that has one table only.
    const ProETable none = PROE_TABLE_COUNT;
    const struct {
        int mode;
        const char* name;
        UINT display;
        ProETable first, second;
    } cases[] = {
        {0, "Sketcher", IDS_MODE_SKETCHER, PROE_TABLE_SKETCHER_1, PROE_TABLE_SKETCHER_2},
        {3, "Composite", IDS_MODE_COMPOSITE, PROE_TABLE_DEFAULT_1, none},
        {14, "Markup", IDS_MODE_MARKUP, PROE_TABLE_MARKUP_1, PROE_TABLE_MARKUP_2},
        {18, "User Defined", IDS_MODE_USER, PROE_TABLE_DEFAULT_1, none},
        {21, "NC model", IDS_MODE_NC_MODEL, PROE_TABLE_DEFAULT_1, none},
        {22, "Default", IDS_MODE_DEFAULT, PROE_TABLE_DEFAULT_1, none},
        {-1, "Default", IDS_MODE_DEFAULT, PROE_TABLE_DEFAULT_1, none},
    };
    // The last two cases show the fallback: 22 and the negative -1, which stands for no known
    // mode, both end at the "Default" row instead of reading outside the table.
    for (const auto& c : cases) {
        const ProEModeRow& row = ProEModeNames(c.mode);
        EXPECT_EQ(c.name, Narrow(row.name)) << c.mode;
        EXPECT_EQ(c.display, row.displayId) << c.mode;
        EXPECT_EQ(c.first, row.first) << c.mode;
        EXPECT_EQ(c.second, row.second) << c.mode;
    }
    EXPECT_EQ(59, ProECategoryPrefixCount);
}

// The registry sandbox is a member, so it is in place before a test constructs its mapping and
// stays until the test is over. Tests fill the host tree with resource files and a "config.pro",
// set the recording host's mode and statuses, and then ask the mapping.
class ProEMapping : public ::testing::Test {
protected:
    // Set for each test because one of them switches to German, and the expected names here are
    // English.
    void SetUp() override { SetResourceLanguage(KT("english")); }
    void Resource(const std::wstring& file, const std::string& command, const std::string& label,
                  bool check = false)
    {
        ASSERT_TRUE(tree.Resource(file, command, label, check));
    }
    void Config(const std::string& text) { ASSERT_TRUE(tree.Config(text)); }

    tvt::RegistrySandbox sandbox;
    RecordingHost host;
    proetest::HostTree tree;
};

TEST_F(ProEMapping, TheModeChoosesTheSubKeyAndTheBuiltInMappings)
{
    // The name given here becomes the product part of the registry path below.
    CKvoProEButtonMapping mapping(KT("KvoProE"));
    const std::string root = "SOFTWARE\\Marovin\\KvoProE\\ButtonMapping\\";
    const struct {
        const char* what;
        int mode;
        ProError status;
        // What ReloadMappings returns: 1 when the mode leads to another sub key than before, else
        // 0. The name decides, not the number: 25 and 30 both lead to "Default", so the second of
        // them returns 0.
        int result;
        const char* subKey;
    } steps[] = {
        {"the first call", 3, 0, 1, "Composite"},
        {"the same mode", 3, 0, 0, "Composite"},
        {"another display name", 4, 0, 1, "Scan Model"},
        {"a mode without a row", 25, 0, 1, "Default"},
        {"another such mode", 30, 0, 0, "Default"},
        {"a failed query", 7, -1, 0, "Default"},
        {"a known mode again", 1, 0, 1, "Part"},
        {"back to an earlier one", 3, 0, 1, "Composite"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        host.mode = s.mode;
        // Set on every step, also to 0, so that the failed query of one step doesn't last into the
        // next.
        host.SetStatus("ProModeCurrentGet", s.status);
        host.calls.clear();
        CKvoButtonMappingInterface& asInterface = mapping;
        EXPECT_EQ(s.result, asInterface.ReloadMappings());
        EXPECT_EQ(root + s.subKey, Narrow(mapping.GetMappingLocation()));
        const std::string name = s.subKey;
        // A sub key that was empty before gets two built-in mappings, each stored with its name.
        // Returning to "Composite" in the last step finds the same four values, so nothing is
        // added twice.
        EXPECT_EQ((Lines{"Mapping0=" + name + " 1", "Mapping0Name=" + name + " 1", "Mapping1=" + name + " 2",
                         "Mapping1Name=" + name + " 2"}),
                  fwtest::RegDump(root + s.subKey));
        // A failed query is traced with its status and leaves -1 as the last mode. The location is
        // still "Default", and the next good query changes it again.
        if (s.status != 0) {
            EXPECT_EQ((Lines{"ProModeCurrentGet", "ProTraceReport ProModeCurrentGet LoadMappings -1 1"}), host.calls);
            EXPECT_EQ(-1, mapping.GetLastMode());
        }
    }
    EXPECT_EQ(2, mapping.GetMappingCount());
    _Kvo::CString current;
    ASSERT_TRUE(mapping.GetCurrentMappingName(current));
    // The last step ended at "Composite", whose first mapping is the current one.
    EXPECT_EQ("Composite 1", Narrow(current));
}

TEST_F(ProEMapping, CategoriesFollowTheIdentifiersPrefix)
{
    CKvoProEButtonMapping mapping(KT("KvoProE"));
    // The prefix is matched without case, and the more specific one wins: "ProCmdnameasure" gives
    // "Measure" although "ProCmdna" alone would give "Na". An identifier without "ProCmd" or with
    // an unknown rest has no category and leaves the text empty. A macro is recognised by its
    // kind, with no identifier at all; views and driver functions get no category from this call.
    const struct {
        CKvoCommand command;
        bool found;
        const char* category;
    } cases[] = {
        {CKvoCommand(KT("ProCmdSketLine"), KT("")), true, "Sketch"},
        {CKvoCommand(KT("procmdSKCcircle"), KT("")), true, "Sketch"},
        {CKvoCommand(KT("ProCmdnameasureDistance"), KT("")), true, "Measure"},
        {CKvoCommand(KT("ProCmdnageometryEdge"), KT("")), true, "Geometry"},
        {CKvoCommand(KT("ProCmdnaOther"), KT("")), true, "Na"},
        {CKvoCommand(KT("ProCmdFtExtrude"), KT("")), true, "Feature"},
        {CKvoCommand(KT("ProCmdZzz"), KT("")), false, ""},
        {CKvoCommand(KT("SketLine"), KT("")), false, ""},
        {CKvoCommand(0, KVO_KIND_MACRO, KT("")), true, "Mapkeys"},
        {CKvoCommand(IDS_VIEW_TOP, KVO_KIND_VIEW, KT("")), false, ""},
        {CKvoCommand(CKvoFunction(94, KT("Panel"))), false, ""},
    };
    for (const auto& c : cases) {
        _Kvo::CString category;
        EXPECT_EQ(c.found, mapping.GetCategoryName(category, c.command) != FALSE) << Describe(c.command);
        EXPECT_EQ(c.category, Narrow(category)) << Describe(c.command);
    }
    // The same choice as a resource id, before it is turned into a name in the current language.
    EXPECT_EQ(IDS_CATEGORY_SKETCH, ProECategoryOf(KT("ProCmdSketLine")));
    EXPECT_EQ(IDS_CATEGORY_MEASURE, ProECategoryOf(KT("ProCmdnameasure")));

    // Built-ins first, then every category name once, in the table's order.
    _Kvo::CStringList names, texts;
    ASSERT_TRUE(mapping.GetCategories(names, texts));
    const Lines got = Strings(names);
    // Three built-in categories and 52 from the prefix table. The table has 59 prefixes, but some
    // share a name, as "Sket" and "Skc" share "Sketch", and each name is listed once.
    ASSERT_EQ(55u, got.size());
    EXPECT_EQ((Lines{"KvoViews", "Markup", "Mapkeys", "AutobuildZ", "Analysis", "Atb"}),
              Lines(got.begin(), got.begin() + 6));
    EXPECT_EQ("Wrap", got.back());
    // The names and the shown texts are the same strings, in the same order.
    EXPECT_EQ(got, Strings(texts));

    // In German.
    SetResourceLanguage(KT("german"));
    _Kvo::CString category;
    // The mapping was made while English was set, so the names must be taken from the resources at
    // each call and not kept from construction.
    ASSERT_TRUE(mapping.GetCategoryName(category, CKvoCommand(KT("ProCmdSketLine"), KT(""))));
    EXPECT_EQ("Skizze", Narrow(category));
    ASSERT_TRUE(mapping.GetCategories(names, texts));
    EXPECT_EQ("KvoAnsichten", Narrow(names[0]));
    EXPECT_EQ("Mapkeys", Narrow(names[2]));
    // Back to English for whatever runs next in this program.
    SetResourceLanguage(KT("english"));
}

TEST_F(ProEMapping, HostCommandsComeFromTheResourceFilesTheHostKnows)
{
    // Six files lead to three entries: the one without a label, the second one naming
    // ProCmdSketLine and the one of another category all drop out.
    Resource(L"procmdsketline.res", "ProCmdSketLine", "Line");
    Resource(L"procmdsketcircle.res", "ProCmdSketCircle", "Circle", true);
    Resource(L"procmdskcarc.res", "ProCmdSkcArc", "Arc");
    Resource(L"procmdsketnolabel.res", "ProCmdSketNoLabel", "");
    Resource(L"procmdsketcopy.res", "ProCmdSketLine", "Line");   // names a command listed already
    Resource(L"procmdhole.res", "ProCmdHole", "Hole");
    CKvoProEButtonMapping mapping(KT("KvoProE"));

    CKvoCommandList commands;
    // The category is given in lower case here and as "Sketch" further down; both spellings work.
    ASSERT_TRUE(mapping.GetCommands(commands, KT("sketch")));
    Lines got;
    for (int i = 0; i < commands.GetCount(); ++i) {
        const CKvoCommand& c = commands.GetAt(i);
        got.push_back(Narrow(c.m_strCommand) + " " + Narrow(c.m_strName) + " / " + Narrow(c.m_strText));
    }
    // The order in which the files are found is not part of the check. Sorted, "Skc" comes before
    // "Sket".
    std::sort(got.begin(), got.end());
    EXPECT_EQ((Lines{"ProCmdSkcArc Arc / ProCmdSkcArc help", "ProCmdSketCircle Circle / ProCmdSketCircle help",
                     "ProCmdSketLine Line / ProCmdSketLine help"}),
              got);
    // One lookup for each of five files, though only three commands are listed. The 15 is the
    // length of "ProCmdCmdIdFind".
    EXPECT_EQ(5, std::count_if(host.calls.begin(), host.calls.end(),
                               [](const std::string& c) { return c.compare(0, 15, "ProCmdCmdIdFind") == 0; }));

    // Commands the host does not know are left out.
    host.SetStatus("ProCmdCmdIdFind", PRO_TK_NOT_FOUND);
    EXPECT_FALSE(mapping.GetCommands(commands, KT("Sketch")));
    // The list still held the three commands of the first call, so it must be emptied even when
    // the call fails.
    EXPECT_EQ(0, commands.GetCount());

    // Labels and check buttons from the files; an identifier without a file shows itself.
    const struct {
        const char* command;
        const char* text;
        int data;
    } cases[] = {
        {"ProCmdSketLine", "Line", 0},
        {"ProCmdSketCircle", "Circle", 1},
        {"ProCmdNoFile", "ProCmdNoFile", 0},
    };
    // The host still answers every lookup with "not found" here, so text and data come from the
    // resource files alone.
    for (const auto& c : cases) {
        const CKvoCommand command(_Kvo::CString(c.command), KT(""));
        _Kvo::CString text, detail;
        // Starts at a value that no case expects, so a 0 proves that the call wrote it.
        int data = -1;
        mapping.GetCommandText(text, command);
        mapping.GetCommandData(data, command);
        // A host command has no display text of its own: the call returns false but still fills in
        // the identifier.
        EXPECT_FALSE(mapping.GetDisplayText(detail, command));
        EXPECT_EQ(c.text, Narrow(text)) << c.command;
        EXPECT_EQ(c.data, data) << c.command;
        EXPECT_EQ(c.command, Narrow(detail));
    }
}

TEST_F(ProEMapping, BuiltInsAndMapkeysHaveTheirOwnCategories)
{
    // Written before the mapping is made; the second Config below then replaces the file under a
    // living mapping.
    Config("mapkey zz @MAPKEY_LABELZoom in;~ Command `ProCmdViewZoomIn`;\n");
    CKvoProEButtonMapping mapping(KT("KvoProE"));
    CKvoCommandList commands;
    ASSERT_TRUE(mapping.GetCommands(commands, KT("KvoViews")));
    EXPECT_EQ(9, commands.GetCount());
    EXPECT_EQ("Top View (Kvo)", Narrow(commands.GetAt(0).m_strName));
    ASSERT_TRUE(mapping.GetCommands(commands, KT("Markup")));
    EXPECT_EQ(10, commands.GetCount());

    // The mapkeys are read again for the category.
    Config("mapkey zz @MAPKEY_LABELZoom in;~ Command `ProCmdViewZoomIn`;\nmapkey yy ~ Command `ProCmdViewRefit`;\n");
    ASSERT_TRUE(mapping.GetCommands(commands, KT("Mapkeys")));
    ASSERT_EQ(2, commands.GetCount());
    // "yy" was added behind "zz" in the file, so the first entry is still "zz".
    const CKvoCommand mapkey = commands.GetAt(0);
    EXPECT_EQ("Zoom in (zz)", Narrow(mapkey.m_strName));
    EXPECT_EQ(KVO_KIND_MACRO, mapkey.m_nKind);
    _Kvo::CString text;
    EXPECT_TRUE(mapping.GetCommandText(text, mapkey));
    EXPECT_EQ("Zoom in (zz)", Narrow(text));
    // The command carries no name, so the text has to come from its item id.
    const CKvoCommand view(IDS_VIEW_TOP, KVO_KIND_VIEW, KT(""));
    EXPECT_TRUE(mapping.GetCommandText(text, view));
    EXPECT_EQ("Top View (Kvo)", Narrow(text));
    EXPECT_TRUE(mapping.GetDisplayText(text, view));
    EXPECT_EQ("Top View (Kvo)", Narrow(text));
    // Without a device there is no driver function category and no function name.
    EXPECT_FALSE(mapping.GetCommands(commands, KT("Tarnvik")));
    EXPECT_FALSE(mapping.GetCommandText(text, CKvoCommand(CKvoFunction(94, KT("")))));
    // The text still held "Top View (Kvo)" from the call before; a failed call must clear it.
    EXPECT_EQ("", Narrow(text));
}

}  // namespace
