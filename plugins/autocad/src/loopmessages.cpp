/*
 * Sorts a window message into one to handle, user input that ends the loop, or an end request, and
 * takes queued motion messages out of turn. The message sent by PostStopMotion comes back through
 * the queue to ClassifyLoopMessage, which knows it by its window, id and both parameters.
 */
#include "loopmessages.h"
#include "appstate.h"
#include "link.h"

namespace acadkvo {

namespace {

bool IsKeyMessage(UINT m) {
    return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP || m == 0x0108;
}

}  // namespace

int ClassifyLoopMessage(const MSG& msg) {
    const AppState& app = App();
    const UINT m = msg.message;
    // Escape, Space and Return are end requests, which the motion command does not pass on; other
    // keys are input that it still dispatches after its loop.
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == 0x0108)
        return msg.wParam == VK_ESCAPE || msg.wParam == VK_SPACE || msg.wParam == VK_RETURN ? kLoopEnd
                                                                                           : kLoopUserInput;
    if (m == WM_CHAR || m == WM_DEADCHAR || m == WM_SYSCHAR || m == WM_SYSDEADCHAR) return kLoopUserInput;
    if (m == WM_KEYUP || m == WM_SYSKEYUP) return kLoopHandle;
    if (m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK) return kLoopUserInput;
    if (m >= WM_LBUTTONDOWN && m <= WM_LBUTTONDBLCLK) return kLoopUserInput;
    // A right click in the drawing view itself does not end the loop; on another window, or with
    // no view known, it does.
    if (m >= WM_RBUTTONDOWN && m <= WM_RBUTTONDBLCLK) {
        const HWND view = app.drawingView ? app.drawingView->GetSafeHwnd() : nullptr;
        return view && msg.hwnd == view ? kLoopHandle : kLoopUserInput;
    }
    if (m >= WM_MBUTTONDOWN && m <= WM_MOUSEWHEEL) return kLoopUserInput;
    if (m == WM_USER && app.hostMainWindow && msg.hwnd == app.hostMainWindow && msg.wParam == kStopMotionWParam &&
        msg.lParam == kStopMotionLParam)
        return kLoopEnd;
    return kLoopHandle;
}

bool IsEscapeMessage(const MSG& msg) { return IsKeyMessage(msg.message) && msg.wParam == VK_ESCAPE; }

bool TakeQueuedMotion(HWND window, MSG* message) {
    const AppState& app = App();
    // Without the id the range would be every message.
    const UINT motion = app.linkRecord ? app.linkRecord->motion : 0;
    if (!motion || !PeekMessageW(message, window, motion, motion, PM_REMOVE)) return false;
    if (message->message != WM_QUIT) return true;
    // The peek has taken the quit, so it is posted again with the same exit code.
    PostQuitMessage((int)message->wParam);
    return false;
}

void DrainMotionMessages() {
    MSG m;
    while (TakeQueuedMotion(App().hostMainWindow, &m)) {
    }
}

void PostStopMotion() {
    const HWND main = App().hostMainWindow;
    if (main) PostMessageW(main, WM_USER, kStopMotionWParam, kStopMotionLParam);
}

}  // namespace acadkvo
