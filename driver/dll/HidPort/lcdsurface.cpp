/*
 * Draws the screen with GDI into a one-bit bitmap that stays selected in a memory context, then
 * copies its rows out as bytes. Create has to succeed first: until the bitmap exists, drawing
 * calls do nothing, Measure gives 0 and ReadBits fails. Fonts come in as handles from LcdFont,
 * which keeps owning them; each call that selects an object puts the former one back before it
 * returns.
 */
#include "lcdsurface.h"

namespace hidport {
namespace {

COLORREF Colour(bool white) { return white ? RGB(255, 255, 255) : RGB(0, 0, 0); }

HMODULE ThisModule() {
    HMODULE module = nullptr;
    // Looking up by the address of a function in this code finds the DLL itself, where a null
    // module name would give the process's executable. The reference count is left alone, so no
    // FreeLibrary is owed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&LoadLcdBitmap), &module);
    return module;
}

}  // namespace

void LcdFont::Set(const std::wstring& face, int cellHeight) {
    // Unchanged values keep the font. A real change deletes it, so a handle from an earlier Get
    // must not be used after Set.
    if (face == face_ && cellHeight == height_) return;
    face_ = face;
    height_ = cellHeight;
    Drop();
}

HFONT LcdFont::Get() {
    // A failed creation leaves null, so the next Get tries again; Text and Measure use the stock
    // GUI font meanwhile.
    if (!font_)
        font_ = CreateFontW(height_, 0, 0, 0, weight_, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face_.c_str());
    return font_;
}

void LcdFont::Drop() {
    if (font_) DeleteObject(font_);
    font_ = nullptr;
}

LcdSurface::~LcdSurface() {
    // GDI does not delete a bitmap while it is selected in a context, so the original one goes
    // back first.
    if (dc_ && oldBitmap_) SelectObject(dc_, oldBitmap_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
}

bool LcdSurface::Create(int width, int height) {
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) return false;
    bitmap_ = CreateBitmap(width, height, 1, 1, nullptr);
    if (!bitmap_) return false;
    oldBitmap_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    return true;
}

void LcdSurface::Fill(int left, int top, int right, int bottom, bool white) {
    if (!Ready()) return;
    RECT r = {left, top, right, bottom};
    // The right and bottom edges are excluded: 0, 0, 8, 1 paints eight pixels. Stock brushes need
    // no deletion.
    FillRect(dc_, &r, (HBRUSH)GetStockObject(white ? WHITE_BRUSH : BLACK_BRUSH));
}

void LcdSurface::Frame(int left, int top, int right, int bottom, bool white) {
    if (!Ready()) return;
    RECT r = {left, top, right, bottom};
    FrameRect(dc_, &r, (HBRUSH)GetStockObject(white ? WHITE_BRUSH : BLACK_BRUSH));
}

void LcdSurface::Lines(const POINT* points, int count, bool white) {
    if (!Ready() || count < 2) return;
    HPEN pen = CreatePen(PS_SOLID, 1, Colour(white));
    HGDIOBJ old = SelectObject(dc_, pen);
    MoveToEx(dc_, points[0].x, points[0].y, nullptr);
    for (int i = 1; i < count; ++i) LineTo(dc_, points[i].x, points[i].y);
    SelectObject(dc_, old);
    DeleteObject(pen);
}

void LcdSurface::Text(int x, int y, const std::wstring& text, HFONT font, bool white) {
    if (!Ready() || text.empty()) return;
    HGDIOBJ old = SelectObject(dc_, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc_, Colour(white));
    SetBkColor(dc_, Colour(!white));
    SetBkMode(dc_, OPAQUE);
    // TA_NOUPDATECP makes TextOutW use x and y, not the current position that Lines moves.
    SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    TextOutW(dc_, x, y, text.c_str(), (int)text.size());
    SelectObject(dc_, old);
}

int LcdSurface::Measure(const std::wstring& text, HFONT font) {
    if (!Ready() || text.empty()) return 0;
    HGDIOBJ old = SelectObject(dc_, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {0, 0};
    GetTextExtentPoint32W(dc_, text.c_str(), (int)text.size(), &size);
    SelectObject(dc_, old);
    return size.cx;
}

void LcdSurface::Copy(HBITMAP bitmap, int x, int y) {
    if (!Ready() || !bitmap) return;
    BITMAP info;
    if (!GetObjectW(bitmap, sizeof info, &info)) return;
    HDC source = CreateCompatibleDC(dc_);
    if (!source) return;
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(dc_, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

bool LcdSurface::ReadBits(std::vector<uint8_t>* bits) {
    if (!Ready()) return false;
    // GetBitmapBits pads rows to 16 bits; 240 pixels make 30 bytes, with no padding.
    size_t stride = (size_t)width_ / 8;  // a word-aligned row: the screen's width is a multiple of 16
    bits->assign(stride * height_, 0);
    return GetBitmapBits(bitmap_, (LONG)bits->size(), bits->data()) == (LONG)bits->size();
}

HBITMAP LoadLcdBitmap(int id) {
    // Sizes of 0 keep the resource's own dimensions. The caller owns the bitmap and frees it with
    // DeleteObject.
    return (HBITMAP)LoadImageW(ThisModule(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_MONOCHROME);
}

}  // namespace hidport
