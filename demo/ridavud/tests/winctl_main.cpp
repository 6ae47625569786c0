// winctl.exe: looks at and steers a top-level window of another program by its class.
//   winctl wait <class> <ms>          : exit 0 once a visible window of the class exists
//   winctl shot <class> <file.bmp>    : the window's client area as the screen shows it,
//                                       written as a 24-bit BMP
//   winctl close <class>              : asks the window to close (WM_CLOSE)
// Exit codes: 0 done, 2 no such window, 3 the picture could not be taken or written.
#include <windows.h>
#include <stdio.h>
#include <string>
#include <vector>

static HWND Find(const wchar_t* cls) {
    HWND w = FindWindowW(cls, nullptr);
    return w && IsWindowVisible(w) ? w : nullptr;
}

static int Shot(HWND w, const wchar_t* file) {
    RECT r;
    GetClientRect(w, &r);
    POINT origin = {0, 0};
    ClientToScreen(w, &origin);
    const int width = r.right, height = r.bottom;
    if (width <= 0 || height <= 0) return 3;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;   // bottom-up, as BMP files store it
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY) != 0;
        GdiFlush();
        SelectObject(memory, old);
    }
    const DWORD stride = ((DWORD)width * 3 + 3) & ~3u, size = stride * (DWORD)height;
    if (ok) {
        BITMAPFILEHEADER fh = {};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
        fh.bfSize = fh.bfOffBits + size;
        bi.bmiHeader.biSizeImage = size;
        FILE* f = _wfopen(file, L"wb");
        ok = f && fwrite(&fh, sizeof fh, 1, f) == 1 && fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1 &&
             fwrite(bits, size, 1, f) == 1;
        if (f) fclose(f);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok ? 0 : 3;
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 1;
    std::wstring mode = argv[1];
    if (mode == L"wait") {
        DWORD limit = argc > 3 ? (DWORD)_wtoi(argv[3]) : 10000;
        for (DWORD waited = 0; waited <= limit; waited += 100) {
            if (Find(argv[2])) return 0;
            Sleep(100);
        }
        return 2;
    }
    HWND w = Find(argv[2]);
    if (!w) return 2;
    if (mode == L"shot" && argc > 3) return Shot(w, argv[3]);
    if (mode == L"close") return PostMessageW(w, WM_CLOSE, 0, 0) ? 0 : 3;
    return 1;
}
