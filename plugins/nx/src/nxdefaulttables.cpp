/*
 * Keeps the factory assignments in a compact form and expands them once into arrays of
 * CKvoCommand. Each row of kRows gives a table its buttons 1 to 6, and kShared gives buttons 7 to
 * 15; the constructor of Tables joins the two, and NXDefaultCommandTables hands out pointers into
 * the result. The arrays are filled while the module's static objects are constructed, so a static
 * object in another source file must not ask for a table from its own constructor.
 */
#include "nxdefaulttables.h"
#include "kvoframework/kvodefaulttable.h"

namespace {

// One default: a driver function id (fn > 0), an NX menubar button name, or nothing.
typedef KvoDefault Default;
// A zero id together with a null name is what stands for no default.
const Default kNone = {0, nullptr, 0, 0};
// The id must be greater than 0, since 0 with a null name is the same as kNone.
Default Fn(int id) { return {id, nullptr, 0, 0}; }
// Only the pointer is kept here, so the name has to outlive the record; the string literals used
// below do.
Default Nx(const char* name) { return {0, name, 0, 0}; }

// The table field picks the destination, so the order of the rows does not matter. Each enumerator
// needs its row, though: a missing one would leave a zero-filled row, which means NX_TABLE_BASE
// without defaults, and its own table would never be filled.
struct Row {
    NXDefaultTable table;
    Default buttons[6];
};

// Buttons 1 to 6 of every table.
const Row kRows[NX_TABLE_COUNT] = {
    {NX_TABLE_BASE, {kNone, kNone, kNone, kNone, kNone, kNone}},
    {NX_TABLE_OTHER_1,
     {Fn(13), Nx("UG_VIEW_POPUP_ORIENT_TFRISO"), Nx("UG_VIEW_POPUP_ORIENT_BACK"), Nx("UG_VIEW_POPUP_ORIENT_BOTTOM"),
      Nx("UG_VIEW_POPUP_ORIENT_TFRTRI"), Fn(94)}},
    {NX_TABLE_OTHER_2, {kNone, kNone, kNone, kNone, kNone, kNone}},
    {NX_TABLE_MODELING_1,
     {Nx("UG_TOOLBOX_SKETCH"), Nx("UG_MODELING_EXTRUDED_FEATURE"), Nx("UG_MODELING_REVOLVED_FEATURE"),
      Nx("UG_MODELING_HOLE_FEATURE"), Nx("UG_MODELING_POCKET_FEATURE"), Fn(94)}},
    {NX_TABLE_MODELING_2,
     {Nx("UG_MODELING_BLOCK_FEATURE"), Nx("UG_MODELING_BOSS_FEATURE"), Nx("UG_MODELING_CONE_FEATURE"),
      Nx("UG_MODELING_CYLINDER_FEATURE"), Nx("UG_MODELING_SPHERE_FEATURE"), Nx("UG_MODELING_THREAD_FEATURE")}},
    {NX_TABLE_NOPART_1,
     {Nx("UG_FILE_NEW"), Nx("UG_FILE_OPEN"), Nx("UG_FILE_IDEAS_OPEN"), Nx("UG_FILE_PRINT"),
      Nx("UG_INFO_DISPLAYED_PART"), Fn(94)}},
    {NX_TABLE_NOPART_2,
     {Nx("UG_FILE_SAVE_PART"), Nx("UG_FILE_SAVE_ALL"), Nx("UG_FILE_SAVE_AS"), Nx("UG_FILE_SAVE_BOOKMARK"),
      Nx("UG_FILE_SAVE_WORK_ONLY"), Nx("PCFVIEWER")}},
    {NX_TABLE_DRAFTING_1,
     {Nx("UG_VIEW_MAKE_BASE_VIEW"), Nx("UG_VIEW_MAKE_WORK_VIEW"), Nx("UG_DRAFT_DRW_DETAIL_VIEW"),
      Nx("UG_DRAFT_DRW_SECTION_VIEW"), Nx("UG_DRAFT_DRW_PROJECT_VIEW"), Fn(94)}},
    {NX_TABLE_DRAFTING_2,
     {Nx("UG_DRAFT_CRE_NOTES_LABELS"), Nx("UG_DRAFT_CRE_XHATCH"), Nx("UG_DRAFT_MODEL_GDT"), Nx("UG_DRAFT_DRW_NEW"),
      Nx("UG_TOOLBOX_SKETCH"), Nx("UG_DRAFT_CRE_TABULAR_NOTE")}},
    {NX_TABLE_GATEWAY_1,
     {Nx("UG_APP_MODELING"), Nx("UG_APP_DRAFTING"), Nx("UG_APP_ASSEMBLIES"), Nx("UG_APP_MANUFACTURING"),
      Nx("UG_APP_MECHANISMS"), Fn(94)}},
    {NX_TABLE_MANUFACTURING_1,
     {Nx("UG_CAM_INSERT_OPERATION"), Nx("UG_CAM_INSERT_PROGRAM"), Nx("UG_CAM_INSERT_TOOL"),
      Nx("UG_CAM_INSERT_GEOMETRY"), Nx("UG_CAM_INSERT_METHOD"), Fn(94)}},
    {NX_TABLE_MANUFACTURING_2,
     {Nx("UG_TOOLBOX_SKETCH"), Nx("UG_SEQ_STEP_ASSEMBLE"), Nx("UG_SEQ_STEP_CAMERA"), Nx("UG_SEQ_STEP_DISASSEMBLE"),
      Nx("UG_ASSY_CREATE_SEQUENCE"), Nx("UG_SEQ_STEP_PROPERTIES")}},
    {NX_TABLE_ROUTE_ELEC_1,
     {Nx("UG_ROUTE_ELEC_CREATE_TERMS"), Nx("UG_ROUTE_ELEC_LOGICAL_ASSOC"), Nx("UG_TOOLBOX_PROPERTIES"),
      Nx("UG_ROUTE_ELEC_BOM"), Nx("UG_ROUTE_ELEC_BEND_RPT"), Fn(94)}},
    {NX_TABLE_ROUTE_ELEC_2,
     {Nx("UG_ROUTE_ELEC_AUTO_ROUTE_COMP"), Nx("UG_ROUTE_ELEC_AUTO_ROUTE_PIN"), Nx("UG_ROUTE_ELEC_MANUAL_ROUTE_COMP"),
      Nx("UG_ROUTE_ELEC_MANUAL_ROUTE_PIN"), Nx("UG_ROUTE_ELEC_CONN_STK"), Nx("UG_ROUTE_ELEC_CONN_NAV_EXIT")}},
    {NX_TABLE_ROUTE_LGCL_1,
     {Nx("UG_ROUTE_LGCL_ASSIGN_DISCNTY"), Nx("UG_ROUTE_LGCL_CONNECT_PATH"), Nx("UG_ROUTE_LGCL_CLOCK_PRT"),
      Nx("UG_ROUTE_LGCL_DELETE_PATH"), Nx("UG_ROUTE_LGCL_EDIT_STOCK"), Fn(94)}},
    {NX_TABLE_ROUTE_LGCL_2,
     {Nx("UG_ROUTE_LGCL_ASSIGN_CORNER"), Nx("UG_ROUTE_LGCL_CREATE_PATH"), Nx("UG_ROUTE_LGCL_OFFSET_PATH"),
      Nx("UG_ROUTE_LGCL_FLOW_ARROW"), Nx("UG_ROUTE_LGCL_PLACE_PRT"), Nx("UG_ROUTE_LGCL_STOCK")}},
    {NX_TABLE_ROUTE_MECH_1,
     {Nx("UG_ROUTE_BOM"), Nx("UG_ROUTE_BEND_RPT"), Nx("UG_ROUTE_CUT_ELBOW"), Nx("UG_ROUTE_ISO_DRAWING"),
      Nx("UG_ROUTE_COPE_CORNER"), Fn(94)}},
    {NX_TABLE_SKETCH_1,
     {Nx("UG_SKETCH_FINISH"), Nx("UG_SKETCH_ARC"), Nx("UG_SKETCH_CIRCLE"), Nx("UG_SKETCH_LINE"),
      Nx("UG_SKETCH_PROFILE"), Fn(94)}},
    {NX_TABLE_SKETCH_2,
     {Nx("UG_SKETCH_RECTANGLE"), Nx("UG_SKETCH_SPLINE"), Nx("UG_SKETCH_STUDIO_SPLINE"), Nx("UG_SKETCH_FILLET"),
      Nx("UG_SKETCH_CONSTRAINTS"), Nx("UG_SKETCH_ASSOCIATIVE_POINT")}},
};

// Buttons 7 to 15, the same in every table (on device type 29: T, L, R, F, Esc, Alt,
// Shift, Ctrl and Fit).
const Default kShared[NX_TABLE_DEFAULTS - 6] = {
    Nx("UG_VIEW_POPUP_ORIENT_TOP"), Nx("UG_VIEW_POPUP_ORIENT_LEFT"), Nx("UG_VIEW_POPUP_ORIENT_RIGHT"),
    Nx("UG_VIEW_POPUP_ORIENT_FRONT"), Fn(78), Fn(62), Fn(60), Fn(61), Nx("UG_VIEW_FIT"),
};

struct Tables {
    // One element more than the 15 defaults, for the end element.
    CKvoCommand elements[NX_TABLE_COUNT][NX_TABLE_DEFAULTS + 1];
    Tables()
    {
        // In NX_TABLE_GATEWAY_1, element 0 is UG_APP_MODELING, element 5 driver function 94,
        // element 6 the shared UG_VIEW_POPUP_ORIENT_TOP and element 14 UG_VIEW_FIT. A row of
        // kNone, such as the base table's, still gets the nine shared buttons.
        for (const Row& row : kRows)
            KvoFillDefaultTable(elements[row.table], row.buttons, 6, kShared, NX_TABLE_DEFAULTS);
    }
};

// Has to stay below kRows and kShared: objects in one source file are initialized in order of
// definition, and the constructor reads both.
const Tables g_tables;

}  // namespace

const CKvoCommand* NXDefaultCommandTables(NXDefaultTable table)
{
    // NX_TABLE_COUNT is a legitimate argument: ChooseDefaultMappings passes it for an application
    // without a second table and uses the null as the end of its list. Other results point into
    // static storage, which the caller must not free.
    if (table < 0 || table >= NX_TABLE_COUNT)
        return nullptr;
    return g_tables.elements[table];
}
