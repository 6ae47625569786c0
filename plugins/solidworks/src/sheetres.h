// Resource ids of the properties sheet: its caption, its three pages, the logo.
#pragma once

#define IDS_SHEET_CAPTION 5        // "Steerline Properties"

#define IDD_PAGE_OPTIONS 27768
#define IDD_PAGE_ADVANCED 106
#define IDD_PAGE_ABOUT 107
#define IDB_LOGO 27781

// The Options page's check boxes.
#define IDC_OPT_AUTO_ROT 1042
#define IDC_OPT_KEEP_IN_VIEW 1092
#define IDC_OPT_PART_MOVING 1041
#define IDC_OPT_STOP_DETACH 1064
#define IDC_OPT_CHANGE 1045
#define IDC_OPT_MOVE_ON_SELECT 1091
#define IDC_OPT_SCALE_CONSTANT 1065
#define IDC_OPT_BEEP 1049
#define IDC_OPT_BANNER 1050
#define IDC_OPT_ZOOM_TO_CURSOR 1047
#define IDC_OPT_SCROLL_TREES 1093

// The Advanced page's check boxes.
#define IDC_ADV_CHECK_COLLISION 1051
#define IDC_ADV_STOP_ON_COLLISION 1052
#define IDC_ADV_MORE_ACCURATE 1053
#define IDC_ADV_HEAR_CLASHES 1054
#define IDC_ADV_SMART_MATES 1055

// The About page: the version text and the logo.
#define IDC_ABOUT_VERSION 1048
#define IDC_ABOUT_LOGO 1061
