/*
 * Builds the default button commands of every ProETable once, during static initialisation, and
 * hands them out read-only. A row supplies a table's buttons 1 to 6 and one shared list supplies
 * the rest; KvoFillDefaultTable turns both into CKvoCommand elements. Because the tables are built
 * by a static object, static initialisers in other source files must not ask for them, as the
 * order between files is not fixed.
 */
#include "defaulttables.h"
#include "kvoframework/kvodefaulttable.h"
#include "proekinds.h"
#include "resource.h"

namespace {

typedef KvoDefault Default;
// Stands for a button without a default: no function id, no name, no kind and no item.
const Default kNone = {0, nullptr, 0, 0};
// Kind and item together are what ExecuteViewFunction and ExecuteMenuPick look up, so the item
// must be one that their tables in builtins.cpp contain. The name stays null.
Default View(int item) { return {0, nullptr, KVO_KIND_VIEW, item}; }
Default Pick(int item) { return {0, nullptr, KVO_KIND_MENU_PICK, item}; }
Default Fn(int id) { return {id, nullptr, 0, 0}; }
// Only the pointer is passed on, so name has to outlive the table; the string literals used below
// do.
Default Cmd(const char* name) { return {0, name, 0, 0}; }

// The row names its own table, so the order of the rows does not matter. Each table needs exactly
// one row: the array size rejects a surplus row, but a missing one would silently become a zero
// row with table value 0 and no buttons.
struct Row {
    ProETable table;
    // Index 0 is button 1. The 6 is repeated in the size of kShared and in the call that fills the
    // tables, and the three must change together.
    Default buttons[6];
};

// Buttons 1 to 6 of every table.
const Row kRows[PROE_TABLE_COUNT] = {
    {PROE_TABLE_BASE, {kNone, kNone, kNone, kNone, kNone, kNone}},
    {PROE_TABLE_DEFAULT_1,
     {Fn(13), View(IDS_VIEW_ISO), View(IDS_VIEW_BACK), View(IDS_VIEW_BOTTOM), View(IDS_VIEW_TRIMETRIC), Fn(94)}},
    {PROE_TABLE_SKETCHER_1,
     {Cmd("ProCmdSketLine"), Cmd("ProCmdSketRectangle"), Cmd("ProCmdSketCenterPoint"), Cmd("ProCmdSket3Point"),
      Cmd("ProCmdSketCircular"), Fn(94)}},
    {PROE_TABLE_SKETCHER_2,
     {Cmd("ProCmdSketDimension"), Cmd("ProCmdEditModify"), Cmd("ProCmdEditDelSeg"), Cmd("ProCmdEditCorner"),
      Cmd("ProCmdEditSplit"), Cmd("ProCmdEditMirror")}},
    {PROE_TABLE_PART_1,
     {Cmd("ProCmdDatumSketCurve"), Cmd("ProCmdFtExtrude"), Cmd("ProCmdFtRevolve"), Cmd("ProCmdFtLoft"),
      Cmd("ProCmdFtBndBlend"), Fn(94)}},
    {PROE_TABLE_PART_2,
     {Cmd("ProCmdHole"), Cmd("ProCmdShell"), Cmd("ProCmdRib"), Cmd("ProCmdDraft"), Cmd("ProCmdRound"),
      Cmd("ProCmdChamferEdge")}},
    {PROE_TABLE_SHEET_METAL_1,
     {Cmd("ProCmdSmtWallFlatUnat"), Cmd("ProCmdSmtWallExtUnat"), Cmd("ProCmdSmtWallRev"), Cmd("ProCmdSmtWallBlend"),
      Cmd("ProCmdDatumSketCurve"), Fn(94)}},
    {PROE_TABLE_SHEET_METAL_2,
     {Cmd("ProCmdSmtWallFlat"), Cmd("ProCmdSmtWallFlange"), Cmd("ProCmdSmtBend"), Cmd("ProCmdSmtUnbend"),
      Cmd("ProCmdSmtCornRelief"), Cmd("ProCmdSmtFlatPat")}},
    {PROE_TABLE_ASSEMBLY_1,
     {Cmd("ProCmdCompAssem"), Cmd("ProCmdCompCreate"), Cmd("ProCmdMMCompPack"), Cmd("ProCmdCompInclude"),
      Cmd("ProCmdDatumSketCurve"), Fn(94)}},
    {PROE_TABLE_ASSEMBLY_2,
     {Cmd("ProCmdFtExtrude"), Cmd("ProCmdHole"), Cmd("ProCmdRib"), Cmd("ProCmdDraft"), Cmd("ProCmdRound"),
      Cmd("ProCmdChamferEdge")}},
    {PROE_TABLE_DRAWING_1,
     {Cmd("ProCmdDwgViewGen"), Cmd("ProCmdDwgViewProj"), Cmd("ProCmdDwgViewDet"), Cmd("ProCmdDwgCreateNote"),
      Cmd("ProCmdDwgCreateBallon"), Fn(94)}},
    {PROE_TABLE_DRAWING_2,
     {Cmd("ProCmdSketLine"), Cmd("ProCmdSketCenterPoint"), Cmd("ProCmdSket3Point"), Cmd("ProCmdDwgSketFillet"),
      Cmd("ProCmdDwgSketChamfer"), Cmd("ProCmdSketSpline")}},
    {PROE_TABLE_LAYOUT_1,
     {Cmd("ProCmdSketLine"), Cmd("ProCmdSketCenterPoint"), Cmd("ProCmdSket3Point"), Cmd("ProCmdDwgSketFillet"),
      Cmd("ProCmdDwgSketChamfer"), Fn(94)}},
    {PROE_TABLE_LAYOUT_2,
     {Cmd("ProCmdDwgPopInsertBreak"), Cmd("ProCmdDwgCreateNote"), Cmd("ProCmdDwgCreateBallon"),
      Cmd("ProCmdDwgSymInstFromPal"), Cmd("ProCmdDwgCrSymInstCust"), Cmd("ProCmdDwgShtAdd")}},
    {PROE_TABLE_FORMAT_1,
     {Cmd("ProCmdSketLine"), Cmd("ProCmdSketCenterPoint"), Cmd("ProCmdSket3Point"), Cmd("ProCmdDwgSketFillet"),
      Cmd("ProCmdDwgSketChamfer"), Fn(94)}},
    {PROE_TABLE_FORMAT_2,
     {Cmd("ProCmdDwgCreateNote"), Cmd("ProCmdDwgSymInstFromPal"), Cmd("ProCmdDwgCrSymInstCust"),
      Cmd("ProCmdDwgTblInsert"), Cmd("ProCmdDwgTblFromFile"), Cmd("ProCmdDwgShtAdd")}},
    {PROE_TABLE_REPORT_1,
     {Cmd("ProCmdSketLine"), Cmd("ProCmdSketCenterPoint"), Cmd("ProCmdSket3Point"), Cmd("ProCmdDwgSketFillet"),
      Cmd("ProCmdDwgSketChamfer"), Fn(94)}},
    {PROE_TABLE_REPORT_2,
     {Cmd("ProCmdDwgPopInsertBreak"), Cmd("ProCmdDwgCreateNote"), Cmd("ProCmdDwgCreateBallon"),
      Cmd("ProCmdDwgSymInstFromPal"), Cmd("ProCmdDwgCrSymInstCust"), Cmd("ProCmdDwgShtAdd")}},
    {PROE_TABLE_MARKUP_1,
     {Pick(IDS_PICK_NOTE), Pick(IDS_PICK_ARROW), Pick(IDS_PICK_CURVE), Pick(IDS_PICK_SKETCH), Pick(IDS_PICK_LINE),
      Fn(94)}},
    {PROE_TABLE_MARKUP_2,
     {Pick(IDS_PICK_MOVE), Pick(IDS_PICK_MODIFY), Pick(IDS_PICK_DELETE), Pick(IDS_PICK_SETUP), kNone,
      Pick(IDS_PICK_DONE_RETURN)}},
    {PROE_TABLE_DIAGRAM_1,
     {Cmd("ProCmdSketLine"), Cmd("ProCmdSketCenterPoint"), Cmd("ProCmdSket3Point"), Cmd("ProCmdDwgSketFillet"),
      Cmd("ProCmdDwgSketChamfer"), Fn(94)}},
    {PROE_TABLE_DIAGRAM_2,
     {Cmd("ProCmdDgmCrWire"), Cmd("ProCmdDgmCrCable"), Cmd("ProCmdDgmCrHway"), Cmd("ProCmdDgmCrRail"),
      Cmd("ProCmdDgmCrLadder"), Cmd("ProCmdDwgShtAdd")}},
};

// Buttons 7 to 15 of every table.
const Default kShared[PROE_TABLE_DEFAULTS - 6] = {
    View(IDS_VIEW_TOP), View(IDS_VIEW_LEFT), View(IDS_VIEW_RIGHT), View(IDS_VIEW_FRONT), Fn(78), Fn(62), Fn(60),
    Fn(61), View(IDS_VIEW_REFIT),
};

struct Tables {
    // One element more than there are buttons: 6 own and 9 shared defaults make 15, in an array of
    // 16. Code that walks a table must allow for the extra element.
    CKvoCommand elements[PROE_TABLE_COUNT][PROE_TABLE_DEFAULTS + 1];
    Tables()
    {
        // The target is chosen by row.table, not by loop position. Every row is passed the same
        // kShared, so a change there reaches all tables, PROE_TABLE_BASE included, although its
        // own six buttons are empty. For PROE_TABLE_PART_2, button 1 comes from buttons[0],
        // ProCmdHole, and button 7 from kShared[0], the top view.
        for (const Row& row : kRows)
            KvoFillDefaultTable(elements[row.table], row.buttons, 6, kShared, PROE_TABLE_DEFAULTS);
    }
};

// Must stay below kRows and kShared. Their entries come from function calls and may be set at run
// time, and objects in one source file are initialised from top to bottom; placed higher, the
// constructor could read empty rows.
const Tables g_tables;

}  // namespace

// The pointer leads to the first of PROE_TABLE_DEFAULTS + 1 elements. They belong to this module,
// so the caller neither frees nor changes them and must not use them after the module is unloaded.
const CKvoCommand* ProEDefaultCommandTables(ProETable table)
{
    // An enum variable can hold a value outside its names after a cast, so both ends are checked.
    // PROE_TABLE_COUNT itself is refused, being one past the last table, and callers have to
    // handle the null result.
    if (table < 0 || table >= PROE_TABLE_COUNT)
        return nullptr;
    return g_tables.elements[table];
}
