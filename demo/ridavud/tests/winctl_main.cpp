// winctl.exe: looks at and steers a visible top-level window of another program, named
// by its class or, as dialog:<id>, by a control it holds (a dialog whose descendants
// include a control with that id).
//   winctl wait <window> <ms>         : exit 0 once the window exists
//   winctl shot <window> <file.bmp>   : the window's client area as the screen shows it,
//                                       written as a 24-bit BMP
//   winctl frame <window> <file.bmp>  : the same of the whole window, caption and menu
//   winctl close <window>             : asks the window to close (WM_CLOSE)
//   winctl command <window> <id>      : posts the menu command id to the window
//   winctl click <window> <id>        : clicks the window's control id (BM_CLICK, posted)
//   winctl hover <window> <id>        : moves the mouse to the middle of control id
// Exit codes: 0 done, 2 no such window or control, 3 the picture could not be taken or
// written or the message not posted.
#include <windows.h>
#include <stdio.h>
#include <string>
#include <vector>

struct Search {
    int id;
    HWND found;
};

static BOOL CALLBACK FindControl(HWND child, LPARAM param) {
    Search* s = reinterpret_cast<Search*>(param);
    if (GetDlgCtrlID(child) != s->id) return TRUE;
    s->found = child;
    return FALSE;
}

// Control `id` among the window's descendants; null when it has none.
static HWND Control(HWND w, int id) {
    Search s = {id, nullptr};
    EnumChildWindows(w, FindControl, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

static BOOL CALLBACK FindDialog(HWND top, LPARAM param) {
    Search* s = reinterpret_cast<Search*>(param);
    wchar_t cls[16] = {};
    GetClassNameW(top, cls, 16);
    if (!IsWindowVisible(top) || wcscmp(cls, L"#32770") != 0 || !Control(top, s->id)) return TRUE;
    s->found = top;
    return FALSE;
}

static HWND Find(const wchar_t* window) {
    if (wcsncmp(window, L"dialog:", 7) == 0) {
        Search s = {_wtoi(window + 7), nullptr};
        EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&s));
        return s.found;
    }
    HWND w = FindWindowW(window, nullptr);
    return w && IsWindowVisible(w) ? w : nullptr;
}

static int Shot(HWND w, const wchar_t* file, bool whole) {
    RECT r;
    POINT origin = {0, 0};
    if (whole) {
        GetWindowRect(w, &r);
        origin = {r.left, r.top};
        r = {0, 0, r.right - r.left, r.bottom - r.top};
    } else {
        GetClientRect(w, &r);
        ClientToScreen(w, &origin);
    }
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
    if (mode == L"shot" && argc > 3) return Shot(w, argv[3], false);
    if (mode == L"frame" && argc > 3) return Shot(w, argv[3], true);
    if (mode == L"close") return PostMessageW(w, WM_CLOSE, 0, 0) ? 0 : 3;
    if (mode == L"command" && argc > 3) return PostMessageW(w, WM_COMMAND, MAKEWPARAM(_wtoi(argv[3]), 0), 0) ? 0 : 3;
    HWND control = argc > 3 ? Control(w, _wtoi(argv[3])) : nullptr;
    if (argc > 3 && !control) return 2;
    if (mode == L"click" && control) return PostMessageW(control, BM_CLICK, 0, 0) ? 0 : 3;
    if (mode == L"hover" && control) {
        RECT r;
        GetWindowRect(control, &r);
        return SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2) ? 0 : 3;
    }
    return 1;
}
