// Resource ids of InvBridge: the string table (one block per language, 1033 and 1031),
// the command icons and the version.
#pragma once

#define IDS_PRODUCT 101
#define IDS_VIEW_CATEGORY 110
#define IDS_FIRST_COMMAND_TEXT 130   // 130 to 144: three texts per own command
#define IDS_HELP_FILE 145
#define IDS_ALL_COMMANDS 146
#define IDS_RECENT_FILES 147
#define IDS_DESIGN_ACCELERATOR 148

#define IDI_MAPPING_EDITOR 502
#define IDI_DEVICE_SETTINGS 519
#define IDI_HELP 522

#define INVBRIDGE_VERSION_DOTS 1,1,2,360
#define INVBRIDGE_VERSION_TEXT "1.1.2.360"
