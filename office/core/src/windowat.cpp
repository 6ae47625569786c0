/*
 * Walks down the window tree one level at a time until no other child lies under the point, and
 * gives null when the walk reaches its bound first.
 */
#include "windowat.h"
#include "kofcore/kofwindow.h"

namespace kof {

HWND WindowAt(POINT point, bool intoOverlay)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(0, &info) || info.hwndActive == NULL)
        return NULL;
    HWND window = info.hwndActive, result = NULL;
    // Each step goes one level deeper; the bound only guards against windows that change
    // under the walk.
    for (int depth = 0; depth < 256; ++depth) {
        // ChildWindowFromPointEx expects client coordinates of the window it searches, so the
        // screen point is converted anew at each level.
        POINT client = point;
        ScreenToClient(window, &client);
        HWND child = ChildWindowFromPointEx(window, client, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
        if (child == NULL || child == window) {
            result = window;
            break;
        }
        if (CKofHWND(child).IsWindowClass(L"MSHTML40_Origin_Class")) {
            HWND behind = GetWindow(child, GW_HWNDNEXT);
            if (behind != NULL || !intoOverlay) {
                result = behind;
                break;
            }
        }
        window = child;
    }
    return result == info.hwndActive ? NULL : result;
}

}  // namespace kof
