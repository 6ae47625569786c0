/* Resource identifiers of the framework's dialogs, menu, strings, icon and pictures.
   They are resources of each plug-in that uses the framework: its own resource script
   includes the framework's part (res/kvoframework.rc). Plain definitions only, for the
   resource compiler and for C++. */
#ifndef KVOFRAMEWORKRES_H
#define KVOFRAMEWORKRES_H

/* Dialog templates */
#define IDD_KVO_BUTTON_MAPPING     646
#define IDD_KVO_DEVICE_SETTINGS    125
#define IDD_KVO_BANNER             127
#define IDD_KVO_ABOUT              131

/* Menu of the button-mapping editor and its items */
#define IDM_KVO_MAPPING            663
#define IDM_KVO_NEW_MAPPING        50001
#define IDM_KVO_DELETE_MAPPING     50002
#define IDM_KVO_RESET_MAPPING      50003
#define IDM_KVO_RESTORE_DEFAULTS   50004
#define IDM_KVO_ASSIGN_HERE        50005
#define IDM_KVO_UNASSIGN           50006
#define IDM_KVO_RESET_BUTTON       50007
#define IDM_KVO_RESTORE_DEFAULT    50009
#define IDM_KVO_SAVE               50011
/* "Assign to" menu: one item per button, 60000 + button index */
#define IDM_KVO_ASSIGN_TO_FIRST    60000

/* Controls of the button-mapping editor */
#define IDC_KVO_DEVICE_PICTURE     2138
#define IDC_KVO_CATEGORIES         2139
#define IDC_KVO_COMMANDS           2140
#define IDC_KVO_CATEGORIES_TITLE   2141
#define IDC_KVO_COMMANDS_TITLE     2142
#define IDC_KVO_MAPPING_TITLE      2143
#define IDC_KVO_MAPPING_LABEL      2144
#define IDC_KVO_MAPPINGS           2145
#define IDC_KVO_ASSIGNMENT_TITLE   2146
#define IDC_KVO_NEW                2147
#define IDC_KVO_DELETE             2148
#define IDC_KVO_RESET              2149
#define IDC_KVO_RESTORE_DEFAULTS   2150
#define IDC_KVO_FIELD_FIRST        2151   /* field of button i: 2151 + i, i = 0 .. 14 */
#define IDC_KVO_FIELD_LAST         2165
#define IDC_KVO_LABEL_FIRST        2166   /* label of button i: 2166 + i */
#define IDC_KVO_SAVE               2181
#define IDC_KVO_DEVICE_SETTINGS    2183

/* Controls of the device-settings, banner and about dialogs */
#define IDC_KVO_ROTATION           1001
#define IDC_KVO_TRANSLATION        1002
#define IDC_KVO_DOMINANT           1003
#define IDC_KVO_FILTER_GROUP       1004
#define IDC_KVO_SPEED_GROUP        1005
#define IDC_KVO_SPEED              1006
#define IDC_KVO_DOMINANT_PICTURE   1007
#define IDC_KVO_ROTATION_PICTURE   1008
#define IDC_KVO_TRANSLATION_PICTURE 1009
#define IDC_KVO_BANNER_PICTURE     1010
#define IDC_KVO_ABOUT_PICTURE      1011
#define IDC_KVO_ABOUT_TEXT         1012

/* Strings */
#define IDS_KVO_SETTINGS_TITLE     126
#define IDS_KVO_SPEED              128
#define IDS_KVO_FILTER             130
#define IDS_KVO_TRANSLATION        133
#define IDS_KVO_ROTATION           135
#define IDS_KVO_DOMINANT           136
#define IDS_KVO_PLUGIN_NAME        137
#define IDS_KVO_ABOUT_TEXT         139
#define IDS_KVO_CANNOT_DELETE      578
#define IDS_KVO_RESET              580
#define IDS_KVO_DEFAULT            581
#define IDS_KVO_NEW                583
#define IDS_KVO_DELETE             584
#define IDS_KVO_ASSIGN_TO          586
#define IDS_KVO_UNASSIGNED         588
#define IDS_KVO_BUTTON             589
#define IDS_KVO_EDITOR_TITLE       590
#define IDS_KVO_BUTTON_ASSIGNMENT  600
#define IDS_KVO_SAVE               601
#define IDS_KVO_CATEGORIES         602
#define IDS_KVO_COMMANDS           603
#define IDS_KVO_BUTTON_MAPPING     604
#define IDS_KVO_MAPPING            605

/* Icon and pictures */
#define IDI_KVO_SMALL              657
#define IDB_KVO_ROTATION           129
#define IDB_KVO_TRANSLATION        132
#define IDB_KVO_DOMINANT           134
#define IDB_KVO_ABOUT              138
#define IDB_KVO_BANNER             145
/* Device pictures by device type (none for other types) */
#define IDB_KVO_DEVICE_648         648   /* types 1, 7, 8, 9 */
#define IDB_KVO_DEVICE_649         649   /* 18, 20 */
#define IDB_KVO_DEVICE_650         650   /* 25 */
#define IDB_KVO_DEVICE_651         651   /* 26 */
#define IDB_KVO_DEVICE_652         652   /* 15, 16 */
#define IDB_KVO_DEVICE_653         653   /* 14, 19 */
#define IDB_KVO_DEVICE_654         654   /* 2, 10, 11, 12 */
#define IDB_KVO_DEVICE_655         655   /* 17 */
#define IDB_KVO_DEVICE_660         660   /* 29 */
#define IDB_KVO_DEVICE_662         662   /* 13 */
#define IDB_KVO_DEVICE_664         664   /* 21 */
#define IDB_KVO_DEVICE_665         665   /* 23, 24 */

#endif
