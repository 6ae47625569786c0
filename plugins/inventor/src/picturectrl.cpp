/*
 * Decodes a JPEG resource into an OLE picture and paints it in the subclassed control. Load
 * replaces the held IPicture, of which the object owns one reference. GetSize turns the picture's
 * HIMETRIC extent into units of a device context, and the window procedure uses that size to split
 * the client area: erasing fills only what lies outside the picture, painting covers the rest.
 */
#include "picturectrl.h"
#include "comkit/comptr.h"
#include "comkit/object.h"

CKvoPictureCtrl::~CKvoPictureCtrl() {
    // Must come first: WindowProc uses m_picture, so no message may reach it once the picture is
    // released.
    Unsubclass();
    if (m_picture) m_picture->Release();
}

int CKvoPictureCtrl::Load(UINT resourceId) {
    HMODULE module = comkit::ThisModule();
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), L"JPEG_IMAGE");
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = found ? SizeofResource(module, found) : 0;
    if (!bytes || !size) return 0;
    // CreateStreamOnHGlobal needs a movable global block, which resource memory is not, hence the
    // copy.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return 0;
    void* target = GlobalLock(memory);
    if (!target) {
        GlobalFree(memory);
        return 0;
    }
    memcpy(target, bytes, size);
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    int result = 0;
    // FALSE leaves the block with this function, so the GlobalFree at the end serves success and
    // failure alike, after the stream is released.
    if (SUCCEEDED(CreateStreamOnHGlobal(memory, FALSE, &stream)) && stream) {
        IPicture* picture = nullptr;
        if (SUCCEEDED(OleLoadPicture(stream, 0, FALSE, IID_IPicture, reinterpret_cast<void**>(&picture))) && picture) {
            // The old picture goes only once the new one has decoded, so a failed load keeps it.
            if (m_picture) m_picture->Release();
            m_picture = picture;
            result = 1;
        }
        stream->Release();
    }
    GlobalFree(memory);
    return result;
}

SIZE CKvoPictureCtrl::GetSize(HDC dc) const {
    SIZE size = {0, 0};
    if (!m_picture) return size;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    m_picture->get_Width(&width);
    m_picture->get_Height(&height);
    if (dc) {
        const int mode = GetMapMode(dc);
        if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) {
            // Through the context's own units: HIMETRIC to logical units.
            POINT p[2] = {{0, 0}, {width, -height}};
            // The original mode is restored between the two conversions; abs drops the sign of
            // modes whose y axis points up.
            SetMapMode(dc, MM_HIMETRIC);
            LPtoDP(dc, p, 2);
            SetMapMode(dc, mode);
            DPtoLP(dc, p, 2);
            size.cx = abs(p[1].x - p[0].x);
            size.cy = abs(p[1].y - p[0].y);
            return size;
        }
    }
    // An inch is 2540 HIMETRIC units: a width of 5080 at 96 dpi gives 5080 * 96 / 2540 = 192
    // pixels.
    HDC screen = dc ? dc : GetDC(nullptr);
    size.cx = MulDiv(width, GetDeviceCaps(screen, LOGPIXELSX), 2540);
    size.cy = MulDiv(height, GetDeviceCaps(screen, LOGPIXELSY), 2540);
    if (!dc) ReleaseDC(nullptr, screen);
    return size;
}

int CKvoPictureCtrl::Draw(HDC dc, const RECT& rect) const {
    if (!m_picture) return 0;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    m_picture->get_Width(&width);
    m_picture->get_Height(&height);
    // HIMETRIC y runs upwards, so the source starts at height and extends by -height; otherwise
    // the image would be upside down.
    return SUCCEEDED(m_picture->Render(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, height,
                                       width, -height, nullptr))
               ? 1
               : 0;
}

LRESULT CKvoPictureCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT client;
        GetClientRect(m_hWnd, &client);
        const SIZE size = GetSize();
        HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND));
        if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
        // Leaving the picture's area out avoids flicker. Without a picture its region is empty and
        // the whole client area is filled.
        HRGN outside = CreateRectRgnIndirect(&client);
        HRGN picture = CreateRectRgn(0, 0, size.cx, size.cy);
        CombineRgn(outside, outside, picture, RGN_DIFF);
        FillRgn(dc, outside, brush);
        DeleteObject(picture);
        DeleteObject(outside);
        return 1;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_hWnd, &paint);
        RECT client, target;
        GetClientRect(m_hWnd, &client);
        const SIZE size = GetSize();
        const RECT picture = {0, 0, size.cx, size.cy};
        // Without a picture the size is 0 x 0, the intersection is empty and nothing is drawn.
        if (IntersectRect(&target, &picture, &client)) {
            Draw(dc, target);
        }
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    return Default(message, wParam, lParam);
}
