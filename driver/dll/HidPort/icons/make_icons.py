#!/usr/bin/env python3
"""Draws the text line's icons as 16-colour bitmaps (only black and white used).

    python3 make_icons.py        # writes lcd101.bmp .. lcd112.bmp beside this script

101/102 dominant axis, 103/104 rotations off, 105/106 translations off, black on white
(small 14 x 14, large 20 x 20); 107 to 112 the same pictures white on black.
"""
import math
import os
import struct


def canvas(n):
    return [[0] * n for _ in range(n)]


def plot(c, x, y):
    n = len(c)
    x, y = int(round(x)), int(round(y))
    if 0 <= x < n and 0 <= y < n:
        c[y][x] = 1


def line(c, x0, y0, x1, y1):
    steps = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
    for i in range(steps + 1):
        t = i / steps
        plot(c, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)


def arrow_head(c, x, y, dx, dy, size):
    # Two strokes back from the tip (x, y) against the direction (dx, dy).
    for side in (-1, 1):
        ax = -dx * size - dy * size * side
        ay = -dy * size + dx * size * side
        line(c, x, y, x + ax, y + ay)


def dominant_axis(n):
    c = canvas(n)
    m = n - 1
    ox, oy = m * 0.35, m * 0.65          # origin
    h = max(2, n // 5)
    line(c, ox, oy, ox, 1)               # up
    arrow_head(c, ox, 1, 0, -1, h * 0.7)
    line(c, ox, oy, m - 1, oy)           # right
    arrow_head(c, m - 1, oy, 1, 0, h * 0.7)
    ex, ey = 1, m - 1                    # toward the viewer
    line(c, ox, oy, ex, ey)
    d = 1 / math.sqrt(2)
    arrow_head(c, ex, ey, -d, d, h * 0.7)
    return c


def strike(c):
    m = len(c) - 1
    line(c, 0, 0, m, m)


def rotations_off(n):
    c = canvas(n)
    m = n - 1
    cx = cy = m / 2
    r = m / 2 - 1.5
    for i in range(0, 300):
        a = math.radians(40 + i)
        plot(c, cx + r * math.cos(a), cy - r * math.sin(a))
    a = math.radians(40)
    tx, ty = cx + r * math.cos(a), cy - r * math.sin(a)
    arrow_head(c, tx, ty, math.sin(a), math.cos(a), max(2, n // 6))
    strike(c)
    return c


def translations_off(n):
    c = canvas(n)
    m = n - 1
    mid = m / 2
    h = max(2, n // 6)
    line(c, 1, mid, m - 1, mid)
    line(c, mid, 1, mid, m - 1)
    arrow_head(c, 1, mid, -1, 0, h)
    arrow_head(c, m - 1, mid, 1, 0, h)
    arrow_head(c, mid, 1, 0, -1, h)
    arrow_head(c, mid, m - 1, 0, 1, h)
    strike(c)
    return c


def write_bmp(path, c, ink_white):
    n = len(c)
    row_bytes = ((n * 4 + 31) // 32) * 4
    palette = b"".join(struct.pack("<BBBB", *rgb, 0) for rgb in
                       [(0, 0, 0)] + [(0, 0, 0)] * 14 + [(255, 255, 255)])
    pixels = bytearray()
    for y in reversed(range(n)):  # bottom-up rows
        row = bytearray(row_bytes)
        for x in range(n):
            ink = c[y][x] == 1
            white = ink if ink_white else not ink
            v = 15 if white else 0
            if x % 2 == 0:
                row[x // 2] |= v << 4
            else:
                row[x // 2] |= v
        pixels += row
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, n, n, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + bytes(pixels))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    pictures = [dominant_axis, rotations_off, translations_off]
    for polarity, ink_white in ((0, False), (6, True)):
        for k, draw in enumerate(pictures):
            for s, n in enumerate((14, 20)):
                number = 101 + polarity + k * 2 + s
                write_bmp(os.path.join(here, "lcd%d.bmp" % number), draw(n), ink_white)


if __name__ == "__main__":
    main()
