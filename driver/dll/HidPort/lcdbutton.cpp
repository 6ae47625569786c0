/*
 * Lays out and draws one button's label and text on a surface. SetText measures the label, splits
 * the text around it and stores the pieces with their x positions, which Draw then reuses. Place
 * and SetFont only drop the fonts, so the text must be set again for a new split.
 */
#include "lcdbutton.h"
#include "lcdtext.h"

namespace hidport {

LcdButton::LcdButton(int number) : label_(std::to_wstring(number) + L" ") {}

void LcdButton::Place(const LcdRect& rect, int lines) {
    rect_ = rect;
    lines_ = lines;
    textFont_.Drop();
    labelFont_.Drop();
}

void LcdButton::SetFont(const std::wstring& face, int height) {
    face_ = face;
    fontHeight_ = height;
    textFont_.Drop();
    labelFont_.Drop();
}

void LcdButton::MakeFonts() {
    // With no font height set, a 24-pixel area of 2 lines gets 12-pixel fonts; lines must not be
    // 0.
    int cell = fontHeight_ > 0 ? fontHeight_ : rect_.height / lines_;
    textFont_.Set(face_, cell);
    labelFont_.Set(face_, cell);
}

void LcdButton::SetText(LcdSurface& surface, const std::wstring& text, bool whiteInk) {
    MakeFonts();
    int labelWidth = surface.Measure(label_, labelFont_.Get());
    text_ = text;
    HFONT font = textFont_.Get();
    LcdButtonLines split = LcdSplitButtonText(
        text, labelWidth, rect_.width, lines_, [&](const std::wstring& t) { return surface.Measure(t, font); });
    first_ = split.first;
    second_ = split.second;
    firstX_ = rect_.x + labelWidth;
    secondX_ = rect_.x;
    Draw(surface, whiteInk);
}

void LcdButton::Draw(LcdSurface& surface, bool whiteInk) {
    // The background takes the opposite of the ink, which also erases the earlier text.
    surface.Fill(rect_.x, rect_.y, rect_.Right(), rect_.Bottom(), !whiteInk);
    MakeFonts();
    surface.Text(rect_.x, rect_.y, label_, labelFont_.Get(), whiteInk);
    if (first_.empty()) return;
    surface.Text(firstX_, rect_.y, first_, textFont_.Get(), whiteInk);
    if (lines_ == 2 && !second_.empty())
        surface.Text(secondX_, rect_.y + rect_.height / lines_ - 2, second_, textFont_.Get(), whiteInk);
}

}  // namespace hidport
