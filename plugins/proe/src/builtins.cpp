/*
 * Runs the plug-in's own button commands by looking them up in three constant tables and passing
 * the entry found to the host, as a view matrix with a refit or as a macro. Views and picks are
 * found by kind and item, display styles by command name. A lookup without a match gives NULL,
 * which the Execute functions turn into FALSE before the host is called. The view and pick tables
 * also feed the command catalogue, so an entry's position there decides its place in the category.
 */
#include "builtins.h"
#include "hostcommand.h"
#include "proekinds.h"
#include "protoolkit.h"
#include "resource.h"

using _Kvo::CString;
using _Kvo::KCHAR;

namespace {

struct View {
    // Serves both as the lookup key and as the string resource id of the display text, so the two
    // cannot be numbered apart.
    int item;
    // When true, rows is not read and the current orientation is kept.
    bool refitOnly;
    double rows[3][3];   // the rotation part; the rest of the 4 x 4 matrix is identity
};

// In the order of the view category; the refit view last.
const View kViews[] = {
    {IDS_VIEW_TOP, false, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},
    {IDS_VIEW_RIGHT, false, {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
    {IDS_VIEW_LEFT, false, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
    {IDS_VIEW_FRONT, false, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {IDS_VIEW_BOTTOM, false, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
    {IDS_VIEW_BACK, false, {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
    {IDS_VIEW_ISO, false, {{0.7071, -0.4082, 0.5774}, {0, 0.8165, 0.5773}, {-0.7071, -0.4082, 0.5774}}},
    {IDS_VIEW_TRIMETRIC, false, {{0.9211, 0, 0.3894}, {-0.305, 0.6216, 0.7215}, {-0.2421, -0.7833, 0.5725}}},
    {IDS_VIEW_DIMETRIC, false, {{0.7071, -0.495, 0.505}, {0, 0.7141, 0.7}, {-0.7071, -0.495, 0.505}}},
    {IDS_VIEW_REFIT, true, {}},
};
// Counts the entries ahead of the refit view. A view added to the category goes before that entry,
// and this number must grow with it.
const int kListedViews = 9;   // the refit view is not in the category

struct Pick {
    int item;
    const KCHAR* macro;
};

// In the order of the pick category.
const Pick kPicks[] = {
    {IDS_PICK_NOTE, KVO_T("#NOTE")},     {IDS_PICK_ARROW, KVO_T("#ARROW")},   {IDS_PICK_CURVE, KVO_T("#CURVE")},
    {IDS_PICK_SKETCH, KVO_T("#SKETCH")}, {IDS_PICK_LINE, KVO_T("#LINE")},     {IDS_PICK_MOVE, KVO_T("#MOVE")},
    {IDS_PICK_MODIFY, KVO_T("#MODIFY")}, {IDS_PICK_DELETE, KVO_T("#DELETE")}, {IDS_PICK_DONE_RETURN, KVO_T("#DONE/RETURN")},
    {IDS_PICK_SETUP, KVO_T("#SETUP")},
};

struct DisplayStyle {
    const KCHAR* command;
    const KCHAR* macro;
};

const DisplayStyle kDisplayStyles[] = {
    {KVO_T("ProCmdViewWireframe"), KVO_T("~ Command `ProCmdEnvMdlDisp` `Wireframe`;~ Command `ProCmdViewRepaint`")},
    {KVO_T("ProCmdViewHiddenline"), KVO_T("~ Command `ProCmdEnvMdlDisp` `Hidden line`;~ Command `ProCmdViewRepaint`")},
    {KVO_T("ProCmdViewNoHidden"), KVO_T("~ Command `ProCmdEnvMdlDisp` `No hidden`;~ Command `ProCmdViewRepaint`")},
    {KVO_T("ProCmdViewShaded"), KVO_T("~ Command `ProCmdEnvMdlDisp` `Shading`;~ Command `ProCmdViewRepaint`")},
};

// The kind is tested first because an item number identifies a view only within its own kind. The
// result points into the constant table and must not be freed.
const View* FindView(const CKvoCommand& command)
{
    if (command.m_nKind != KVO_KIND_VIEW)
        return NULL;
    for (const View& v : kViews)
        if (v.item == command.m_nItem)
            return &v;
    return NULL;
}

const Pick* FindPick(const CKvoCommand& command)
{
    if (command.m_nKind != KVO_KIND_MENU_PICK)
        return NULL;
    for (const Pick& p : kPicks)
        if (p.item == command.m_nItem)
            return &p;
    return NULL;
}

// Only the name decides here; kind and item are ignored. Built-in views and picks have an empty
// name and so drop out at once, while "procmdviewshaded" still finds ProCmdViewShaded.
const DisplayStyle* FindDisplayStyle(const CKvoCommand& command)
{
    if (command.m_strCommand.IsEmpty())
        return NULL;
    for (const DisplayStyle& s : kDisplayStyles)
        if (command.m_strCommand.CompareNoCase(s.command) == 0)
            return &s;
    return NULL;
}

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

BOOL ExecuteViewFunction(const CKvoCommand& command)
{
    const View* view = FindView(command);
    if (view == NULL)
        return FALSE;
    if (!view->refitOnly) {
        // Everything starts at zero, so the fourth row and column stay zero except for the corner
        // set below. The top view becomes {1,0,0,0}, {0,0,1,0}, {0,-1,0,0}, {0,0,0,1}.
        ProMatrix matrix = {};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                matrix[r][c] = view->rows[r][c];
        matrix[3][3] = 1.0;
        ProViewMatrixSet(NULL, NULL, matrix);
    }
    // Comes after the matrix so that the refit works on the new orientation.
    ProViewRefit(NULL, NULL);
    return TRUE;
}

BOOL ExecuteMenuPick(const CKvoCommand& command)
{
    const Pick* pick = FindPick(command);
    // FALSE can mean either that the command is no pick or that the macro was not accepted; the
    // caller cannot tell which.
    return pick != NULL && LoadHostMacro(pick->macro);
}

BOOL IsDisplayStyleCommand(const CKvoCommand& command) { return FindDisplayStyle(command) != NULL; }

BOOL ExecuteDisplayStyle(const CKvoCommand& command)
{
    const DisplayStyle* style = FindDisplayStyle(command);
    return style != NULL && LoadHostMacro(style->macro);
}

// Display styles are left out on purpose of the test: they are host commands with a name, not a
// kind and item.
BOOL IsBuiltinCommand(const CKvoCommand& command) { return FindView(command) != NULL || FindPick(command) != NULL; }

BOOL GetBuiltinText(const CKvoCommand& command, CString& text)
{
    // Guards the resource lookup, since only a matched item is known to be a string id. On FALSE,
    // text is left untouched. The refit view passes and has a text, although the category does not
    // list it.
    if (!IsBuiltinCommand(command))
        return FALSE;
    text = Text((UINT)command.m_nItem);
    return TRUE;
}

void AppendViewCommands(CKvoCommandList& list)
{
    // Stops by index, not at the end of the table, to leave out the refit view.
    for (int i = 0; i < kListedViews; ++i)
        list.Add(CKvoCommand(kViews[i].item, KVO_KIND_VIEW, Text((UINT)kViews[i].item)));
}

void AppendMenuPickCommands(CKvoCommandList& list)
{
    for (const Pick& p : kPicks)
        list.Add(CKvoCommand(p.item, KVO_KIND_MENU_PICK, Text((UINT)p.item)));
}

CString ViewCategoryName() { return Text(IDS_CATEGORY_VIEWS); }

CString MenuPickCategoryName() { return Text(IDS_CATEGORY_MENU_PICKS); }

// Only first is searched, and both lists grow together, so lists that start in step keep matching
// positions. A name already in first is not added to second, even if it is absent there.
void AddCategoryName(_Kvo::CStringList& first, _Kvo::CStringList& second, const CString& name)
{
    if (first.Find(name))
        return;
    first.Add(name);
    second.Add(name);
}
