#!/usr/bin/env python3
"""Draws the add-in's three command icons (16 x 16 and 24 x 24, 32 bits) into the folder
given: mapping.ico, settings.ico, help.ico."""
import os
import struct
import sys


def image(size, draw):
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = b""
        for x in range(size):
            r, g, b, a = draw(x / (size - 1), y / (size - 1))
            row += bytes((b, g, r, a))
        rows.append(row)
    pixels = b"".join(rows)
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def icon(path, draw):
    images = [(s, image(s, draw)) for s in (16, 24)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(path, "wb") as f:
        f.write(out)


def buttons(x, y):
    on = (int(x * 4) + int(y * 4)) % 2 == 0
    return (40, 90, 160, 255) if on else (220, 225, 235, 255)


def settings(x, y):
    d = (x - 0.5) ** 2 + (y - 0.5) ** 2
    return (70, 70, 80, 255) if 0.06 < d < 0.22 else (0, 0, 0, 0)


def help_mark(x, y):
    d = (x - 0.5) ** 2 + (y - 0.5) ** 2
    return (30, 120, 60, 255) if d < 0.22 else (0, 0, 0, 0)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    icon(os.path.join(folder, "mapping.ico"), buttons)
    icon(os.path.join(folder, "settings.ico"), settings)
    icon(os.path.join(folder, "help.ico"), help_mark)


if __name__ == "__main__":
    main()
