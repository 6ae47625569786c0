// Resource ids of the office core.
#pragma once
// 1..56: the descriptions of the adapters' functions, in the string table.
#define IDS_HOME_NOT_FOUND 54

// The axis-mapping page: its template, the controls on it, the cells' context menu.
#define IDD_AXIS_MAPPING 176
#define IDC_FUNCTION_TREE 1233
#define IDC_AXIS_MAPPING 1236
#define IDC_CAP_PREVIEW 1237
#define IDC_REFRESH 1048
#define IDM_AXIS_CELL 190
#define ID_UNASSIGN 40011
#define ID_SWAP_AXIS 40012

// The tree's images by number of axes of a function: 0, 1, 2, 3.
#define IDB_TREE_NONE 110
#define IDB_TREE_ONE 104
#define IDB_TREE_TWO 105
#define IDB_TREE_THREE 106
