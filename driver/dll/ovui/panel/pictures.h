// The panel's picture windows and its owner-drawn button. A picture is a bitmap of the
// locale library, loaded by number and freed with its object (loading again frees the
// old one first); both picture windows draw it opaquely or colour-keyed, in the
// target's logical units at the picture's own pixel size. `CLgBitmap` is a picture
// whose owner draws it (the button page, the About box); `CTransparentBitmap` binds a
// static picture control of a dialog and paints the picture itself with magenta as the
// transparent colour. `Obbutton` draws an owner-drawn push button when its parent hands
// it the drawing request.
//
// Lifecycle and threads: members of their dialogs, bound in the dialog's initialisation
// and unbound when the control's window goes. Every call on the thread of the dialog
// (the server's).
#pragma once
#include <windows.h>
#include "uiwin.h"

// The colour every picture of the panel uses for "show what is behind".
const COLORREF kPictureColourKey = RGB(255, 0, 255);

class OvPicture {
public:
    OvPicture() = default;
    ~OvPicture() { Free(); }
    OvPicture(const OvPicture&) = delete;
    OvPicture& operator=(const OvPicture&) = delete;

    // The picture `id` of the resource module; false when it has none (nothing loaded).
    bool Load(HINSTANCE resources, int id);
    // Takes a bitmap made elsewhere (the object frees it).
    void Attach(HBITMAP bitmap);
    void Free();
    bool Loaded() const { return bitmap_ != nullptr; }
    SIZE Size() const;   // 0 by 0 when nothing is loaded

    // Both draw nothing while no picture is loaded.
    void Draw(HDC target, int x, int y) const;
    void DrawTransparent(HDC target, int x, int y, COLORREF transparent) const;

private:
    HBITMAP bitmap_ = nullptr;
};

// A picture its owner draws; its window, when one is bound, never erases its background.
class CLgBitmap : public UiControl {
public:
    OvPicture picture;
    void Draw(HDC target, int x, int y) const { picture.Draw(target, x, y); }
    void DrawTransparent(HDC target, int x, int y, COLORREF colour) const {
        picture.DrawTransparent(target, x, y, colour);
    }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
};

// A picture control that paints its picture colour-keyed on the dialog behind it.
class CTransparentBitmap : public CLgBitmap {
protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
};

// An owner-drawn push button: a flat fill, the caption centred, a raised or (pressed)
// sunken edge and a dotted focus frame; the highlight colours apply while the
// highlight flag is 1.
class Obbutton : public UiControl {
public:
    COLORREF highlightBackground = RGB(0, 0, 255);
    COLORREF normalText = RGB(0, 0, 0);
    COLORREF highlightText = RGB(255, 255, 255);
    COLORREF normalBackground = RGB(191, 191, 191);
    int highlight = 0;

    void SetHighlight(int flag) { highlight = flag; }
    void DrawItem(const DRAWITEMSTRUCT* item);
    bool OnDrawItem(const DRAWITEMSTRUCT* item) override {
        DrawItem(item);
        return true;
    }
};
