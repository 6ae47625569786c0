#!/usr/bin/env python3
"""Screenshots of the demo viewer: converts the BMP pictures that winctl takes to PNG and
compares them by colour regions, not by pixels.

  shots.py png <in.bmp> <out.png>
  shots.py regions <shot.bmp>                 prints the regions of the figure
  shots.py moved <rest.bmp> <moved.bmp> [min] exit 0 when the figure is drawn in both and
                                              the head moved by at least min pixels (6)
"""
import struct
import sys
import zlib


def read_bmp(path):
    data = open(path, "rb").read()
    if data[:2] != b"BM":
        raise ValueError(path + ": not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 24:
        raise ValueError(path + ": only 24-bit pictures")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        src = y if height < 0 else abs(height) - 1 - y
        row = data[offset + src * stride: offset + src * stride + width * 3]
        rows.append([(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) for x in range(width)])
    return width, abs(height), rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


# The figure's parts by colour: the yellow head, the green neck, the magenta eyes.
CLASSES = {
    "head": lambda r, g, b: r > 90 and g > 90 and b < 70 and abs(r - g) < 50,
    "neck": lambda r, g, b: g > 90 and r < 70 and b < 70,
    "eyes": lambda r, g, b: r > 90 and b > 90 and g < 60,
}


def regions(path):
    width, height, rows = read_bmp(path)
    found = {}
    for name, test in CLASSES.items():
        n = sx = sy = 0
        for y, row in enumerate(rows):
            for x, (r, g, b) in enumerate(row):
                if test(r, g, b):
                    n += 1
                    sx += x
                    sy += y
        found[name] = (n, sx / n if n else None, sy / n if n else None)
    found["size"] = (width * height, width, height)
    return found


def describe(found):
    parts = []
    for name in CLASSES:
        n, x, y = found[name]
        parts.append("%s %d px" % (name, n) + (" at (%.1f, %.1f)" % (x, y) if n else ""))
    return ", ".join(parts)


def main(argv):
    if len(argv) >= 4 and argv[1] == "png":
        write_png(argv[3], *read_bmp(argv[2]))
        return 0
    if len(argv) >= 3 and argv[1] == "regions":
        print(describe(regions(argv[2])))
        return 0
    if len(argv) >= 4 and argv[1] == "moved":
        least = float(argv[4]) if len(argv) > 4 else 6.0
        rest, moved = regions(argv[2]), regions(argv[3])
        print("at rest: " + describe(rest))
        print("moved:   " + describe(moved))
        total = rest["size"][0]
        for shot in (rest, moved):
            if shot["head"][0] < total * 0.005 or shot["neck"][0] < total * 0.002:
                print("the figure is not drawn")
                return 1
        dx = moved["head"][1] - rest["head"][1]
        dy = moved["head"][2] - rest["head"][2]
        distance = (dx * dx + dy * dy) ** 0.5
        print("the head moved by %.1f pixels" % distance)
        return 0 if distance >= least else 1
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
