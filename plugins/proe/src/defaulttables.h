// The factory assignments of device buttons 1 to 15 for the host's modes: the base table
// (every button unassigned but the common ones), "Default 1", and the tables of the two
// built-in mappings of the modes that have their own. Element n - 1 is button n's; the
// 16th ends the table (item and kind -1). Buttons 7 to 15 are the same in every table:
// the top, left, right and front views, the driver functions Esc, Alt, Shift and Ctrl,
// and the refit view.
//
// An element is one of: a built-in view or menu pick (its kind tag and item id,
// builtins.h), a driver function (its id), a host command (its identifier), or nothing.
// None carries a name: the catalogue or the driver names it when a mapping loads it.
//
// Lifecycle: built when the module is loaded, destroyed at process exit; nothing changes
// them. Any thread may read them.
#pragma once
#include "kvoframework/kvorecords.h"

enum ProETable {
    PROE_TABLE_BASE,
    PROE_TABLE_DEFAULT_1,
    PROE_TABLE_SKETCHER_1,
    PROE_TABLE_SKETCHER_2,
    PROE_TABLE_PART_1,
    PROE_TABLE_PART_2,
    PROE_TABLE_SHEET_METAL_1,
    PROE_TABLE_SHEET_METAL_2,
    PROE_TABLE_ASSEMBLY_1,
    PROE_TABLE_ASSEMBLY_2,
    PROE_TABLE_DRAWING_1,
    PROE_TABLE_DRAWING_2,
    PROE_TABLE_LAYOUT_1,
    PROE_TABLE_LAYOUT_2,
    PROE_TABLE_FORMAT_1,
    PROE_TABLE_FORMAT_2,
    PROE_TABLE_REPORT_1,
    PROE_TABLE_REPORT_2,
    PROE_TABLE_MARKUP_1,
    PROE_TABLE_MARKUP_2,
    PROE_TABLE_DIAGRAM_1,
    PROE_TABLE_DIAGRAM_2,
    PROE_TABLE_COUNT
};

enum { PROE_TABLE_DEFAULTS = 15 };

// The table's 16 elements; null for a value outside the enumeration.
const CKvoCommand* ProEDefaultCommandTables(ProETable table);
