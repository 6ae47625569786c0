"""The pictures of the locale resource library: identifier, size, colour depth and what
each shows. The panel computes its layout from these sizes, so they are exact."""

from raster import Canvas, MAGENTA

# Colours
PANEL_GREY = (212, 208, 200)
DARK = (48, 52, 60)
BODY = (70, 76, 88)
CAP = (150, 158, 170)
CAP_LIGHT = (196, 202, 212)
BLUE = (30, 90, 190)
RED = (200, 40, 40)
GREEN = (30, 150, 60)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def _n(first, last):
    return list(range(first, last + 1))


# (bitmaps, sizes (one, or one per bitmap), bits per pixel, kind)
_TABLE = [
    ([355, 379, 356], [(775, 465)], 24, "device"),
    ([262], [(774, 464)], 8, "device"),
    ([420], [(774, 464)], 24, "device"),
    ([449], [(773, 464)], 24, "device"),
    ([458], [(775, 466)], 24, "device"),
    ([297, 298, 299], [(67, 56), (76, 58), (75, 53)], 8, "filter"),
    ([309, 310, 311], [(68, 44), (62, 49), (61, 45)], 8, "axis"),
    ([306, 307, 308], [(62, 43), (55, 48), (54, 44)], 8, "axis"),
    ([314], [(25, 17)], 4, "arrow"),
    ([328, 325], [(113, 83), (115, 107)], 8, "orientation"),
    ([327, 326], [(142, 109), (131, 98)], 8, "orientation"),
    ([437], [(510, 339)], 24, "about"),
    ([329], [(89, 87)], 24, "curve"),
    ([453, 455, 456, 508], [(167, 26)], 24, "caption"),
    ([450, 454, 457], [(167, 26)], 8, "caption"),
    ([347, 430, 389, 332, 365, 445], [(148, 163), (191, 198), (186, 193), (229, 226), (235, 246), (176, 188)],
     8, "cap"),
    ([261, 264] + _n(268, 274), [(57, 54)], 8, "button"),
    ([265, 266, 276, 278, 282, 284, 286, 288, 290, 292, 293], [(24, 23)], 8, "label"),
    ([294, 295], [(57, 101)], 8, "button"),
    ([335], [(34, 22)], 8, "label"),
    (_n(336, 343) + [354], [(43, 37)], 8, "button"),
    ([344, 345, 348], [(43, 42)], 8, "button"),
    ([357, 358], [(78, 114), (77, 114)], 8, "button"),
    (_n(359, 364), [(120, 69), (111, 69), (62, 111), (48, 106), (99, 73), (111, 73)], 8, "button"),
    ([372, 377], [(34, 23)], 8, "label"),
    ([373, 374, 375, 378], [(34, 26)], 8, "label"),
    ([376], [(34, 28)], 8, "label"),
    (_n(380, 388), [(46, 46)], 8, "button"),
    (_n(395, 403), [(29, 21)], 8, "label"),
    (_n(404, 415), [(21, 23)], 8, "label"),
    ([417, 418, 419], [(112, 88), (78, 158), (93, 166)], 8, "button"),
    ([425, 426, 427, 428, 429], [(103, 78), (28, 28), (30, 21), (28, 21), (30, 28)], 8, "mixed149"),
    ([446, 447, 448, 451], [(96, 83), (73, 147), (87, 159), (90, 82)], 8, "button"),
    ([462, 463, 468, 474, 475], [(35, 21)], 24, "label"),
    ([464, 476, 477, 480], [(34, 21)], 24, "label"),
    ([465, 466, 467, 478, 479, 481], [(34, 22)], 24, "label"),
    ([469], [(35, 20)], 24, "label"),
    (_n(485, 492), [(27, 43), (52, 20), (35, 34), (35, 36), (36, 34), (35, 35), (20, 20), (40, 21)], 24, "button"),
    ([497, 498], [(25, 43), (52, 18)], 24, "button"),
    (_n(499, 504), [(39, 16), (39, 16), (41, 16), (42, 16), (41, 16), (39, 16)], 24, "button"),
    (_n(514, 517), [(22, 24), (24, 21), (22, 25), (24, 31)], 8, "label"),
    # Held for further device families; neither the templates nor the code use them.
    ([172], [(16, 16)], 8, "plain"),
    ([207], [(24, 16)], 8, "plain"),
    ([267], [(136, 29)], 8, "plain"),
    (_n(300, 305), [(37, 48)], 8, "plain"),
    (_n(349, 353) + _n(366, 370) + _n(390, 394) + [416] + _n(421, 424) + _n(432, 436) + _n(505, 507) + [509],
     [(167, 26)], 8, "caption"),
]

ICON_SIZES = (16, 24, 32, 48)

# Kinds whose pictures carry words: made once per language.
WORD_KINDS = ("caption", "about")


def catalogue():
    """Every picture: (bitmap, width, height, bits per pixel, kind)."""
    out = []
    for ids, sizes, depth, kind in _TABLE:
        for i, bitmap in enumerate(ids):
            w, h = sizes[i] if len(sizes) > 1 else sizes[0]
            if kind == "mixed149":
                k = "button" if bitmap == 425 else "label"
            else:
                k = kind
            out.append((bitmap, w, h, depth, k))
    return out


# -- drawings -------------------------------------------------------------------------------

def _filter(c, bitmap):
    c.fill_rect(0, 0, c.w, c.h, MAGENTA)
    cx, cy = c.w // 2, c.h // 2
    if bitmap == 297:      # translations: three straight axes
        c.arrow(8, cy, c.w - 8, cy, BLUE, 2, 6, both=True)
        c.arrow(cx, c.h - 6, cx, 6, RED, 2, 6, both=True)
        c.arrow(cx - 18, cy + 16, cx + 18, cy - 16, GREEN, 2, 6, both=True)
    elif bitmap == 298:    # rotations: three turns
        c.arc_arrow(cx, cy, c.w // 2 - 8, 8, 200, 520, BLUE)
        c.arc_arrow(cx, cy, 8, c.h // 2 - 6, 110, 430, RED)
        c.arc_arrow(cx, cy, 16, 12, 0, 300, GREEN)
    else:                  # dominant axis: one strong arrow over faint ones
        c.arrow(10, cy + 12, c.w - 10, cy + 12, CAP, 1, 4)
        c.arrow(cx - 14, c.h - 6, cx - 14, 8, CAP, 1, 4)
        c.arrow(8, cy - 4, c.w - 8, cy - 4, RED, 4, 9)


def _axis(c, bitmap):
    c.fill_rect(0, 0, c.w, c.h, MAGENTA)
    cx, cy = c.w // 2, c.h // 2 + 6
    c.ellipse(cx, cy + 6, 18, 9, BODY)
    c.ellipse(cx, cy, 14, 8, CAP)
    if bitmap == 309:
        c.arrow(4, cy - 14, c.w - 5, cy - 14, RED, 2, 6, both=True)
    elif bitmap == 310:
        c.arrow(cx + 20, c.h - 4, cx + 20, 3, RED, 2, 6, both=True)
    elif bitmap == 311:
        c.arrow(cx - 22, cy + 2, cx + 22, cy - 20, RED, 2, 6, both=True)
    elif bitmap == 306:
        c.arc_arrow(cx, cy - 6, 8, 16, 250, 480, BLUE)
    elif bitmap == 307:
        c.arc_arrow(cx, cy - 10, 22, 6, 200, 520, BLUE)
    else:
        c.arc_arrow(cx, cy - 6, 18, 14, 30, 300, BLUE)


def _arrow(c, bitmap):
    c.fill_rect(0, 0, c.w, c.h, MAGENTA)
    c.arrow(2, c.h // 2, c.w - 3, c.h // 2, (0, 0, 128), 2, 6, both=True)


def _orientation(c, bitmap):
    c.fill_rect(0, 0, c.w, c.h, MAGENTA)
    # A screen with the cap in front of it; the arrows show which motion does what.
    sx, sy, sw, sh = 8, 6, c.w - 16, c.h // 2
    c.fill_rect(sx, sy, sw, sh, DARK)
    c.fill_rect(sx + 4, sy + 4, sw - 8, sh - 8, (120, 170, 230))
    cx, cy = c.w // 2, c.h - c.h // 5
    c.ellipse(cx, cy + 6, c.w // 5, c.h // 12, BODY)
    c.ellipse(cx, cy, c.w // 6, c.h // 14, CAP)
    mid = sy + sh // 2
    if bitmap == 328:      # zoom by pushing the cap forward
        c.arrow(cx, cy - 8, cx, sy + sh + 4, RED, 3, 8)
        c.arrow(cx - 16, mid, cx + 16, mid, WHITE, 2, 5, both=True)
    elif bitmap == 325:    # zoom by pulling the cap up
        c.arrow(cx + c.w // 4, cy + 4, cx + c.w // 4, cy - c.h // 4, RED, 3, 8)
        c.arrow(cx, mid - 12, cx, mid + 12, WHITE, 2, 5, both=True)
    elif bitmap == 327:    # scroll: the content follows the cap
        c.arrow(cx - c.w // 4, cy, cx + c.w // 4, cy, RED, 3, 8)
        c.arrow(sx + 14, mid, sx + sw - 14, mid, WHITE, 2, 6)
    else:                  # scroll inverted: the view follows the cap
        c.arrow(cx - c.w // 4, cy, cx + c.w // 4, cy, RED, 3, 8)
        c.arrow(sx + sw - 14, mid, sx + 14, mid, WHITE, 2, 6)


# The About box writes its six texts in black on the picture (label column and value
# column side by side, three lines): a light band, clear of any drawing, takes them.
ABOUT_BAND = (12, 100, 486, 124)
ABOUT_BAND_COLOUR = (244, 246, 250)


def _about(c, words):
    c.vertical_gradient((20, 40, 90), (90, 130, 200))
    c.centred_text("Tarnvik", WHITE, (0, 14, c.w, 50))
    c.centred_text(words, (230, 236, 250), (20, 66, c.w - 40, 26), max_scale=2)
    x, y, w, h = ABOUT_BAND
    c.rounded_rect(x - 2, y - 2, w + 4, h + 4, 12, (200, 210, 228))
    c.rounded_rect(x, y, w, h, 10, ABOUT_BAND_COLOUR)
    c.ellipse(c.w - 110, c.h - 48, 80, 34, BODY)
    c.ellipse(c.w - 110, c.h - 58, 70, 28, CAP)
    c.ellipse(c.w - 126, c.h - 66, 34, 12, CAP_LIGHT)


def _curve(c, bitmap):
    c.fill_rect(0, 0, c.w, c.h, WHITE)
    c.rect(0, 0, c.w, c.h, DARK)
    ox, oy = 6, c.h - 7
    c.line(ox, 4, ox, oy, BLACK)
    c.line(ox, oy, c.w - 4, oy, BLACK)
    dead = 14
    prev = None
    for x in range(ox, c.w - 5):
        t = max(0.0, (x - ox - dead) / (c.w - 5 - ox - dead))
        y = int(oy - t ** 1.7 * (oy - 6))
        if prev:
            c.line(prev[0], prev[1], x, y, RED, 2)
        prev = (x, y)
    c.fill_rect(ox + 1, oy - 3, dead, 3, (170, 200, 240))


def _caption(c, words, background):
    if background:
        c.px[:] = background.px
    else:
        c.fill_rect(0, 0, c.w, c.h, PANEL_GREY)
    c.centred_text(words, DARK, (2, 0, c.w - 4, c.h), max_scale=2)


def _plain(c, bitmap):
    c.fill_rect(0, 0, c.w, c.h, PANEL_GREY)
    c.rect(0, 0, c.w, c.h, BODY)


# Kinds drawn from the families' placement table (devices.py).
PLACED_KINDS = ("device", "cap", "button", "label")


def draw(bitmap, w, h, kind, words, placed=None):
    """The picture of one bitmap; words: the language's words for pictures that carry them;
    placed: the pictures of the button pages and the backgrounds of their caption pictures,
    drawn by devices.draw."""
    if kind in PLACED_KINDS and placed and bitmap in placed:
        c = placed[bitmap]
        if (c.w, c.h) != (w, h):
            raise ValueError("picture %d drawn %dx%d, catalogued %dx%d" % (bitmap, c.w, c.h, w, h))
        return c
    c = Canvas(w, h)
    if kind == "filter":
        _filter(c, bitmap)
    elif kind == "axis":
        _axis(c, bitmap)
    elif kind == "arrow":
        _arrow(c, bitmap)
    elif kind == "orientation":
        _orientation(c, bitmap)
    elif kind == "about":
        _about(c, words["about"])
    elif kind == "curve":
        _curve(c, bitmap)
    elif kind == "caption":
        _caption(c, words["caption"], (placed or {}).get(bitmap))
    else:
        # Held for later families, or a page picture no family places: never shown.
        _plain(c, bitmap)
    return c


def icon_images():
    images = []
    for size in ICON_SIZES:
        c = Canvas(size, size, MAGENTA)
        m = size // 2
        c.ellipse(m, m + size // 8, size // 2 - 1, size // 4, BODY)
        c.ellipse(m, m - size // 16, size * 3 // 8, size * 5 // 16, CAP)
        c.ellipse(m - size // 10, m - size // 6, size // 5, size // 8, CAP_LIGHT)
        images.append(c)
    return images
