/*
 * Paints bitmaps with GDI, opaquely or with one colour left out, and draws a push button from the
 * request its parent receives. Both picture paths convert the bitmap's pixel size to the target's
 * logical units and select the bitmap into a memory DC with the same mapping, so one set of sizes
 * serves both sides of a copy. A bound picture window claims the background erase, and the
 * colour-keyed one also answers WM_PAINT by drawing itself.
 */
#include "pictures.h"
#include <string>

namespace {

// A memory DC like the target, in the target's mapping mode (and scale), with `bitmap` selected;
// the former bitmap goes back and the DC away with the object.
class WorkDC {
public:
    WorkDC(HDC target, HBITMAP bitmap) : dc_(CreateCompatibleDC(target)) {
        // When no DC could be made, Get() stays null, which callers test, and the destructor has
        // nothing to undo.
        if (!dc_) return;
        int mode = GetMapMode(target);
        SetMapMode(dc_, mode);
        if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
            // The scale too, so that both sides of a copy mean the same pixels.
            SIZE window, viewport;
            GetWindowExtEx(target, &window);
            GetViewportExtEx(target, &viewport);
            // In MM_ISOTROPIC the window extent must be set before the viewport extent, because
            // GDI adjusts the viewport to fit the window.
            SetWindowExtEx(dc_, window.cx, window.cy, nullptr);
            SetViewportExtEx(dc_, viewport.cx, viewport.cy, nullptr);
        }
        old_ = static_cast<HBITMAP>(SelectObject(dc_, bitmap));
    }
    ~WorkDC() {
        if (!dc_) return;
        // GDI does not delete a bitmap that is still selected into a DC, so the owner's later
        // DeleteObject depends on this.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    WorkDC(const WorkDC&) = delete;
    WorkDC& operator=(const WorkDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HBITMAP old_ = nullptr;
};

// The picture's size and the origin (0, 0) in the target's logical units.
void LogicalExtent(HDC target, SIZE size, POINT* extent, POINT* origin) {
    extent->x = size.cx;
    extent->y = size.cy;
    origin->x = 0;
    origin->y = 0;
    // With a window extent of 100 and a viewport extent of 200, a picture 32 pixels wide becomes
    // 16 units; in MM_TEXT it stays 32.
    DPtoLP(target, extent, 1);
    DPtoLP(target, origin, 1);
}

}  // namespace

bool OvPicture::Load(HINSTANCE resources, int id) {
    // The old picture goes first, so a failed load leaves the object empty rather than showing the
    // former picture.
    Free();
    if (!resources) return false;
    bitmap_ = LoadBitmapW(resources, MAKEINTRESOURCEW(id));
    return bitmap_ != nullptr;
}

// Ownership passes to this object, so the caller must not delete the bitmap; null just empties the
// object.
void OvPicture::Attach(HBITMAP bitmap) {
    Free();
    bitmap_ = bitmap;
}

void OvPicture::Free() {
    if (bitmap_) DeleteObject(bitmap_);
    // Clearing the handle lets Free run again, as it does in the destructor, without a second
    // delete.
    bitmap_ = nullptr;
}

SIZE OvPicture::Size() const {
    SIZE size = {0, 0};
    BITMAP info;
    if (bitmap_ && GetObjectW(bitmap_, sizeof(info), &info)) {
        size.cx = info.bmWidth;
        size.cy = info.bmHeight;
    }
    return size;
}

void OvPicture::Draw(HDC target, int x, int y) const {
    if (!bitmap_ || !target) return;
    POINT extent, origin;
    LogicalExtent(target, Size(), &extent, &origin);
    WorkDC image(target, bitmap_);
    if (image.Get()) BitBlt(target, x, y, extent.x, extent.y, image.Get(), origin.x, origin.y, SRCCOPY);
}

void OvPicture::DrawTransparent(HDC target, int x, int y, COLORREF transparent) const {
    if (!bitmap_ || !target) return;
    SIZE size = Size();
    POINT extent, origin;
    LogicalExtent(target, size, &extent, &origin);
    const int w = extent.x, h = extent.y, ox = origin.x, oy = origin.y;

    WorkDC image(target, bitmap_);
    if (!image.Get()) return;
    // The mask: white where the picture has the transparent colour, black elsewhere.
    HBITMAP maskBitmap = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
    // Asked of the image DC, which has the picture selected, to get its colour format; a fresh
    // memory DC would give a monochrome bitmap.
    HBITMAP xorBitmap = CreateCompatibleBitmap(image.Get(), size.cx, size.cy);
    HBITMAP tempBitmap = CreateCompatibleBitmap(image.Get(), size.cx, size.cy);
    if (maskBitmap && xorBitmap && tempBitmap) {
        // These DCs end with this block, so the three bitmaps are deselected before they are
        // deleted below.
        WorkDC mask(target, maskBitmap), picture(target, xorBitmap), temp(target, tempBitmap);
        // Copying colour to monochrome turns pixels of the source's background colour white and
        // all others black, which makes the mask.
        COLORREF oldBack = SetBkColor(image.Get(), transparent);
        BitBlt(mask.Get(), ox, oy, w, h, image.Get(), ox, oy, SRCCOPY);
        SetBkColor(image.Get(), oldBack);
        // The picture with its transparent pixels black.
        BitBlt(picture.Get(), ox, oy, w, h, image.Get(), ox, oy, SRCCOPY);
        BitBlt(picture.Get(), ox, oy, w, h, mask.Get(), ox, oy, 0x00220326);
        // What is behind where the mask is white, the picture elsewhere.
        BitBlt(temp.Get(), ox, oy, w, h, target, x, y, SRCCOPY);
        // For a background pixel B, a white mask and black picture give B; a black mask and
        // picture pixel P give 0 XOR P, which is P.
        BitBlt(temp.Get(), ox, oy, w, h, mask.Get(), ox, oy, SRCAND);
        BitBlt(temp.Get(), ox, oy, w, h, picture.Get(), ox, oy, SRCINVERT);
        // The result is composed off screen and reaches the target in one copy, so no half-done
        // stage is seen.
        BitBlt(target, x, y, w, h, temp.Get(), ox, oy, SRCCOPY);
    }
    if (maskBitmap) DeleteObject(maskBitmap);
    if (xorBitmap) DeleteObject(xorBitmap);
    if (tempBitmap) DeleteObject(tempBitmap);
}

LRESULT CLgBitmap::OnMessage(UINT message, WPARAM, LPARAM, bool* handled) {
    *handled = message == WM_ERASEBKGND;
    return TRUE;
}

LRESULT CTransparentBitmap::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    if (message != WM_PAINT) return CLgBitmap::OnMessage(message, wParam, lParam, handled);
    PAINTSTRUCT paint;
    // BeginPaint validates the update region, without which WM_PAINT would keep coming; any erase
    // it asks for is claimed by CLgBitmap, leaving what is behind in place.
    HDC dc = BeginPaint(Hwnd(), &paint);
    if (dc) DrawTransparent(dc, 0, 0, kPictureColourKey);
    EndPaint(Hwnd(), &paint);
    *handled = true;
    return 0;
}

void Obbutton::DrawItem(const DRAWITEMSTRUCT* item) {
    if (!item || !item->hDC) return;
    HDC dc = item->hDC;
    RECT rect = item->rcItem;
    // Only exactly 1 lights the button; any other value draws the normal colours.
    const bool lit = highlight == 1;
    // A solid brush may be dithered on a device that lacks the colour, while a text background is
    // not; the nearest colour keeps both alike.
    HBRUSH brush = CreateSolidBrush(GetNearestColor(dc, lit ? highlightBackground : normalBackground));
    FillRect(dc, &rect, brush);
    DeleteObject(brush);

    std::wstring caption;
    if (item->hwndItem) {
        int length = GetWindowTextLengthW(item->hwndItem);
        // Room for the terminator, which the second resize cuts off again: "OK" takes 3 characters
        // and ends with 2. An empty caption still has one character to point at.
        caption.resize(length + 1);
        caption.resize(GetWindowTextW(item->hwndItem, &caption[0], length + 1));
    }
    SIZE text = {0, 0};
    GetTextExtentPoint32W(dc, caption.c_str(), (int)caption.size(), &text);
    SetBkColor(dc, lit ? highlightBackground : normalBackground);
    SetTextColor(dc, lit ? highlightText : normalText);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // A caption of 60 by 16 on a button of 100 by 24 starts at 20, 4.
    TextOutW(dc, width / 2 - text.cx / 2, height / 2 - text.cy / 2, caption.c_str(), (int)caption.size());

    DrawEdge(dc, &rect, (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (item->itemState & ODS_FOCUS) {
        InflateRect(&rect, -3, -3);
        HPEN pen = CreatePen(PS_DOT, 1, lit ? highlightText : normalText);
        // Rectangle also fills its inside; the null brush keeps it from covering the caption.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
    }
}
