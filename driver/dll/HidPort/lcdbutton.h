// One button-label area of the device's screen: the button's number as a bold label and
// the text given for it on one or two lines.
#pragma once
#include <string>
#include "lcdgeometry.h"
#include "lcdsurface.h"

namespace hidport {

class LcdButton {
public:
    explicit LcdButton(int number);

    // Moves the area; its fonts are made again before their next use.
    void Place(const LcdRect& rect, int lines);
    // Face name and font height (0: the area's height divided by its lines).
    void SetFont(const std::wstring& face, int height);
    // Keeps the text, splits it after the label and draws the area.
    void SetText(LcdSurface& surface, const std::wstring& text, bool whiteInk);
    void Draw(LcdSurface& surface, bool whiteInk);

    const LcdRect& Rect() const { return rect_; }
    const std::wstring& Text() const { return text_; }
    const std::wstring& Face() const { return face_; }
    int FontHeight() const { return fontHeight_; }

private:
    void MakeFonts();

    LcdRect rect_;
    int lines_ = 1;
    std::wstring label_;
    std::wstring text_;
    std::wstring first_, second_;
    int firstX_ = 0, secondX_ = 0;
    std::wstring face_ = L"MS Shell Dlg";
    int fontHeight_ = 0;
    LcdFont textFont_{FW_NORMAL};
    LcdFont labelFont_{FW_BOLD};
};

}  // namespace hidport
