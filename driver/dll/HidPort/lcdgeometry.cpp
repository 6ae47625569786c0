/*
 * Divides the screen among the text line, the button areas and one-pixel gaps by integer division,
 * so spare pixels are left at the right and bottom.
 */
#include "lcdgeometry.h"

namespace hidport {

bool ComputeLcdGeometry(int width, int height, int columns, int rows, int lines, bool textLine, LcdGeometry* out) {
    if (columns <= 0 || rows <= 0 || lines <= 0) return false;
    LcdGeometry g;
    g.textLine = textLine;
    int areaHeight;
    if (textLine) {
        // A height of 64 with 3 rows of 1 line gives 59 / 4 = 14; the areas then get 44 / 3 = 14.
        int lineHeight = (height - rows - 2) / (rows * lines + 1);
        g.line = {1, 1, width - 2, lineHeight};
        g.top = 1 + lineHeight;
        areaHeight = (height - rows - 2 - g.top) / rows;
    } else {
        g.top = 1;
        areaHeight = ((height - rows - 1) / (rows * lines)) * lines;
    }
    int areaWidth = (width - columns - 1) / columns;
    for (int i = 0; i < kLcdAreas; ++i) {
        int column = i / rows, row = i % rows;
        g.areas[i] = {column * (areaWidth + 1) + 1, row * (areaHeight + 1) + g.top + 1, areaWidth, areaHeight};
    }
    *out = g;
    return true;
}

}  // namespace hidport
