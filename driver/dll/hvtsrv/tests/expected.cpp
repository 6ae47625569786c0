/*
 * Holds the tables the resource tests compare a language build with: strings, dialog templates,
 * button pages, menus and bitmaps. Each table is built on the first call of its function and
 * handed out by reference afterwards. The tables depend on each other through numbers: Templates()
 * and Pages() name bitmaps, and the dialog tests look up their widths in Bitmaps(), so a new
 * picture needs a row in both places. TemplateIds() joins the ids of Templates() and Pages() for
 * the test that creates every dialog. Rows are filled by position, so the order of the values
 * matters.
 */
#include "expected.h"
#include <commctrl.h>

namespace hvtcheck {

// Rows run in ascending id order, without a gap from 1 to 108 and with jumps after that. The last
// value is the literal text, or null where the table gives none. Blanks and line breaks in a
// literal belong to it: 32 ends in a line break and 58 in a blank, so tidying them would change
// the expected value.
const std::vector<ExpectedString>& Strings() {
    static const std::vector<ExpectedString> table = {
        {1, true, "", nullptr}, {2, true, "ss", nullptr}, {3, true, "s", nullptr}, {4, true, "", nullptr},
        {5, true, "", nullptr}, {6, true, "", nullptr}, {7, true, "", nullptr}, {8, true, "", nullptr},
        {9, true, "", nullptr}, {10, true, "", nullptr},
        {11, true, "", L"Orbalon ORB2"}, {12, true, "", L"Orbalon ORB3"}, {13, true, "", L"Pivotrak"},
        {14, true, "", L"Brimfel"}, {15, true, "", L"Glimmon 360"}, {16, true, "", L"Wayfin"},
        {17, true, "", nullptr},
        {18, true, "", L"Orbalon ORB2A"}, {19, true, "", L"Orbalon ORB2B"}, {20, true, "", L"Orbalon ORB2C"},
        {21, true, "", L"Orbalon ORB3A"}, {22, true, "", L"Orbalon ORB3B"}, {23, true, "", L"Orbalon ORB3C"},
        {24, true, "", L"Orbalon ORB4"},
        {25, true, "", L"Tarnvik"}, {26, false, "", nullptr}, {27, false, "", nullptr}, {28, true, "", L"*"},
        {29, false, "", nullptr}, {30, false, "", L":"}, {31, false, "", L" "}, {32, false, "", L"Tarnvik for\n"},
        {33, false, "", nullptr}, {34, true, "", nullptr}, {35, true, "", L"Tarnvik"}, {36, false, "", nullptr},
        {37, false, "", nullptr}, {38, false, "", nullptr}, {39, false, "", nullptr}, {40, false, "", nullptr},
        {41, true, "", nullptr}, {42, true, "1", nullptr}, {43, true, "", nullptr}, {44, true, "", nullptr},
        {45, true, "", nullptr}, {46, true, "", nullptr}, {47, true, "", nullptr}, {48, true, "", nullptr},
        {49, true, "", nullptr}, {50, true, "", nullptr}, {51, true, "", L"Tactimo Classic"},
        {52, true, "", nullptr}, {53, true, "", nullptr}, {54, true, "", nullptr}, {55, true, "", nullptr},
        {56, true, "", nullptr}, {57, true, "", nullptr}, {58, true, "", L"Tarnvik for "},
        {59, true, "", nullptr}, {60, true, "", nullptr}, {61, false, "", nullptr}, {62, true, "", nullptr},
        {63, true, "", nullptr}, {64, true, "", nullptr}, {65, true, "", nullptr}, {66, true, "", nullptr},
        {67, true, "", nullptr},
        {68, true, "", L"Tactimo Plus"}, {69, true, "", L"Tactimo XT"}, {70, true, "", L"Joltram"},
        {71, true, "", L"Draftel"}, {72, false, "", nullptr},
        {73, true, "", nullptr}, {74, true, "", nullptr}, {75, true, "", nullptr}, {76, true, "", nullptr},
        {77, true, "", nullptr}, {78, true, "", nullptr}, {79, true, "", nullptr}, {80, true, "", nullptr},
        {81, true, "", L"Tactimo Classic Promo"}, {82, false, "", nullptr}, {83, false, "", nullptr},
        {84, false, "", nullptr}, {85, true, "", L"Serial Draftel"}, {86, false, "", nullptr},
        {87, false, "", nullptr}, {88, true, "", L"Orbalon ORB5"}, {89, true, "", L"Wayvane"},
        {90, false, "", nullptr}, {91, false, "", nullptr}, {92, true, "", L"Roamett"},
        {93, true, "", L"Roamett1"}, {94, true, "s", nullptr}, {95, true, "", L"Orbalon ORB5A"},
        {96, true, "", nullptr}, {97, true, "", nullptr}, {98, true, "", nullptr}, {99, true, "", nullptr},
        {100, true, "", nullptr}, {101, true, "", nullptr}, {102, true, "", nullptr}, {103, true, "", nullptr},
        {104, true, "", nullptr}, {105, true, "", nullptr}, {106, true, "", nullptr}, {107, true, "", nullptr},
        {108, true, "", nullptr},
        {442, true, "", L"Kestrow"}, {443, true, "", L"Helmora"},
        {1133, false, "", nullptr}, {1135, false, "", nullptr}, {1136, true, "", nullptr},
        {1137, true, "", nullptr}, {1397, true, "", nullptr}, {1398, true, "", nullptr},
        {40035, false, "", nullptr},
    };
    // The reference stays valid until the program ends, so callers can keep pointers to rows.
    return table;
}

namespace {

// The styles shared by all rows of Templates(). The test compares the masked template style for
// equality, so a row has to add each further bit the template has under the mask, such as
// WS_SYSMENU or DS_CENTER. Leaving one out fails, unlike with the flags of a control.
constexpr DWORD POP = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
// As a control flag this demands a tab stop. A row without it does not forbid one: edit 1152 of
// template 134 passes either way.
constexpr DWORD TAB = WS_TABSTOP;
// Belongs in the extended style value, the one after the flags. The suffix is needed because the
// Windows headers define TRANSPARENT as a macro.
constexpr DWORD TRANSPARENT_BG = WS_EX_TRANSPARENT;
// Does not fix the side of the tick marks: TBS_BOTTOM is 0, so a trackbar with TBS_TOP would pass
// this row as well.
constexpr DWORD SLIDER = TBS_AUTOTICKS | WS_TABSTOP;
// Adds the demand for tick marks on the top side, which the trackbars of template 313 carry.
constexpr DWORD TOP_SLIDER = TBS_AUTOTICKS | TBS_TOP | WS_TABSTOP;

}  // namespace

// A row gives the id, whether the form is extended, style, width, height, point size, typeface,
// title, controls and whether the list is complete. Row 105 reads: standard form, 423 by 242
// dialog units, 8 point, a translated title, and one push button 1052 of 50 by 14 at 368,219. Its
// closing true makes a second control in that template a failure. Rows with the id -1 are found by
// their rectangle, so two of them in one template must not share one.
const std::vector<ExpectedTemplate>& Templates() {
    static const std::vector<ExpectedTemplate> table = {
        {105, false, POP | WS_SYSMENU | DS_CENTER, 423, 242, 8, L"MS Shell Dlg", nullptr,
         {{1052, Kind::Push, TAB, 0, 368, 219, 50, 14, nullptr, 0}}, true},
        {120, true, POP | DS_CENTER, 160, 66, 8, L"MS Shell Dlg", nullptr,
         {{1126, Kind::Edit, ES_AUTOHSCROLL | TAB, 0, 27, 25, 107, 12, L"", 0},
          {1127, Kind::Push, TAB, 0, 21, 46, 50, 14, nullptr, 0},
          {1128, Kind::Push, TAB, 0, 89, 46, 50, 14, nullptr, 0},
          {-1, Kind::Text, 0, 0, 8, 8, 144, 8, nullptr, 0}}, true},
        {121, true, POP | DS_CENTER, 64, 28, 8, L"MS Shell Dlg", L"Empty",
         {{57670, Kind::DefPush, TAB, 0, 7, 7, 50, 14, L"", 0}}, true},
        {125, true, POP | WS_SYSMENU | DS_CENTER, 347, 239, 10, L"MS Shell Dlg", L"About Tarnvik",
         {{1134, Kind::RightText, 0, TRANSPARENT_BG, 48, 72, 65, 8, L"Tarnvik Version:", 0},
          {1190, Kind::Text, 0, 0, 130, 72, 65, 8, L"x.y.z", 0},
          {1195, Kind::RightText, 0, TRANSPARENT_BG, 48, 81, 65, 8, L"Firmware Version:", 0},
          {1197, Kind::Text, 0, 0, 130, 81, 65, 8, L"xx.yy", 0},
          {1380, Kind::RightText, 0, TRANSPARENT_BG, 48, 90, 65, 8, L"Device Type:", 0},
          {1211, Kind::Text, 0, 0, 130, 90, 85, 8, L"Unknown", 0},
          {1, Kind::Push, TAB, 0, 193, 162, 65, 15, L"Close", 0}}, true},
        {134, false, POP, 348, 130, 8, L"MS Shell Dlg", nullptr,
         {{1151, Kind::Edit, ES_AUTOHSCROLL | TAB, 0, 68, 12, 191, 12, L"", 0},
          {1, Kind::Push, TAB, 0, 211, 102, 62, 15, nullptr, 0},
          {2, Kind::Push, TAB, 0, 279, 102, 62, 15, nullptr, 0},
          {1149, Kind::Push, TAB, 0, 7, 102, 62, 15, nullptr, 0},
          {1153, Kind::Push, TAB, 0, 75, 102, 62, 15, nullptr, 0},
          {1154, Kind::Push, TAB, 0, 143, 102, 62, 15, nullptr, 0},
          {1152, Kind::Edit, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 0, 11, 44, 328, 47, L"", 0},
          {-1, Kind::Group, 0, 0, 4, 0, 340, 124, L"", 0},
          {-1, Kind::Text, 0, 0, 12, 14, 44, 8, nullptr, 0},
          {-1, Kind::Text, 0, 0, 11, 33, 40, 8, nullptr, 0}}, true},
        {135, false, POP | WS_SYSMENU, 334, 196, 8, L"MS Shell Dlg", nullptr,
         {{1147, Kind::List, LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | TAB, 0, 68, 7, 196, 163, L"", 0},
          {1148, Kind::Push, TAB, 0, 125, 176, 83, 15, nullptr, 0},
          {1, Kind::Push, TAB, 0, 279, 176, 50, 14, nullptr, 0}}, true},
        {173, true, POP | WS_VISIBLE | DS_CENTER | DS_SETFOREGROUND, 293, 149, 8, L"MS Shell Dlg", nullptr,
         {{4, Kind::DefPush, TAB, 0, 74, 128, 50, 14, nullptr, 0},
          {2, Kind::Push, TAB, 0, 147, 128, 50, 14, nullptr, 0},
          {-1, Kind::CenteredText, 0, 0, 37, 14, 197, 8, nullptr, 0},
          {-1, Kind::CenteredText, 0, 0, 34, 28, 203, 17, nullptr, 0},
          {-1, Kind::Group, 0, 0, 23, 55, 239, 63, nullptr, 0},
          {1212, Kind::Radio, WS_GROUP, 0, 42, 66, 203, 10, nullptr, 0},
          {1213, Kind::Radio, BS_MULTILINE, 0, 42, 79, 193, 18, nullptr, 0},
          {1214, Kind::Radio, BS_MULTILINE, 0, 42, 98, 213, 14, nullptr, 0}}, true},
        {312, true, POP | WS_SYSMENU, 260, 151, 8, L"MS Shell Dlg", nullptr,
         {{1, Kind::DefPush, TAB, 0, 203, 130, 50, 14, L"OK", 0},
          {-1, Kind::Group, 0, 0, 7, 52, 246, 62, nullptr, 0},
          {1382, Kind::Picture, 0, TRANSPARENT_BG, 24, 76, 32, 30, nullptr, 297},
          {1383, Kind::Picture, 0, TRANSPARENT_BG, 103, 76, 32, 30, nullptr, 298},
          {1384, Kind::Picture, 0, TRANSPARENT_BG, 183, 76, 32, 30, nullptr, 299},
          {-1, Kind::Group, 0, 0, 7, 0, 246, 46, nullptr, 0},
          {1126, Kind::Trackbar, SLIDER, 0, 14, 14, 226, 21, L"PanSlider", 0},
          {1352, Kind::Push, TAB, 0, 144, 130, 50, 14, nullptr, 0},
          {-1, Kind::Text, 0, 0, 16, 33, 16, 8, nullptr, 0},
          {-1, Kind::Text, 0, 0, 223, 34, 16, 8, nullptr, 0},
          {1117, Kind::ThreeState, TAB, 0, 16, 63, 53, 10, nullptr, 0},
          {1121, Kind::ThreeState, TAB, 0, 101, 63, 47, 10, nullptr, 0},
          {1203, Kind::Check, TAB, 0, 178, 63, 48, 10, nullptr, 0}}, true},
        {313, true, POP | WS_SYSMENU, 250, 447, 8, L"MS Shell Dlg", nullptr,
         {{1, Kind::DefPush, TAB, 0, 192, 425, 50, 14, L"OK", 0},
          {-1, Kind::Group, 0, 0, 7, 127, 236, 58, nullptr, 0},
          {1382, Kind::Picture, 0, TRANSPARENT_BG, 24, 148, 45, 34, nullptr, 297},
          {1383, Kind::Picture, 0, TRANSPARENT_BG, 102, 146, 51, 36, nullptr, 298},
          {1384, Kind::Picture, 0, TRANSPARENT_BG, 177, 148, 50, 33, nullptr, 299},
          {1126, Kind::Trackbar, TOP_SLIDER, 0, 14, 18, 226, 21, L"PanSlider", 0},
          {-1, Kind::Text, 0, 0, 16, 38, 16, 8, nullptr, 0},
          {-1, Kind::Text, 0, 0, 223, 39, 16, 8, nullptr, 0},
          {-1, Kind::Group, 0, 0, 7, 3, 236, 114, nullptr, 0},
          {-1, Kind::CenteredText, 0, 0, 43, 39, 58, 16, nullptr, 0},
          {1338, Kind::Trackbar, TOP_SLIDER, 0, 14, 50, 117, 20, L"PrecisionSlider", 0},
          {-1, Kind::CenteredText, 0, 0, 42, 70, 61, 16, nullptr, 0},
          {1262, Kind::Trackbar, TOP_SLIDER, 0, 14, 78, 117, 20, L"ZeroZoneSlider", 0},
          {1340, Kind::Trackbar, TOP_SLIDER, 0, 126, 221, 107, 19, L"TxSlider", 0},
          {1341, Kind::Trackbar, TOP_SLIDER, 0, 126, 255, 107, 19, L"TySlider", 0},
          {1342, Kind::Trackbar, TOP_SLIDER, 0, 126, 290, 107, 19, L"TzSlider", 0},
          {1343, Kind::Trackbar, TOP_SLIDER, 0, 126, 326, 107, 19, L"RxSlider", 0},
          {1344, Kind::Trackbar, TOP_SLIDER, 0, 126, 356, 107, 19, L"RySlider", 0},
          {1345, Kind::Trackbar, TOP_SLIDER, 0, 126, 385, 107, 19, L"RzSlider", 0},
          {1118, Kind::Check, TAB, 0, 16, 227, 23, 8, L"Tx", 0},
          {1119, Kind::Check, TAB, 0, 16, 263, 24, 10, L"Ty", 0},
          {1120, Kind::Check, TAB, 0, 16, 295, 24, 10, L"Tz", 0},
          {1122, Kind::Check, TAB, 0, 16, 331, 25, 10, L"Rx", 0},
          {1123, Kind::Check, TAB, 0, 16, 361, 25, 10, L"Ry", 0},
          {1124, Kind::Check, TAB, 0, 16, 390, 25, 10, L"Rz", 0},
          {-1, Kind::Text, 0, 0, 212, 403, 24, 12, nullptr, 0},
          {-1, Kind::Text, 0, 0, 134, 404, 24, 12, nullptr, 0},
          {-1, Kind::Group, 0, 0, 7, 191, 236, 227, nullptr, 0},
          {1385, Kind::Picture, 0, 0, 44, 221, 45, 27, nullptr, 309},
          {1386, Kind::Picture, 0, 0, 44, 255, 41, 30, nullptr, 310},
          {1387, Kind::Picture, 0, 0, 44, 290, 41, 28, nullptr, 311},
          {1388, Kind::Picture, 0, 0, 44, 326, 41, 26, nullptr, 306},
          {1389, Kind::Picture, 0, 0, 44, 356, 37, 30, nullptr, 307},
          {1390, Kind::Picture, 0, 0, 44, 385, 36, 27, nullptr, 308},
          {1012, Kind::Push, TAB, 0, 33, 99, 80, 14, nullptr, 0},
          {1362, Kind::CenteredText, 0, 0, 126, 214, 107, 8, L"Motion Label Tx", 0},
          {1363, Kind::CenteredText, 0, 0, 126, 247, 107, 8, L"Motion Label Ty", 0},
          {1364, Kind::CenteredText, 0, 0, 126, 280, 107, 8, L"Motion Label Tz", 0},
          {1365, Kind::CenteredText, 0, 0, 126, 317, 107, 8, L"Motion Label Rx", 0},
          {1366, Kind::CenteredText, 0, 0, 126, 348, 107, 8, L"Motion Label Ry", 0},
          {1367, Kind::CenteredText, 0, 0, 126, 378, 107, 8, L"Motion Label Rz", 0},
          {1117, Kind::ThreeState, TAB, 0, 14, 135, 53, 10, nullptr, 0},
          {1121, Kind::ThreeState, TAB, 0, 98, 135, 48, 10, nullptr, 0},
          {1203, Kind::Check, TAB, 0, 168, 135, 48, 10, nullptr, 0},
          {1054, Kind::Push, TAB, 0, 117, 425, 65, 14, nullptr, 0},
          {1014, Kind::Push, TAB, 0, 42, 425, 65, 14, nullptr, 0},
          {-1, Kind::Group, 0, 0, 12, 203, 85, 211, nullptr, 0},
          {-1, Kind::Group, 0, 0, 123, 203, 114, 211, nullptr, 0},
          {1391, Kind::Picture, SS_REALSIZEIMAGE, TRANSPARENT_BG, 102, 229, 17, 10, nullptr, 314},
          {1392, Kind::Picture, SS_REALSIZEIMAGE, 0, 102, 263, 17, 10, nullptr, 314},
          {1393, Kind::Picture, SS_REALSIZEIMAGE, 0, 102, 295, 17, 10, nullptr, 314},
          {1394, Kind::Picture, SS_REALSIZEIMAGE, 0, 102, 331, 17, 10, nullptr, 314},
          {1395, Kind::Picture, SS_REALSIZEIMAGE, 0, 102, 361, 17, 10, nullptr, 314},
          {1396, Kind::Picture, SS_REALSIZEIMAGE, 0, 102, 390, 17, 10, nullptr, 314},
          {-1, Kind::Text, 0, 0, 116, 9, 22, 8, nullptr, 0},
          {1376, Kind::Picture, 0, 0, 154, 51, 59, 54, nullptr, 329}}, true},
        {315, false, POP | WS_SYSMENU, 265, 174, 8, L"MS Shell Dlg", nullptr,
         {{1, Kind::DefPush, TAB, 0, 208, 153, 50, 14, L"OK", 0},
          {-1, Kind::Group, 0, 0, 7, 7, 109, 140, nullptr, 0},
          {1368, Kind::Radio, WS_GROUP, 0, 15, 38, 8, 8, L"", 0},
          {1369, Kind::Radio, 0, 0, 15, 103, 8, 8, L"", 0},
          {1373, Kind::Picture, 0, 0, 30, 18, 75, 51, nullptr, 328},
          {1372, Kind::Picture, 0, 0, 29, 69, 77, 66, nullptr, 325},
          {-1, Kind::Group, 0, 0, 129, 7, 129, 140, nullptr, 0},
          {1370, Kind::Radio, WS_GROUP, 0, 136, 38, 16, 8, L"", 0},
          {1371, Kind::Radio, 0, 0, 136, 103, 16, 8, L"", 0},
          {1374, Kind::Picture, 0, 0, 147, 15, 95, 67, nullptr, 327},
          {1375, Kind::Picture, 0, 0, 151, 81, 87, 60, nullptr, 326}}, true},
        {483, false, POP | WS_SYSMENU, 219, 135, 8, L"MS Sans Serif", L"Tarnvik Instructions",
         {{1, Kind::DefPush, TAB, 0, 104, 114, 50, 14, L"OK", 0},
          {1411, Kind::Push, TAB, 0, 162, 114, 50, 14, nullptr, 0},
          {1012, Kind::Push, TAB, 0, 6, 114, 84, 14, nullptr, 0},
          {1412, Kind::Check, TAB, 0, 6, 97, 175, 10, nullptr, 0},
          {1413, Kind::Edit, ES_MULTILINE | ES_READONLY | ES_CENTER | WS_VSCROLL | TAB, 0, 6, 7, 206, 84, L"", 0}},
         true},
    };
    // Control ids are unique within a template at most: 1126 is an edit field in 120 and a
    // trackbar in 312 and 313. A lookup therefore needs the template as well as the control id.
    return table;
}

// A row gives the page id, the bitmap of each picture control, and then the boxes that are
// visible, disabled and scrolled sideways. Bitmap 0 stands for a picture control that must exist
// without an image. On page 460, boxes 1057 to 1064 are visible, 1079 to 1083 are disabled and,
// being unlisted in the first range, hidden, and 1057 alone has the horizontal scroll bar.
const std::vector<ExpectedPage>& Pages() {
    // Both ends are included: range(1057, 1064) gives eight ids. A first number above the last
    // gives an empty list.
    auto range = [](int first, int last) {
        std::vector<int> v;
        for (int i = first; i <= last; ++i) v.push_back(i);
        return v;
    };
    // Takes the first list by value, so appending changes a copy. Joining range(1057, 1064) with
    // 1071 gives nine ids. Their order does not matter, since the test searches the list.
    auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Control -> bitmap of each page, column by column of the page table.
    static const std::vector<ExpectedPage> table = {
        {114,
         {{1286, 354}, {1287, 336}, {1288, 337}, {1289, 338}, {1290, 339}, {1291, 340}, {1292, 341}, {1293, 342},
          {1294, 343}, {1295, 344}, {1296, 345}, {1297, 348}, {1298, 295}, {1299, 294}, {1300, 274},
          {1301, 415}, {1302, 405}, {1303, 406}, {1304, 407}, {1305, 408}, {1306, 409}, {1307, 410}, {1308, 411},
          {1309, 412}, {1310, 413}, {1311, 414}, {1312, 404}, {1313, 288}, {1314, 290}, {1315, 292},
          {1378, 347}, {1379, 453}},
         range(1057, 1068), {}, {}},
        {149,
         {{1286, 425}, {1287, 417}, {1288, 418}, {1289, 419}, {1290, 270}, {1291, 271}, {1292, 272}, {1293, 273},
          {1298, 295}, {1299, 294}, {1300, 274},
          {1301, 427}, {1302, 428}, {1303, 429}, {1304, 426}, {1305, 293}, {1306, 282}, {1307, 284}, {1308, 286},
          {1313, 288}, {1314, 290}, {1315, 292}, {1378, 430}, {1379, 457}},
         {1057, 1058, 1060}, {}, {}},
        {151,
         {{1286, 388}, {1287, 380}, {1288, 381}, {1289, 382}, {1290, 383}, {1291, 384}, {1292, 385}, {1293, 386},
          {1298, 295}, {1299, 294}, {1300, 387},
          {1301, 403}, {1302, 396}, {1303, 397}, {1304, 398}, {1305, 399}, {1306, 400}, {1307, 401}, {1308, 402},
          {1313, 288}, {1314, 290}, {1315, 395}, {1378, 389}, {1379, 455}},
         join(range(1057, 1064), {1071}), {}, {}},
        {152,
         {{1286, 261}, {1287, 264}, {1288, 268}, {1289, 269}, {1290, 270}, {1291, 271}, {1292, 272}, {1293, 273},
          {1298, 295}, {1299, 294}, {1300, 274},
          {1301, 265}, {1302, 266}, {1303, 276}, {1304, 278}, {1305, 293}, {1306, 282}, {1307, 284}, {1308, 286},
          {1313, 288}, {1314, 290}, {1315, 292}, {1378, 332}, {1379, 456}},
         join(range(1057, 1064), {1069, 1070, 1071}), {}, {}},
        {252,
         {{1286, 364}, {1287, 357}, {1288, 358}, {1289, 359}, {1290, 360}, {1291, 361}, {1292, 362}, {1293, 363},
          {1298, 295}, {1299, 294}, {1300, 274},
          {1301, 378}, {1302, 372}, {1303, 373}, {1304, 374}, {1305, 375}, {1306, 376}, {1307, 377}, {1308, 335},
          {1313, 288}, {1314, 290}, {1315, 292}, {1378, 365}, {1379, 454}},
         range(1057, 1064), {}, {}},
        {452,
         {{1286, 451}, {1287, 446}, {1288, 447}, {1289, 448}, {1290, 270}, {1291, 271}, {1292, 272}, {1293, 273},
          {1298, 295}, {1299, 294}, {1300, 274},
          {1301, 514}, {1302, 515}, {1303, 516}, {1304, 517}, {1305, 293}, {1306, 282}, {1307, 284}, {1308, 286},
          {1313, 288}, {1314, 290}, {1315, 292}, {1378, 445}, {1379, 450}},
         {1057, 1058, 1060}, {}, {}},
        {460,
         {{1286, 499}, {1287, 500}, {1288, 501}, {1289, 502}, {1290, 503}, {1291, 504}, {1292, 498}, {1293, 497},
          {1294, 485}, {1295, 486}, {1296, 487}, {1297, 488}, {1298, 295}, {1299, 294}, {1300, 274},
          {1301, 476}, {1302, 477}, {1303, 478}, {1304, 479}, {1305, 480}, {1306, 481}, {1307, 475}, {1308, 474},
          {1309, 462}, {1310, 463}, {1311, 464}, {1312, 465}, {1313, 288}, {1314, 290}, {1315, 292},
          {1316, 466}, {1317, 467}, {1318, 468}, {1319, 469},
          {1320, 0}, {1321, 0}, {1322, 0}, {1323, 0}, {1324, 0},
          {1325, 489}, {1326, 490}, {1327, 491}, {1328, 492},
          {1329, 0}, {1330, 0}, {1331, 0}, {1333, 0}, {1334, 0},
          {1378, 365}, {1379, 508}},
         range(1057, 1064), range(1079, 1083), {1057}},
    };
    // The test compares the whole picture list, so a control absent from a row must be absent from
    // the template too. Page 149 skips 1294 to 1297 and 1309 to 1312; adding one of them there
    // fails until the row has it. Bitmaps 288, 290, 294 and 295 stand in all seven rows, so
    // replacing one of them touches every page.
    return table;
}

// A row holds a menu id and its popups, each with a name or null, its command ids in order, and a
// second list of ids. A 0 among the commands holds the place of a separator, which has no command
// id of its own. In the first popup of 258 the second list picks 40017 and 40018 out of the
// commands before it.
const std::vector<ExpectedMenu>& Menus() {
    static const std::vector<ExpectedMenu> table = {
        {122, {{L"Open Menu", {40006, 40005, 0, 40003}, {}}, {L"Close Menu", {40006, 40007, 0, 40003}, {}}}},
        {192, {{L"Menu", {40008, 40010, 40009, 40012, 0, 40034}, {}}}},
        {206, {{L"Menu", {40012}, {}}}},
        {258, {{nullptr, {40015, 40035, 40016, 40029, 0, 40037, 0, 40017, 40018, 0, 40019}, {40017, 40018}},
               {nullptr, {40022, 40023, 40038, 40039, 40042}, {}},
               {nullptr, {40025, 40026, 40027, 40044, 40030, 40028}, {}}}},
        {482, {{L"Menu", {40045, 40046}, {}}}},
    };
    // A command may stand in several popups: 40012 is in menus 192 and 206, and 40003 and 40006
    // are in both popups of 122. Renumbering one means changing each row that has it.
    return table;
}

// Unlike the other tables this one starts empty and is filled by the calls below, which lets one
// line serve many bitmaps of equal size. Rows stand in the order of these calls, not by id, so a
// lookup has to search the whole table.
const std::vector<ExpectedBitmap>& Bitmaps() {
    static std::vector<ExpectedBitmap> table;
    // Without this return each call would append all the rows again, and the dialog test calls in
    // here for every picture it measures.
    if (!table.empty()) return table;
    // Adds one row for each listed id, all with the same width, height in pixels and bits per
    // pixel. The line for 355, 379 and 356 makes three rows of 775 by 465 at 24 bits.
    auto add = [](std::initializer_list<int> ids, int w, int h, int bits, bool keyed = false, bool words = false) {
        for (int id : ids) table.push_back({id, w, h, bits, keyed, words});
    };
    // Both ends are included, and the keyed value is fixed to false. Mind the last argument: a
    // lone true after the bits means keyed in add, but words here, so a line cannot be moved from
    // one helper to the other unchanged.
    auto addRange = [](int first, int last, int w, int h, int bits, bool words = false) {
        for (int id = first; id <= last; ++id) table.push_back({id, w, h, bits, false, words});
    };
    // Device pictures of the button pages
    add({355, 379, 356}, 775, 465, 24);
    // This and the next line have equal sizes but 8 and 24 bits, so they cannot be joined. No
    // picture list in Pages() names the ids of this group, so the width check of the dialog test
    // does not reach them.
    add({262}, 774, 464, 8);
    add({420}, 774, 464, 24);
    add({449}, 773, 464, 24);
    add({458}, 775, 466, 24);
    // Motion settings and orientation pictures, colour-keyed
    add({297}, 67, 56, 8, true); add({298}, 76, 58, 8, true); add({299}, 75, 53, 8, true);
    // These six, 306 to 311, are the pictures beside the axis check boxes of template 313, in
    // controls 1385 to 1390.
    add({309}, 68, 44, 8, true); add({310}, 62, 49, 8, true); add({311}, 61, 45, 8, true);
    add({306}, 62, 43, 8, true); add({307}, 55, 48, 8, true); add({308}, 54, 44, 8, true);
    // One bitmap for six controls: 1391 to 1396 of template 313 all show it, each with
    // SS_REALSIZEIMAGE. At 4 bits it can hold at most 16 colours.
    add({314}, 25, 17, 4, true);
    add({328}, 113, 83, 8, true); add({325}, 115, 107, 8, true);
    // With the line above, these are the four pictures of template 315, one next to each radio
    // button.
    add({327}, 142, 109, 8, true); add({326}, 131, 98, 8, true);
    // The false for keyed has to be written out here to reach the words argument behind it.
    add({437}, 510, 339, 24, false, true);
    // Shown by control 1376 of template 313. It stands apart from the pictures above because it is
    // not keyed.
    add({329}, 89, 87, 24);
    // Caption pictures carry the word for configuration
    add({453, 455, 456, 508}, 167, 26, 24, false, true);
    // With the four above this makes seven captions, one for control 1379 of each page: 454
    // belongs to page 252, 457 to 149 and 450 to 452. They share one size and differ in depth,
    // hence the two lines.
    add({450, 454, 457}, 167, 26, 8, false, true);
    // Cap highlights
    add({347}, 148, 163, 8); add({430}, 191, 198, 8); add({389}, 186, 193, 8);
    // The six rows of this group serve seven pages through control 1378, because pages 252 and 460
    // both use 365. A new size for 365 changes both.
    add({332}, 229, 226, 8); add({365}, 235, 246, 8); add({445}, 176, 188, 8);
    // Labels and highlights of the buttons
    add({261, 264, 268, 269, 270, 271, 272, 273, 274}, 57, 54, 8);
    add({265, 266, 276, 278, 282, 284, 286, 288, 290, 292, 293}, 24, 23, 8);
    // Used by controls 1298 and 1299 on all seven pages.
    add({294, 295}, 57, 101, 8);
    // One pixel lower than 372 and 377, which belong to the same page 252, so it needs its own
    // row.
    add({335}, 34, 22, 8);
    // For page 114: 336 to 343 go to controls 1287 to 1294, and 354 goes to 1286, which is why it
    // stands outside the run.
    add({336, 337, 338, 339, 340, 341, 342, 343, 354}, 43, 37, 8);
    // Not a range, because 347 is the far larger cap highlight listed above and 346 has no row.
    add({344, 345, 348}, 43, 42, 8);
    add({357}, 78, 114, 8); add({358}, 77, 114, 8);
    // The larger pictures of page 252 differ in size from one to the next, so nearly each needs
    // its own call. Controls 1286 to 1293 show 364 and then 357 to 363.
    add({359}, 120, 69, 8); add({360}, 111, 69, 8); add({361}, 62, 111, 8);
    add({362}, 48, 106, 8); add({363}, 99, 73, 8); add({364}, 111, 73, 8);
    add({372, 377}, 34, 23, 8);
    add({373, 374, 375, 378}, 34, 26, 8);
    add({376}, 34, 28, 8);
    // Nine rows for page 151. The range has to stop at 388, since 389 is that page's cap highlight
    // of 186 by 193.
    addRange(380, 388, 46, 46, 8);
    // Nine rows, again for page 151: 396 to 402 go to controls 1302 to 1308, 403 to 1301 and 395
    // to 1315.
    addRange(395, 403, 29, 21, 8);
    // Twelve rows for controls 1301 to 1312 of page 114. The range ends at 415 because 416 is a
    // 167 by 26 picture listed further down.
    addRange(404, 415, 21, 23, 8);
    // Large pictures of page 149, in controls 1287 to 1289; the next line adds 425 for 1286 and
    // the small ones, 426 to 429, for 1301 to 1304.
    add({417}, 112, 88, 8); add({418}, 78, 158, 8); add({419}, 93, 166, 8);
    add({425}, 103, 78, 8); add({426}, 28, 28, 8); add({427}, 30, 21, 8); add({428}, 28, 21, 8); add({429}, 30, 28, 8);
    // Large pictures of page 452, whose small counterparts are 514 to 517 below. The remaining
    // pictures of that page are shared with others and have their rows above.
    add({446}, 96, 83, 8); add({447}, 73, 147, 8); add({448}, 87, 159, 8); add({451}, 90, 82, 8);
    // From here to the row of 502 stand pictures of page 460. They are grouped by size, not by
    // control, and the sizes differ by single pixels: 468 is 35 by 21 and 469 is 35 by 20, so
    // merging close groups would break the width or height of some.
    add({462, 463, 468, 474, 475}, 35, 21, 24);
    add({464, 476, 477, 480}, 34, 21, 24);
    add({465, 466, 467, 478, 479, 481}, 34, 22, 24);
    add({469}, 35, 20, 24);
    // Controls 1294 to 1297 of page 460, in this order.
    add({485}, 27, 43, 24); add({486}, 52, 20, 24); add({487}, 35, 34, 24); add({488}, 35, 36, 24);
    // Controls 1325 to 1328 of page 460, in this order.
    add({489}, 36, 34, 24); add({490}, 35, 35, 24); add({491}, 20, 20, 24); add({492}, 40, 21, 24);
    add({497}, 25, 43, 24); add({498}, 52, 18, 24);
    // With the line above, these are controls 1286 to 1293 of page 460, though not in id order:
    // 499 to 504 come first, then 498 and 497.
    add({499, 500, 504}, 39, 16, 24); add({501, 503}, 41, 16, 24); add({502}, 42, 16, 24);
    add({514}, 22, 24, 8); add({515}, 24, 21, 8); add({516}, 22, 25, 8); add({517}, 24, 31, 8);
    // Held for further families
    add({172}, 16, 16, 8); add({207}, 24, 16, 8); add({267}, 136, 29, 8);
    // Six rows, 300 to 305.
    addRange(300, 305, 37, 48, 8);
    // Four runs of five ids, 349 to 353, 366 to 370, 390 to 394 and 432 to 436, make 20 rows. The
    // closing true sets words.
    for (int first : {349, 366, 390, 432}) addRange(first, first + 4, 167, 26, 8, true);
    // Leaves out 420 and 508, which lie next to these numbers: 420 is a device picture, and 508 is
    // a caption with 24 bits. The false keeps keyed off so that true lands on words.
    add({416, 421, 422, 423, 424, 505, 506, 507, 509}, 167, 26, 8, false, true);
    return table;
}

// Builds a new list on each call: the 11 ids of Templates() first, then the 7 of Pages(), 18 in
// all. A row added to either table is thus also covered by the test that creates the dialogs, with
// no second list to keep up.
std::vector<int> TemplateIds() {
    std::vector<int> ids;
    for (const ExpectedTemplate& e : Templates()) ids.push_back(e.id);
    for (const ExpectedPage& p : Pages()) ids.push_back(p.id);
    return ids;
}

}  // namespace hvtcheck
