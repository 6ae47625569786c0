// The command catalogue built from NX's menu trees, the environments of the NX
// applications, and the command interface over them, with no device open (HKCU of this
// process is a scratch key: selecting an application stores its mapping list).
#include <string>
#include <vector>
#include "fwtest.h"
#include "menutree.h"

namespace {

using nxtest::Catalogue;
using Lines = std::vector<std::string>;

// Works on its own copy because both strippers edit the string in place. Taking the stripper as a
// pointer lets one table of inputs drive both.
std::string Stripped(const char* text, void (*strip)(_Kvo::CString&))
{
    _Kvo::CString s(text);
    strip(s);
    return fwtest::Narrow(s);
}

// The sandbox is declared before the mapping, so it is built first and destroyed last: whatever
// the mapping does with the registry during its lifetime falls inside the scratch key.
class Catalog : public ::testing::Test {
protected:
    // Texts read from the resources depend on the selected language, so each test starts from
    // English whatever ran before it.
    void SetUp() override { SetResourceLanguage(KT("english")); }

    tvt::RegistrySandbox sandbox;
    CKvoNXButtonMapping mapping;
    MenuTree tree;
};

// Each expected line reads "identifier|label: command=text, ...", one line per category in list
// order. A button without a label shows its identifier as its text, as in UG_B=UG_B.
TEST_F(Catalog, TheMenuWalkMakesACategoryPerLabelledCascade)
{
    struct Case {
        const char* what;
        std::vector<NXMenuNode*> top;
        Lines catalogue;
    };
    // The first and fourth cases belong together. UG_B follows the File cascade, yet joins the
    // unnamed category that UG_A opened at index 0; when UG_HELP is the first loose button, that
    // category is only made then and comes after File. In the nested case UG_FILE_CLOSE returns to
    // File although Open Recent was added in between, and the four spaces are part of the stored
    // label. In the last case "ug_kbe_x" stays because the case differs, and "XUG_KBE_" because
    // the match is at the start only.
    const Case cases[] = {
        {"a push button first goes to an unnamed category at index 0",
         {tree.Button("UG_A", "&Alpha"), tree.Cascade("UG_FILE", "&File", {tree.Button("UG_FILE_PRINT", "&Print...")}),
          tree.Button("UG_B")},
         {"|: UG_A=Alpha, UG_B=UG_B", "UG_FILE|File: UG_FILE_PRINT=Print..."}},
        {"a nested cascade is indented; the outer level's later buttons stay in the outer category",
         {tree.Cascade("UG_FILE", "&File",
                       {tree.Button("UG_FILE_NEW", "&New"),
                        tree.Cascade("UG_RECENT", "Open &Recent", {tree.Button("UG_RECENT_1", "one")}),
                        tree.Button("UG_FILE_CLOSE", "&Close")}),
          tree.Cascade("UG_EDIT", "&Edit", {tree.Button("UG_EDIT_UNDO", "Undo")})},
         {"UG_FILE|File: UG_FILE_NEW=New, UG_FILE_CLOSE=Close", "UG_RECENT|    Open Recent: UG_RECENT_1=one",
          "UG_EDIT|Edit: UG_EDIT_UNDO=Undo"}},
        {"a cascade without a label adds no category, one without children is skipped, groups join their level",
         {tree.Cascade("UG_VIEW", "View",
                       {tree.Cascade("UG_HIDDEN", nullptr, {tree.Button("UG_VIEW_FIT", "Fit")}),
                        tree.Cascade("UG_EMPTY", "Empty", {}),
                        tree.Group({tree.Button("UG_VIEW_TOP", "Top")}), tree.Node(7, "UG_ODD", "Odd", {}),
                        tree.Group({})})},
         {"UG_VIEW|View: UG_VIEW_FIT=Fit, UG_VIEW_TOP=Top"}},
        {"a push button on the top level after a cascade opens the unnamed category then",
         {tree.Cascade("UG_FILE", "File", {tree.Button("UG_FILE_NEW", "New")}), tree.Button("UG_HELP", "Help")},
         {"UG_FILE|File: UG_FILE_NEW=New", "|: UG_HELP=Help"}},
        {"kbe and selection-debug prefixes are left out as written, the device menu in any case",
         {tree.Cascade("UG_TOOLS", "Tools",
                       {tree.Button("UG_KBE_X"), tree.Button("UG_SEL_DEBUG_Y"),
                        tree.Button("ug_preferences_3d_input_devices"), tree.Button("XUG_KBE_"),
                        tree.Button("ug_kbe_x")})},
         {"UG_TOOLS|Tools: XUG_KBE_=XUG_KBE_, ug_kbe_x=ug_kbe_x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each case, since the walk adds to the list it is given and an unnamed
        // category left from one case would take the next one's loose buttons.
        CKvoCategoryList categories;
        // The result is 1 also where nodes were skipped or filtered out. No application is
        // selected here: the walk needs only the list and the first node.
        EXPECT_EQ(1, mapping.AddMenuCommands(categories, MenuTree::Level(c.top)));
        EXPECT_EQ(c.catalogue, Catalogue(categories));
    }
}

TEST_F(Catalog, AcceleratorMarksAndEllipsesAreRemoved)
{
    // A parenthesised mark goes as a whole but its surrounding blanks stay, so "Save (&S) As"
    // keeps two. Without the closing parenthesis the text is cut from "(&" on. A doubled ampersand
    // is no escape: both go. Ellipses go in groups of three dots: four dots leave one and six
    // leave none, so "a....b......" becomes "a.b".
    const struct {
        const char* text;
        const char* accelerators;
        const char* ellipsis;
    } cases[] = {
        {"Save (&S) As", "Save  As", "Save (&S) As"},
        {"(&N)ew", "ew", "(&N)ew"},
        {"&&Go", "Go", "&&Go"},
        {"Open (&O", "Open ", "Open (&O"},
        {"A&b&c", "Abc", "A&b&c"},
        {"Modeling...", "Modeling...", "Modeling"},
        {"a....b......", "a....b......", "a.b"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both calls start from the original text, so each column also shows that a stripper
        // leaves the other one's marks alone.
        EXPECT_EQ(c.accelerators, Stripped(c.text, &CKvoNXButtonMapping::StripAccelerators));
        EXPECT_EQ(c.ellipsis, Stripped(c.text, &CKvoNXButtonMapping::StripEllipsis));
    }
}

TEST_F(Catalog, AnApplicationIsNamedByItsLabelAndRebuiltOnlyWithATree)
{
    // A null record and one without a name are both refused with 0, and neither may leave an
    // environment behind.
    EXPECT_EQ(0, mapping.SelectApplication(nullptr));
    NXApplicationRecord nameless = Application(nullptr, "x");
    EXPECT_EQ(0, mapping.SelectApplication(&nameless));
    EXPECT_EQ(0, mapping.GetEnvironments().GetCount());

    NXApplicationRecord modeling =
        Application("UG_APP_MODELING", "&Modeling...", MenuTree::Level({tree.Button("UG_A", "A")}));
    EXPECT_EQ(1, mapping.SelectApplication(&modeling));
    // With no label the identifier serves as the environment's text. The new environment goes to
    // the end, so Modeling keeps index 0.
    NXApplicationRecord drafting = Application("UG_APP_DRAFTING", nullptr);
    EXPECT_EQ(1, mapping.SelectApplication(&drafting));
    EXPECT_EQ(1, mapping.GetCurrentApplicationIndex());
    EXPECT_EQ("Modeling", fwtest::Narrow(mapping.GetEnvironments().GetAt(0).m_strText));
    EXPECT_EQ("UG_APP_DRAFTING", fwtest::Narrow(mapping.GetEnvironments().GetAt(1).m_strText));
    // Selecting Drafting, which brought no tree, must not disturb the catalogue of the environment
    // that is no longer current.
    EXPECT_EQ((Lines{"|: UG_A=A"}), Catalogue(mapping, 0));

    // Again with a tree: rebuilt, and the label given this time is not taken.
    NXApplicationRecord again =
        Application("ug_app_modeling", "Other", MenuTree::Level({tree.Cascade("UG_F", "F", {tree.Button("UG_B")})}));
    // The identifier is compared without regard to case: "ug_app_modeling" finds environment 0 and
    // the count stays 2.
    EXPECT_EQ(1, mapping.SelectApplication(&again));
    EXPECT_EQ(0, mapping.GetCurrentApplicationIndex());
    EXPECT_EQ(2, mapping.GetEnvironments().GetCount());
    EXPECT_EQ("Modeling", fwtest::Narrow(mapping.GetEnvironments().GetAt(0).m_strText));
    // UG_A is gone: a new tree replaces the old catalogue and is not merged into it.
    EXPECT_EQ((Lines{"UG_F|F: UG_B=UG_B"}), Catalogue(mapping, 0));
    // Without one: kept.
    mapping.SelectApplication(&drafting);
    // Drafting was made current just before, so the index has to move from 1 back to 0 and the
    // kept catalogue is that of a real switch.
    NXApplicationRecord bare = Application("UG_APP_MODELING", nullptr);
    EXPECT_EQ(1, mapping.SelectApplication(&bare));
    EXPECT_EQ(0, mapping.GetCurrentApplicationIndex());
    EXPECT_EQ((Lines{"UG_F|F: UG_B=UG_B"}), Catalogue(mapping, 0));
}

TEST_F(Catalog, NXsTextsAreReadInTheAnsiCodePage)
{
    // The bytes below stand for these letters in code page 1252 only; under another one the
    // expected character would differ.
    if (::GetACP() != 1252)
        GTEST_SKIP() << "code page " << ::GetACP();
    // "\xC4" is U+00C4 in code page 1252: the wide build holds that character, the ANSI
    // build the byte
    NXApplicationRecord record = Application(
        "UG_APP_X", "\xC4nderung", MenuTree::Level({tree.Cascade("UG_M", "\xDC" "ber", {tree.Button("UG_B", "Gr\xF6\xDF" "e")})}));
    ASSERT_EQ(1, mapping.SelectApplication(&record));
    const _Kvo::CString text = mapping.GetEnvironments().GetAt(0).m_strText;
    // A plain char may be signed, and 0xC4 would then widen to 0xFFFFFFC4; the cast to unsigned
    // char keeps the ANSI build's value comparable.
    EXPECT_EQ(0xC4u, (unsigned)(sizeof(_Kvo::KCHAR) == 1 ? (unsigned char)text.GetData()[0] : text.GetData()[0]));
    // Narrowing gives back the bytes that went in. The literals are split after the escapes
    // because a hex escape takes in every hex digit that follows, and the "b" and "e" of the words
    // are such digits.
    EXPECT_EQ((Lines{"UG_M|\xDC" "ber: UG_B=Gr\xF6\xDF" "e"}), Catalogue(mapping, 0));
}

TEST_F(Catalog, TheCommandInterfaceAnswersFromTheCurrentApplication)
{
    _Kvo::CStringList names, texts;
    EXPECT_FALSE(mapping.GetCategories(names, texts));   // no application yet

    NXApplicationRecord modeling = Application(
        "UG_APP_MODELING", "Modeling",
        MenuTree::Level({tree.Cascade("UG_FILE", "&File", {tree.Button("UG_FILE_OPEN", "&Open...")}),
                         tree.Cascade("UG_EDIT", "Edit", {tree.Button("UG_EDIT_UNDO", "Undo")}),
                         tree.Cascade("ug_file", "File again", {tree.Button("UG_FILE_CLOSE", "Close")})}));
    // The third cascade repeats the first one's identifier in lower case, which the name list, the
    // command list and the category lookup below each treat differently.
    ASSERT_EQ(1, mapping.SelectApplication(&modeling));

    // no driver functions known: no "Tarnvik"; a repeated name is listed once; the text
    // list is only appended to
    names.Add(KT("stale"));
    texts.Add(KT("kept"));
    EXPECT_TRUE(mapping.GetCategories(names, texts));
    // The name list is emptied first, so "stale" is gone. With one text already present, a
    // category's text sits one place after its name. The repeated name keeps its first label,
    // "File".
    EXPECT_EQ((Lines{"UG_FILE", "UG_EDIT"}), nxtest::Strings(names));
    EXPECT_EQ((Lines{"kept", "File", "Edit"}), nxtest::Strings(texts));

    CKvoCommandList commands;
    // Commands are gathered from every category of that name in any case: Open from UG_FILE, then
    // Close from ug_file. The category hidden from the name list therefore loses no commands.
    EXPECT_TRUE(mapping.GetCommands(commands, KT("Ug_File")));
    ASSERT_EQ(2, commands.GetCount());
    EXPECT_EQ("UG_FILE_OPEN", fwtest::Narrow(commands.GetAt(0).m_strCommand));
    EXPECT_EQ("Close", fwtest::Narrow(commands.GetAt(1).m_strName));
    EXPECT_FALSE(mapping.GetCommands(commands, KT("Tarnvik")));
    // A failed call empties the list too; it still held two commands from the call before.
    EXPECT_EQ(0, commands.GetCount());

    _Kvo::CString text(KT("old"));
    // An unknown identifier leaves the caller's text as it was, while an unknown driver function
    // empties it. The category comes back in its own spelling, so UG_FILE_CLOSE answers "ug_file".
    const struct {
        CKvoCommand command;
        BOOL found;
        const char* text;
        const char* category;
    } cases[] = {
        {CKvoCommand(KT("ug_file_open"), KT("")), TRUE, "Open...", "UG_FILE"},
        {CKvoCommand(KT("UG_FILE_CLOSE"), KT("")), TRUE, "Close", "ug_file"},
        {CKvoCommand(KT("UG_NONE"), KT("")), FALSE, "old", nullptr},
        {CKvoCommand(KT(""), KT("")), FALSE, "old", nullptr},
        {CKvoCommand(5, 0, KT("UG_EDIT_UNDO")), FALSE, "old", nullptr},               // an item
        {CKvoCommand(CKvoFunction(13, KT("Undo"))), FALSE, "", nullptr},              // no functions known
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fwtest::Narrow(c.command.m_strCommand));
        text = KT("old");
        EXPECT_EQ(c.found, mapping.GetCommandText(text, c.command));
        EXPECT_EQ(c.text, fwtest::Narrow(text));
        // Set again so that the second lookup does not start from the first one's answer.
        text = KT("old");
        EXPECT_EQ(c.found, mapping.GetDisplayText(text, c.command));
        _Kvo::CString category;
        EXPECT_EQ(c.category != nullptr, mapping.GetCategoryName(category, c.command) != FALSE);
        if (c.category) {
            EXPECT_EQ(c.category, fwtest::Narrow(category));
        }
    }
    // Starts at 7 so that the 0 below proves the failed call wrote to it, even for a command the
    // catalogue holds.
    int data = 7;
    EXPECT_FALSE(mapping.GetCommandData(data, CKvoCommand(KT("UG_FILE_OPEN"), KT(""))));
    EXPECT_EQ(0, data);
    CKvoCommand found;
    // Ctrl+O as a virtual key. It finds nothing although an Open command is in the catalogue.
    const ACCEL accel = {FVIRTKEY | FNOINVERT | FCONTROL, 'O', 0};
    EXPECT_FALSE(mapping.FindCommandByAccelerator(found, accel));
}

}  // namespace
