// The display's drawing surface: a monochrome bitmap of the screen's size in a memory
// drawing context, the fonts drawn into it, and the icon bitmaps of this module.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include <vector>

namespace hidport {

// A font made on first use and again after its face, height or weight changed.
class LcdFont {
public:
    explicit LcdFont(int weight) : weight_(weight) {}
    ~LcdFont() { Drop(); }
    LcdFont(const LcdFont&) = delete;
    LcdFont& operator=(const LcdFont&) = delete;

    void Set(const std::wstring& face, int cellHeight);
    HFONT Get();
    void Drop();

private:
    std::wstring face_ = L"MS Shell Dlg";
    int height_ = 0;
    int weight_;
    HFONT font_ = nullptr;
};

class LcdSurface {
public:
    LcdSurface() = default;
    ~LcdSurface();
    LcdSurface(const LcdSurface&) = delete;
    LcdSurface& operator=(const LcdSurface&) = delete;

    // Makes the memory context and its width x height one-bit bitmap.
    bool Create(int width, int height);
    bool Ready() const { return bitmap_ != nullptr; }

    // Colours are white (true) or black (false).
    void Fill(int left, int top, int right, int bottom, bool white);
    void Frame(int left, int top, int right, int bottom, bool white);
    // A one-pixel polyline through the points (the last point is not drawn).
    void Lines(const POINT* points, int count, bool white);
    // Text with its top-left corner at (x, y), on an opaque background.
    void Text(int x, int y, const std::wstring& text, HFONT font, bool white);
    int Measure(const std::wstring& text, HFONT font);
    void Copy(HBITMAP bitmap, int x, int y);
    // The surface's rows of width / 8 bytes, most significant bit leftmost, set = white.
    bool ReadBits(std::vector<uint8_t>* bits);

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    int width_ = 0, height_ = 0;
};

// Loads a bitmap resource of this module as a monochrome bitmap; null when missing.
HBITMAP LoadLcdBitmap(int id);

}  // namespace hidport
