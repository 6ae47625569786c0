/*
 * Fits text by dropping one character at a time from its end and measuring what remains, so the
 * result depends wholly on the measuring function passed in.
 */
#include "lcdtext.h"
#include <wchar.h>

namespace hidport {
namespace {

// Drops characters from the end while the text is too wide.
std::wstring CutWhile(std::wstring text, const std::function<bool(const std::wstring&)>& tooWide) {
    while (!text.empty() && tooWide(text)) text.pop_back();
    // An empty text ends the loop, even when the available space is zero or negative.
    return text;
}

}  // namespace

std::wstring LcdBoundedText(const wchar_t* text, size_t max) {
    if (!text) return std::wstring();
    // At most max characters are examined, so a longer text needs no terminator within them.
    return std::wstring(text, wcsnlen(text, max));
}

LcdFitted LcdFitWidth(const std::wstring& text, int available, const LcdMeasure& measure) {
    LcdFitted fitted;
    fitted.text = CutWhile(text, [&](const std::wstring& t) { return measure(t) > available; });
    fitted.width = fitted.text.empty() ? 0 : measure(fitted.text);
    return fitted;
}

int LcdCentredX(int left, int available, int width) {
    // Left 10, available 100 and width 20 give 10 + 50 - 10 = 50.
    return width < available ? left + available / 2 - width / 2 : left;
}

LcdButtonLines LcdSplitButtonText(const std::wstring& text, int labelWidth, int areaWidth, int lines,
                                  const LcdMeasure& measure) {
    LcdButtonLines out;
    // With a label of 20, an area of 60 and 6 pixels per character, six characters fit (56). The
    // second line starts at the seventh and has all 60 pixels.
    out.first = CutWhile(text, [&](const std::wstring& t) { return labelWidth + measure(t) > areaWidth; });
    if (lines == 2 && out.first.size() < text.size())
        out.second = CutWhile(text.substr(out.first.size()),
                              [&](const std::wstring& t) { return measure(t) > areaWidth; });
    return out;
}

}  // namespace hidport
