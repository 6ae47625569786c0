// Resource ids of the add-in module.
#pragma once

#define IDS_DISPLAY_NAME 101      // the add-in's name in the host's add-in list
#define IDS_COMMAND_FIRST 102     // the command strings of command-bar commands 0 to 7
#define IDS_CATEGORY_NAME 118     // the add-in's command category and command bar
#define IDS_SUMMARY 122
#define IDS_HELP_FILE 124         // context help
#define IDS_NO_DRIVER 125
#define IDS_INIT_FAILURE 126      // with the connection's result (%d)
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
