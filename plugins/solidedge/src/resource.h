// Resource ids of the add-in module.
#pragma once

#define IDS_DISPLAY_NAME 101      // the add-in's name in the host's add-in list
#define IDS_COMMAND_FIRST 102     // the command strings of command-bar commands 0 to 7
#define IDS_CATEGORY_NAME 118     // the add-in's command category and command bar
#define IDS_SUMMARY 122
#define IDS_HELP_FILE 124         // context help
#define IDS_NO_DRIVER 125
#define IDS_INIT_FAILURE 126      // with the connection's result (%d)
#define IDS_FILE_NAME_ERROR 128      // a file dialog failed (%d)
#define IDS_REGISTRY_ERROR 130       // the settings tree cannot be opened (%d, then the system text)
#define IDS_SETTINGS_FILE_ERROR 132  // the settings file cannot be written or read (%d, then the system text)
#define IDS_MENU_GROUP 134        // the catalogue group of the host's menu commands
#define IDS_HTML_HELP_FILE 135

// Command-bar pictures: one image per command, for hosts of version 12 and later and
// for older ones.
#define IDB_BAR_SMALL 178
#define IDB_BAR_SMALL_MONO 179
#define IDB_BAR_LARGE 181
#define IDB_BAR_LARGE_MONO 180
#define IDB_OLD_BAR_SMALL 133
#define IDB_OLD_BAR_SMALL_MONO 129
#define IDB_OLD_BAR_LARGE 135
#define IDB_OLD_BAR_LARGE_MONO 131

// The start-up banner.
#define IDD_BANNER 17789
#define IDB_BANNER 17788
#define IDC_BANNER_PICTURE 1005

// The button-mapping dialog, its configuration menu and the rename box.
#define IDD_MAPPING 161
#define IDD_MAPPING_CONFIG 162
#define IDC_MAP_TREE 1006
#define IDC_MAP_CONFIG 1007
#define IDC_MAP_PICTURE 1002
#define IDC_MAP_BUTTON_FIRST 1011   // buttons 1 to 21: 1011 to 1031
#define IDC_MAP_LABEL_FIRST 1071    // their labels: 1071 to 1091
#define IDC_MAP_NEW 1095
#define IDC_MAP_DELETE 1096
#define IDC_MAP_DEFAULT 3
#define IDM_CONFIG_MENU 27825
#define ID_CONFIG_RENAME 32788
#define ID_CONFIG_DELETE 32789
#define ID_CONFIG_NEW 32790
#define ID_CONFIG_NEXT 32791
#define ID_CONFIG_PREVIOUS 32792
#define IDD_RENAME 27826
#define IDC_RENAME_EDIT 1098
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// The tree's images (16 pixels wide, white is transparent) and the device pictures.
#define IDB_TREE_IMAGES 154
#define IDB_DEVICE_9 168          // types 14, 19
#define IDB_DEVICE_4 169          // types 18, 20
#define IDB_DEVICE_12 182         // types 23, 24
#define IDB_DEVICE_8 183          // types 25, 26
#define IDB_DEVICE_12A 184        // types 13, 21, 27
#define IDB_DEVICE_12B 185        // the same with the extra value set
#define IDB_DEVICE_OTHER 17782
#define IDB_DEVICE_CONFIG 27823   // type 29

// The property sheet's pages, the About page's logo, and the high words of the help
// context ids the pages' controls carry (the low word is the control's topic).
#define IDD_PAGE_OPTIONS 17768
#define IDD_PAGE_ADVANCED 121
#define IDD_PAGE_ABOUT 123
#define HID_PAGE_OPTIONS 0xC5680000
#define HID_PAGE_ADVANCED 0x80790000
#define HID_PAGE_ABOUT 0x807B0000
#define IDB_LOGO 17781
#define IDC_OPT_SCALE_CONSTANT 1043
#define IDC_OPT_DRAFT_REFRESH 1050
#define IDC_OPT_ZOOM_TO_CURSOR 1051
#define IDC_OPT_PART_MOVING 1052
#define IDC_OPT_AUTO_ROT 1053
#define IDC_OPT_CHANGE 1054
#define IDC_OPT_REVERSE 1055
#define IDC_OPT_BEEP 1056
#define IDC_OPT_BANNER 1057
#define IDC_OPT_MOVE_DRAWING_VIEWS 1058
#define IDC_OPT_KEEP_IN_VIEW 1059
#define IDC_OPT_SCROLL_TREE_VIEWS 1060
#define IDC_ADV_CHECK_COLLISION 1044
#define IDC_ADV_STOP_ON_COLLISION 1045
#define IDC_ADV_MORE_ACCURATE 1046
#define IDC_ADV_MENU_ON_TOP 1047
#define IDC_ABOUT_TEXT 1040
#define IDC_ABOUT_LINK 1041
#define IDC_ABOUT_LOGO 1042
#define IDC_ABOUT_GROUP 17790
