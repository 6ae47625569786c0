// Where the text line and the six button areas of the device's screen lie for a layout.
#pragma once

namespace hidport {

const int kLcdWidth = 240;
const int kLcdHeight = 64;
const int kLcdAreas = 6;

struct LcdRect {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
};

struct LcdGeometry {
    bool textLine = false;
    LcdRect line;               // the text line (with textLine)
    int top = 0;                // first row below the text line
    LcdRect areas[kLcdAreas];   // button areas 1 to 6: the first column top to bottom, then the next
};

// Computes the layout of a screen of width x height with columns x rows button areas of
// lines text lines each; false (nothing computed) when columns, rows or lines are 0.
bool ComputeLcdGeometry(int width, int height, int columns, int rows, int lines, bool textLine, LcdGeometry* out);

// The text area of the text line: a square of the line's height is left for icons at each end.
inline int LcdTextLeft(const LcdRect& line) { return line.height; }
inline int LcdTextRight(const LcdRect& line) { return line.x + line.width - line.height; }

}  // namespace hidport
