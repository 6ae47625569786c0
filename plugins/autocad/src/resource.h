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
