"""A small RGB canvas with the drawing primitives the pictures need, a 5x7 font, and
writers for device-independent bitmaps (32, 24, 8 and 4 bits per pixel; 32 bits leave
the fourth byte 0) and icon files."""

import struct

MAGENTA = (255, 0, 255)


class Canvas:
    def __init__(self, width, height, background=(255, 255, 255)):
        self.w, self.h = width, height
        self.px = bytearray(bytes(background) * (width * height))

    # -- pixels ---------------------------------------------------------------------
    def set(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 3
            self.px[i:i + 3] = bytes(colour)

    def get(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.px[i:i + 3])

    def hline(self, x0, x1, y, colour):
        if y < 0 or y >= self.h:
            return
        x0, x1 = max(0, min(x0, x1)), min(self.w - 1, max(x0, x1))
        if x0 > x1:
            return
        i = (y * self.w + x0) * 3
        self.px[i:i + 3 * (x1 - x0 + 1)] = bytes(colour) * (x1 - x0 + 1)

    # -- shapes ---------------------------------------------------------------------
    def fill_rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            self.hline(x, x + w - 1, yy, colour)

    def rect(self, x, y, w, h, colour, thickness=1):
        for t in range(thickness):
            self.hline(x + t, x + w - 1 - t, y + t, colour)
            self.hline(x + t, x + w - 1 - t, y + h - 1 - t, colour)
            for yy in range(y + t, y + h - t):
                self.set(x + t, yy, colour)
                self.set(x + w - 1 - t, yy, colour)

    def vertical_gradient(self, top, bottom):
        for y in range(self.h):
            f = y / max(1, self.h - 1)
            c = tuple(int(round(a + (b - a) * f)) for a, b in zip(top, bottom))
            self.hline(0, self.w - 1, y, c)

    def ellipse(self, cx, cy, rx, ry, colour):
        rx, ry = max(rx, 1), max(ry, 1)
        for dy in range(-ry, ry + 1):
            f = 1.0 - (dy / ry) ** 2
            if f < 0:
                continue
            dx = int(rx * f ** 0.5)
            self.hline(cx - dx, cx + dx, cy + dy, colour)

    def ring(self, cx, cy, rx, ry, colour, thickness=2):
        """An ellipse outline: the band between two ellipses."""
        for dy in range(-ry, ry + 1):
            outer = 1.0 - (dy / ry) ** 2
            if outer < 0:
                continue
            ox = int(rx * outer ** 0.5)
            irx, iry = rx - thickness, ry - thickness
            inner = 1.0 - (dy / iry) ** 2 if iry > 0 else -1
            if inner <= 0 or irx <= 0:
                self.hline(cx - ox, cx + ox, cy + dy, colour)
                continue
            ix = int(irx * inner ** 0.5)
            self.hline(cx - ox, cx - ix, cy + dy, colour)
            self.hline(cx + ix, cx + ox, cy + dy, colour)

    def rounded_rect(self, x, y, w, h, r, colour):
        r = max(0, min(r, w // 2, h // 2))
        for yy in range(h):
            inset = 0
            if yy < r:
                d = r - yy - 0.5
                inset = r - int((r * r - d * d) ** 0.5)
            elif yy >= h - r:
                d = yy - (h - r) + 0.5
                inset = r - int((r * r - d * d) ** 0.5)
            self.hline(x + inset, x + w - 1 - inset, y + yy, colour)

    def line(self, x0, y0, x1, y1, colour, width=1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        half = width // 2
        while True:
            self.fill_rect(x0 - half, y0 - half, width, width, colour)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polygon(self, points, colour):
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            xs = []
            n = len(points)
            for i in range(n):
                (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
                if (ya <= y < yb) or (yb <= y < ya):
                    xs.append(xa + (y - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                self.hline(int(round(xs[i])), int(round(xs[i + 1])), y, colour)

    def arrow(self, x0, y0, x1, y1, colour, width=2, head=6, both=False):
        """A straight arrow from (x0, y0) to (x1, y1); both=True puts a head at each end."""
        self.line(x0, y0, x1, y1, colour, width)
        self._head(x0, y0, x1, y1, colour, head)
        if both:
            self._head(x1, y1, x0, y0, colour, head)

    def _head(self, x0, y0, x1, y1, colour, size):
        vx, vy = x1 - x0, y1 - y0
        length = max(1e-6, (vx * vx + vy * vy) ** 0.5)
        ux, uy = vx / length, vy / length
        bx, by = x1 - ux * size, y1 - uy * size
        px, py = -uy * size * 0.6, ux * size * 0.6
        self.polygon([(x1 + ux, y1 + uy), (bx + px, by + py), (bx - px, by - py)], colour)

    def arc_arrow(self, cx, cy, rx, ry, start_deg, end_deg, colour, width=2, head=6):
        """An elliptic arc from start to end angle (degrees) with a head at its end."""
        import math
        steps = max(8, int(abs(end_deg - start_deg) / 6))
        pts = []
        for i in range(steps + 1):
            a = math.radians(start_deg + (end_deg - start_deg) * i / steps)
            pts.append((int(round(cx + rx * math.cos(a))), int(round(cy - ry * math.sin(a)))))
        for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
            self.line(xa, ya, xb, yb, colour, width)
        (xa, ya), (xb, yb) = pts[-2], pts[-1]
        self._head(xa, ya, xb, yb, colour, head)

    # -- text -----------------------------------------------------------------------
    def text(self, x, y, words, colour, scale=1):
        for ch in words.upper():
            glyph = glyph_rows(ch)
            for row, bits in enumerate(glyph):
                for col, bit in enumerate(bits):
                    if bit == "#":
                        self.fill_rect(x + col * scale, y + row * scale, scale, scale, colour)
            x += GLYPH_ADVANCE * scale

    def centred_text(self, words, colour, box=None, max_scale=8):
        """Writes the words centred in box (x, y, w, h; the whole canvas by default) at
        the largest integer scale that fits; returns the scale used."""
        bx, by, bw, bh = box or (0, 0, self.w, self.h)
        tw, th = text_size(words, 1)
        scale = max(1, min(max_scale, (bw - 2) // max(1, tw), (bh - 2) // th))
        tw, th = text_size(words, scale)
        self.text(bx + (bw - tw) // 2, by + (bh - th) // 2, words, colour, scale)
        return scale


# 5x7 capitals, digits and the signs the pictures use; rows of 5 columns, '#' set.
_FONT = {
    "A": ".###.#...##...#######...##...##...#", "B": "####.#...#####.#...##...##...#####.",
    "C": ".###.#...##....#....#....#...#.###.", "D": "####.#...##...##...##...##...#####.",
    "E": "######....####.#....#....#....#####", "F": "######....####.#....#....#....#....",
    "G": ".###.#...##....#.####...##...#.####", "H": "#...##...##...#######...##...##...#",
    "I": ".###...#....#....#....#....#...###.", "J": "..###...#....#....#....##..#..##...",
    "K": "#...##..#.#.#..##...#.#..#..#.#...#", "L": "#....#....#....#....#....#....#####",
    "M": "#...###.###.#.##.#.##...##...##...#", "N": "#...###..##.#.##..###...##...##...#",
    "O": ".###.#...##...##...##...##...#.###.", "P": "####.#...##...#####.#....#....#....",
    "Q": ".###.#...##...##...##.#.##..#..##.#", "R": "####.#...##...#####.#.#..#..#.#...#",
    "S": ".####.....#.....###.....#....#####.", "T": "#####..#....#....#....#....#....#..",
    "U": "#...##...##...##...##...##...#.###.", "V": "#...##...##...##...##...#.#.#...#..",
    "W": "#...##...##...##.#.##.#.##.#.#.#.#.", "X": "#...##...#.#.#...#...#.#.#...##...#",
    "Y": "#...##...#.#.#...#....#....#....#..", "Z": "#####....#...#...#...#...#....#####",
    "0": ".###.#...##..###.#.###..##...#.###.", "1": "..#...##....#....#....#....#...###.",
    "2": ".###.#...#....#...#...#...#...#####", "3": "#####...#...#.....#.....##...#.###.",
    "4": "...#...##..#.#.#..#.#####...#....#.", "5": "######....####.....#....##...#.###.",
    "6": "..##..#...#....####.#...##...#.###.", "7": "#####....#...#...#...#....#....#...",
    "8": ".###.#...##...#.###.#...##...#.###.", "9": ".###.#...##...#.####....#...#..##..",
    " ": "." * 35, "-": "..........#####....................",
    "+": ".......#....#..#####..#....#.......", ".": "..............................##...",
    ":": ".....##...##.........##...##.......", "/": ".....#...#...#...#...#.............",
    "(": "...#...#...#....#....#.....#.....#.", ")": ".#.....#.....#....#....#...#...#...",
    "&": ".##..#..#.#.#...#...#.#.##..#..##.#", "'": "..#....#...#.......................",
    ">": ".#.....#.....#.....#...#...#...#...", "<": "...#...#...#...#.....#.....#.....#.",
}
GLYPH_ADVANCE = 6
GLYPH_HEIGHT = 9    # two rows above the capitals carry the umlaut dots
_UMLAUTS = {"Ä": "A", "Ö": "O", "Ü": "U"}


def glyph_rows(ch):
    top = ["....."] * 2
    if ch in _UMLAUTS:
        ch, top = _UMLAUTS[ch], [".#.#.", "....."]
    bits = _FONT.get(ch, _FONT[" "])
    return top + [bits[i:i + 5] for i in range(0, 35, 5)]


def text_size(words, scale):
    n = len(words.upper())
    return (n * GLYPH_ADVANCE - 1) * scale, GLYPH_HEIGHT * scale


# -- file formats -------------------------------------------------------------------------

def _palette_of(canvas, depth):
    colours = sorted(set(canvas.get(x, y) for y in range(canvas.h) for x in range(canvas.w)))
    limit = 1 << depth
    if len(colours) > limit:
        raise ValueError("%d colours do not fit %d bits per pixel" % (len(colours), depth))
    return colours + [(0, 0, 0)] * (limit - len(colours))


def dib(canvas, depth, mask_rows=False):
    """The device-independent bitmap of the canvas: information header, colour table
    for 8 and 4 bits, pixels bottom-up with rows padded to 4 bytes. mask_rows adds the
    all-opaque AND mask of an icon image (and doubles the height in the header)."""
    w, h = canvas.w, canvas.h
    colour_image = canvas
    if mask_rows:
        colour_image = Canvas(w, h)
        colour_image.px[:] = canvas.px
        for y in range(h):
            for x in range(w):
                if canvas.get(x, y) == MAGENTA:
                    colour_image.set(x, y, (0, 0, 0))
    palette = _palette_of(colour_image, depth) if depth in (4, 8) else []
    index = {c: i for i, c in reversed(list(enumerate(palette)))}
    stride = ((w * depth + 31) // 32) * 4
    rows = []
    for y in range(h - 1, -1, -1):
        if depth == 24:
            row = bytearray(colour_image.px[y * w * 3:(y + 1) * w * 3])
            row[0::3], row[2::3] = row[2::3], row[0::3]
        elif depth == 32:
            rgb = colour_image.px[y * w * 3:(y + 1) * w * 3]
            row = bytearray(w * 4)
            row[0::4], row[1::4], row[2::4] = rgb[2::3], rgb[1::3], rgb[0::3]
        elif depth == 8:
            row = bytearray(index[colour_image.get(x, y)] for x in range(w))
        else:
            row = bytearray()
            for x in range(0, w, 2):
                hi = index[colour_image.get(x, y)]
                lo = index[colour_image.get(x + 1, y)] if x + 1 < w else 0
                row.append((hi << 4) | lo)
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    mask = b""
    if mask_rows:
        # Magenta pixels are transparent: black in the colour image, set in the mask.
        mask_stride = ((w + 31) // 32) * 4
        for y in range(h - 1, -1, -1):
            row = bytearray(mask_stride)
            for x in range(w):
                if canvas.get(x, y) == MAGENTA:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(row)
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2 if mask_rows else h, 1, depth, 0,
                         len(pixels) + len(mask), 0, 0, len(palette), 0)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + table + pixels + mask


def bmp_file(canvas, depth):
    body = dib(canvas, depth)
    offset = 14 + 40 + (4 << depth if depth in (4, 8) else 0)
    return struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, offset) + body


def ico_file(canvases, depth):
    """An icon file with one image per canvas (square, at most 256 pixels)."""
    images = [dib(c, depth, mask_rows=True) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    colours = (1 << depth) if depth < 8 else 0
    for c, img in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, colours, 0, 1, depth, len(img), offset)
        offset += len(img)
    return out + b"".join(images)
