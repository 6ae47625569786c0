// The button page of each device family: its device picture, its page template, the
// caption used in messages, the four placement values of the page (cap highlight x, y,
// caption picture x, y) and where each button's function list, number picture and
// button picture go, in page pixels.
//
// Two readers, one table: the UI layer builds its device layouts from it
// (driver/dll/ovui/panel/devicelayouts.cpp), and the locale library's picture generator
// (driver/dll/hvtsrv/tools/pages.py) reads the same lines at build time to draw each
// family's device picture, cap, button and number pictures where the panel puts them.
// The generator reads the lines as written here: one PAGE or PLACE entry a line, plain
// numbers, a family's placements in a macro named HVT_PLACEMENTS_<family>. Where two
// families share a picture, the pictures are drawn for the family listed first.
#pragma once

// PAGE(family, caption, device picture, page template, cap x, cap y, caption x, caption y)
#define HVT_BUTTON_PAGES(PAGE)                                   \
    PAGE(Orbalon, L"Orbalon", 355, 114, 60, 0, 313, 14)           \
    PAGE(TactimoClassic, L"Tactimo Classic", 379, 151, 20, 0, 313, 14) \
    PAGE(TactimoPlus, L"Tactimo Plus", 262, 152, 0, 0, 313, 14)   \
    PAGE(Draftel, L"Draftel", 420, 149, 20, 0, 313, 14)           \
    PAGE(TestNoDevice, L"Test No Device", 355, 114, 350, 189, 109, 30) \
    PAGE(Roamett, L"Roamett", 356, 252, 0, 0, 313, 14)            \
    PAGE(Kestrow, L"Kestrow", 449, 452, 20, 0, 313, 14)           \
    PAGE(Helmora, L"Helmora", 458, 460, 0, 0, 313, 14)

// PLACE(map index, number picture, x, y, button picture, x, y, side, dx, dy), in
// placement order. Side L puts the list right of the number picture, R left of it; dx,
// dy shift the list.
#define HVT_PLACEMENTS_Orbalon(PLACE)                  \
    PLACE(0, 1301, 40, 84, 1286, 300, 84, L, 0, 0)     \
    PLACE(1, 1302, 40, 110, 1287, 275, 101, L, 0, 0)   \
    PLACE(2, 1303, 40, 137, 1288, 255, 126, L, 0, 0)   \
    PLACE(3, 1304, 38, 165, 1289, 246, 158, L, 0, 0)   \
    PLACE(4, 1305, 38, 193, 1290, 250, 191, L, 0, 0)   \
    PLACE(5, 1306, 38, 222, 1291, 265, 219, L, 0, 0)   \
    PLACE(6, 1307, 38, 264, 1292, 293, 121, L, 0, 0)   \
    PLACE(7, 1308, 38, 294, 1293, 281, 148, L, 0, 0)   \
    PLACE(8, 1309, 38, 321, 1294, 282, 177, L, 0, 0)   \
    PLACE(9, 1310, 710, 172, 1295, 491, 174, R, 0, 0)  \
    PLACE(10, 1311, 710, 200, 1296, 475, 193, R, 0, 0) \
    PLACE(11, 1312, 710, 228, 1297, 481, 222, R, 0, 0)

#define HVT_PLACEMENTS_TactimoClassic(PLACE)          \
    PLACE(0, 1301, 33, 164, 1286, 277, 106, L, 0, 0)  \
    PLACE(1, 1302, 32, 194, 1287, 322, 79, L, 0, 0)   \
    PLACE(2, 1303, 32, 248, 1288, 427, 79, L, 0, 0)   \
    PLACE(3, 1304, 32, 275, 1289, 473, 106, L, 0, 0)  \
    PLACE(4, 1305, 706, 164, 1290, 317, 119, R, 0, 0) \
    PLACE(5, 1306, 706, 192, 1291, 356, 106, R, 0, 0) \
    PLACE(6, 1307, 706, 220, 1292, 396, 105, R, 0, 0) \
    PLACE(7, 1308, 706, 246, 1293, 435, 118, R, 0, 0) \
    PLACE(12, 1315, 32, 222, 1300, 375, 69, L, 0, 0)

#define HVT_PLACEMENTS_TactimoPlus(PLACE)              \
    PLACE(0, 1301, 35, 164, 1286, 247, 115, L, 0, 0)   \
    PLACE(1, 1302, 36, 193, 1287, 298, 87, L, 0, 0)    \
    PLACE(2, 1303, 35, 249, 1288, 417, 92, L, 0, 0)    \
    PLACE(3, 1304, 33, 273, 1289, 469, 119, L, 1, 5)   \
    PLACE(4, 1305, 705, 162, 1290, 290, 134, R, 1, 0)  \
    PLACE(5, 1306, 707, 190, 1291, 334, 119, R, -2, 0) \
    PLACE(6, 1307, 705, 218, 1292, 378, 121, R, 0, 0)  \
    PLACE(7, 1308, 705, 244, 1293, 424, 133, R, 0, 2)  \
    PLACE(13, 1313, 32, 316, 1298, 242, 206, L, 0, 0)  \
    PLACE(14, 1314, 705, 316, 1299, 469, 216, R, 0, 0) \
    PLACE(12, 1315, 33, 220, 1300, 357, 76, L, 2, 0)

#define HVT_PLACEMENTS_Draftel(PLACE)                  \
    PLACE(0, 1301, 35, 193, 1286, 306, 62, L, 0, 0)    \
    PLACE(1, 1302, 705, 193, 1287, 367, 62, R, 0, 0)   \
    PLACE(2, 1303, 35, 214, 1288, 250, 121, L, 0, 0)   \
    PLACE(3, 1304, 705, 214, 1289, 437, 120, R, 0, 0)

#define HVT_PLACEMENTS_TestNoDevice(PLACE)             \
    PLACE(0, 1301, 35, 218, 1286, 384, 160, L, 0, 0)

#define HVT_PLACEMENTS_Roamett(PLACE)                  \
    PLACE(0, 1301, 699, 166, 1286, 369, 98, R, 0, 0)   \
    PLACE(1, 1302, 699, 192, 1287, 444, 132, R, 0, 0)  \
    PLACE(2, 1303, 699, 218, 1288, 444, 218, R, 0, 0)  \
    PLACE(3, 1304, 699, 244, 1289, 369, 298, R, 0, 0)  \
    PLACE(4, 1305, 32, 246, 1290, 294, 298, L, 0, 0)   \
    PLACE(5, 1306, 32, 218, 1291, 261, 225, L, 0, 0)   \
    PLACE(6, 1307, 32, 192, 1292, 261, 153, L, 0, 0)   \
    PLACE(7, 1308, 32, 166, 1293, 283, 102, L, 0, 0)

#define HVT_PLACEMENTS_Kestrow(PLACE)                  \
    PLACE(0, 1301, 38, 193, 1286, 308, 62, L, 0, 0)    \
    PLACE(1, 1302, 709, 193, 1287, 372, 62, R, 0, 0)   \
    PLACE(2, 1303, 38, 220, 1288, 260, 124, L, 0, 0)   \
    PLACE(3, 1304, 709, 214, 1289, 433, 120, R, 0, 0)

#define HVT_PLACEMENTS_Helmora(PLACE)                  \
    PLACE(0, 1301, 23, 84, 1286, 258, 193, L, 0, 0)    \
    PLACE(1, 1302, 23, 111, 1287, 294, 193, L, 0, 0)   \
    PLACE(2, 1303, 23, 137, 1288, 349, 193, L, 0, 0)   \
    PLACE(3, 1304, 23, 165, 1289, 384, 193, L, 0, 0)   \
    PLACE(4, 1305, 23, 194, 1290, 440, 193, L, 0, 0)   \
    PLACE(5, 1306, 23, 221, 1291, 476, 193, L, 0, 0)   \
    PLACE(6, 1307, 709, 160, 1292, 457, 277, R, 0, 0)  \
    PLACE(7, 1308, 709, 189, 1293, 457, 295, R, 0, 0)  \
    PLACE(8, 1309, 709, 218, 1294, 482, 295, R, 0, 0)  \
    PLACE(16, 1310, 709, 247, 1295, 457, 338, R, 0, 0) \
    PLACE(17, 1311, 23, 266, 1296, 260, 207, L, 0, 0)  \
    PLACE(18, 1312, 23, 350, 1297, 260, 276, L, 0, 0)  \
    PLACE(19, 1316, 23, 293, 1325, 295, 207, L, 0, 0)  \
    PLACE(20, 1317, 23, 321, 1326, 260, 241, L, 0, 0)  \
    PLACE(21, 1318, 709, 292, 1327, 444, 349, R, 0, 0) \
    PLACE(22, 1319, 709, 116, 1328, 385, 213, R, 0, 0)
