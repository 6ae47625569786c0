/*
 * Walks the host's window tree by class name and gives null or false when a link is missing.
 * PsActiveDocument goes from the MDI client to its active child and the view in it.
 */
#include "pswindows.h"

HWND PsChild(HWND parent, const char* className)
{
    // FindWindowExA takes a null parent as the desktop, so the check keeps a failed lookup from
    // matching a top-level window when calls are nested.
    return parent != NULL ? ::FindWindowExA(parent, NULL, className, NULL) : NULL;
}

namespace {
BOOL CALLBACK CountOne(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}
}  // namespace

int PsDescendants(HWND window)
{
    int count = 0;
    ::EnumChildWindows(window, &CountOne, reinterpret_cast<LPARAM>(&count));
    return count;
}

bool PsActiveDocument(HWND hostWindow, HWND* mdiClient, HWND* frame, HWND* view)
{
    *mdiClient = PsChild(hostWindow, "MDIClient");
    *frame = *view = NULL;
    if (*mdiClient == NULL)
        return false;
    HWND active = reinterpret_cast<HWND>(::SendMessageA(*mdiClient, WM_MDIGETACTIVE, 0, 0));
    if (active == NULL)
        return false;
    *frame = active;
    *view = PsChild(active, "PSViewC");
    if (*view == NULL) {
        HWND inner = reinterpret_cast<HWND>(static_cast<LONG_PTR>(::GetWindowLongA(active, 4)));
        if (inner != NULL && ::IsWindow(inner)) {
            *frame = inner;
            *view = PsChild(inner, "PSViewC");
        }
    }
    return *view != NULL;
}
