// Finding Photoshop's windows by their classes (8-bit calls).
#pragma once
#include <windows.h>

// The first child of parent with the class, or null.
HWND PsChild(HWND parent, const char* className);
// The number of windows below the window (children, theirs, and so on).
int PsDescendants(HWND window);
// The active document below the host's main window: the MDI client, the document frame
// (the active MDI child, or the window kept in its extra window word 4 when only that
// one holds the view) and the view ("PSViewC"). False when one of them is missing.
bool PsActiveDocument(HWND hostWindow, HWND* mdiClient, HWND* frame, HWND* view);
