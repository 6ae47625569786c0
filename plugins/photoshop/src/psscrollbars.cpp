/*
 * Pans the active document by sending its frame the messages that a dragged thumb would cause.
 * Find must have returned true before a scroll call, because it fills in the frame and bar handles
 * that Scroll uses. From then until destruction the view stays subclassed, and its repaints set a
 * bit in the controller's zoom field when there is one.
 */
#include "psscrollbars.h"
#include "pscontroller.h"
#include "pswindows.h"

namespace {

// The view's procedure while subclassed: the view's own first, then a repaint marks the
// zoom field's state.
LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CPsController* controller = CPsController::Instance();
    CPsScrollBars* bars = controller != NULL ? controller->scrollBars : NULL;
    if (bars == NULL || bars->viewSubclass.Window() != hwnd)
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    const LRESULT result = bars->viewSubclass.CallPrevious(hwnd, message, wParam, lParam);
    // The bit is set after the view's own procedure has returned, so it stands for a finished
    // repaint.
    if (message == WM_PAINT && controller->zoomField != NULL)
        controller->zoomField->state |= CPsZoomField::REPAINTED;
    return result;
}

}  // namespace

CPsScrollBars::CPsScrollBars() : frame(NULL), mdiClient(NULL), view(NULL), horizontal(NULL), vertical(NULL) {}

CPsScrollBars::~CPsScrollBars() { viewSubclass.Restore(); }

bool CPsScrollBars::Find(HWND hostWindow)
{
    if (!PsActiveDocument(hostWindow, &mdiClient, &frame, &view))
        return false;
    HWND first = PsChild(view, "ScrollBar");
    HWND second = first != NULL ? ::FindWindowExA(view, first, "ScrollBar", NULL) : NULL;
    const HWND bars[2] = {first, second};
    for (HWND bar : bars) {
        if (bar == NULL)
            continue;
        // The style tells the bars apart, not their order; two of one kind leave the other handle
        // null.
        if (::GetWindowLongA(bar, GWL_STYLE) & SBS_VERT)
            vertical = bar;
        else
            horizontal = bar;
    }
    if (horizontal == NULL || vertical == NULL)
        return false;
    return viewSubclass.Attach(view, &ViewProc);
}

void CPsScrollBars::Scroll(HWND bar, UINT message, int n)
{
    if (n == 0)
        return;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(bar, SB_CTL, &info))
        return;
    int position = info.nPos + n;
    // With nMax 1000 and nPage 100, 895 + 10 would end the page at 1005, so the thumb stops at
    // 900. Below nMin it stops at nMin + 1.
    if (info.nMax < position + (int)info.nPage)
        position = info.nMax - (int)info.nPage;
    else if (position < info.nMin)
        position = info.nMin + 1;
    if (position != info.nPos)
        ::SendMessageA(frame, message, MAKEWPARAM(SB_THUMBTRACK, position), reinterpret_cast<LPARAM>(bar));
}
