// The factory button assignments of the NX plug-in: per NX application a pair of tables
// for its two built-in mappings, and one base table for mappings the user creates. Each
// table holds the defaults of device buttons 1 to 15 (element n - 1 is button n's) and
// ends with the end element (kind and item -1). An element is one of: no default (an
// empty command), an NX command (its menubar button name as command identifier, no name
// of its own: the catalogue gives it one when a mapping loads the table), or a driver
// function (its id, no name: the driver's function list gives it one).
//
// Lifecycle: the tables are built when the module is loaded and destroyed when the
// process ends; nothing changes them. Mappings copy from them. Any thread may read them.
#pragma once
#include "kvoframework/kvorecords.h"

enum NXDefaultTable {
    NX_TABLE_BASE,
    NX_TABLE_OTHER_1,
    NX_TABLE_OTHER_2,
    NX_TABLE_MODELING_1,
    NX_TABLE_MODELING_2,
    NX_TABLE_NOPART_1,
    NX_TABLE_NOPART_2,
    NX_TABLE_DRAFTING_1,
    NX_TABLE_DRAFTING_2,
    NX_TABLE_GATEWAY_1,
    NX_TABLE_MANUFACTURING_1,
    NX_TABLE_MANUFACTURING_2,
    NX_TABLE_ROUTE_ELEC_1,
    NX_TABLE_ROUTE_ELEC_2,
    NX_TABLE_ROUTE_LGCL_1,
    NX_TABLE_ROUTE_LGCL_2,
    NX_TABLE_ROUTE_MECH_1,
    NX_TABLE_SKETCH_1,
    NX_TABLE_SKETCH_2,
    NX_TABLE_COUNT
};

enum { NX_TABLE_DEFAULTS = 15 };

// The table's 16 elements; null for a value outside the enumeration.
const CKvoCommand* NXDefaultCommandTables(NXDefaultTable table);
