"""Generates the mapping panel's pictures at build time with the drawing kit of the locale
resource library (driver/dll/hvtsrv/tools/raster.py), written as genbitmaps.py writes the
add-in's other pictures.

    genpanel.py OUT_DIR TOOLS_DIR

writes one picture of each device family (OUT_DIR/<id>.bmp, 24 bits; the pure-yellow
area around the device is painted in the dialog's face colour when the panel shows it),
the tree's two icons (OUT_DIR/27784.ico a command, 27785.ico a group) and
OUT_DIR/panel.rc, which names them."""

import os
import sys

YELLOW = (255, 255, 0)
GREY = (176, 176, 184)
DARK = (40, 40, 48)
BLUE = (0, 64, 192)
AMBER = (240, 170, 40)
WHITE = (255, 255, 255)

# Picture id: the button labels drawn on the device (the panel's label sets), and
# whether the cap sits on a wide base.
DEVICES = {
    27782: (["1", "2", "3", "4", "5", "6", "7", "8", "*", "+", "_"], False),
    27814: (["1", "2", "3", "4", "5", "6", "7", "8", "*"], False),
    27815: (["1", "2", "3", "4"], False),
    27817: ([str(n) for n in range(1, 13)], True),
    27818: ([str(n) for n in range(1, 9)], False),
    27820: (["1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C"], True),
    27821: (["1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C"], False),
    27823: (["1", "2", "3", "4", "5", "6", "T", "L", "R", "F", "E", "A", "S", "C", "F"], True),
}


def device(raster, labels, wide):
    """The device seen from above on pure yellow: the cap in the middle, the buttons
    in rows below it."""
    c = raster.Canvas(160, 120, YELLOW)
    if wide:
        c.rounded_rect(4, 8, 152, 108, 14, GREY)
    else:
        c.rounded_rect(20, 8, 120, 108, 14, GREY)
    c.ellipse(80, 38, 26, 22, DARK)
    c.ellipse(80, 36, 20, 16, (96, 96, 104))
    per_row = 8 if wide else 6
    left = 80 - per_row * 9
    for i, label in enumerate(labels):
        x = left + (i % per_row) * 18
        y = 66 + (i // per_row) * 16
        c.fill_rect(x, y, 15, 13, DARK)
        c.text(x + 5, y + 3, label[:1], WHITE)
    return c


def icon(raster, group):
    """16 pixels on magenta (transparent): a folder for a group, a key cap for a command."""
    c = raster.Canvas(16, 16, raster.MAGENTA)
    if group:
        c.fill_rect(1, 3, 6, 2, AMBER)
        c.fill_rect(1, 5, 14, 9, AMBER)
        c.rect(1, 5, 14, 9, DARK)
    else:
        c.fill_rect(3, 3, 10, 10, BLUE)
        c.rect(3, 3, 10, 10, DARK)
        c.fill_rect(6, 6, 4, 4, WHITE)
    return c


def draw(raster):
    entries = [(number, "BITMAP", raster.bmp_file(device(raster, labels, wide), 24))
               for number, (labels, wide) in sorted(DEVICES.items())]
    entries += [(27784, "ICON", raster.ico_file([icon(raster, False)], 24)),
                (27785, "ICON", raster.ico_file([icon(raster, True)], 24))]
    return entries


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from genbitmaps import generate  # noqa: E402
    sys.exit(generate(sys.argv, __doc__, "panel.rc", draw))
