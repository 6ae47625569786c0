// A static control that shows a picture stored as a "JPEG_IMAGE" resource of the add-in,
// drawn at its own size from the control's top left corner.
//
// Lifecycle: construct -> Load(resource) (any time; replaces the picture) -> Subclass
// the static -> it paints the picture -> Unsubclass or the control's destruction.
// Host's user-interface thread.
#pragma once
#include <ole2.h>
#include <olectl.h>
#include "subclass.h"

class CKvoPictureCtrl : public CKvoSubclass {
public:
    CKvoPictureCtrl() = default;
    ~CKvoPictureCtrl() override;

    // 1 when the picture was loaded, else 0 (the control keeps what it had).
    int Load(UINT resourceId);
    // The picture's size in pixels for the device context (the screen without one);
    // 0 x 0 without a picture.
    SIZE GetSize(HDC dc = nullptr) const;
    // Paints the picture into the rectangle; 0 without a picture.
    int Draw(HDC dc, const RECT& rect) const;
    bool HasPicture() const { return m_picture != nullptr; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    IPicture* m_picture = nullptr;
};
