#!/usr/bin/env python3
"""Draws the add-in's pictures into the folder given, for its resource script:

    pictures.py OUT_DIR RASTER_DIR

517.jpg (the banner) and 559.jpg (the mapping editor's picture) as baseline JPEG, which
the system's picture loader reads (it fails on progressive ones), and 551.bmp, 552.bmp,
553.bmp, the filter pictures of the device settings dialog (rotations, translations,
dominant axis) with a magenta background the dialog replaces by its face colour.
RASTER_DIR holds the suite's BMP writer and picture set (raster.py, pictures.py,
genres.py)."""
import math
import os
import struct
import sys

BANNER_SIZE = (400, 330)
EDITOR_PICTURE_SIZE = (76, 16)
FILTER_SIZE = (64, 50)
# Dialog bitmap id -> the server's filter drawing (297 translations, 298 rotations,
# 299 dominant axis).
FILTER_PICTURES = {552: 297, 551: 298, 553: 299}

# Quantisation tables (natural order) for luminance and chrominance.
LUMINANCE = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55,
             14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62,
             18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
             49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMINANCE = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
               24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
ZIGZAG = sorted(range(64), key=lambda i: (i // 8 + i % 8, i // 8 if (i // 8 + i % 8) % 2 else -(i // 8)))
COS = [[(math.sqrt(0.5) if u == 0 else 1.0) / 2 * math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)]
       for u in range(8)]

# One simple Huffman table pair shared by all components: the twelve DC categories in
# four bits each; for AC the end of block in two bits and every other symbol in eight.
DC_SYMBOLS = list(range(12))
DC_CODES = {s: (i, 4) for i, s in enumerate(DC_SYMBOLS)}
AC_SYMBOLS = [0x00] + [0xF0] + [(run << 4) | size for run in range(16) for size in range(1, 11)]
AC_CODES = {0x00: (0, 2)}
AC_CODES.update({s: (64 + i, 8) for i, s in enumerate(AC_SYMBOLS[1:])})


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, length):
        for k in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> k) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = self.n = 0

    def flush(self):
        while self.n:
            self.put(1, 1)
        return bytes(self.out)


def magnitude(v):
    size = abs(v).bit_length()
    return size, (v if v >= 0 else v + (1 << size) - 1)


def block_coefficients(block, table):
    rows = [[sum(block[y * 8 + x] * COS[u][x] for x in range(8)) for u in range(8)] for y in range(8)]
    out = [0] * 64
    for v in range(8):
        cv = COS[v]
        for u in range(8):
            out[v * 8 + u] = int(round(sum(cv[y] * rows[y][u] for y in range(8)) / table[v * 8 + u]))
    return [out[i] for i in ZIGZAG]


def encode_block(bits, coefficients, previous):
    size, value = magnitude(coefficients[0] - previous)
    bits.put(*DC_CODES[size])
    bits.put(value, size)
    run = 0
    last = max([i for i in range(1, 64) if coefficients[i]] or [0])
    for i in range(1, last + 1):
        c = coefficients[i]
        if c == 0:
            run += 1
            continue
        while run > 15:
            bits.put(*AC_CODES[0xF0])
            run -= 16
        size, value = magnitude(c)
        bits.put(*AC_CODES[(run << 4) | size])
        bits.put(value, size)
        run = 0
    if last < 63:
        bits.put(*AC_CODES[0x00])
    return coefficients[0]


def segment(marker, payload):
    return struct.pack(">HH", marker, len(payload) + 2) + payload


def huffman(table_class, symbols, codes):
    counts = [0] * 16
    for s in symbols:
        counts[codes[s][1] - 1] += 1
    return bytes([table_class << 4]) + bytes(counts) + bytes(symbols)


def jpeg(canvas):
    """A baseline JPEG (YCbCr, no subsampling) of the canvas."""
    w, h = canvas.w, canvas.h
    planes = ([], [], [])
    for y in range(h):
        for x in range(w):
            r, g, b = canvas.get(x, y)
            planes[0].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
            planes[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
            planes[2].append(0.5 * r - 0.418688 * g - 0.081312 * b)
    bits = Bits()
    previous = [0, 0, 0]
    for by in range(0, h, 8):
        for bx in range(0, w, 8):
            for c, plane in enumerate(planes):
                block = [plane[min(by + j, h - 1) * w + min(bx + i, w - 1)] for j in range(8) for i in range(8)]
                table = LUMINANCE if c == 0 else CHROMINANCE
                previous[c] = encode_block(bits, block_coefficients(block, table), previous[c])
    out = b"\xFF\xD8"
    out += segment(0xFFE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment(0xFFDB, bytes([0]) + bytes(LUMINANCE[i] for i in ZIGZAG) +
                   bytes([1]) + bytes(CHROMINANCE[i] for i in ZIGZAG))
    out += segment(0xFFC0, struct.pack(">BHHB", 8, h, w, 3) + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    out += segment(0xFFC4, huffman(0, DC_SYMBOLS, DC_CODES) + huffman(1, AC_SYMBOLS, AC_CODES))
    out += segment(0xFFDA, bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]))
    return out + bits.flush() + b"\xFF\xD9"


def banner(raster, p):
    w, h = BANNER_SIZE
    c = raster.Canvas(w, h)
    c.vertical_gradient((24, 44, 96), (120, 150, 210))
    cx, cy = w // 2, h * 3 // 5
    c.rounded_rect(cx - 110, cy, 220, 60, 24, p.BODY)
    c.ellipse(cx, cy - 10, 70, 46, p.DARK)
    c.ellipse(cx, cy - 14, 64, 40, p.CAP)
    c.ellipse(cx - 12, cy - 26, 36, 20, p.CAP_LIGHT)
    c.centred_text("Tarnvik", p.WHITE, (0, 16, w, 80), max_scale=6)
    c.centred_text("for Inventor", p.WHITE, (0, 92, w, 40), max_scale=3)
    return c


def editor_picture(raster, p):
    w, h = EDITOR_PICTURE_SIZE
    c = raster.Canvas(w, h, (24, 44, 96))
    c.centred_text("Tarnvik", p.WHITE, (0, 0, w, h), max_scale=2)
    return c


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    out, tools = argv[1], argv[2]
    sys.path.insert(0, tools)
    import pictures   # noqa: E402
    import raster     # noqa: E402
    from genres import write_if_changed   # noqa: E402

    os.makedirs(out, exist_ok=True)
    write_if_changed(os.path.join(out, "517.jpg"), jpeg(banner(raster, pictures)))
    write_if_changed(os.path.join(out, "559.jpg"), jpeg(editor_picture(raster, pictures)))
    for ident, drawing in sorted(FILTER_PICTURES.items()):
        canvas = pictures.draw(drawing, FILTER_SIZE[0], FILTER_SIZE[1], "filter", {})
        write_if_changed(os.path.join(out, "%d.bmp" % ident), raster.bmp_file(canvas, 8))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
