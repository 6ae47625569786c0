// ridavud.exe: the demo viewer. An OpenGL window whose figure follows the device: motion
// and zero events arrive through the client calls as window messages of the client
// library, the frame loop draws, and the figure sleeps in WaitMessage once it settled.
#include <windows.h>
#include <GL/gl.h>
#include "cmdline.h"
#include "device.h"
#include "scene.h"

using namespace ridavud;

namespace {

ProgramSettings g_program;
HWND g_window;
HDC g_dc;
HGLRC g_context;
// Stays null unless the chosen pixel format asks for a palette.
HPALETTE g_palette;
// Ends the frame loop, which tests this flag and not the WM_QUIT message.
int g_quit;

const wchar_t kClassName[] = L"OpenGL";

void QuitDemo() {
    PostQuitMessage(0);
    g_quit = 1;
    DemoTrace("winmain.c: WinExit, Got Exit.\n");
}

void Fail(const wchar_t* text, const wchar_t* title) { MessageBoxW(nullptr, text, title, MB_OK); }

// Returns 1 after mapping the palette again, 0 when there is none. UnrealizeObject makes
// RealizePalette map the entries afresh, as other programs may have changed the system palette
// since.
LRESULT RealizeOwnPalette(HWND hwnd) {
    if (!g_palette) return 0;
    HDC dc = GetDC(hwnd);
    UnrealizeObject(g_palette);
    SelectPalette(dc, g_palette, FALSE);
    RealizePalette(dc);
    ReleaseDC(hwnd, dc);
    return 1;
}

LRESULT CALLBACK DemoWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        ReshapeScene(LOWORD(lParam), HIWORD(lParam));
        // A posted message ends a WaitMessage in the frame loop, so a settled figure is drawn
        // again at the new size.
        PostMessageW(hwnd, WM_PAINT, 0, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn here, but the pair marks the window as painted. Without it Windows
        // would keep producing WM_PAINT and the PeekMessageW loop would not run dry.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE:
        // The message is not passed on, so the window survives until Shutdown destroys it after
        // the loop.
        ReportStatistics();
        PostQuitMessage(0);
        g_quit = 1;
        return 0;
    case WM_DESTROY:
    case WM_QUERYENDSESSION:
    case WM_QUIT:
    case WM_ENDSESSION:
        g_quit = 1;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wParam == VK_ESCAPE) DemoTrace("winmain.c: WindowProc, Got ESC.\n");
        // Virtual key codes of letters are the capitals, so 'Q' matches with or without Shift.
        if (wParam == VK_ESCAPE || wParam == 'Q' || wParam == VK_F2) QuitDemo();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // With the capture set, the button's release arrives here even when the pointer has left
        // the window.
        SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        ReleaseCapture();
        return 0;
    case WM_MOUSEMOVE:
        return 0;
    case WM_QUERYNEWPALETTE:
        return RealizeOwnPalette(hwnd);
    case WM_PALETTECHANGED:
        // The window's own RealizePalette can cause this message; answering it by realizing again
        // could go round without end.
        if ((HWND)wParam == hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
        return RealizeOwnPalette(hwnd);
    default:
        if (HandleDeviceMessage(message, wParam, lParam)) return 0;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Entries of a logical palette for a pixel format that needs one.
void MakePalette(HDC dc, const PIXELFORMATDESCRIPTOR& pfd) {
    // Below 8 color bits there is one entry per possible pixel value, such as 16 for 4 bits.
    int entries = pfd.cColorBits >= 8 ? 256 : 1 << pfd.cColorBits;
    LOGPALETTE* lp = (LOGPALETTE*)calloc(1, sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
    if (!lp) return;
    lp->palVersion = 0x300;
    lp->palNumEntries = (WORD)entries;
    const int redMask = (1 << pfd.cRedBits) - 1, greenMask = (1 << pfd.cGreenBits) - 1,
              blueMask = (1 << pfd.cBlueBits) - 1;
    for (int i = 0; i < entries; ++i) {
        // Cuts the channel's bits out of the index and stretches them to 0..255: with 3 bits at
        // shift 0 the mask is 7, and index 5 gives 5 * 255 / 7 = 182. A channel without bits has
        // mask 0 and skips the division.
        lp->palPalEntry[i].peRed = redMask ? (BYTE)(((i >> pfd.cRedShift) & redMask) * 255 / redMask) : 0;
        lp->palPalEntry[i].peGreen = greenMask ? (BYTE)(((i >> pfd.cGreenShift) & greenMask) * 255 / greenMask) : 0;
        lp->palPalEntry[i].peBlue = blueMask ? (BYTE)(((i >> pfd.cBlueShift) & blueMask) * 255 / blueMask) : 0;
        lp->palPalEntry[i].peFlags = 0;
    }
    g_palette = CreatePalette(lp);
    // CreatePalette made its own copy of the entries.
    free(lp);
    if (g_palette) {
        SelectPalette(dc, g_palette, FALSE);
        RealizePalette(dc);
    }
}

// Returns a hidden window whose pixel format is set, or null after a message box, with the window
// destroyed if it had been created.
HWND CreateDemoWindow(const wchar_t* caption, int x, int y, int width, int height, BYTE pixelType, DWORD flags) {
    static bool registered = false;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registered) {
        WNDCLASSW wc = {};
        // The window keeps one private device context, so the pixel format and palette set here
        // still hold for the one wWinMain gets later.
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = DemoWindowProc;
        wc.hInstance = instance;
        wc.hIcon = LoadIconW(nullptr, (LPCWSTR)IDI_WINLOGO);
        wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
        wc.lpszClassName = kClassName;
        if (!RegisterClassW(&wc)) {
            Fail(L"RegisterClass() failed:  Cannot register window class.", L"Error");
            return nullptr;
        }
        registered = true;
    }
    HWND hwnd = CreateWindowExW(0, kClassName, caption, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y,
                                width, height, nullptr, nullptr, instance, nullptr);
    if (!hwnd) {
        Fail(L"CreateWindow() failed:  Cannot create a window.", L"Error");
        return nullptr;
    }
    HDC dc = GetDC(hwnd);
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | flags;
    pfd.iPixelType = pixelType;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 32;
    int format = ChoosePixelFormat(dc, &pfd);
    if (format == 0) {
        Fail(L"ChoosePixelFormat() failed:  Cannot find a suitable pixel format.", L"Error");
        ReleaseDC(hwnd, dc);
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!SetPixelFormat(dc, format, &pfd)) {
        Fail(L"SetPixelFormat() failed:  Cannot set format specified.", L"Error");
        ReleaseDC(hwnd, dc);
        DestroyWindow(hwnd);
        return nullptr;
    }
    // Reads back the format really chosen, since the palette flag and the channel bits and shifts
    // come from it and not from the request.
    DescribePixelFormat(dc, format, sizeof pfd, &pfd);
    if (pfd.dwFlags & PFD_NEED_PALETTE) MakePalette(dc, pfd);
    ReleaseDC(hwnd, dc);
    return hwnd;
}

// Serves both the normal end and a failed OpenDevice. The context is made not current before it is
// deleted, and the device is closed while its window still exists. The palette goes after the
// window whose device context has it selected.
void Shutdown() {
    wglMakeCurrent(nullptr, nullptr);
    ReportStatistics();
    CloseDevice();
    if (g_dc) ReleaseDC(g_window, g_dc);
    if (g_context) wglDeleteContext(g_context);
    if (g_window) DestroyWindow(g_window);
    if (g_palette) DeleteObject(g_palette);
    g_dc = nullptr;
    g_context = nullptr;
    g_window = nullptr;
    g_palette = nullptr;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    // Comes first because the window takes its size and caption from here, and InitScene and
    // ReshapeScene take their settings.
    ParseCommandLine(GetCommandLineW(), &g_settings, &g_program);
    g_window = CreateDemoWindow(g_program.caption, 0, 0, g_program.width, g_program.height, PFD_TYPE_RGBA,
                                PFD_DOUBLEBUFFER);
    if (!g_window) {
        MessageBoxW(nullptr, L"Could not create window", g_program.caption, MB_OK);
        return 1;
    }
    HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(101));
    SendMessageW(g_window, WM_SETICON, ICON_SMALL, (LPARAM)icon);
    SendMessageW(g_window, WM_SETICON, ICON_BIG, (LPARAM)icon);
    g_dc = GetDC(g_window);
    g_context = wglCreateContext(g_dc);
    // InitScene and the ReshapeScene of the first show issue OpenGL calls, so the context has to
    // be current by now.
    wglMakeCurrent(g_dc, g_context);

    if (!OpenDevice(g_window)) {
        // No client library, no driver or no device: the window is never shown.
        Shutdown();
        return -1;
    }
    InitScene();
    // The size message of the first show sets the projection.
    ShowWindow(g_window, show);

    while (!g_quit) {
        // A settled model needs no new frames, so the loop sleeps until a message comes and then
        // draws one frame, whatever the message was.
        if (IsModelSettled()) WaitMessage();
        MSG msg;
        // The queue is emptied before drawing, so of several motion events waiting here the last
        // one's axes count.
        while (PeekMessageW(&msg, g_window, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        ApplyDeviceInput();
        DrawScene();
        SwapBuffers(g_dc);
    }
    Shutdown();
    // A normal end, however it was asked for.
    return 0;
}
