#include "largebut.h"
#include "ovuiapp.h"

bool LargeBut::CreatePage(HINSTANCE resources, int pictureId, int templateId, const int values[4], HWND parent) {
    devicePicture.picture.Load(resources, pictureId);
    capX = values[0];
    capY = values[1];
    captionX = values[2];
    captionY = values[3];
    return CreateDialogFrom(resources, templateId, parent);
}

INT_PTR LargeBut::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    if (message == WM_INITDIALOG) {
        // At the top left, behind its siblings, as large as the device picture.
        SIZE size = devicePicture.picture.Size();
        UINT flags = SWP_NOACTIVATE | (size.cx > 0 ? 0 : SWP_NOSIZE);
        SetWindowPos(Hwnd(), HWND_BOTTOM, 0, 0, size.cx, size.cy, flags);
        *handled = true;
        return TRUE;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        if (dc) devicePicture.Draw(dc, 0, 0);
        EndPaint(Hwnd(), &paint);
        *handled = true;
        return TRUE;
    }
    return UiWindow::OnMessage(message, wParam, lParam, handled);
}

void LargeBut::OnCancel() { app_.HidePanel(); }
