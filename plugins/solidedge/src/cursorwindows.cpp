// The windows under the cursor: the host's list controls scroll line by line, and the
// host's OpenGL window is dragged with the right button and modifier keys.
#include <stdlib.h>
#include <string.h>
#include "comkit/dispatch.h"
#include "processwide.h"
#include "seapp.h"
#include "sehost.h"
#include "uiseams/uiseams.h"

namespace {

const wchar_t kGLWindowClass[] = L"OpenGL-Display";
const int kDragLimit = 400;

// The window's class name, at most 64 characters of it.
bool ClassIs(HWND window, const wchar_t* name) {
    wchar_t text[65] = {};
    GetClassNameW(window, text, 65);
    return wcscmp(text, name) == 0;
}

bool IsListControl(HWND window) {
    return ClassIs(window, L"SysTreeView32") || ClassIs(window, L"SysListView32") || ClassIs(window, L"ListBox");
}

bool WithinWindow(HWND window, HWND ancestor) {
    for (HWND w = GetParent(window); w; w = GetParent(w))
        if (w == ancestor) return true;
    return false;
}

// The window under the cursor; null when the cursor or the window is not to be had.
HWND WindowUnderCursor() {
    POINT cursor;
    if (!uiseams::Ui().GetCursorPos(&cursor)) return nullptr;
    return uiseams::Ui().WindowFromPoint(cursor);
}

void PostTimes(HWND window, UINT message, int count, WPARAM code) {
    for (int i = 0; i < count; ++i) PostMessageW(window, message, code, 0);
}

}  // namespace

int CSEApp::ScrollListUnderCursor(const int16_t sample[6], bool zero) {
    // A main window the host does not tell holds no list of its.
    LONG main = 0;
    if (FAILED(comkit::Disp(HostApplication()).GetLong(sehost::app::kMainWindow, &main))) main = 0;
    const HWND control = WindowUnderCursor();
    if (!control || !IsListControl(control) || !WithinWindow(control, sehost::WindowFromLong(main))) {
        verticalSteps.Reset();
        horizontalSteps.Reset();
        return 0;
    }
    if (zero) {
        verticalSteps.Reset();
        horizontalSteps.Reset();
        return 1;
    }
    const int tx = sample[0], tz = sample[2];
    if (abs(tx) > abs(tz)) {
        verticalSteps.Reset();
        const int n = horizontalSteps.Step(tx);
        PostTimes(control, WM_HSCROLL, abs(n), n > 0 ? SB_LINERIGHT : SB_LINELEFT);
    } else {
        horizontalSteps.Reset();
        const int n = verticalSteps.Step(-tz);
        PostTimes(control, WM_VSCROLL, abs(n), n > 0 ? SB_LINEUP : SB_LINEDOWN);
    }
    return 1;
}

int CSEApp::DragGLWindow(const int16_t sample[6]) {
    const HWND window = WindowUnderCursor();
    if (!window || !ClassIs(window, kGLWindowClass)) return 1;
    // Only the host's own window: a drag posted into another program would act there.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId()) return 1;

    RECT client = {};
    GetClientRect(window, &client);
    const int cx = (client.right - client.left) / 2, cy = (client.bottom - client.top) / 2;
    // The dominant axis among Tx, Ty, Tz, Rx, Ry: the first with the largest magnitude.
    int axis = 0;
    for (int i = 1; i < 5; ++i)
        if (abs(sample[i]) > abs(sample[axis])) axis = i;
    int v = sample[axis];
    if (v > kDragLimit) v = kDragLimit;
    if (v < -kDragLimit) v = -kDragLimit;
    const int d = (axis == 2 ? 8 : 32) * v / kDragLimit;

    WPARAM held = MK_RBUTTON | MK_SHIFT | MK_CONTROL, released = MK_SHIFT | MK_CONTROL;
    int x = cx, y = cy;
    switch (axis) {
    case 0: x += d; break;
    case 1: y -= d; break;
    case 2:
        held = MK_RBUTTON | MK_CONTROL, released = MK_CONTROL;
        y += d;
        break;
    case 3:
        held = MK_RBUTTON | MK_SHIFT, released = MK_SHIFT;
        y += d;
        break;
    default:
        held = MK_RBUTTON | MK_SHIFT, released = MK_SHIFT;
        x += d;
        break;
    }
    PostMessageW(window, WM_RBUTTONDOWN, held, MAKELPARAM(cx, cy));
    PostMessageW(window, WM_MOUSEMOVE, held, MAKELPARAM(x, y));
    PostMessageW(window, WM_RBUTTONUP, released, MAKELPARAM(x, y));
    return 0;
}
