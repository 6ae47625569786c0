// Resource ids of the application module.
#pragma once

// Command names registered from the string table.
#define IDS_KVO_ROTPOINT 151
#define IDS_KVO_CONFIG 152
#define IDS_KVO_FITVIEW 153
#define IDS_KVO_TOPVIEW 154
#define IDS_KVO_FRONTVIEW 155
#define IDS_KVO_LEFTVIEW 156
#define IDS_KVO_RIGHTVIEW 157
#define IDS_KVO_AUTOREGEN 158
#define IDS_KVO_AUTOFIRE 159
#define IDS_KVO_MOTIONMODE 160

// The year range of the company line.
#define IDS_YEARS 210

// The banner's icon and the dialog's logo.
#define IDI_BANNER 2013
#define IDB_LOGO 213

// The readme dialog.
#define IDD_README 105
#define IDC_README_TEXT 1003

// The configuration dialog.
#define IDD_CONFIG 302
#define IDC_EXIT 1015
#define IDC_SLIDER_TX 332
#define IDC_CENTRE_AUTO 211
#define IDC_CENTRE_CUSTOM 212
#define IDC_PICK 341
#define IDC_CENTRE_X 215
#define IDC_CENTRE_Y 216
#define IDC_CENTRE_Z 217
#define IDC_DESKTOP_MODE 1041
#define IDC_SCREEN_MODE 1042
#define IDC_AUTO_FIRE 1007
#define IDC_AUTO_REGEN 1008
#define IDC_HELP_BUTTON 343
#define IDC_PRODUCT 338
#define IDC_VERSION 1044
#define IDC_COMPANY 331
#define IDC_RIGHTS 342
#define IDC_DRAWING 400
#define IDC_VIEWPORT 402
#define IDC_DEVICE 403
