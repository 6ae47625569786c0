// How texts are fitted into the text line and the button areas: cut from their end
// until they fit, measured with the font they are drawn in.
#pragma once
#include <stddef.h>
#include <functional>
#include <string>

namespace hidport {

// Width in pixels of a text in some font.
using LcdMeasure = std::function<int(const std::wstring&)>;

// Texts the display keeps are bounded to this many characters; a face name to the
// platform's face-name field.
const size_t kLcdMaxText = 255;
const size_t kLcdMaxFace = 31;

// A copy of a text given by pointer, at most max characters; empty for null.
std::wstring LcdBoundedText(const wchar_t* text, size_t max);

struct LcdFitted {
    std::wstring text;
    int width = 0;
};

// The text cut from its end until it is not wider than available.
LcdFitted LcdFitWidth(const std::wstring& text, int available, const LcdMeasure& measure);

// A text line text: x of the fitted text between left and left + available (centred
// when narrower, else at left).
int LcdCentredX(int left, int available, int width);

struct LcdButtonLines {
    std::wstring first;   // what fits after the label
    std::wstring second;  // the rest, cut to the area (with two lines)
};

// Splits a button text after a label of labelWidth in an area of areaWidth.
LcdButtonLines LcdSplitButtonText(const std::wstring& text, int labelWidth, int areaWidth, int lines,
                                  const LcdMeasure& measure);

}  // namespace hidport
