// Resource ids of the add-in module.
#pragma once

// Messages of the string table, shown in plain OK message boxes.
#define IDS_MSG_INTERNAL 1         // a link that cannot work
#define IDS_MSG_NO_DRIVER 2        // no driver window
#define IDS_MSG_DRIVER_VERSION 3   // no RPC binding
#define IDS_MSG_DRIVER 4           // any other link failure
#define IDS_MSG_HOST_2001 6        // no host revision
#define IDS_MSG_FILE_NAME 7        // a file dialog failed (%d)
#define IDS_MSG_REGISTRY 8         // the settings key cannot be opened (%d)
#define IDS_MSG_SETTINGS_FILE 9    // the settings file cannot be written or read (%d)
#define IDS_MSG_HOST_2006 11       // host revision below 14.2
#define IDS_MENU_GROUP 10          // the catalog group of the host's menu commands
#define IDS_CAPTION 100            // caption of the add-in's message boxes

// The toolbar's button strips and the banner's picture.
#define IDB_TOOLBAR_SMALL 163
#define IDB_TOOLBAR_LARGE 166
#define IDB_BANNER 27788

// The banner dialog and its picture control.
#define IDD_BANNER 27789
#define IDC_BANNER_PICTURE 1063
