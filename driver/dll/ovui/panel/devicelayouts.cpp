#include "devicelayouts.h"
#include "hvtdata.h"
#include "hvtsrvres.h"

namespace {

enum { L = 0, R = 1 };   // the list right of the number picture, or left of it

const OvButtonPlacement kOrbalon[] = {
    {0, 1301, 40, 84, 1286, 300, 84, L, 0, 0},     {1, 1302, 40, 110, 1287, 275, 101, L, 0, 0},
    {2, 1303, 40, 137, 1288, 255, 126, L, 0, 0},   {3, 1304, 38, 165, 1289, 246, 158, L, 0, 0},
    {4, 1305, 38, 193, 1290, 250, 191, L, 0, 0},   {5, 1306, 38, 222, 1291, 265, 219, L, 0, 0},
    {6, 1307, 38, 264, 1292, 293, 121, L, 0, 0},   {7, 1308, 38, 294, 1293, 281, 148, L, 0, 0},
    {8, 1309, 38, 321, 1294, 282, 177, L, 0, 0},   {9, 1310, 710, 172, 1295, 491, 174, R, 0, 0},
    {10, 1311, 710, 200, 1296, 475, 193, R, 0, 0}, {11, 1312, 710, 228, 1297, 481, 222, R, 0, 0},
};

const OvButtonPlacement kTactimoClassic[] = {
    {0, 1301, 33, 164, 1286, 277, 106, L, 0, 0},  {1, 1302, 32, 194, 1287, 322, 79, L, 0, 0},
    {2, 1303, 32, 248, 1288, 427, 79, L, 0, 0},   {3, 1304, 32, 275, 1289, 473, 106, L, 0, 0},
    {4, 1305, 706, 164, 1290, 317, 119, R, 0, 0}, {5, 1306, 706, 192, 1291, 356, 106, R, 0, 0},
    {6, 1307, 706, 220, 1292, 396, 105, R, 0, 0}, {7, 1308, 706, 246, 1293, 435, 118, R, 0, 0},
    {12, 1315, 32, 222, 1300, 375, 69, L, 0, 0},
};

const OvButtonPlacement kTactimoPlus[] = {
    {0, 1301, 35, 164, 1286, 247, 115, L, 0, 0},   {1, 1302, 36, 193, 1287, 298, 87, L, 0, 0},
    {2, 1303, 35, 249, 1288, 417, 92, L, 0, 0},    {3, 1304, 33, 273, 1289, 469, 119, L, 1, 5},
    {4, 1305, 705, 162, 1290, 290, 134, R, 1, 0},  {5, 1306, 707, 190, 1291, 334, 119, R, -2, 0},
    {6, 1307, 705, 218, 1292, 378, 121, R, 0, 0},  {7, 1308, 705, 244, 1293, 424, 133, R, 0, 2},
    {13, 1313, 32, 316, 1298, 242, 206, L, 0, 0},  {14, 1314, 705, 316, 1299, 469, 216, R, 0, 0},
    {12, 1315, 33, 220, 1300, 357, 76, L, 2, 0},
};

const OvButtonPlacement kDraftel[] = {
    {0, 1301, 35, 193, 1286, 306, 62, L, 0, 0},  {1, 1302, 705, 193, 1287, 367, 62, R, 0, 0},
    {2, 1303, 35, 214, 1288, 250, 121, L, 0, 0}, {3, 1304, 705, 214, 1289, 437, 120, R, 0, 0},
};

const OvButtonPlacement kTestNoDevice[] = {
    {0, 1301, 35, 218, 1286, 384, 160, L, 0, 0},
};

const OvButtonPlacement kRoamett[] = {
    {0, 1301, 699, 166, 1286, 369, 98, R, 0, 0},  {1, 1302, 699, 192, 1287, 444, 132, R, 0, 0},
    {2, 1303, 699, 218, 1288, 444, 218, R, 0, 0}, {3, 1304, 699, 244, 1289, 369, 298, R, 0, 0},
    {4, 1305, 32, 246, 1290, 294, 298, L, 0, 0},  {5, 1306, 32, 218, 1291, 261, 225, L, 0, 0},
    {6, 1307, 32, 192, 1292, 261, 153, L, 0, 0},  {7, 1308, 32, 166, 1293, 283, 102, L, 0, 0},
};

const OvButtonPlacement kKestrow[] = {
    {0, 1301, 38, 193, 1286, 308, 62, L, 0, 0},  {1, 1302, 709, 193, 1287, 372, 62, R, 0, 0},
    {2, 1303, 38, 220, 1288, 260, 124, L, 0, 0}, {3, 1304, 709, 214, 1289, 433, 120, R, 0, 0},
};

const OvButtonPlacement kHelmora[] = {
    {0, 1301, 23, 84, 1286, 258, 193, L, 0, 0},    {1, 1302, 23, 111, 1287, 294, 193, L, 0, 0},
    {2, 1303, 23, 137, 1288, 349, 193, L, 0, 0},   {3, 1304, 23, 165, 1289, 384, 193, L, 0, 0},
    {4, 1305, 23, 194, 1290, 440, 193, L, 0, 0},   {5, 1306, 23, 221, 1291, 476, 193, L, 0, 0},
    {6, 1307, 709, 160, 1292, 457, 277, R, 0, 0},  {7, 1308, 709, 189, 1293, 457, 295, R, 0, 0},
    {8, 1309, 709, 218, 1294, 482, 295, R, 0, 0},  {16, 1310, 709, 247, 1295, 457, 338, R, 0, 0},
    {17, 1311, 23, 266, 1296, 260, 207, L, 0, 0},  {18, 1312, 23, 350, 1297, 260, 276, L, 0, 0},
    {19, 1316, 23, 293, 1325, 295, 207, L, 0, 0},  {20, 1317, 23, 321, 1326, 260, 241, L, 0, 0},
    {21, 1318, 709, 292, 1327, 444, 349, R, 0, 0}, {22, 1319, 709, 116, 1328, 385, 213, R, 0, 0},
};

#define PLACEMENTS(table) table, (int)(sizeof(table) / sizeof(table[0]))

const OvDeviceLayout kOrbalonLayout = {L"Orbalon", IDB_DEVICE_355, IDD_BUTTONS_114, {60, 0, 313, 14}, PLACEMENTS(kOrbalon)};
const OvDeviceLayout kClassicLayout = {L"Tactimo Classic", IDB_DEVICE_379, IDD_BUTTONS_151, {20, 0, 313, 14},
                                       PLACEMENTS(kTactimoClassic)};
const OvDeviceLayout kPlusLayout = {L"Tactimo Plus", IDB_DEVICE_262, IDD_BUTTONS_152, {0, 0, 313, 14},
                                    PLACEMENTS(kTactimoPlus)};
const OvDeviceLayout kDraftelLayout = {L"Draftel", IDB_DEVICE_420, IDD_BUTTONS_149, {20, 0, 313, 14}, PLACEMENTS(kDraftel)};
const OvDeviceLayout kTestLayout = {L"Test No Device", IDB_DEVICE_355, IDD_BUTTONS_114, {350, 189, 109, 30},
                                    PLACEMENTS(kTestNoDevice)};
const OvDeviceLayout kRoamettLayout = {L"Roamett", IDB_DEVICE_356, IDD_BUTTONS_252, {0, 0, 313, 14}, PLACEMENTS(kRoamett)};
const OvDeviceLayout kKestrowLayout = {L"Kestrow", IDB_DEVICE_449, IDD_BUTTONS_452, {20, 0, 313, 14}, PLACEMENTS(kKestrow)};
const OvDeviceLayout kHelmoraLayout = {L"Helmora", IDB_DEVICE_458, IDD_BUTTONS_460, {0, 0, 313, 14}, PLACEMENTS(kHelmora)};

}  // namespace

const OvDeviceLayout* OvFindDeviceLayout(int type) {
    switch (type) {
    case OV_DEVICE_ORB4000: case OV_DEVICE_ORB5: case OV_DEVICE_ORB5A: return &kOrbalonLayout;
    case OV_DEVICE_TACTIMO_CLASSIC: case OV_DEVICE_TACTIMO_CLASSIC_PROMO: return &kClassicLayout;
    case OV_DEVICE_TACTIMO_PLUS: case OV_DEVICE_TACTIMO_XT: return &kPlusLayout;
    case OV_DEVICE_DRAFTEL: case OV_DEVICE_SERIAL_DRAFTEL: return &kDraftelLayout;
    case OV_DEVICE_TEST: return &kTestLayout;
    case OV_DEVICE_ROAMETT: return &kRoamettLayout;
    case OV_DEVICE_KESTROW: return &kKestrowLayout;
    case OV_DEVICE_HELMORA: return &kHelmoraLayout;
    default: return nullptr;
    }
}

int OvButtonComboId(int mapIndex) {
    int b = mapIndex + 1;   // the button's number
    if (b >= 1 && b <= 12) return IDC_BUTTON_COMBO_FIRST + b - 1;   // 1057 .. 1068
    if (b == 13) return 1071;
    if (b == 14 || b == 15) return 1069 + b - 14;
    if (b >= 17 && b <= 28) return 1072 + b - 17;
    return 0;
}
