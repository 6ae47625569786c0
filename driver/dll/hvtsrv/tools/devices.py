"""The pictures of the button pages, drawn from the families' placement table: each
family's device picture with the cap and the buttons painted where the panel puts the
cap highlight and the button pictures, and the cap, button and number pictures cut out
of that device picture with the one thing they stand for drawn lit. What lights up is
therefore what is painted under it, on the background it sits on, and each button and
number picture carries the number of the button it stands for. The caption pictures get
the background they sit on too (their words are the language's, pictures.py writes them).

    draw(families, sizes) -> {bitmap: Canvas}

families: pages.button_pages(); sizes: {bitmap: (width, height)}. A picture shared by
several families is drawn for the first one listed; a shared cap picture must sit at the
same place on each of their pages, where their device pictures are drawn alike."""

from raster import Canvas
import pages

BACKGROUND_TOP, BACKGROUND_BOTTOM, BACKGROUND_ROWS = (236, 236, 240), (196, 198, 206), 465
BODY = (70, 76, 88)
BODY_PANEL = (86, 92, 106)
BUTTON_FACE = (104, 112, 128)
BUTTON_EDGE = (40, 44, 52)
BUTTON_NUMBER = (184, 192, 206)
CAP_SHADOW = (160, 162, 170)
CAP_EDGE = (48, 52, 60)
CAP_FACE = (150, 158, 170)
CAP_LIGHT = (196, 202, 212)
LIT = (255, 200, 40)
LIT_EDGE = (200, 120, 0)
LIT_SPOT = (255, 232, 150)
NUMBER_INK = (72, 36, 0)        # numbers on lit pictures; no other pixel has this colour

BOX_WIDTH, BOX_HEIGHT = 150, 24     # a function list on the page (its height at most)
BOX_GAP = 5                         # between a list and its number picture
CLEARANCE = 6                       # between the cap and the nearest list or number
BODY_MARGIN = 14                    # between the body's edge and its outermost button
EDGE = 2                            # outline of a painted button or cap


def background(y):
    f = min(1.0, y / (BACKGROUND_ROWS - 1))
    return tuple(int(round(a + (b - a) * f)) for a, b in zip(BACKGROUND_TOP, BACKGROUND_BOTTOM))


def _overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class _Shape:
    """A painted thing: its pixels, split into the outline and the face inside it."""

    def __init__(self, pixels):
        self.pixels = pixels
        inner = set(pixels)
        self.edge = set()
        for _ in range(EDGE):
            ring = {(x, y) for x, y in inner
                    if any((x + dx, y + dy) not in inner for dx in (-1, 0, 1) for dy in (-1, 0, 1))}
            self.edge |= ring
            inner -= ring
        self.face = inner

    def number_at(self, number):
        """Where the number fits inside the face, centred on it: (x, y, scale), or None."""
        if not self.face:
            return None
        cx = sum(x for x, _ in self.face) / len(self.face) + 0.5
        cy = sum(y for _, y in self.face) / len(self.face) + 0.5
        digits = len(str(number))
        for scale in (2, 1):
            w, h = (digits * 6 - 1) * scale, 7 * scale
            x0, y0 = int(round(cx - w / 2)), int(round(cy - h / 2))
            if all((x, y) in self.face for x in range(x0 - 1, x0 + w + 1) for y in range(y0 - 1, y0 + h + 1)):
                return x0, y0, scale
        return None


def _write(c, number, at, colour, origin=(0, 0)):
    if at:
        x, y, scale = at
        # The font's glyphs start with two rows for accents: the digits begin below them.
        c.text(x - origin[0], y - origin[1] - 2 * scale, str(number), colour, scale)


def _ellipse_value(e, x, y):
    cx, cy, rx, ry = e
    return ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2


def _button_shapes(rects):
    """One shape per button rectangle: the ellipse inside it, less what lies deeper inside
    another button's ellipse, so that neighbours never share a pixel."""
    ellipses = []
    for x, y, w, h in rects:
        inset = 3 if min(w, h) >= 30 else 2
        ellipses.append((x + w / 2, y + h / 2, w / 2 - inset, h / 2 - inset))
    shapes = []
    for i, (x, y, w, h) in enumerate(rects):
        own = set()
        for py in range(y, y + h):
            for px in range(x, x + w):
                v = _ellipse_value(ellipses[i], px, py)
                if v > 1:
                    continue
                if all(_ellipse_value(ellipses[j], px, py) > v or (j > i and _ellipse_value(ellipses[j], px, py) == v)
                       for j in range(len(rects)) if j != i):
                    own.add((px, py))
        shapes.append(_Shape(own))
    return shapes


def _obstacles(family, sizes, controls):
    """The number pictures and (at their largest) the function lists of a page."""
    out = []
    for p in family.placements:
        nw, nh = sizes[controls[p.number]]
        nx, ny = p.number_at
        out.append((nx, ny, nw, nh))
        bx = nx + nw + BOX_GAP if p.side == 0 else nx - BOX_WIDTH - BOX_GAP
        out.append((bx + p.shift[0], ny + (nh - BOX_HEIGHT) // 2 + p.shift[1], BOX_WIDTH, BOX_HEIGHT))
    return out


def _free_height(cap_rect, obstacles):
    """How far down from its top the cap's rectangle is clear of lists and numbers."""
    x, y, w, h = cap_rect
    bottom = y + h
    for o in obstacles:
        if _overlap(cap_rect, o):
            bottom = min(bottom, o[1] - CLEARANCE)
    return max(0, bottom - y)


def _cap_shapes(band):
    """The cap drawn in the clear band at the top of the cap highlight's rectangle: its
    shadow, its outline and face, and the light spot on it."""
    bx, by, bw, bh = band
    ry = max(6, bh // 2 - 10)
    rx = max(8, min(bw // 2 - 10, int(ry * 2.2)))
    cx, cy = bx + bw // 2, by + bh // 2 - 3

    def ellipse(ex, ey, erx, ery):
        return {(x, y) for y in range(ey - ery, ey + ery + 1) for x in range(ex - erx, ex + erx + 1)
                if ((x - ex) / erx) ** 2 + ((y - ey) / ery) ** 2 <= 1}

    shadow = ellipse(cx, cy + 6, rx + 4, ry + 2)
    cap = _Shape(ellipse(cx, cy, rx, ry))
    spot = ellipse(cx - rx // 4, cy - ry // 3, max(2, rx * 2 // 5), max(2, ry // 3)) & cap.face
    return shadow, cap, spot


class _Page:
    """One family's page: its device picture and the shapes painted on it."""

    def __init__(self, family, sizes, cap_band):
        self.family = family
        self.controls = pages.page_pictures(family.page)
        w, h = sizes[family.picture]
        c = Canvas(w, h)
        for y in range(h):
            c.hline(0, w - 1, y, background(y))
        rects = [p.button_at + sizes[self.controls[p.button]] for p in family.placements]
        self.rects = rects
        left = min(r[0] for r in rects) - BODY_MARGIN
        top = min(r[1] for r in rects) - BODY_MARGIN
        right = max(r[0] + r[2] for r in rects) + BODY_MARGIN
        bottom = max(r[1] + r[3] for r in rects) + BODY_MARGIN
        c.rounded_rect(left, top, right - left, bottom - top, 36, BODY)
        c.rounded_rect(left + 6, top + 6, right - left - 12, bottom - top - 12, 30, BODY_PANEL)
        self.buttons = _button_shapes(rects)
        self.numbers = []
        for p, shape in zip(family.placements, self.buttons):
            for x, y in shape.edge:
                c.set(x, y, BUTTON_EDGE)
            for x, y in shape.face:
                c.set(x, y, BUTTON_FACE)
            at = shape.number_at(p.map_index + 1)
            _write(c, p.map_index + 1, at, BUTTON_NUMBER)
            self.numbers.append(at)
        cap_size = sizes[self.controls[pages.CAP_HIGHLIGHT]]
        self.cap_rect = family.cap + cap_size
        self.shadow, self.cap, self.spot = _cap_shapes(family.cap + (cap_size[0], cap_band))
        for x, y in self.shadow:
            c.set(x, y, CAP_SHADOW)
        for x, y in self.cap.edge:
            c.set(x, y, CAP_EDGE)
        for x, y in self.cap.face:
            c.set(x, y, CAP_LIGHT if (x, y) in self.spot else CAP_FACE)
        self.canvas = c

    def crop(self, rect):
        x, y, w, h = rect
        out = Canvas(w, h)
        for row in range(h):
            i = ((y + row) * self.canvas.w + x) * 3
            out.px[row * w * 3:(row + 1) * w * 3] = self.canvas.px[i:i + w * 3]
        return out

    def lit_button(self, k):
        rect, shape, p = self.rects[k], self.buttons[k], self.family.placements[k]
        c = self.crop(rect)
        for x, y in shape.edge:
            c.set(x - rect[0], y - rect[1], LIT_EDGE)
        for x, y in shape.face:
            c.set(x - rect[0], y - rect[1], LIT)
        _write(c, p.map_index + 1, self.numbers[k], NUMBER_INK, rect[:2])
        return c

    def lit_number(self, k, size):
        p = self.family.placements[k]
        rect = p.number_at + size
        c = self.crop(rect)
        w, h = size
        c.rounded_rect(0, 0, w, h, 5, LIT_EDGE)
        c.rounded_rect(1, 1, w - 2, h - 2, 4, LIT)
        text = str(p.map_index + 1)
        tw = len(text) * 6 - 1
        scale = max(1, min(2, (w - 4) // tw, (h - 4) // 7))
        x0, y0 = (w - tw * scale) // 2, (h - 7 * scale) // 2
        _write(c, text, (x0, y0, scale), NUMBER_INK)
        return c

    def lit_cap(self):
        rect = self.cap_rect
        c = self.crop(rect)
        for x, y in self.cap.edge:
            c.set(x - rect[0], y - rect[1], LIT_EDGE)
        for x, y in self.cap.face:
            c.set(x - rect[0], y - rect[1], LIT_SPOT if (x, y) in self.spot else LIT)
        return c


def draw(families, sizes):
    # The families that draw: the first of each device picture.
    drawing, pictures_seen = [], set()
    for f in families:
        if f.picture not in pictures_seen:
            pictures_seen.add(f.picture)
            drawing.append(f)
    # A cap picture's clear band: the least any family that shows it leaves clear.
    bands, places = {}, {}
    for f in drawing:
        controls = pages.page_pictures(f.page)
        cap = controls[pages.CAP_HIGHLIGHT]
        if places.setdefault(cap, f.cap) != f.cap:
            raise ValueError("cap picture %d sits at two places" % cap)
        band = _free_height(f.cap + sizes[cap], _obstacles(f, sizes, controls))
        bands[cap] = min(bands.get(cap, band), band)
    out = {}
    for f in drawing:
        page = _Page(f, sizes, bands[pages.page_pictures(f.page)[pages.CAP_HIGHLIGHT]])
        out[f.picture] = page.canvas
        cap = page.controls[pages.CAP_HIGHLIGHT]
        lit = page.lit_cap()
        if cap in out and out[cap].px != lit.px:
            raise ValueError("cap picture %d would differ between the pages that show it" % cap)
        out.setdefault(cap, lit)
        caption = page.controls[pages.CAPTION_PICTURE]
        out.setdefault(caption, page.crop(f.caption + sizes[caption]))
        for k, p in enumerate(f.placements):
            for control, make in ((p.button, lambda: page.lit_button(k)),
                                  (p.number, lambda: page.lit_number(k, sizes[page.controls[p.number]]))):
                bitmap = page.controls[control]
                if bitmap in out:
                    raise ValueError("picture %d is placed on two device pictures" % bitmap)
                out[bitmap] = make()
    return out
