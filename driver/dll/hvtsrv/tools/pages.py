"""The button pages of the control panel, one per device family: which pictures each
page holds and which function boxes it shows at first, their dialog templates, and the
families' placement table that the panel places those pictures by."""

import collections
import re

PAGE_IDS = (114, 149, 151, 152, 252, 452, 460)

# Control -> bitmap per page, in the order of PAGE_IDS; None: the page has no such
# control; 0: the control exists without an image.
_PICTURES = {
    1286: (354, 425, 388, 261, 364, 451, 499),
    1287: (336, 417, 380, 264, 357, 446, 500),
    1288: (337, 418, 381, 268, 358, 447, 501),
    1289: (338, 419, 382, 269, 359, 448, 502),
    1290: (339, 270, 383, 270, 360, 270, 503),
    1291: (340, 271, 384, 271, 361, 271, 504),
    1292: (341, 272, 385, 272, 362, 272, 498),
    1293: (342, 273, 386, 273, 363, 273, 497),
    1294: (343, None, None, None, None, None, 485),
    1295: (344, None, None, None, None, None, 486),
    1296: (345, None, None, None, None, None, 487),
    1297: (348, None, None, None, None, None, 488),
    1298: (295,) * 7,
    1299: (294,) * 7,
    1300: (274, 274, 387, 274, 274, 274, 274),
    1301: (415, 427, 403, 265, 378, 514, 476),
    1302: (405, 428, 396, 266, 372, 515, 477),
    1303: (406, 429, 397, 276, 373, 516, 478),
    1304: (407, 426, 398, 278, 374, 517, 479),
    1305: (408, 293, 399, 293, 375, 293, 480),
    1306: (409, 282, 400, 282, 376, 282, 481),
    1307: (410, 284, 401, 284, 377, 284, 475),
    1308: (411, 286, 402, 286, 335, 286, 474),
    1309: (412, None, None, None, None, None, 462),
    1310: (413, None, None, None, None, None, 463),
    1311: (414, None, None, None, None, None, 464),
    1312: (404, None, None, None, None, None, 465),
    1313: (288,) * 7,
    1314: (290,) * 7,
    1315: (292, 292, 395, 292, 292, 292, 292),
    1316: (None,) * 6 + (466,),
    1317: (None,) * 6 + (467,),
    1318: (None,) * 6 + (468,),
    1319: (None,) * 6 + (469,),
    1325: (None,) * 6 + (489,),
    1326: (None,) * 6 + (490,),
    1327: (None,) * 6 + (491,),
    1328: (None,) * 6 + (492,),
    1378: (347, 430, 389, 332, 365, 445, 365),
    1379: (453, 457, 455, 456, 454, 450, 508),
}
for _c in (1320, 1321, 1322, 1323, 1324, 1329, 1330, 1331, 1333, 1334):
    _PICTURES[_c] = (None,) * 6 + (0,)

_VISIBLE_BOXES = {
    114: range(1057, 1069),
    149: (1057, 1058, 1060),
    452: (1057, 1058, 1060),
    151: list(range(1057, 1065)) + [1071],
    152: list(range(1057, 1065)) + [1069, 1070, 1071],
    252: range(1057, 1065),
    460: range(1057, 1065),
}
_DISABLED_BOXES = {460: range(1079, 1084)}
_HSCROLL_BOXES = {460: (1057,)}

FIRST_BOX, LAST_BOX = 1057, 1083
CAPTION_PICTURE, CAP_HIGHLIGHT = 1379, 1378

# One family's button page as the placement table gives it: the device picture, the page
# template, the cap highlight's and the caption picture's positions, the placements.
Family = collections.namedtuple("Family", "name picture page cap caption placements")
# One button: its map index (the button's number - 1), its number picture (control, x, y),
# its button picture (control, x, y), the side of its list (0: right of the number picture,
# 1: left of it) and the list's shift.
Placement = collections.namedtuple("Placement", "map_index number number_at button button_at side shift")

_NUMBER = r"\s*(-?\d+)\s*"
_PAGE = re.compile(r"^\s*PAGE\(\s*(\w+)\s*,\s*L\"[^\"]*\"\s*," + ",".join([_NUMBER] * 6) + r"\)\s*\\?$")
_PLACE = re.compile(r"^\s*PLACE\(" + ",".join([_NUMBER] * 7) + r",\s*([LR])\s*," + ",".join([_NUMBER] * 2) +
                    r"\)\s*\\?$")
_BLOCK = re.compile(r"^#define\s+HVT_(BUTTON_PAGES|PLACEMENTS_(\w+))\((PAGE|PLACE)\)")


def button_pages(path):
    """The families of the placement table (include/hvtbuttonpages.h), in its order."""
    pages, placements, block = [], {}, None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            start = _BLOCK.match(line)
            if start:
                block = start.group(2) or ""
                if block:
                    placements[block] = []
                continue
            if not line.strip().startswith(("PAGE(", "PLACE(")):
                block = block if line.rstrip().endswith("\\") else None
                continue
            page, place = _PAGE.match(line), _PLACE.match(line)
            if block == "" and page:
                v = [int(x) for x in page.groups()[1:]]
                pages.append((page.group(1), v[0], v[1], (v[2], v[3]), (v[4], v[5])))
            elif block and place:
                g = place.groups()
                v = [int(x) for x in g[:7]]
                placements[block].append(Placement(v[0], v[1], (v[2], v[3]), v[4], (v[5], v[6]),
                                                   0 if g[7] == "L" else 1, (int(g[8]), int(g[9]))))
            else:
                raise ValueError("%s:%d: not an entry of the table: %s" % (path, number, line.strip()))
    families = []
    for name, picture, page, cap, caption in pages:
        if not placements.get(name):
            raise ValueError("%s: family %s has no placements" % (path, name))
        families.append(Family(name, picture, page, cap, caption, placements.pop(name)))
    if placements:
        raise ValueError("%s: placements of no family: %s" % (path, ", ".join(sorted(placements))))
    return families


def page_pictures(page):
    """Control -> bitmap (0 for none) of every picture control of the page."""
    column = PAGE_IDS.index(page)
    return {c: row[column] for c, row in sorted(_PICTURES.items()) if row[column] is not None}


def _box_rect(box):
    # Starting positions only: the panel places the boxes it uses.
    i = box - FIRST_BOX
    column, row = divmod(i, 14)
    return (8 if column == 0 else 413, 36 + row * 17, 90, 120)


def _picture_rect(control):
    if 1301 <= control <= 1324:
        i = control - 1301
        return (100 + (i % 12) * 24, 230 + (i // 12) * 14, 20, 12)
    i = control - 1286 if control <= 1300 else control - 1310
    return (110 + (i % 10) * 29, 60 + (i // 10) * 40, 26, 24)


def page_template(page):
    lines = [
        "IDD_BUTTONS_%d DIALOGEX 0, 0, 511, 290" % page,
        "STYLE DS_SETFONT | DS_MODALFRAME | DS_3DLOOK | WS_CHILD | WS_VISIBLE",
        "EXSTYLE WS_EX_CLIENTEDGE",
        'FONT 8, "MS Shell Dlg", 0, 0, 0x1',
        "BEGIN",
        '    CONTROL "", IDC_APPLICATION_BOX, "ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_SORT | '
        "CBS_HASSTRINGS | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 154, 14, 150, 75",
    ]
    visible = set(_VISIBLE_BOXES[page])
    for box in range(FIRST_BOX, LAST_BOX + 1):
        style = "CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_CHILD"
        if box in _HSCROLL_BOXES.get(page, ()):
            style += " | WS_HSCROLL"
        # Controls of a resource script are visible unless they say otherwise.
        style += " | WS_VISIBLE" if box in visible else " | NOT WS_VISIBLE"
        if box in _DISABLED_BOXES.get(page, ()):
            style += " | WS_DISABLED"
        lines.append('    CONTROL "", %d, "ComboBox", %s, %d, %d, %d, %d' % ((box, style) + _box_rect(box)))
    lines.append("    PUSHBUTTON T_MOTION_SETTINGS, IDC_MOTION_SETTINGS, 203, 247, 117, 14, WS_TABSTOP")
    for control, bitmap in page_pictures(page).items():
        name = str(bitmap) if bitmap else '""'
        if control == CAPTION_PICTURE:
            style, rect = "SS_BITMAP | WS_CHILD | WS_VISIBLE", (13, 7, 82, 20)
        elif control == CAP_HIGHLIGHT:
            style, rect = "SS_BITMAP | WS_CHILD | NOT WS_VISIBLE", (200, 80, 100, 100)
        else:
            style, rect = "SS_BITMAP | WS_CHILD | NOT WS_VISIBLE", _picture_rect(control)
        lines.append('    CONTROL %s, %d, "Static", %s, %d, %d, %d, %d' % ((name, control, style) + rect))
    lines.append("END")
    return "\n".join(lines) + "\n"


def pages_rc():
    head = ("// Generated by genres.py: the button pages of the control panel, one per device\n"
            "// family. Texts come from the language's texts.h.\n\n")
    return head + "\n".join(page_template(p) for p in PAGE_IDS)
