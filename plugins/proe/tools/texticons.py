#!/usr/bin/env python3
"""Draws the icons of the plug-in's host menu into the folder given, as 16 x 16 GIF
pictures with four colours: kvobuttonmapping.gif, kvodevicesettings.gif, kvohelp.gif."""
import os
import struct
import sys

SIZE = 16
# Transparent background, dark blue, light blue, white.
PALETTE = [(192, 192, 192), (30, 60, 130), (110, 160, 220), (255, 255, 255)]


def lzw(pixels):
    """The pixels as GIF picture data with the minimum code size 2, without compression:
    a clear code after every second pixel keeps the codes three bits wide."""
    clear, end = 4, 5
    codes = []
    for i, p in enumerate(pixels):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(end)
    bits, count, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << count
        count += 3
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    blocks = bytearray([2])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\0")


def gif(path, draw):
    pixels = [draw(x, y) for y in range(SIZE) for x in range(SIZE)]
    head = b"GIF89a" + struct.pack("<HHBBB", SIZE, SIZE, 0x81, 0, 0)
    head += b"".join(bytes(c) for c in PALETTE)
    # Colour 0 is transparent.
    head += b"\x21\xF9\x04\x01\x00\x00\x00\x00"
    head += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
    with open(path, "wb") as f:
        f.write(head + lzw(pixels) + b"\x3B")


def device(x, y):
    """The device seen from above: a cap with its buttons."""
    if 2 <= x <= 13 and 9 <= y <= 13:
        return 2 if (x + y) % 3 else 3
    if 5 <= x <= 10 and 2 <= y <= 8:
        return 1
    return 0


def settings(x, y):
    """Two sliders."""
    if y in (4, 11) and 1 <= x <= 14:
        return 1
    if (y in (3, 4, 5) and x in (9, 10)) or (y in (10, 11, 12) and x in (4, 5)):
        return 2
    return 0


def help_mark(x, y):
    """A question mark in a circle."""
    dx, dy = x - 7.5, y - 7.5
    if dx * dx + dy * dy > 56:
        return 0
    mark = {(6, 4), (7, 3), (8, 3), (9, 4), (9, 5), (8, 6), (7, 7), (7, 8), (7, 11)}
    return 3 if (x, y) in mark else 1


def main(out):
    os.makedirs(out, exist_ok=True)
    gif(os.path.join(out, "kvobuttonmapping.gif"), device)
    gif(os.path.join(out, "kvodevicesettings.gif"), settings)
    gif(os.path.join(out, "kvohelp.gif"), help_mark)


if __name__ == "__main__":
    main(sys.argv[1])
