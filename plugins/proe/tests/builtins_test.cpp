// The plug-in's own button commands against a recording host: the view matrices and
// refits, the menu picks' and display styles' macros, and their catalogue entries.
#include <string>
#include <vector>
#include "builtins.h"
#include "fwtest.h"
#include "proekinds.h"
#include "recordinghost.h"

namespace {

using fwtest::Narrow;

// Puts the call's name and one space before the sixteen values, the form in which the recording
// host writes a matrix call.
std::string Matrix(const char* rows)
{
    return std::string("ProViewMatrixSet ") + rows;
}

// Each case has its own host and compares the whole call list, so a missing, extra or swapped call
// fails: the matrix has to come before the refit.
TEST(BuiltinViews, EachViewSetsItsMatrixAndRefitsTheRefitViewOnlyRefits)
{
    const struct {
        int item;
        const char* matrix;   // 16 values, row by row; empty: refit only
    } cases[] = {
        {670, "1 0 0 0 0 0 1 0 0 -1 0 0 0 0 0 1"},
        {671, "0 0 1 0 0 1 0 0 -1 0 0 0 0 0 0 1"},
        {679, "0 0 -1 0 0 1 0 0 1 0 0 0 0 0 0 1"},
        {678, "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"},
        {684, "1 0 0 0 0 0 -1 0 0 1 0 0 0 0 0 1"},
        {683, "-1 0 0 0 0 1 0 0 0 0 -1 0 0 0 0 1"},
        {608, "0.7071 -0.4082 0.5774 0 0 0.8165 0.5773 0 -0.7071 -0.4082 0.5774 0 0 0 0 1"},
        {610, "0.9211 0 0.3894 0 -0.305 0.6216 0.7215 0 -0.2421 -0.7833 0.5725 0 0 0 0 1"},
        {609, "0.7071 -0.495 0.505 0 0 0.7141 0.7 0 -0.7071 -0.495 0.505 0 0 0 0 1"},
        {685, ""},
    };
    for (const auto& c : cases) {
        // With the matrix call failing, the function still has to return true and go on to the
        // refit; stopping at the first error would break both checks below.
        RecordingHost host;
        // Host statuses are not looked at.
        host.SetStatus("ProViewMatrixSet", PRO_TK_GENERAL_ERROR);
        EXPECT_TRUE(ExecuteViewFunction(CKvoCommand(c.item, KVO_KIND_VIEW, KT(""))));
        std::vector<std::string> expected;
        // Item 685 has an empty string here, so the refit is the one call expected for it.
        if (*c.matrix)
            expected.push_back(Matrix(c.matrix));
        expected.push_back("ProViewRefit");
        EXPECT_EQ(expected, host.calls) << c.item;
    }
}

// Filled by CaptureMatrix and read after the call; it lies outside the test because a plain
// function pointer cannot carry a captured local.
ProMatrix g_matrix;

ProError CaptureMatrix(ProMdl, ProView, ProMatrix m)
{
    // An array parameter is really a pointer, so sizeof(m) would copy just a pointer's size;
    // sizeof(ProMatrix) takes the whole matrix.
    memcpy(g_matrix, m, sizeof(ProMatrix));
    return PRO_TK_NO_ERROR;
}

// Exact comparison is meant: a value kept as float, or computed as 1/sqrt(3) instead of written as
// 0.5774, would fail. The two entries 0.5774 and 0.5773 in the same column differ on purpose in
// the expected data and must not be evened out.
TEST(BuiltinViews, TheValuesAreTheDecimalConstantsAsDoubles)
{
    // The matrix call is the one entry filled in; the rest of the table stays zero.
    ProToolkit table = {};
    table.ViewMatrixSet = &CaptureMatrix;
    ProTkInstall(&table);
    EXPECT_TRUE(ExecuteViewFunction(CKvoCommand(608, KVO_KIND_VIEW, KT(""))));
    // The table is a local, so it is uninstalled before the checks, while it still exists.
    ProTkInstall(nullptr);
    EXPECT_EQ(0.5774, g_matrix[0][2]);
    EXPECT_EQ(0.5773, g_matrix[1][2]);
    EXPECT_EQ(-0.4082, g_matrix[2][1]);
    EXPECT_EQ(0.0, g_matrix[2][3]);
    EXPECT_EQ(1.0, g_matrix[3][3]);
}

// Item and kind must both fit. 684 is a view, but is refused with kind 0 or the menu pick kind;
// 672 has the right kind but is no view item. A refusal must not reach the host.
TEST(BuiltinViews, OnlyAViewKindWithAKnownItemIsAView)
{
    RecordingHost host;
    EXPECT_FALSE(ExecuteViewFunction(CKvoCommand(684, 0, KT(""))));
    EXPECT_FALSE(ExecuteViewFunction(CKvoCommand(684, KVO_KIND_MENU_PICK, KT(""))));
    EXPECT_FALSE(ExecuteViewFunction(CKvoCommand(672, KVO_KIND_VIEW, KT(""))));
    EXPECT_TRUE(host.calls.empty());
}

TEST(MenuPicks, EachPickSendsItsMacroAndOthersRunNothing)
{
    const struct {
        int item;
        const char* macro;
    } picks[] = {{611, "#NOTE"}, {612, "#ARROW"},  {613, "#CURVE"},  {614, "#SKETCH"}, {615, "#LINE"},
                 {616, "#MOVE"}, {617, "#MODIFY"}, {618, "#DELETE"}, {619, "#SETUP"},  {620, "#DONE/RETURN"}};
    for (const auto& p : picks) {
        RecordingHost host;
        EXPECT_TRUE(ExecuteMenuPick(CKvoCommand(p.item, KVO_KIND_MENU_PICK, KT(""))));
        EXPECT_EQ(std::vector<std::string>{std::string("ProMacroLoad ") + p.macro}, host.calls);
    }
    // One host serves all the refusals, so a single call from any of them leaves the list
    // non-empty. 621 is the first number past the picks, and 611 is a valid pick given the wrong
    // kind.
    RecordingHost host;
    EXPECT_FALSE(ExecuteMenuPick(CKvoCommand(621, KVO_KIND_MENU_PICK, KT(""))));
    EXPECT_FALSE(ExecuteMenuPick(CKvoCommand(611, KVO_KIND_VIEW, KT(""))));
    EXPECT_TRUE(host.calls.empty());
    // The host refusing the macro.
    host.SetStatus("ProMacroLoad", PRO_TK_GENERAL_ERROR);
    // Unlike a view, a pick passes the host's failure on: the same command that succeeded in the
    // loop now returns false.
    EXPECT_FALSE(ExecuteMenuPick(CKvoCommand(611, KVO_KIND_MENU_PICK, KT(""))));
}

// These commands are recognised by identifier text, not by item and kind, and letter case does not
// count.
TEST(DisplayStyles, TheFourIdentifiersInAnyCaseSendTheirMacros)
{
    const struct {
        const _Kvo::KCHAR* command;
        const char* style;
    } styles[] = {
        {KT("ProCmdViewWireframe"), "Wireframe"},
        {KT("procmdviewhiddenline"), "Hidden line"},
        {KT("ProCmdViewNoHidden"), "No hidden"},
        {KT("PROCMDVIEWSHADED"), "Shading"},
    };
    for (const auto& s : styles) {
        RecordingHost host;
        CKvoCommand command(s.command, KT(""));
        EXPECT_TRUE(IsDisplayStyleCommand(command));
        EXPECT_TRUE(ExecuteDisplayStyle(command));
        // The command's own identifier is never sent. ProCmdViewWireframe, for instance, becomes
        // ProCmdEnvMdlDisp with the argument Wireframe, followed in the same macro by a repaint,
        // so the host sees one call for both steps.
        const std::string macro =
            std::string("ProMacroLoad ~ Command `ProCmdEnvMdlDisp` `") + s.style + "`;~ Command `ProCmdViewRepaint`";
        EXPECT_EQ(std::vector<std::string>{macro}, host.calls);
    }
    RecordingHost host;
    // ProCmdViewShade is ProCmdViewShaded without its last letter, so a prefix match would wrongly
    // accept it. ProCmdViewRepaint is part of the macros but is no style itself.
    for (const _Kvo::KCHAR* other : {KT(""), KT("ProCmdViewShade"), KT("ProCmdViewRepaint")}) {
        EXPECT_FALSE(IsDisplayStyleCommand(CKvoCommand(other, KT(""))));
        EXPECT_FALSE(ExecuteDisplayStyle(CKvoCommand(other, KT(""))));
    }
    EXPECT_TRUE(host.calls.empty());
}

// Turns each entry into text such as "670 view Top View (Kvo)", so that one comparison covers
// item, kind, name and order. Every kind other than KVO_KIND_VIEW reads as "pick".
std::vector<std::string> Entries(const CKvoCommandList& const_list)
{
    CKvoCommandList list = const_list;
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CKvoCommand& c = list.GetAt(i);
        out.push_back(std::to_string(c.m_nItem) + (c.m_nKind == KVO_KIND_VIEW ? " view " : " pick ") + Narrow(c.m_strName));
    }
    return out;
}

// The order is the catalogue's own, not numeric: 679 stands before 678, and 620 before 619.
TEST(BuiltinCatalogue, TheCategoriesListTheirCommandsInOrderInTheResourceLanguage)
{
    CKvoCommandList views, picks;
    AppendViewCommands(views);
    AppendMenuPickCommands(picks);
    EXPECT_EQ((std::vector<std::string>{"670 view Top View (Kvo)", "671 view Right View (Kvo)", "679 view Left View (Kvo)",
                                        "678 view Front View (Kvo)", "684 view Bottom View (Kvo)",
                                        "683 view Back View (Kvo)", "608 view ISO View (Kvo)",
                                        "610 view Trimetric View (Kvo)", "609 view Dimetric View (Kvo)"}),
              Entries(views));
    EXPECT_EQ((std::vector<std::string>{"611 pick Note", "612 pick Arrow", "613 pick Curve", "614 pick Sketch",
                                        "615 pick Line", "616 pick Move", "617 pick Modify", "618 pick Delete",
                                        "620 pick Done/Return", "619 pick Setup"}),
              Entries(picks));
    EXPECT_EQ("KvoViews", Narrow(ViewCategoryName()));
    EXPECT_EQ("Markup", Narrow(MenuPickCategoryName()));

    _Kvo::CString text;
    // Refit, 685, is absent from the category list above yet still has a text; with kind 0 the
    // same item has none.
    EXPECT_TRUE(GetBuiltinText(CKvoCommand(685, KVO_KIND_VIEW, KT("")), text));
    EXPECT_EQ("Refit View (Kvo)", Narrow(text));
    EXPECT_FALSE(GetBuiltinText(CKvoCommand(685, 0, KT("")), text));
    EXPECT_FALSE(IsBuiltinCommand(CKvoCommand(621, KVO_KIND_MENU_PICK, KT(""))));

    // The language is shared state that outlasts this test, so English is set again at the end.
    ASSERT_TRUE(SetResourceLanguage(KT("german")));
    EXPECT_TRUE(GetBuiltinText(CKvoCommand(670, KVO_KIND_VIEW, KT("")), text));
    EXPECT_EQ("Ansicht von oben (Kvo)", Narrow(text));
    ASSERT_TRUE(SetResourceLanguage(KT("english")));
}

// Names are compared without regard to case: "kvoviews" after "KvoViews" goes into neither list.
// Both counts are asserted first, so that index 1 exists when it is read.
TEST(BuiltinCatalogue, ACategoryNameGoesIntoBothListsOnce)
{
    _Kvo::CStringList first, second;
    AddCategoryName(first, second, ViewCategoryName());
    AddCategoryName(first, second, KT("kvoviews"));
    AddCategoryName(first, second, MenuPickCategoryName());
    ASSERT_EQ(2, first.GetCount());
    ASSERT_EQ(2, second.GetCount());
    EXPECT_EQ("Markup", Narrow(second[1]));
}

}  // namespace
