"""The add-in's pictures, written as bitmap files into the folder given: the start-up
banner (400 x 320 pixels, 256 colours), the About page's logo and the command-bar strips, one image per
command-bar command (ids 0 to 7) in command order, for the two host generations.

    pictures.py OUTDIR

Drawn with the locale resource library's raster helpers."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "driver", "dll", "hvtsrv", "tools"))

import raster  # noqa: E402

NAVY = (20, 40, 90)
SKY = (120, 170, 230)
WHITE = (255, 255, 255)
AMBER = (240, 170, 40)
GREY = (192, 192, 192)
DARK = (40, 40, 40)

# One mark per command-bar command: rotation point, rotation axis, sensitivity up, down
# and reset, button mapping, sub-part moving, help.
MARKS = ["P", "A", "+", "-", "R", "M", "S", "?"]


def banner():
    c = raster.Canvas(400, 320)
    c.vertical_gradient(NAVY, SKY)
    # The cap of a motion controller, seen from the side, with its six axes.
    c.ellipse(200, 200, 110, 34, DARK)
    c.ellipse(200, 186, 96, 30, GREY)
    c.ellipse(200, 178, 80, 22, WHITE)
    c.arrow(200, 160, 200, 96, AMBER, width=4, head=12)
    c.arrow(200, 178, 320, 150, AMBER, width=4, head=12)
    c.arrow(200, 178, 80, 150, AMBER, width=4, head=12)
    c.arc_arrow(200, 120, 60, 16, 200, 340, WHITE, width=3, head=10)
    c.centred_text("STEERLINE", WHITE, box=(0, 20, 400, 60), max_scale=6)
    c.centred_text("FOR SOLID EDGE", WHITE, box=(0, 250, 400, 30), max_scale=3)
    c.centred_text("MAROVIN", AMBER, box=(0, 282, 400, 30), max_scale=3)
    return c


def strip(size, background, ink):
    c = raster.Canvas(size * len(MARKS), size, background)
    for i, mark in enumerate(MARKS):
        c.rect(i * size, 0, size, size, GREY)
        c.centred_text(mark, ink, box=(i * size, 0, size, size), max_scale=size // 8)
    return c


YELLOW = (255, 255, 0)


def tree_images():
    """Four 16-pixel images on white (the mask colour): a group folder (0), an open
    folder (1), a command bar (2) and a command (3)."""
    c = raster.Canvas(64, 16, WHITE)
    c.fill_rect(1, 4, 14, 10, AMBER)
    c.fill_rect(17, 4, 14, 10, AMBER)
    c.fill_rect(19, 6, 12, 8, SKY)
    c.fill_rect(33, 5, 14, 6, GREY)
    c.ellipse(56, 8, 5, 5, NAVY)
    return c


def device(name, buttons):
    """A device seen from above on yellow (shown in the button face colour)."""
    c = raster.Canvas(160, 120, YELLOW)
    c.rounded_rect(10, 20, 140, 90, 12, GREY)
    c.ellipse(80, 55, 30, 22, DARK)
    for i in range(buttons):
        x = 18 + (i % 8) * 16
        y = 84 + (i // 8) * 12
        c.fill_rect(x, y, 10, 8, NAVY)
    c.centred_text(name, NAVY, box=(0, 0, 160, 18), max_scale=2)
    return c


def logo():
    """The maker's logo of the About page, on white (shown in the button face colour)."""
    c = raster.Canvas(240, 90, WHITE)
    c.ellipse(45, 45, 34, 34, NAVY)
    c.ellipse(45, 45, 22, 22, SKY)
    c.arrow(45, 45, 45, 14, AMBER, width=3, head=8)
    c.arrow(45, 45, 74, 58, AMBER, width=3, head=8)
    c.centred_text("MAROVIN", NAVY, box=(86, 20, 150, 32), max_scale=4)
    c.centred_text("STEERLINE", AMBER, box=(86, 56, 150, 20), max_scale=2)
    return c


DEVICES = {"dev168": ("9", 9), "dev169": ("4", 4), "dev182": ("12", 12), "dev183": ("8", 8),
           "dev184": ("12", 12), "dev185": ("12X", 12), "dev17782": ("11", 11), "dev27823": ("15", 15)}


def main(argv):
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    files = {
        "banner.bmp": raster.bmp_file(banner(), 8),
        "bar16.bmp": raster.bmp_file(strip(16, WHITE, NAVY), 8),
        "bar16mono.bmp": raster.bmp_file(strip(16, WHITE, DARK), 8),
        "bar24.bmp": raster.bmp_file(strip(24, WHITE, NAVY), 8),
        "bar24mono.bmp": raster.bmp_file(strip(24, WHITE, DARK), 8),
        "tree.bmp": raster.bmp_file(tree_images(), 8),
        "logo.bmp": raster.bmp_file(logo(), 8),
    }
    for name, (text, count) in DEVICES.items():
        files[name + ".bmp"] = raster.bmp_file(device(text, count), 8)
    for name, data in files.items():
        path = os.path.join(out, name)
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old != data:
            with open(path, "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main(sys.argv)
